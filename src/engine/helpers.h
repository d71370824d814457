// Small shared helpers: integer points, the game's random generator, geometry, the volume curve, logging.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>

// a + b, held at the ends of the int32 range instead of wrapping.
inline int32_t SaturatingAdd(int32_t a, int32_t b) {
    return int32_t(std::clamp<int64_t>(int64_t(a) + b, std::numeric_limits<int32_t>::min(),
                                       std::numeric_limits<int32_t>::max()));
}
// Truncates toward zero into the int32 range: a value beyond it gives the nearer end, NaN gives 0.
// Money, sizes and positions computed in floating point become whole numbers through this.
int32_t SaturateToInt32(double value);

// Positions, offsets and sizes that the data gives are kept within this, far beyond any screen, so
// that sums of a few of them stay inside int32.
constexpr int32_t kCoordinateLimit = 1 << 20;
inline int32_t ClampCoordinate(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, -kCoordinateLimit, kCoordinateLimit));
}

struct IntPoint {
    int32_t x = 0;
    int32_t y = 0;

    IntPoint() = default;
    IntPoint(int32_t px, int32_t py) : x(px), y(py) {}
    IntPoint operator+(const IntPoint& other) const {
        return {SaturatingAdd(x, other.x), SaturatingAdd(y, other.y)};
    }
    IntPoint& operator+=(const IntPoint& other) { return *this = *this + other; }
    bool operator==(const IntPoint& other) const = default;
};

// The shared 15-bit generator (values 0..32767); safe to call from any thread.
void SeedRandom(uint32_t seed);
int32_t NextRandom();
// a..b with both ends included; ends given the wrong way round are swapped.
int32_t RandomInt(int32_t a, int32_t b);
// a + (b - a) * (value / 32767), so b itself can come out.
float RandomFloat(float a, float b);

bool IntersectLines(int32_t x1, int32_t y1, float angle1, int32_t x2, int32_t y2, float angle2,
                    IntPoint& point);
bool PointInPolygon(int count, const IntPoint* vertices, const IntPoint& point);
// sin(v / 100 * pi/2) * 100, truncated: 0 -> 0, 50 -> 70, 100 -> 100.
int32_t VolumeCurve(int32_t volume);

// The game's diagnostics: shown only when BUSTLEWORK_LOG is set (platform::LogDetail).
void LogMessage(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The program's own line about a file or device that failed: always shown (platform::LogLine).
void LogError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Placed around loading steps; measures nothing.
class TimingScope {
  public:
    explicit TimingScope(const char*) {}
};
