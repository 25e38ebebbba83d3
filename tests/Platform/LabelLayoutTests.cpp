// Where camera-facing labels land on screen: a cap on their height as they come close, the HUD's
// bands along the top and bottom edges kept clear, and labels that cannot be placed.

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "Platform/Render/LabelLayout.h"

using namespace Platform;

namespace {

constexpr float kAspect = 540.f / 960.f;

// A camera at the origin looking down +z (the engine's forward), 100 degrees of vertical view.
struct Eye {
    float projectionScale = 1.f / std::tan(glm::radians(50.f));
    glm::mat4 worldToClip =
        glm::perspective(glm::radians(100.f), kAspect, 0.3f, 500.f) * glm::scale(glm::mat4(1.f), Vector3(1.f, 1.f, -1.f));
    LabelRect Place(const LabelPlacement& label) const { return PlaceLabel(label, worldToClip, projectionScale, kAspect); }
};

// A rank label: a text 0.6 by 0.5 units above a rival, capped at 4% of the screen's height, kept
// out of the top 14% and the bottom 16%.
LabelPlacement RankLabel(const Vector3& at) {
    return {.anchor = at, .worldSize = {0.6f, 0.5f}, .maxScreenHeight = 0.04f, .topMargin = 0.14f, .bottomMargin = 0.16f};
}

}  // namespace

TEST(LabelLayout, AFarLabelKeepsItsSizeAndANearOneStaysWithinItsCap) {
    const Eye eye;
    float farHeight = 0.f;
    for (float distance : {80.f, 40.f, 20.f, 10.f, 5.f, 2.f, 1.f, 0.5f}) {
        SCOPED_TRACE(distance);
        const LabelRect rect = eye.Place(RankLabel({1.f, 0.f, distance}));
        ASSERT_TRUE(rect.visible);
        const float height = (rect.max.y - rect.min.y) / 2.f;  // of the screen's height
        EXPECT_LE(height, 0.04f + 1e-5f);
        EXPECT_GT(height, 0.f);
        // Width and height shrink together: the text is not squashed.
        EXPECT_NEAR((rect.max.x - rect.min.x) * kAspect / (rect.max.y - rect.min.y), 0.6f / 0.5f, 1e-3f);
        if (distance == 80.f) farHeight = height;
    }
    // Far away the label is smaller than the cap and drawn at its own size.
    const float natural = 0.5f * eye.projectionScale / 80.f / 2.f;
    EXPECT_NEAR(farHeight, natural, 1e-5f);
    EXPECT_LT(farHeight, 0.04f);
}

TEST(LabelLayout, LabelsStayOutOfTheHudBandsWhereverTheirCarIs) {
    const Eye eye;
    // Rivals across the whole picture, from far below to far above the view's middle.
    for (float height = -6.f; height <= 6.f; height += 0.25f) {
        for (float distance : {3.f, 8.f, 25.f}) {
            SCOPED_TRACE(testing::Message() << "height " << height << ", distance " << distance);
            const LabelRect rect = eye.Place(RankLabel({0.f, height, distance}));
            ASSERT_TRUE(rect.visible);
            EXPECT_LE(rect.max.y, 1.f - 2.f * 0.14f + 1e-5f);
            EXPECT_GE(rect.min.y, -1.f + 2.f * 0.16f - 1e-5f);
        }
    }
    // A label clear of both bands is where its anchor says.
    const LabelRect middle = eye.Place(RankLabel({0.f, 0.f, 10.f}));
    EXPECT_NEAR((middle.min.y + middle.max.y) / 2.f, 0.f, 1e-5f);
    EXPECT_NEAR((middle.min.x + middle.max.x) / 2.f, 0.f, 1e-5f);
}

TEST(LabelLayout, UncappedLabelsGrowAsTheyComeCloseAndBadInputIsNotPlaced) {
    const Eye eye;
    LabelPlacement plain{.anchor = {0.f, 0.f, 10.f}, .worldSize = {1.f, 1.f}};
    const LabelRect far = eye.Place(plain);
    plain.anchor.z = 5.f;
    const LabelRect near = eye.Place(plain);
    EXPECT_NEAR(near.max.y - near.min.y, 2.f * (far.max.y - far.min.y), 1e-4f);
    EXPECT_GT(far.depth, near.depth);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const Vector3& anchor : {Vector3(0.f, 0.f, -4.f), Vector3(0.f, 0.f, 0.f), Vector3(nan, 0.f, 5.f)}) {
        SCOPED_TRACE(testing::Message() << anchor.x << " " << anchor.y << " " << anchor.z);
        EXPECT_FALSE(eye.Place(RankLabel(anchor)).visible);
    }
    EXPECT_FALSE(PlaceLabel(RankLabel({0.f, 0.f, 5.f}), eye.worldToClip, eye.projectionScale, 0.f).visible);
}
