// The sky: a view draws only the sectors and clouds it faces, and the picture is the same as
// the whole sky's at every heading and pitch.

#include <cmath>
#include <vector>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "Platform/Render/SkyDome.h"

#include "GLContext.h"

using namespace Platform;

namespace {

constexpr int kWidth = 90;
constexpr int kHeight = 160;

/// The sky's rotation-to-clip matrix for a portrait view at `headingDeg` (from +z toward +x)
/// and `pitchDeg` (up), as the 3D pass makes it.
glm::mat4 View(float headingDeg, float pitchDeg, float fovDeg = 60.f) {
    const Quaternion rotation = glm::angleAxis(glm::radians(headingDeg), Vector3(0.f, 1.f, 0.f)) *
                                glm::angleAxis(glm::radians(-pitchDeg), Vector3(1.f, 0.f, 0.f));
    const glm::mat4 mirrorZ = glm::scale(glm::mat4(1.f), Vector3(1.f, 1.f, -1.f));
    return glm::perspective(glm::radians(fovDeg), float(kWidth) / kHeight, 0.3f, 1000.f) * mirrorZ *
           glm::mat4_cast(glm::conjugate(rotation));
}

std::vector<uint8_t> DrawSky(SkyDome& sky, const glm::mat4& view, bool everything) {
    glViewport(0, 0, kWidth, kHeight);
    glDepthMask(GL_TRUE);
    glClearColor(1.f, 0.f, 1.f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    sky.Draw(view, everything);
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

}  // namespace

TEST(SkyDome, AViewDrawsTheSamePictureAsTheWholeSkyAtEveryHeadingAndPitch) {
    REQUIRE_GL();
    SkyDome sky;
    ASSERT_TRUE(sky.Build(SceneLighting{}));
    int partial = 0;
    for (float pitch : {-89.f, -50.f, -10.f, 0.f, 12.f, 40.f, 75.f, 89.f}) {
        for (float heading = -180.f; heading < 540.f; heading += 13.f) {
            for (float fov : {30.f, 60.f, 110.f}) {
                const glm::mat4 view = View(heading, pitch, fov);
                partial += SkySpanInView(view).whole ? 0 : 1;
                ASSERT_EQ(DrawSky(sky, view, false), DrawSky(sky, view, true))
                    << "heading " << heading << ", pitch " << pitch << ", field of view " << fov;
            }
        }
    }
    EXPECT_GT(partial, 100);  // most views draw only part of the ring
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST(SkyDome, ALevelViewSeesTheAzimuthsAroundItsHeadingAndAPoleInViewSeesThemAll) {
    const SkySpan ahead = SkySpanInView(View(90.f, 0.f));
    ASSERT_FALSE(ahead.whole);
    EXPECT_TRUE(ahead.Meets(85.f, 95.f));
    EXPECT_TRUE(ahead.Meets(85.f + 720.f, 95.f + 720.f));
    EXPECT_FALSE(ahead.Meets(265.f, 275.f));
    EXPECT_FALSE(ahead.Meets(-95.f, -85.f));
    EXPECT_LT(ahead.toDegrees - ahead.fromDegrees, 60.f);  // a portrait 60° lens is narrower across

    const SkySpan north = SkySpanInView(View(0.f, 0.f));
    ASSERT_FALSE(north.whole);
    EXPECT_TRUE(north.Meets(355.f, 365.f));
    EXPECT_TRUE(north.Meets(-2.f, 2.f));
    EXPECT_FALSE(north.Meets(170.f, 190.f));

    EXPECT_TRUE(SkySpanInView(View(30.f, 89.f)).whole);
    EXPECT_TRUE(SkySpanInView(View(30.f, -89.f)).whole);
    EXPECT_TRUE(SkySpanInView(glm::mat4(0.f)).whole);  // a broken view draws everything
}
