// The 3D pass: cameras, culling and winding, colours from renderers, materials and textures,
// translucency, 3D labels, the screens' layer, and bad input.

#include <algorithm>
#include <cmath>
#include <limits>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "Platform/Core/Engine.h"
#include "Platform/Core/Log.h"
#include "Platform/Render/MeshCache.h"
#include "Platform/Render/SceneRenderer.h"
#include "Platform/Render/TextRasterizer.h"
#include "Platform/Render/TextureCache.h"
#include "Platform/Scene/Camera.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/MeshFilter.h"
#include "Platform/Scene/MeshRenderer.h"
#include "Platform/Scene/Prefab.h"
#include "Platform/Scene/TextMesh.h"

#include "EngineWorld.h"
#include "GLContext.h"
#include "PngFile.h"

using namespace Platform;

namespace {

constexpr int kWidth = 96;
constexpr int kHeight = 72;

struct Rgb {
    int r, g, b;
};

// Red must exceed 90 and be more than twice both other channels: 200, 40, 40 passes, while an even
// grey such as 120, 120, 120 does not.
bool Reddish(Rgb c) { return c.r > 90 && c.r > 2 * c.g && c.r > 2 * c.b; }
// Wants a bright blue that beats red by more than 20, with green above red as well: 120, 170, 220
// passes.
bool Skyish(Rgb c) { return c.b > 150 && c.b > c.r + 20 && c.g > c.r; }

/// A bare engine with a font, materials and a picture among its assets, and a 3D pass over its
/// scene drawing into the bottom-left kWidth × kHeight pixels of the shared offscreen window.
struct SceneFixture {
    // Members are built in declaration order, so the initialiser of engine writes the asset files
    // before textures, text and renderer are constructed. Keep world and engine declared ahead of
    // them.
    SceneFixture()
        : engine(WriteAssets(world)),
          textures(engine.Resource()),
          text(engine.Resource(), "Assets/Fonts/Label.ttf"),
          renderer(textures, text, engine.Resource()) {}

    static Engine& WriteAssets(EngineWorld& world) {
        world.WriteAsset("Assets/Fonts/Label.ttf", ReadFileBytes(ZOLVEX_SOURCE_DIR "/Assets/GameMain/Fonts/SIMHEI.TTF"));
        world.WriteAsset("Assets/Materials/Blue.mat", R"({"color": [0.1, 0.2, 0.9, 1]})");
        world.WriteAsset("Assets/Materials/GreenPicture.mat", R"({"color": [1, 1, 1, 1], "texture": "Assets/Images/Green.png"})");
        // The callback ignores its coordinates, so the whole picture has one colour and it does
        // not matter which texel a pixel samples.
        world.WriteAsset("Assets/Images/Green.png", EncodePng(2, 2, [](int, int) { return 0x20e020ffu; }));
        return world.engine;
    }

    // The position is relative to the parent when one is given. The returned pointer is borrowed
    // from the scene.
    GameObject* Make(const std::string& name, const Vector3& position, Transform* parent = nullptr) {
        GameObject* object = GameObject::Create(name, parent).get();
        object->transform().SetLocalPosition(position);
        return object;
    }
    Camera* MakeCamera(const Vector3& position, const Vector3& euler = Vector3(0.f)) {
        GameObject* object = Make("Camera", position);
        object->transform().SetLocalEulerAngles(euler);
        return object->AddComponent<Camera>();
    }
    // The size is the full edge length, so a box of size 1 at z = 4 has its front face at z = 3.5.
    MeshRenderer* MakeBox(const std::string& name, const Vector3& position, const Vector4& color, float size = 1.f,
                          Transform* parent = nullptr) {
        GameObject* object = Make(name, position, parent);
        object->AddComponent<MeshFilter>()->SetMesh(std::make_shared<const Mesh>(Mesh::Box(Vector3(size))));
        MeshRenderer* r = object->AddComponent<MeshRenderer>();
        r->SetColor(color);
        return r;
    }
    TextMesh* MakeLabel(const std::string& value, const Vector3& position, const std::string& anchor) {
        GameObject* object = Make("Label", position);
        TextMesh* label = object->AddComponent<TextMesh>();
        // The label is filled in through Deserialize, the way a prefab would do it, so a rejected
        // property shows up as a test failure here.
        PrefabContext context(object->transform(), "label");
        std::string error;
        Json props = {{"text", value}, {"characterSize", 0.2}, {"fontSize", 64}, {"anchor", anchor}};
        EXPECT_TRUE(label->Deserialize(props, context, error)) << error;
        return label;
    }

    // Takes a fresh snapshot after drawing. Pixel and Centre read that snapshot, so changes to the
    // scene show only after another Render.
    void Render() {
        renderer.Draw(engine.Scene(), kWidth, kHeight);
        ReadBack();
    }
    // The window may be taller than the drawn area, which sits at its bottom. With a window 480
    // high, m_Top is 480 - 72 = 408, so row 0 of the area is row 408 of the read-back.
    void ReadBack() {
        int width = 0, height = 0;
        ASSERT_TRUE(TestGL::SharedWindow()->ReadPixels(m_Pixels, width, height));
        m_WindowWidth = width;
        m_Top = height - kHeight;
    }
    /// A pixel of the drawn area, x from the left, y from the top.
    Rgb Pixel(int x, int y) const {
        if (m_Pixels.empty()) return {0, 0, 0};  // the read-back failed (and said so)
        // Rows are as wide as the window, not kWidth, and each pixel takes four bytes, the last of
        // which is not used.
        const uint8_t* p = &m_Pixels[(static_cast<size_t>(m_Top + y) * m_WindowWidth + x) * 4];
        return {p[0], p[1], p[2]};
    }
    Rgb Centre() const { return Pixel(kWidth / 2, kHeight / 2); }

    /// The clip matrix of an unrotated camera at the origin with the default lens.
    static glm::mat4 OriginClip() {
        // The scene looks along +z while glm's projection looks along -z, so the scale flips z
        // first: a point at z = 4 becomes -4 and lands in front of the eye. The field of view is
        // 60 degrees vertically, with an aspect of 96 / 72.
        return glm::perspective(60.f * Math::kDeg2Rad, float(kWidth) / kHeight, 0.3f, 1000.f) *
               glm::scale(glm::mat4(1.f), Vector3(1.f, 1.f, -1.f));
    }

    EngineWorld world;
    Engine& engine;
    TextureCache textures;
    TextRasterizer text;
    SceneRenderer renderer;

private:
    std::vector<uint8_t> m_Pixels;
    int m_WindowWidth = 0;
    int m_Top = 0;
};

}  // namespace

// Draws the same view with and without the box, so that the sky around it can be compared as well
// as the centre.
TEST(SceneRenderer, DrawsALitBoxInFrontOfTheSky) {
    REQUIRE_GL();
    SceneFixture f;
    ASSERT_TRUE(f.renderer.Ready());
    f.MakeCamera({0.f, 0.f, 0.f});
    MeshRenderer* box = f.MakeBox("Red", {0.f, 0.f, 4.f}, {0.9f, 0.1f, 0.1f, 1.f});
    f.Render();
    EXPECT_TRUE(Reddish(f.Centre())) << f.Centre().r << "," << f.Centre().g << "," << f.Centre().b;
    EXPECT_EQ(f.renderer.LastDrawCount(), 1);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    // The box reaches only about 9 pixels from the centre, so the corners show sky in both renders
    // and must match.
    const std::pair<int, int> corners[] = {{0, 0}, {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1}};
    Rgb withBox[4];
    for (int i = 0; i < 4; ++i) withBox[i] = f.Pixel(corners[i].first, corners[i].second);

    box->gameObject().SetActive(false);
    f.Render();
    EXPECT_FALSE(Reddish(f.Centre()));
    for (int i = 0; i < 4; ++i) {
        Rgb sky = f.Pixel(corners[i].first, corners[i].second);
        EXPECT_EQ(withBox[i].r, sky.r) << i;
        EXPECT_EQ(withBox[i].b, sky.b) << i;
    }
    // Overhead blue, lighter toward the horizon (the middle row here), darker again below it.
    EXPECT_TRUE(Skyish(f.Pixel(0, 0)));
    // Four rows above the middle, just on the sky's side of the horizon.
    EXPECT_GT(f.Pixel(0, kHeight / 2 - 4).r, f.Pixel(0, 0).r + 10);
    EXPECT_LT(f.Pixel(0, kHeight - 1).b, f.Pixel(0, kHeight / 2 - 4).b - 40);
}

// Seen from the camera, the far edge of the top lies about 22 degrees down, the near edge 34 and
// the bottom of the front 53. With a pitch of 40, the top therefore falls above the middle row and
// most of the front below it.
TEST(SceneRenderer, FacesTowardTheSunAreBrighterAndEachFaceIsFlat) {
    REQUIRE_GL();
    SceneFixture f;
    f.MakeCamera({0.f, 3.f, -3.f}, {40.f, 0.f, 0.f});
    f.MakeBox("Yellow", {0.f, 0.f, 1.f}, {0.8f, 0.7f, 0.1f, 1.f}, 2.f);
    f.Render();
    // Looking down at the box: its top fills the upper middle, its front the lower middle.
    int topY = -1, frontY = -1;
    // Scans the middle column downward. The first yellow row gives the top face and the last one
    // the front, each moved 3 pixels inward to stay off the edges.
    for (int y = 0; y < kHeight; ++y) {
        Rgb c = f.Pixel(kWidth / 2, y);
        bool yellow = c.r > c.b + 40 && c.g > c.b + 30;
        if (yellow && topY < 0) topY = y + 3;
        if (yellow) frontY = y - 3;
    }
    // A single yellow row sets both variables, so checking topY is enough to know that the box was
    // found.
    ASSERT_GE(topY, 0);
    Rgb top = f.Pixel(kWidth / 2, topY), front = f.Pixel(kWidth / 2, frontY);
    EXPECT_GT(top.r, front.r + 20);
    Rgb topNext = f.Pixel(kWidth / 2 + 2, topY + 1);
    EXPECT_NEAR(top.r, topNext.r, 2);  // one facet, one shade
}

// Checks the draw count as well as the picture, because a box outside the view would leave no
// pixels even if it had been sent.
TEST(SceneRenderer, CullsWhatTheCameraCannotSee) {
    REQUIRE_GL();
    struct Case {
        Vector3 position;
        float size;
        int drawn;
    };
    // With the 60 degree lens the view is about 3 units wide to either side at z = 4, and the far
    // plane lies at 1000. At z = 60 some 69 units fill the 72 rows, so a 0.05 box covers about a
    // twentieth of a pixel and a box of size 3 about three pixels.
    const Case cases[] = {
        {{0.f, 0.f, 4.f}, 1.f, 1},      // in front
        {{0.f, 0.f, -4.f}, 1.f, 0},     // behind the camera
        {{30.f, 0.f, 4.f}, 1.f, 0},     // far to the right
        {{0.f, 0.f, 2000.f}, 50.f, 0},  // beyond the far plane
        {{0.f, 0.f, 60.f}, 0.05f, 0},   // less than a pixel
        {{0.f, 0.f, 60.f}, 3.f, 1},     // a few pixels
    };
    for (const Case& c : cases) {
        // A new fixture for each case, so that the count never includes the box of an earlier one.
        SceneFixture f;
        f.MakeCamera({0.f, 0.f, 0.f});
        f.MakeBox("Box", c.position, {0.9f, 0.1f, 0.1f, 1.f}, c.size);
        f.Render();
        EXPECT_EQ(f.renderer.LastDrawCount(), c.drawn) << c.position.z;
        EXPECT_EQ(Reddish(f.Centre()), c.drawn == 1) << c.position.z;
    }
}

// Uses the triangle count to tell which path a mesh took and which of its two copies was sent.
TEST(SceneRenderer, BatchedMeshesSendOnlyTheFacesTurnedTowardTheEyeAndSmallOnesTheirCoarseCopy) {
    REQUIRE_GL();
    // A box straight ahead shows one face (two triangles), mirrored or not; drawn on its own
    // (textured) it sends all twelve and GL culls them.
    for (float mirror : {1.f, -1.f}) {
        SceneFixture f;
        f.MakeCamera({0.f, 0.f, 0.f});
        MeshRenderer* box = f.MakeBox("Box", {0.f, 0.f, 4.f}, {0.9f, 0.1f, 0.1f, 1.f});
        // A negative x scale reverses the winding of every triangle. Without allowing for that,
        // the batch would keep the wrong faces.
        box->transform().SetLocalScale({mirror, 1.f, 1.f});
        f.Render();
        EXPECT_EQ(f.renderer.LastTriangleCount(), 2) << mirror;
        EXPECT_TRUE(Reddish(f.Centre())) << mirror;
        // Setting a texture moves the same box from the batch to a draw of its own.
        box->SetTexture("Assets/Images/Green.png");
        f.Render();
        EXPECT_EQ(f.renderer.LastTriangleCount(), 12) << mirror;
    }

    const Mesh sphere = Mesh::Sphere(0.5f, 16);
    ASSERT_TRUE(sphere.coarse);
    EXPECT_EQ(sphere.coarse->triangleCount(), Mesh::Sphere(0.5f, 8).triangleCount());
    EXPECT_FALSE(Mesh::Sphere(0.5f, 8).coarse);
    Mesh edited = sphere;  // vertex colours edited in: the coarse copy no longer matches
    edited.colors.assign(edited.vertices.size(), Vector4(1.f));
    struct Case {
        const Mesh* mesh;
        float distance;
        bool coarse;
    };
    // The ball has radius 0.5. It spans about 31 pixels at distance 2 but only about 5 at distance
    // 12, where the coarse copy is enough. The edited mesh at the same distance must still be sent
    // in full.
    const Case cases[] = {{&sphere, 2.f, false}, {&sphere, 12.f, true}, {&edited, 12.f, false}};
    for (const Case& c : cases) {
        SceneFixture f;
        f.MakeCamera({0.f, 0.f, 0.f});
        MeshRenderer* ball = f.MakeBox("Ball", {0.f, 0.f, c.distance}, {0.9f, 0.1f, 0.1f, 1.f});
        // Replaces the box that MakeBox put there, keeping the object, its position and its
        // colour.
        ball->gameObject().GetComponent<MeshFilter>()->SetMesh(std::make_shared<const Mesh>(*c.mesh));
        f.Render();
        // Less than half of either copy faces the eye, and more than a third of the full one
        // (a third is more than the coarse copy holds).
        const int coarse = sphere.coarse->triangleCount();
        // Keeps the two outcomes below apart: a third of the full mesh is more than the whole
        // coarse copy, so a count above coarse can come only from the full one.
        ASSERT_GT(sphere.triangleCount() / 3, coarse);
        if (c.coarse) {
            // From a finite distance less than half of a sphere faces the eye.
            EXPECT_LE(f.renderer.LastTriangleCount(), coarse / 2) << c.distance;
        } else {
            EXPECT_GT(f.renderer.LastTriangleCount(), coarse) << c.distance;
        }
        // Tests the ratio only, so a dark shade of red passes where Reddish, with its floor of 90,
        // might refuse it.
        EXPECT_GT(f.Centre().r, 3 * f.Centre().b) << c.distance;  // drawn, in its shade of red
    }
}

// Looks at the box from outside, where it must hide the sky, and then from within, where only back
// faces are in view and the sky must show through.
TEST(SceneRenderer, BackFacesAreCulledEvenForMirroredObjects) {
    REQUIRE_GL();
    // Untextured meshes go through the batch, textured ones are drawn one by one.
    for (const char* texture : {"", "Assets/Images/Green.png"}) {
        for (float mirror : {1.f, -1.f}) {
            SceneFixture f;
            f.MakeCamera({0.f, 0.f, 0.f});
            MeshRenderer* box = f.MakeBox("Box", {0.f, 0.f, 4.f}, {1.f, 1.f, 1.f, 1.f});
            box->SetTexture(texture);
            box->transform().SetLocalScale({mirror, 1.f, 1.f});
            f.Render();
            EXPECT_FALSE(Skyish(f.Centre())) << "outside, x scale " << mirror << " " << texture;
            box->transform().SetLocalPosition({0.f, 0.f, 0.f});  // the camera now sits inside it
            // At this scale the walls stand 2 units from the eye, well beyond the near plane, so
            // they would fill the view if back faces were drawn.
            box->transform().SetLocalScale({4.f * mirror, 4.f, 4.f});
            f.Render();
            EXPECT_TRUE(Skyish(f.Centre())) << "inside, x scale " << mirror << " " << texture;
        }
    }
}

// A material that loads overrides the renderer's own colour, and one that is missing falls back to
// it. A missing texture likewise leaves the plain colour.
TEST(SceneRenderer, ColourAndTextureComeFromTheMaterialThenTheRendererAndVertexColoursMultiply) {
    REQUIRE_GL();
    enum class Expect { Red, Green, Blue, Dark };
    struct Case {
        const char* what;
        Vector4 color;
        const char* material;
        const char* texture;
        bool blackVertices;
        Expect expect;
    };
    const Case cases[] = {
        {"own colour", {0.9f, 0.1f, 0.1f, 1.f}, "", "", false, Expect::Red},
        {"material that loads", {0.9f, 0.1f, 0.1f, 1.f}, "Assets/Materials/Blue.mat", "", false, Expect::Blue},
        {"missing material", {0.9f, 0.1f, 0.1f, 1.f}, "Assets/Materials/Nowhere.mat", "", false, Expect::Red},
        {"texture", {1.f, 1.f, 1.f, 1.f}, "", "Assets/Images/Green.png", false, Expect::Green},
        {"material's texture", {0.9f, 0.1f, 0.1f, 1.f}, "Assets/Materials/GreenPicture.mat", "", false, Expect::Green},
        {"missing texture", {0.9f, 0.1f, 0.1f, 1.f}, "", "Assets/Images/Nowhere.png", false, Expect::Red},
        {"vertex colours", {0.9f, 0.1f, 0.1f, 1.f}, "", "", true, Expect::Dark},
    };
    for (const Case& c : cases) {
        SceneFixture f;
        f.MakeCamera({0.f, 0.f, 0.f});
        MeshRenderer* box = f.MakeBox("Box", {0.f, 0.f, 4.f}, c.color);
        box->SetMaterial(c.material);
        box->SetTexture(c.texture);
        if (c.blackVertices) {
            // Black vertex colours multiply the red down to nothing, whatever the lighting.
            Mesh mesh = Mesh::Box(Vector3(1.f));
            mesh.colors.assign(mesh.vertices.size(), Vector4(0.f, 0.f, 0.f, 1.f));
            box->gameObject().GetComponent<MeshFilter>()->SetMesh(std::make_shared<const Mesh>(mesh));
        }
        // Created before the renders so that it hears the message about a missing asset. Two
        // frames are drawn to show that the message is not repeated.
        LogCapture capture;
        f.Render();
        f.Render();
        Rgb centre = f.Centre();
        switch (c.expect) {
            case Expect::Red:
                EXPECT_TRUE(Reddish(centre)) << c.what;
                break;
            case Expect::Green:
                EXPECT_TRUE(centre.g > 2 * centre.r && centre.g > 90) << c.what;
                break;
            case Expect::Blue:
                EXPECT_TRUE(centre.b > 2 * centre.r && centre.b > 90) << c.what;
                break;
            case Expect::Dark:
                EXPECT_LT(centre.r + centre.g + centre.b, 30) << c.what;
                break;
        }
        for (const char* asset : {c.material, c.texture}) {
            // Only the assets that cannot be found are expected in the log, so the other names are
            // passed over.
            if (std::string(asset).find("Nowhere") == std::string::npos) continue;
            auto mentions = std::count_if(capture.Entries().begin(), capture.Entries().end(),
                                          [&](const auto& e) { return e.message.find(asset) != std::string::npos; });
            EXPECT_EQ(mentions, 1) << c.what;  // logged once over two frames, naming it
        }
    }
}

// Renders the veil at half strength, nearly opaque and switched off. The last two serve as
// references, so the expected blend needs no knowledge of the lighting.
TEST(SceneRenderer, TranslucentMeshesBlendBackToFront) {
    REQUIRE_GL();
    SceneFixture f;
    f.MakeCamera({0.f, 0.f, 0.f});
    MeshRenderer* red = f.MakeBox("Red", {0.f, 0.f, 8.f}, {0.9f, 0.1f, 0.1f, 1.f});
    MeshRenderer* veil = f.MakeBox("Veil", {0.f, 0.f, 4.f}, {1.f, 1.f, 1.f, 0.5f}, 0.5f);
    f.Render();
    Rgb blended = f.Centre();
    veil->SetColor({1.f, 1.f, 1.f, 0.99f});  // lit as translucent, hiding nearly all behind it
    f.Render();
    Rgb opaque = f.Centre();
    veil->SetEnabled(false);
    f.Render();
    Rgb behind = f.Centre();
    ASSERT_TRUE(Reddish(behind));
    // Half of each: the red box shows through, the veil wrote no depth that hides it.
    EXPECT_NEAR(blended.g, (opaque.g + behind.g) / 2, 12);
    EXPECT_NEAR(blended.r, (opaque.r + behind.r) / 2, 12);

    // Two veils, the near one made first: the far one must still be drawn first.
    red->SetEnabled(false);
    // Both are 0.6 opaque. Drawn far to near, green keeps 0.6 and blue is cut to 0.6 × 0.4 = 0.24.
    // In the order of creation it would be the other way round, and blue would win.
    f.MakeBox("NearGreen", {0.f, 0.f, 3.f}, {0.f, 1.f, 0.f, 0.6f}, 0.5f);
    f.MakeBox("FarBlue", {0.f, 0.f, 5.f}, {0.f, 0.f, 1.f, 0.6f}, 0.5f);
    f.Render();
    EXPECT_GT(f.Centre().g, f.Centre().b + 20);
}

TEST(SceneRenderer, AdditiveMeshesAddTheirColourToWhatIsBehindAndBadBlendsAreRefused) {
    REQUIRE_GL();
    SceneFixture f;
    f.MakeCamera({0.f, 0.f, 0.f});
    f.MakeBox("Red", {0.f, 0.f, 8.f}, {0.8f, 0.05f, 0.05f, 1.f});
    // Smaller and nearer than the red box, and still covering the centre pixel, so that pixel
    // shows the two combined.
    MeshRenderer* glow = f.MakeBox("Glow", {0.f, 0.f, 4.f}, {0.f, 0.f, 1.f, 0.8f}, 0.5f);
    PrefabContext context(glow->gameObject().transform(), "glow");
    std::string error;
    // The blend mode is set through the component's properties, together with the colour.
    ASSERT_TRUE(glow->Deserialize(Json{{"color", {0.f, 0.f, 1.f, 0.8f}}, {"blend", "additive"}}, context, error)) << error;
    f.Render();
    const Rgb both = f.Centre();
    glow->SetEnabled(false);
    f.Render();
    const Rgb behind = f.Centre();
    ASSERT_TRUE(Reddish(behind));
    // The red stays as it was and blue is added (unlit: 0.8 of full blue), where alpha blending
    // would have taken 0.8 of the red away.
    EXPECT_NEAR(both.r, behind.r, 4);
    // 0.8 × 255 = 204 is added to the blue already there, and the sum stops at 255, the most a
    // channel can hold.
    EXPECT_NEAR(both.b, std::min(behind.b + 204, 255), 4);

    // An unknown word and an empty one are both refused, with a message that names the property.
    for (const char* bad : {"glow", ""}) {
        EXPECT_FALSE(glow->Deserialize(Json{{"blend", bad}}, context, error)) << bad;
        EXPECT_NE(error.find("'blend'"), std::string::npos) << error;
    }
}

// Puts the anchor at the centre of the view and finds the text by comparing against a picture of
// the same sky taken before the label was made.
TEST(SceneRenderer, LabelsFaceTheCameraAndSitByTheirAnchor) {
    REQUIRE_GL();
    struct Case {
        const char* anchor;
        int sideX, sideY;  // where the text lies from its anchor: -1 left/up, 0 centred, 1 right/down
    };
    const Case cases[] = {{"UpperLeft", 1, 1}, {"MiddleCenter", 0, 0}, {"LowerRight", -1, -1}};
    for (const Case& c : cases) {
        SceneFixture f;
        f.MakeCamera({0.f, 0.f, 0.f});
        f.Render();
        // Stored row by row, so pixel (x, y) is entry y × kWidth + x, the index used in the
        // comparison below.
        std::vector<Rgb> sky;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) sky.push_back(f.Pixel(x, y));
        }
        f.MakeLabel("88", {0.f, 0.f, 4.f}, c.anchor);
        f.Render();
        double sumX = 0, sumY = 0;
        int lit = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                Rgb p = f.Pixel(x, y), before = sky[static_cast<size_t>(y) * kWidth + x];
                // A pixel counts as text when its three channels together gained more than 90. The
                // commas keep all three updates under the one condition.
                if (p.r + p.g + p.b > before.r + before.g + before.b + 90) sumX += x, sumY += y, ++lit;
            }
        }
        // The averages below divide by this count and mean little for a handful of pixels.
        ASSERT_GT(lit, 20) << c.anchor;
        double dx = sumX / lit - kWidth / 2.0, dy = sumY / lit - kHeight / 2.0;
        // An offset within 3 pixels counts as centred, which leaves room for glyphs that do not
        // fill their box evenly.
        auto side = [](double d) { return d > 3.0 ? 1 : (d < -3.0 ? -1 : 0); };
        EXPECT_EQ(side(dx), c.sideX) << c.anchor << " dx " << dx;
        EXPECT_EQ(side(dy), c.sideY) << c.anchor << " dy " << dy;
    }
}

// The cameras stand 100 units apart, so each sees only its own box and the centre pixel tells
// which one drew last. The one given depth 1 must win, whichever was created first.
TEST(SceneRenderer, CamerasDrawInDepthOrder) {
    REQUIRE_GL();
    for (bool greenLast : {true, false}) {
        SceneFixture f;
        Camera* redView = f.MakeCamera({0.f, 0.f, 0.f});
        Camera* greenView = f.MakeCamera({100.f, 0.f, 0.f});
        f.MakeBox("Red", {0.f, 0.f, 4.f}, {0.9f, 0.1f, 0.1f, 1.f});
        f.MakeBox("Green", {100.f, 0.f, 4.f}, {0.1f, 0.9f, 0.1f, 1.f});
        (greenLast ? greenView : redView)->SetDepth(1.f);
        f.Render();
        Rgb c = f.Centre();
        // One check covers both rounds: green must dominate exactly when its camera was put last.
        EXPECT_EQ(c.g > c.r, greenLast);
        EXPECT_TRUE(Skyish(f.Pixel(0, 0)));  // the later camera keeps the sky of the first
    }
}

// The child keeps layer 0 but hangs below an object on layer 5, and the scene pass must leave out
// the whole tree. DrawMeshTree then draws both.
TEST(SceneRenderer, ScreenLayerIsLeftToTheUiPassWhichDrawsItAsAMeshTree) {
    REQUIRE_GL();
    SceneFixture f;
    f.MakeCamera({0.f, 0.f, 0.f});
    MeshRenderer* showcase = f.MakeBox("Showcase", {0.f, 0.f, 4.f}, {0.9f, 0.1f, 0.1f, 1.f});
    showcase->gameObject().SetLayer(5);
    f.MakeBox("Wheel", {0.f, 0.f, -1.f}, {0.1f, 0.9f, 0.1f, 1.f}, 0.5f, &showcase->transform());  // layer 0 below it
    f.Render();
    EXPECT_TRUE(Skyish(f.Centre()));
    EXPECT_EQ(f.renderer.LastDrawCount(), 0);

    // Sets blending up as a caller in the middle of its own pass would have it. DrawMeshTree must
    // hand the blend state back unchanged and leave the depth test off.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Uses the same lens and position as the scene camera above, so the box and its child land
    // where that camera would show them.
    f.renderer.DrawMeshTree(showcase->gameObject(), SceneFixture::OriginClip());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_TRUE(glIsEnabled(GL_BLEND));
    EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
    GLint src = 0;
    glGetIntegerv(GL_BLEND_SRC_RGB, &src);
    EXPECT_EQ(src, GL_ONE);
    // The context is shared between tests, so blending must not stay on for the next one.
    glDisable(GL_BLEND);
    // Only reads back: Render would run the scene pass again over what DrawMeshTree has just
    // drawn.
    f.ReadBack();
    Rgb c = f.Centre();
    EXPECT_TRUE(c.g > 2 * c.r && c.g > 90);  // the child in front of the box, depth tested
    // Eight pixels from the centre lies beyond the child, which reaches about 6, and inside the
    // box, which reaches about 9.
    EXPECT_TRUE(Reddish(f.Pixel(kWidth / 2 + 8, kHeight / 2)));
}

// Starts with an empty scene and adds to it, ending with one healthy box and camera among broken
// ones.
TEST(SceneRenderer, SurvivesNoCameraNoSizeAndBrokenTransforms) {
    REQUIRE_GL();
    SceneFixture f;
    f.Render();  // an empty scene
    Rgb cleared = f.Centre();
    EXPECT_TRUE(Skyish(cleared));
    f.MakeBox("Red", {0.f, 0.f, 4.f}, {0.9f, 0.1f, 0.1f, 1.f});
    f.Render();  // no camera: only the clear
    EXPECT_EQ(f.Centre().r, cleared.r);

    f.MakeCamera({0.f, 0.f, 0.f});
    const float nan = std::numeric_limits<float>::quiet_NaN();
    MeshRenderer* broken = f.MakeBox("Broken", {0.f, 0.f, 3.f}, {0.1f, 0.9f, 0.1f, 1.f});
    // The NaN also reaches the child through its parent's transform, so both boxes must be left
    // out.
    broken->transform().SetLocalPosition({nan, 0.f, 3.f});
    f.MakeBox("BrokenChild", {0.f, 0.f, 0.f}, {0.1f, 0.9f, 0.1f, 1.f}, 1.f, &broken->transform());
    // With depth 5 this camera would draw after the good one, so its view must be skipped and not
    // painted over the picture.
    f.Make("BrokenCamera", {0.f, nan, 0.f})->AddComponent<Camera>()->SetDepth(5.f);
    // An empty or negative size must do no harm, and the normal render that follows shows that the
    // renderer still works.
    f.renderer.Draw(f.engine.Scene(), 0, 0);
    f.renderer.Draw(f.engine.Scene(), kWidth, -3);
    f.Render();
    EXPECT_TRUE(Reddish(f.Centre()));
    // Only the red box is counted: the broken box and its child are not drawn.
    EXPECT_EQ(f.renderer.LastDrawCount(), 1);
}

// Follows one mesh from its first lookup to its release, checking that the cache does not keep it
// alive.
TEST(MeshCache, KnowsAMeshWhileItLivesAndForgetsItAfter) {
    REQUIRE_GL();
    MeshCache cache;
    auto box = std::make_shared<const Mesh>(Mesh::Box({2.f, 4.f, 6.f}));
    GpuMesh* gpu = cache.Get(box);
    ASSERT_NE(gpu, nullptr);
    // The extent is half the size on each axis: 2, 4, 6 gives 1, 2, 3.
    EXPECT_EQ(gpu->boundsExtent, Vector3(1.f, 2.f, 3.f));
    EXPECT_EQ(gpu->vao, 0u);  // no buffers until drawn on its own
    cache.Upload(*gpu, *box);
    EXPECT_NE(gpu->vao, 0u);
    EXPECT_EQ(cache.Get(box), gpu);
    // A mesh without content and a null pointer both yield null, so callers must check the result
    // before using it.
    EXPECT_EQ(cache.Get(std::make_shared<const Mesh>()), nullptr);
    EXPECT_EQ(cache.Get(nullptr), nullptr);
    // The test still holds the mesh, so this sweep must keep the entry.
    cache.Sweep();
    EXPECT_EQ(cache.Size(), 1u);
    // Gives up the last reference. Had the cache shared ownership, the mesh would live on and the
    // sweep would find nothing to drop.
    box.reset();
    cache.Sweep();
    EXPECT_EQ(cache.Size(), 0u);
}
