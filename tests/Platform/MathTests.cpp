// Euler angles, rotation helpers and the seeded random source.

#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Core/Math.h"
#include "Platform/Core/Random.h"

using namespace Platform;

namespace {
// The tolerance is absolute, which suits the small coordinates used here; much larger values would
// need a wider one.
void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << "x";
    EXPECT_NEAR(actual.y, expected.y, tolerance) << "y";
    EXPECT_NEAR(actual.z, expected.z, tolerance) << "z";
}

// Distance between two angles in degrees, across the 0/360 seam.
float AngleGap(float a, float b) {
    // For 359 and 1 the plain difference is 358, and the shorter way round is 360 - 358 = 2. fmod
    // first removes whole turns.
    float d = std::fmod(std::fabs(a - b), 360.f);
    return std::min(d, 360.f - d);
}
}  // namespace

TEST(Math, EulerTurnsAboutTheWorldAxesOfALeftHandedYUpWorld) {
    struct Case {
        Vector3 euler;
        Vector3 input;
        Vector3 expected;
    };
    const Case cases[] = {
        {{0, 90, 0}, Math::kForward, {1, 0, 0}},   // yaw right: forward turns to the right
        {{90, 0, 0}, Math::kForward, {0, -1, 0}},  // pitch down: forward turns down
        {{0, 0, 90}, Math::kRight, {0, 1, 0}},     // roll: right turns up
        // z first, then x, then y: the roll leaves forward alone, the pitch and yaw then act.
        {{90, 90, 0}, Math::kUp, {1, 0, 0}},
        {{0, 90, 90}, Math::kRight, {0, 1, 0}},
        {{90, 0, 90}, Math::kRight, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        // Traced for {90, 90, 0} on up: the pitch takes up to forward (0, 0, 1), then the yaw
        // takes forward to the right (1, 0, 0). With the yaw first, up would not move and the
        // pitch would leave it at (0, 0, 1).
        ExpectNear(Math::Euler(c.euler) * c.input, c.expected);
    }
}

TEST(Math, EulerAnglesRoundTrip) {
    const Vector3 angles[] = {{0, 0, 0},      {30, 45, 60}, {10, 200, 350}, {300, 10, 20},
                              {45, 315, 180}, {0, 270, 0},  {80, 120, 5},   {359, 1, 359}};
    for (const Vector3& a : angles) {
        SCOPED_TRACE(testing::Message() << "euler " << a.x << "," << a.y << "," << a.z);
        Vector3 back = Math::EulerAngles(Math::Euler(a));
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.f);
            EXPECT_LT(back[i], 360.f);
        }
        // The angles may differ by whole turns; the rotation they name must be the same.
        EXPECT_LT(Math::Angle(Math::Euler(back), Math::Euler(a)), 0.01f);
        // Each rotation has a second triple: (100, 0, 0) is the same as (80, 180, 180). With x
        // between 90 and 270 the other one may come back, so single angles are compared only
        // outside that range, where all the angles listed now lie.
        if (a.x < 90.f || a.x > 270.f) {
            for (int i = 0; i < 3; ++i) EXPECT_LT(AngleGap(back[i], a[i]), 2e-3f) << "axis " << i;
        }
    }
}

TEST(Math, EulerAnglesAtGimbalLockKeepsTheRotation) {
    for (float x : {90.f, 270.f}) {
        // With x at 90 or 270, y and z turn about the same axis and cannot be told apart.
        // EulerAngles settles on z = 0 and puts the whole turn into y: for x = 90 that is 40 - 25
        // = 15, for x = 270 it is 40 + 25 = 65.
        Quaternion q = Math::Euler(x, 40.f, 25.f);
        Vector3 back = Math::EulerAngles(q);
        EXPECT_NEAR(back.z, 0.f, 1e-3f);
        EXPECT_LT(Math::Angle(Math::Euler(back), q), 0.05f) << "x " << x;
    }
}

TEST(Math, BlendsTakeTheShortWayAndClampTheFactor) {
    Quaternion a = Math::Euler(0, 10, 0);
    Quaternion b = -Math::Euler(0, 50, 0);  // the same rotation on the far side of the sphere
    // Halfway from 10 to 50 is 30. Without turning b's sign round first, the blend would take the
    // long way and land at 210.
    EXPECT_NEAR(Math::Angle(Math::Slerp(a, b, 0.5f), Math::Euler(0, 30, 0)), 0.f, 0.05f);
    EXPECT_NEAR(Math::Angle(Math::Lerp(a, b, 0.5f), Math::Euler(0, 30, 0)), 0.f, 0.05f);
    // Unclamped, a factor of 2 would run on to 90 degrees.
    EXPECT_NEAR(Math::Angle(Math::Slerp(a, b, 2.f), Math::Euler(0, 50, 0)), 0.f, 0.05f);
    EXPECT_NEAR(Math::Angle(Math::Lerp(a, b, -1.f), a), 0.f, 0.05f);
    EXPECT_NEAR(Math::Angle(a, b), 40.f, 0.01f);
    // An axis of length zero has no direction, so the answer is no rotation instead of NaN. The
    // next line shows that an axis of length 5 works like a unit one.
    EXPECT_EQ(Math::AngleAxis(30.f, Vector3(0.f)), Math::Identity());
    ExpectNear(Math::AngleAxis(90.f, Vector3(0, 5, 0)) * Math::kForward, {1, 0, 0});
}

TEST(Math, MoveTowardsStopsAtTheTarget) {
    ExpectNear(Math::MoveTowards({0, 0, 0}, {10, 0, 0}, 3.f), {3, 0, 0});
    ExpectNear(Math::MoveTowards({0, 0, 0}, {1, 0, 0}, 3.f), {1, 0, 0});
    // Distance and step are both zero here, the case where dividing by the distance would give
    // NaN.
    ExpectNear(Math::MoveTowards({2, 2, 2}, {2, 2, 2}, 0.f), {2, 2, 2});
}

TEST(Random, SameSeedGivesTheSameSequence) {
    Random a(42), b(42), c(43);
    std::vector<uint64_t> first, second, other;
    for (int i = 0; i < 64; ++i) {
        first.push_back(a.Next());
        second.push_back(b.Next());
        other.push_back(c.Next());
    }
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    // By now `a` is 64 numbers into its sequence; setting the seed must start it over.
    a.SetSeed(42);
    EXPECT_EQ(a.Next(), first[0]);
}

TEST(Random, IntegerRangeExcludesItsUpperBoundAndHitsEveryValue) {
    Random random(7);
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) {
        int v = random.Range(1, 8);
        ASSERT_GE(v, 1);
        ASSERT_LE(v, 7);
        seen.insert(v);
    }
    EXPECT_EQ(seen.size(), 7u);
    // An empty or reversed range answers its lower bound.
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 2), 5);
    for (int i = 0; i < 100; ++i) {
        // The width of this range, 2^32 - 1, does not fit an int, so a width computed in int would
        // overflow.
        int v = random.Range(-2147483647 - 1, 2147483647);
        EXPECT_LT(v, 2147483647);
    }
}

TEST(Random, RealRangeStaysInsideItsBounds) {
    Random random(3);
    // Each starts at the opposite end, so the first draws replace both.
    float low = 1.f, high = 0.f;
    for (int i = 0; i < 5000; ++i) {
        float v = random.Range(-2.f, 3.f);
        ASSERT_GE(v, -2.f);
        // Unlike the integer range, the real one may reach its upper bound.
        ASSERT_LE(v, 3.f);
        float u = random.Value();
        low = std::min(low, u);
        high = std::max(high, u);
    }
    EXPECT_LT(low, 0.01f);
    EXPECT_GT(high, 0.99f);
}
