/*
 * Merges a walker's document, level and dynamic graphs into one, plans paths on it and turns
 * elapsed time into a position along the path. LoadLevelGraph does the merging, so dynamic points
 * have to be loaded before it. PlanPath starts from the point last set, and Advance is then called
 * once per step until it returns false.
 */
#include "world/path_walker.h"

const std::vector<std::string> gWalkerNames = {"boss", "assistant"};

void PathWalker::LoadDynamicPoints(const std::vector<PathPoint>& points) {
    mDynamicGraph.SetMerge(true);
    for (const PathPoint& point : points) mDynamicGraph.SetPoint(point);
}

void PathWalker::LoadLevelGraph(XmlNode level) {
    mLevelGraph.Load(level, mName);
    // Earlier graphs win where names clash: document, then level, then dynamic.
    mMerged.CopyFrom(mDocGraph);
    mMerged.Merge(mLevelGraph);
    mMerged.Merge(mDynamicGraph);
}

void PathWalker::ClearDocGraph() {
    // The merged graph is emptied whole, so no point is found until LoadLevelGraph builds it
    // again.
    mMerged.Clear();
    mDocGraph.Clear();
    mCurrentPoint.clear();
}

void PathWalker::ClearLevelGraph() {
    mMerged.Clear();
    mLevelGraph.Clear();
    mCurrentPoint.clear();
}

void PathWalker::ClearDynamicGraph() {
    mMerged.Clear();
    mDynamicGraph.Clear();
    mCurrentPoint.clear();
}

bool PathWalker::SetCurrentPoint(const std::string& name) {
    if (!mMerged.HasPoint(name)) return false;
    mCurrentPoint = name;
    return true;
}

bool PathWalker::PlanPath(const std::string& target, float speed, IntPoint current) {
    if (!mMerged.FindPath(mCurrentPoint, target, current)) return false;
    mSpeed = speed;
    mPathTime = 0.0f;
    return true;
}

bool PathWalker::Advance(float dt, IntPoint& position, IntPoint& move) {
    std::vector<PathSegment>& segments = mMerged.GetSegments();
    if (segments.empty()) return false;
    mPathTime += dt;
    // Dynamic points can move during the walk, so ends and lengths are refreshed at each step.
    if (mMerged.PathHasDynamic()) {
        for (PathSegment& segment : segments) {
            if (const PathPoint* end = mMerged.FindPoint(segment.endName)) segment.end = end->position;
            segment.length = PointDistance(segment.start, segment.end);
        }
    }
    // Worked out from the whole time since the start, so rounding to whole pixels does not add up.
    // At speed 180 after 0.75 seconds the distance is 135; with segments of 100 and 50 that is 35
    // into the second, a share of 0.7.
    float distance = mPathTime * mSpeed;
    for (const PathSegment& segment : segments) {
        // A segment of no length is passed at once, at any speed.
        if (segment.length > 0.0f && distance <= segment.length) {
            float share = distance / segment.length;
            position.x = segment.start.x + int32_t(float(segment.end.x - segment.start.x) * share);
            position.y = segment.start.y + int32_t(float(segment.end.y - segment.start.y) * share);
            move = {segment.end.x - segment.start.x, segment.end.y - segment.start.y};
            return true;
        }
        distance -= segment.length;
    }
    const PathSegment& last = segments.back();
    position = last.end;
    static const struct {
        const char* code;
        IntPoint move;
    } facings[] = {{"t", {0, -1}}, {"tr", {1, -1}}, {"r", {1, 0}},  {"br", {1, 1}},
                   {"b", {0, 1}},  {"bl", {-1, 1}}, {"l", {-1, 0}}, {"tl", {-1, -1}}};
    // An end direction overrides the walking direction on arrival; without a known code, move
    // stays as the caller passed it.
    for (const auto& facing : facings)
        if (last.endDirection == facing.code) move = facing.move;
    return false;
}

bool PathWalker::GetPointPosition(const std::string& name, IntPoint& position) const {
    const PathPoint* point = mMerged.FindPoint(name);
    if (!point) return false;
    position = point->position;
    return true;
}

// Moves the point in the merged graph only; the next LoadLevelGraph brings back the source graph's
// position.
void PathWalker::SetPoint(const std::string& name, IntPoint position) {
    if (PathPoint* point = mMerged.FindPoint(name)) point->position = position;
}
