// A walker's way-point graph: named points joined by undirected edges, the shortest way between two
// of them, and that way cut into straight segments.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/files/xml.h"
#include "engine/helpers.h"

struct PathPoint {
    IntPoint position;
    std::string name, direction;
    bool dynamic = false;
    // Search state: "self" at the origin, empty where the search has not come.
    float cost = 0.0f;
    std::string predecessor;
};

struct PathEdge {
    std::string p1, p2;
    float length = 0.0f;
};

struct PathSegment {
    IntPoint start, end;
    float length = 0.0f;
    bool startDynamic = false, endDynamic = false;
    std::string endDirection, endName;
};

class PathGraph {
  public:
    // Empties the graph, then reads the last "graphs/graph" under node named walker.
    void Load(XmlNode node, const std::string& walker);
    void Clear();

    // Inserted or replaced.
    void SetPoint(const PathPoint& point) { mPoints[point.name] = point; }
    void AddEdge(const std::string& p1, const std::string& p2) { mEdges.push_back({p1, p2, 0.0f}); }
    // A copy of the points and edges, with the merge flag set.
    void CopyFrom(const PathGraph& other);
    // Points of names not here yet, edges whose two ends (either way) are not joined yet.
    void Merge(const PathGraph& other);

    // Shortest way from start to target; current stands for a dynamic start. False when the target
    // is missing, an edge names a missing point, or the start cannot reach the target; the previous
    // path then stays.
    bool FindPath(const std::string& start, const std::string& target, IntPoint current);

    bool HasPoint(const std::string& name) const { return mPoints.count(name) != 0; }
    const PathPoint* FindPoint(const std::string& name) const;
    PathPoint* FindPoint(const std::string& name);
    const std::map<std::string, PathPoint>& GetPoints() const { return mPoints; }
    const std::vector<PathEdge>& GetEdges() const { return mEdges; }
    const std::vector<std::string>& GetPath() const { return mPath; }
    std::vector<PathSegment>& GetSegments() { return mSegments; }
    const std::vector<PathSegment>& GetSegments() const { return mSegments; }
    bool PathHasDynamic() const { return mPathHasDynamic; }
    bool IsMerge() const { return mMerge; }
    void SetMerge(bool merge) { mMerge = merge; }

  private:
    bool hasEdge(const std::string& a, const std::string& b) const;

    std::map<std::string, PathPoint> mPoints;
    std::vector<PathEdge> mEdges;
    std::vector<std::string> mPath;
    std::vector<PathSegment> mSegments;
    bool mPathHasDynamic = false;
    bool mMerge = false;
};

float PointDistance(IntPoint a, IntPoint b);
