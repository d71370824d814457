// One walker's graphs (the object document's, the level's, the pick objects' approach points and
// their merge), its current point, and a planned way followed at a speed.
#pragma once

#include <string>
#include <vector>

#include "world/path_graph.h"

// The walker names the board makes a walker for, in order.
extern const std::vector<std::string> gWalkerNames;

class PathWalker {
  public:
    explicit PathWalker(const std::string& name) : mName(name) {}

    // On the level load, in this order; the level graph also builds the merged graph.
    void LoadDocGraph(XmlNode root) { mDocGraph.Load(root, mName); }
    // Approach points offered to this walker by the level's pick objects, inserted or replaced.
    void LoadDynamicPoints(const std::vector<PathPoint>& points);
    void LoadLevelGraph(XmlNode level);

    void ClearDocGraph();
    void ClearLevelGraph();
    void ClearDynamicGraph();

    bool SetCurrentPoint(const std::string& name);
    bool PlanPath(const std::string& target, float speed, IntPoint current);
    // True while still on the way.
    bool Advance(float dt, IntPoint& position, IntPoint& move);
    bool GetPointPosition(const std::string& name, IntPoint& position) const;
    // Moves a point of the merged graph; dynamic points follow their objects this way.
    void SetPoint(const std::string& name, IntPoint position);

    const std::string& GetName() const { return mName; }
    const std::string& GetCurrentPoint() const { return mCurrentPoint; }
    const PathGraph& GetMergedGraph() const { return mMerged; }
    float GetSpeed() const { return mSpeed; }

  private:
    std::string mName, mCurrentPoint;
    PathGraph mDocGraph, mLevelGraph, mMerged, mDynamicGraph;
    float mSpeed = 0.0f, mPathTime = 0.0f;
};
