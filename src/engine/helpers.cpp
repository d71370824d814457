/*
 * Shared number, geometry and logging helpers. The random functions draw from one atomic state
 * that SeedRandom replaces, so callers on different threads share a single sequence. Results
 * computed in floating point are range-checked before they are cast to integers where the input
 * could leave int32, because such a cast is undefined in C++. Both log functions build their line
 * through formatLine and differ only in the platform call that receives it.
 */
#include "engine/helpers.h"

#include <atomic>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>
#include <string>
#include <utility>

#include "platform/log.h"

namespace {

std::atomic<uint32_t> gRandomState{1};

constexpr float kPi = 3.1415927f;
constexpr float kHalfPi = 1.5707964f;

// Truncates toward zero; false when the value is not a finite number inside the int32 range.
bool TruncateToInt(float value, int32_t& out) {
    // Written as a negated range test so that NaN, which fails both comparisons, is refused too.
    // The upper bound is exclusive because 2147483648 is one past the largest int32.
    if (!(value >= -2147483648.0f && value < 2147483648.0f)) return false;
    out = static_cast<int32_t>(value);
    return true;
}

}  // namespace

int32_t SaturateToInt32(double value) {
    // NaN would slip through both comparisons below and reach the cast.
    if (std::isnan(value)) return 0;
    if (value <= double(std::numeric_limits<int32_t>::min())) return std::numeric_limits<int32_t>::min();
    if (value >= double(std::numeric_limits<int32_t>::max())) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

void SeedRandom(uint32_t seed) {
    gRandomState.store(seed, std::memory_order_relaxed);
}

int32_t NextRandom() {
    uint32_t state = gRandomState.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        // A failed exchange reloads state, so the step is recomputed from the newest value and two
        // threads never consume the same step. From seed 1 the first state is 2745024, which
        // returns 41.
        next = state * 214013u + 2531011u;
    } while (!gRandomState.compare_exchange_weak(state, next, std::memory_order_relaxed));
    return static_cast<int32_t>((next >> 16) & 0x7FFF);
}

int32_t RandomInt(int32_t a, int32_t b) {
    if (b < a) std::swap(a, b);
    // In 64 bits, since b - a can exceed int32. A draw has only 32768 values, so a wider range
    // yields nothing above a + 32767.
    int64_t range = static_cast<int64_t>(b) - a + 1;
    return static_cast<int32_t>(a + NextRandom() % range);
}

float RandomFloat(float a, float b) {
    return a + (b - a) * (static_cast<float>(NextRandom()) / 32767.0f);
}

bool IntersectLines(int32_t x1, int32_t y1, float angle1, int32_t x2, int32_t y2, float angle2,
                    IntPoint& point) {
    // The tangent repeats every 180 degrees; reducing first makes 0 and 180 the same exact slope.
    float g1 = std::tan(std::fmod(angle1, 180.0f) * kPi / 180.0f);
    float g2 = std::tan(std::fmod(angle2, 180.0f) * kPi / 180.0f);
    if (g1 == g2) return false;
    float fx1 = static_cast<float>(x1), fy1 = static_cast<float>(y1);
    float fx2 = static_cast<float>(x2), fy2 = static_cast<float>(y2);
    // Screen y grows downward, so a line is y = -(l + g * x). Lines through (0, 0) at 45 degrees
    // and (10, 0) at 135 meet near (5, -5).
    float l = -fy1 - g1 * fx1;
    float x = ((-fy2 - g2 * fx2) - l) / (g1 - g2);
    float y = -(l + g1 * x);
    // Nearly parallel lines meet far off any screen.
    IntPoint result;
    if (!TruncateToInt(x, result.x) || !TruncateToInt(y, result.y)) return false;
    point = result;
    return true;
}

bool PointInPolygon(int count, const IntPoint* vertices, const IntPoint& point) {
    if (count <= 0 || vertices == nullptr) return false;
    bool inside = false;
    // j trails i by one vertex and starts at the last, which closes the outline.
    for (int i = 0, j = count - 1; i < count; j = i++) {
        // In double: the product of two coordinate differences can pass 64 bits.
        double xi = vertices[i].x, yi = vertices[i].y;
        double xj = vertices[j].x, yj = vertices[j].y;
        double y = point.y;
        // Half-open in y, so a vertex shared by two edges is not counted twice.
        bool spans = (yi <= y && y < yj) || (yj <= y && y < yi);
        if (!spans || yj == yi) continue;
        if (point.x < std::trunc((xj - xi) * (y - yi) / (yj - yi)) + xi) inside = !inside;
    }
    return inside;
}

int32_t VolumeCurve(int32_t volume) {
    float curve = std::sin(static_cast<float>(volume) / 100.0f * kHalfPi) * 100.0f;
    return static_cast<int32_t>(curve);
}

namespace {

std::string formatLine(const char* format, va_list args) {
    va_list copy;
    va_copy(copy, args);
    // The measuring pass uses up its argument list, hence the copy; args stays fresh for the
    // second pass.
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string line;
    if (length > 0) {
        line.resize(static_cast<size_t>(length) + 1);
        std::vsnprintf(line.data(), line.size(), format, args);
        line.resize(static_cast<size_t>(length));
    }
    return line;
}

}  // namespace

void LogMessage(const char* format, ...) {
    if (format == nullptr) return;
    va_list args;
    va_start(args, format);
    std::string line = formatLine(format, args);
    va_end(args);
    platform::LogDetail(line);
}

void LogError(const char* format, ...) {
    if (format == nullptr) return;
    va_list args;
    va_start(args, format);
    std::string line = formatLine(format, args);
    va_end(args);
    platform::LogLine(line);
}
