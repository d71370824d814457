/*
 * Checks the general helpers: the seeded random sequence, line and polygon geometry, arithmetic
 * that saturates, the volume curve and the log line. Many tests walk a table of cases and print
 * the case's input on failure. The random generator keeps one state shared by all threads, so each
 * random test seeds it first and then expects repeatable draws.
 */
#include "engine/helpers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "support/log_capture.h"

// These are the values the Microsoft C runtime's rand gives after srand(1).
TEST(Random, FollowsTheClassicRuntimeSequence) {
    SeedRandom(1);
    const int32_t expected[] = {41, 18467, 6334, 26500, 19169, 15724};
    for (int32_t value : expected) EXPECT_EQ(NextRandom(), value);
}

TEST(Random, SameSeedGivesSameValues) {
    SeedRandom(12345);
    std::vector<int32_t> first;
    for (int i = 0; i < 50; ++i) first.push_back(NextRandom());
    SeedRandom(12345);
    for (int32_t value : first) EXPECT_EQ(NextRandom(), value);
}

TEST(Random, IntStaysInsideBothEndsAndReachesThem) {
    const struct {
        int32_t a, b, low, high;
    } cases[] = {
        {3, 3, 3, 3},
        {-2, 4, -2, 4},
        {5, 1, 1, 5},  // ends given the wrong way round
        {0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        SeedRandom(7);
        std::set<int32_t> seen;
        for (int i = 0; i < 2000; ++i) {
            int32_t value = RandomInt(c.a, c.b);
            ASSERT_GE(value, c.low) << c.a << ".." << c.b;
            ASSERT_LE(value, c.high) << c.a << ".." << c.b;
            seen.insert(value);
        }
        // The ends -2 and 4 need 7 distinct values, so a number never drawn, at an end or between,
        // fails here even though the bounds hold.
        EXPECT_EQ(seen.size(), static_cast<size_t>(c.high - c.low + 1)) << c.a << ".." << c.b;
    }
}

TEST(Random, IntOverTheWholeRangeIsDefined) {
    SeedRandom(3);
    for (int i = 0; i < 100; ++i) {
        int32_t value = RandomInt(INT32_MIN, INT32_MAX);
        // The whole range holds 2^32 values, more than 32 bits can count. The result is still
        // expected within 32767 of the lower end, the most a single draw can add.
        EXPECT_LE(value, INT32_MIN + 32767);
    }
}

TEST(Random, FloatCanReturnTheUpperEnd) {
    SeedRandom(99);
    bool reachedOne = false;
    bool reachedZero = false;
    // About a million draws give each of the 32768 values of a 15-bit draw some 32 chances, enough
    // to meet both ends.
    for (int i = 0; i < (1 << 20); ++i) {
        float value = RandomFloat(0.0f, 1.0f);
        ASSERT_GE(value, 0.0f);
        ASSERT_LE(value, 1.0f);
        reachedOne |= value == 1.0f;
        reachedZero |= value == 0.0f;
    }
    EXPECT_TRUE(reachedOne);
    EXPECT_TRUE(reachedZero);
}

TEST(Random, ThreadsShareOneSequenceWithoutLosingSteps) {
    constexpr int kDraws = 20000;
    SeedRandom(2024);
    std::vector<int32_t> serial;
    for (int i = 0; i < 4 * kDraws; ++i) serial.push_back(NextRandom());

    SeedRandom(2024);
    std::vector<std::vector<int32_t>> drawn(4);
    std::vector<std::thread> threads;
    for (auto& values : drawn)
        threads.emplace_back([&values] {
            for (int i = 0; i < kDraws; ++i) values.push_back(NextRandom());
        });
    for (auto& thread : threads) thread.join();

    std::vector<int32_t> parallel;
    for (const auto& values : drawn) parallel.insert(parallel.end(), values.begin(), values.end());
    // Which thread gets which value changes from run to run, so both lists are sorted first. Equal
    // lists then mean that the 80000 parallel draws took the same steps as the serial ones, with
    // none lost or handed out twice.
    std::sort(serial.begin(), serial.end());
    std::sort(parallel.begin(), parallel.end());
    EXPECT_EQ(parallel, serial);
}

TEST(IntersectLines, FindsTheCrossing) {
    // In the second case the lines y = -x and y = x - 7 cross at (3.5, -3.5), and the result is
    // cut toward zero to (3, -3). The third turns both angles by 180 degrees, which leaves the
    // lines the same.
    const struct {
        int32_t x1, y1;
        float angle1;
        int32_t x2, y2;
        float angle2;
        IntPoint expected;
    } cases[] = {
        {3, 7, 0.0f, 20, 0, 90.0f, {20, 7}},
        {0, 0, 45.0f, 7, 0, 135.0f, {3, -3}},  // y grows downwards: 45 degrees climbs to the right
        {0, 0, 225.0f, 7, 0, -45.0f, {3, -3}},
    };
    for (const auto& c : cases) {
        IntPoint point(-99, -99);
        EXPECT_TRUE(IntersectLines(c.x1, c.y1, c.angle1, c.x2, c.y2, c.angle2, point))
            << c.angle1 << " " << c.angle2;
        EXPECT_EQ(point, c.expected) << c.angle1 << " " << c.angle2 << ": " << point.x << "," << point.y;
    }
}

// Angles a multiple of 180 degrees apart are parallel: 360 - (-180) = 540 = 3 * 180. The last pair
// differs by so little that it counts as parallel too. The output point must keep the caller's
// value when there is no crossing.
TEST(IntersectLines, ParallelLinesDoNotMeet) {
    const struct {
        float angle1, angle2;
    } cases[] = {{0.0f, 180.0f}, {0.0f, 0.0f}, {30.0f, 210.0f}, {-180.0f, 360.0f}, {0.0f, 1e-10f}};
    for (const auto& c : cases) {
        IntPoint point(4, 5);
        EXPECT_FALSE(IntersectLines(0, 0, c.angle1, 0, 10, c.angle2, point)) << c.angle1 << " " << c.angle2;
        EXPECT_EQ(point, IntPoint(4, 5));
    }
}

// A point on a low edge is inside and one on a high edge outside, so (0, 0) is in the square while
// (10, 5) and (5, 10) are not, and squares side by side never both claim a point. In the diamond
// |x| + |y| decides: 99999 + 100000 stays under 200000, 100000 + 100001 does not. A flat outline,
// one of 0 or 2 corners and a null array contain nothing.
TEST(PointInPolygon, EvenOddRuleWithHalfOpenEdges) {
    const IntPoint square[] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    const IntPoint notched[] = {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    // Its slanted edges make the products in the crossing test pass 32 bits.
    const IntPoint diamond[] = {{0, -200000}, {200000, 0}, {0, 200000}, {-200000, 0}};
    const IntPoint flat[] = {{0, 5}, {10, 5}, {20, 5}};
    const struct {
        const IntPoint* polygon;
        int count;
        IntPoint point;
        bool inside;
    } cases[] = {
        {square, 4, {5, 5}, true},
        {square, 4, {15, 5}, false},
        {square, 4, {-1, 5}, false},
        {square, 4, {0, 0}, true},
        {square, 4, {10, 5}, false},
        {square, 4, {5, 10}, false},
        {notched, 8, {15, 20}, false},
        {notched, 8, {15, 5}, true},
        {notched, 8, {25, 20}, true},
        {diamond, 4, {199999, 0}, true},
        {diamond, 4, {100000, 100001}, false},
        {diamond, 4, {99999, 100000}, true},
        {flat, 3, {5, 5}, false},
        {square, 0, {5, 5}, false},
        {square, 2, {5, 0}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PointInPolygon(c.count, c.polygon, c.point), c.inside) << c.point.x << "," << c.point.y;
    EXPECT_FALSE(PointInPolygon(4, nullptr, {1, 1}));
}

TEST(PointInPolygon, CoordinatesAtTheEndsOfTheRangeDoNotOverflow) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    // The half below the diagonal of the whole coordinate range: the crossing products pass 64 bits.
    const IntPoint triangle[] = {{kMin, kMin}, {kMax, kMin}, {kMax, kMax}};
    // A point with x > y is inside and one with x < y outside. The first two lie one unit off the
    // diagonal, so rounding the huge products could flip the answer.
    const struct {
        IntPoint point;
        bool inside;
    } cases[] = {
        {{kMax - 1, kMax - 2}, true},
        {{kMax - 3, kMax - 2}, false},
        {{kMin + 20, kMin + 10}, true},
        {{kMin + 10, kMin + 20}, false},
        {{0, 0}, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PointInPolygon(3, triangle, c.point), c.inside) << c.point.x << "," << c.point.y;
}

// Each coordinate saturates on its own: kMax + 1 stays kMax, while kMax + kMin gives a plain -1.
// The operators + and += must agree.
TEST(IntPoint, SumsHoldAtTheEndsOfTheRange) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    const struct {
        IntPoint a, b, sum;
    } cases[] = {
        {{1, 2}, {3, -5}, {4, -3}},
        {{kMax, kMin}, {1, -1}, {kMax, kMin}},
        {{kMax - 10, kMin + 10}, {kMax, kMin}, {kMax, kMin}},
        {{kMax, kMin}, {kMin, kMax}, {-1, -1}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.a + c.b, c.sum) << c.a.x << "," << c.a.y;
        IntPoint moved = c.a;
        moved += c.b;
        EXPECT_EQ(moved, c.sum) << c.a.x << "," << c.a.y;
    }
}

// A plain cast of a double outside the int32 range is undefined in C++, so such values must be
// held at the ends. 2147483648.0 is the first whole number above the range, -2147483648.0 the last
// that fits, and NaN becomes 0.
TEST(SaturateToInt32, TruncatesAndHoldsAtTheEnds) {
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
    const struct {
        double value;
        int32_t expected;
    } cases[] = {
        {2.9, 2},
        {-2.9, -2},
        {2147483647.0, kMax},
        {2147483648.0, kMax},
        {1e30, kMax},
        {-2147483648.0, kMin},
        {-1e30, kMin},
        {std::numeric_limits<double>::infinity(), kMax},
        {-std::numeric_limits<double>::infinity(), kMin},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(SaturateToInt32(c.value), c.expected) << c.value;
    EXPECT_EQ(ClampCoordinate(int64_t(kMax) * 4), kCoordinateLimit);
    EXPECT_EQ(ClampCoordinate(kMin), -kCoordinateLimit);
    EXPECT_EQ(ClampCoordinate(-1234), -1234);
}

TEST(VolumeCurve, RisesQuicklyThenFlattens) {
    // The first quarter of the volume gains 38 and the last only 8. The values match 100 *
    // sin(volume * 0.9 degrees) cut to a whole number: 50 gives 70.7, so 70.
    const struct { int32_t volume, expected; } cases[] = {{0, 0}, {25, 38}, {50, 70}, {75, 92}, {100, 100}};
    for (const auto& c : cases) EXPECT_EQ(VolumeCurve(c.volume), c.expected) << c.volume;
}

TEST(LogMessage, FormatsOneLine) {
    LogCapture log;
    LogMessage("File open error! %s (%d)", "cfg\\ui.xml", 7);
    std::string longText(3000, 'x');
    LogMessage("%s!", longText.c_str());
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"File open error! cfg\\ui.xml (7)", longText + "!"}));
}
