/*
 * Holds named points and undirected edges, and finds the shortest way between two points. FindPath
 * searches on copies, outwards from the target, then follows the links from the start and cuts the
 * way into segments; the stored path changes only on success. Edges may name points that do not
 * exist, as this is checked when a path is sought, not when the graph is loaded or merged.
 */
#include "world/path_graph.h"

#include <cmath>
#include <set>

#include "platform/log.h"

namespace {

constexpr size_t kNameLimit = 127;

std::string readName(XmlNode node, const char* name) {
    std::string text;
    ReadAttributeString(node, name, text);
    // Point names and edge ends are cut at the same length, so an overlong name still matches its
    // edges.
    if (text.size() > kNameLimit) text.resize(kNameLimit);
    return text;
}

}  // namespace

float PointDistance(IntPoint a, IntPoint b) {
    float dx = float(b.x - a.x), dy = float(b.y - a.y);
    return std::sqrt(dx * dx + dy * dy);
}

// The merge flag is left as it is.
void PathGraph::Clear() {
    mPoints.clear();
    mEdges.clear();
    mPath.clear();
    mSegments.clear();
    mPathHasDynamic = false;
}

void PathGraph::Load(XmlNode node, const std::string& walker) {
    ForEachXmlNode(node, "graphs/graph", [&](XmlNode graph) {
        if (readName(graph, "name") != walker) return true;
        // Done at each match, so a later graph of the same name replaces the earlier one instead
        // of adding to it.
        Clear();
        for (XmlNode element : graph.child("points").children("point")) {
            PathPoint point;
            point.name = readName(element, "name");
            point.direction = readName(element, "direction");
            ReadAttributeCoordinate(element, "x", point.position.x);
            ReadAttributeCoordinate(element, "y", point.position.y);
            // The first point of a name stays, unlike in SetPoint, where the last one wins.
            mPoints.emplace(point.name, point);
        }
        for (XmlNode element : graph.child("edges").children("edge"))
            AddEdge(readName(element, "p1"), readName(element, "p2"));
        return true;
    });
}

void PathGraph::CopyFrom(const PathGraph& other) {
    Clear();
    mPoints = other.mPoints;
    mEdges = other.mEdges;
    mMerge = true;
}

bool PathGraph::hasEdge(const std::string& a, const std::string& b) const {
    for (const PathEdge& edge : mEdges)
        if ((edge.p1 == a && edge.p2 == b) || (edge.p1 == b && edge.p2 == a)) return true;
    return false;
}

// Points already here keep their position and direction, so the order of merges sets the priority.
// The edge test sees edges added by this same loop, so duplicates within the other graph are
// dropped too.
void PathGraph::Merge(const PathGraph& other) {
    for (const auto& [name, point] : other.mPoints) mPoints.emplace(name, point);
    for (const PathEdge& edge : other.mEdges)
        if (!hasEdge(edge.p1, edge.p2)) mEdges.push_back(edge);
}

const PathPoint* PathGraph::FindPoint(const std::string& name) const {
    auto found = mPoints.find(name);
    return found == mPoints.end() ? nullptr : &found->second;
}

PathPoint* PathGraph::FindPoint(const std::string& name) {
    auto found = mPoints.find(name);
    return found == mPoints.end() ? nullptr : &found->second;
}

bool PathGraph::FindPath(const std::string& start, const std::string& target, IntPoint current) {
    if (!HasPoint(target)) return false;
    std::map<std::string, PathPoint> points;
    // Dynamic points serve only as the two ends of a way and are never passed through.
    for (const auto& [name, point] : mPoints)
        if (!point.dynamic || name == start || name == target) points.emplace(name, point);
    std::vector<PathEdge> edges;
    for (const PathEdge& edge : mEdges) {
        auto a = mPoints.find(edge.p1), b = mPoints.find(edge.p2);
        // Drops edges to points left out just above. An edge with an unknown name is kept on
        // purpose, so that the check below fails the search.
        bool dropped =
            (a != mPoints.end() && !points.count(edge.p1)) || (b != mPoints.end() && !points.count(edge.p2));
        if (!dropped) edges.push_back(edge);
    }
    // Indices follow name order, so a set of indices is a wave in name order.
    std::vector<PathPoint*> byIndex;
    std::map<std::string, int> index;
    for (auto& [name, point] : points) {
        point.cost = 0.0f;
        point.predecessor = name == target ? "self" : "";
        index.emplace(name, int(byIndex.size()));
        byIndex.push_back(&point);
    }
    std::vector<std::vector<std::pair<int, float>>> links(byIndex.size());
    for (const PathEdge& edge : edges) {
        auto a = index.find(edge.p1), b = index.find(edge.p2);
        if (a == index.end() || b == index.end()) {
            bool firstMissing = a == index.end();
            platform::LogDetail("edge refer to undefine point: " + (firstMissing ? edge.p2 : edge.p1) +
                                "->(!)" + (firstMissing ? edge.p1 : edge.p2));
            return false;
        }
        // Measured from the stored positions, also for a dynamic start; current counts only once
        // the segments are made.
        float length = PointDistance(byIndex[a->second]->position, byIndex[b->second]->position);
        links[a->second].push_back({b->second, length});
        if (b->second != a->second) links[b->second].push_back({a->second, length});
    }

    // Spreads from the target in waves, and a point joins the next wave whenever its cost falls.
    // With target T and edges T-A 10, T-B 3 and B-A 4, the first wave gives A 10 and B 3, the
    // second lowers A to 7 through B, and the third changes nothing, which ends the search.
    std::set<int> wave{index[target]};
    while (!wave.empty()) {
        std::set<int> next;
        for (int at : wave) {
            const PathPoint& from = *byIndex[at];
            for (auto [to, length] : links[at]) {
                PathPoint& other = *byIndex[to];
                float cost = from.cost + length;
                if (other.predecessor == "self") continue;
                // At equal cost the way found first stays.
                if (!other.predecessor.empty() && other.cost <= cost) continue;
                other.predecessor = from.name;
                other.cost = cost;
                next.insert(to);
            }
        }
        wave = std::move(next);
    }

    auto origin = points.find(start);
    if (origin == points.end()) return false;
    std::vector<std::string> path{start};
    if (start != target) {
        // A predecessor is the next point towards the target, so the path comes out in walking
        // order. A start the search never reached has none, and the path stops short of the
        // target.
        const PathPoint* at = &origin->second;
        // Each step lowers the cost, so the walk ends; the bound guards a bad graph all the same.
        while (!at->predecessor.empty() && at->predecessor != "self" && path.size() <= points.size()) {
            path.push_back(at->predecessor);
            at = &points[at->predecessor];
        }
        if (path.back() != target) return false;
    }

    std::vector<PathSegment> segments;
    bool hasDynamic = false;
    auto segmentTo = [&](const PathPoint& from, const PathPoint& to) {
        PathSegment segment;
        // The walker may stand away from a dynamic point's stored position, so the first segment
        // starts where it really is.
        segment.start = from.dynamic ? current : from.position;
        segment.end = to.position;
        segment.length = PointDistance(segment.start, segment.end);
        segment.startDynamic = from.dynamic;
        segment.endDynamic = to.dynamic;
        segment.endDirection = to.direction;
        segment.endName = to.name;
        hasDynamic = hasDynamic || from.dynamic || to.dynamic;
        segments.push_back(segment);
    };
    // A way from a point to itself still needs a segment: for a dynamic point that has moved, it
    // leads from current to the new position; for a fixed one its length is 0.
    if (path.size() == 1) segmentTo(points[start], points[start]);
    for (size_t i = 1; i < path.size(); ++i) segmentTo(points[path[i - 1]], points[path[i]]);

    mPath = std::move(path);
    mSegments = std::move(segments);
    mPathHasDynamic = hasDynamic;
    return true;
}
