// The UI pass: widgets drawn into the offscreen window and read back, and the shapes of filled
// images.

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <tuple>

#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include "Platform/Core/Log.h"
#include "Platform/Render/SceneRenderer.h"
#include "Platform/Render/TextRasterizer.h"
#include "Platform/Render/TextureCache.h"
#include "Platform/Render/UIGeometry.h"
#include "Platform/Render/UIRenderer.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/MeshFilter.h"
#include "Platform/Scene/MeshRenderer.h"
#include "Platform/Scene/Transform.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/EventSystem.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"

#include "EngineWorld.h"
#include "GLContext.h"
#include "PngFile.h"

using namespace Platform;

namespace {

// Render asserts that the window's read-back has exactly this size, and At computes its offsets
// from it, so these must match the shared test window.
constexpr int kWidth = 540;
constexpr int kHeight = 960;
const Vector4 kRed{1.f, 0.f, 0.f, 1.f};
const Vector4 kGreen{0.f, 1.f, 0.f, 1.f};
const Vector4 kBlue{0.f, 0.f, 1.f, 1.f};
const Vector4 kWhite{1.f};

// Alpha is dropped when the frame is read back; comparisons look at the visible colour alone.
struct Pixel {
    int r, g, b;
    bool operator==(const Pixel&) const = default;
    // The small allowance lets nearly black pixels count as unlit.
    bool Dark() const { return r < 8 && g < 8 && b < 8; }
};
// Lets a failed comparison print the colour's numbers.
std::ostream& operator<<(std::ostream& out, const Pixel& p) { return out << "(" << p.r << "," << p.g << "," << p.b << ")"; }

// A bare engine with the bundled font and a few pictures in its asset folder, the renderers,
// and the frame read back after each Render. Canvases without a scaler: one unit is one pixel.
struct UIFrame {
    UIFrame() {
        // copy_file does not create missing folders, so the target folder must exist before the
        // font is copied.
        std::filesystem::create_directories(world.dir.Path() / "Assets/Fonts");
        std::filesystem::copy_file(Engine::DefaultAssetRoot() + "/Assets/GameMain/Fonts/SIMHEI.TTF",
                                   world.dir.Path() / "Assets/Fonts/SIMHEI.TTF");
        // 2×2: red top left, green top right, blue bottom left, white bottom right (rows from the top).
        world.WriteAsset("Assets/Image/quads.png", EncodePng(2, 2, [](int x, int y) {
                             static const uint32_t kPixels[4] = {0xff0000ffu, 0x00ff00ffu, 0x0000ffffu, 0xffffffffu};
                             return kPixels[y * 2 + x];
                         }));
        // 12×12 in three bands of 4: red corners, green edges, a blue middle.
        world.WriteAsset("Assets/Image/slice.png", EncodePng(12, 12, [](int x, int y) {
                             // Counts on how many axes the pixel lies in an outer band: (0, 0)
                             // gives 2 and is red, (5, 0) gives 1 and is green, (5, 5) gives 0 and
                             // is blue.
                             int edges = (x < 4 || x >= 8) + (y < 4 || y >= 8);
                             return edges == 2 ? 0xff0000ffu : edges == 1 ? 0x00ff00ffu : 0x0000ffffu;
                         }));
        // Each object takes references to the ones made before it, so this order is fixed. The
        // members are declared in the same order and so are destroyed from the UI renderer back to
        // the texture cache.
        textures = std::make_unique<TextureCache>(world.engine.Resource());
        text = std::make_unique<TextRasterizer>(world.engine.Resource(), "Assets/Fonts/SIMHEI.TTF");
        meshes = std::make_unique<SceneRenderer>(*textures, *text, world.engine.Resource());
        ui = std::make_unique<UIRenderer>(*textures, *text, *meshes);
    }

    GameObject* Canvas(int sortingOrder = 0, GameObject* parent = nullptr) {
        auto object = GameObject::Create("Canvas", parent ? &parent->transform() : nullptr);
        // Inside this struct the plain name Canvas means the method, so the component type needs
        // its namespace here.
        object->AddComponent<Platform::Canvas>()->SetSortingOrder(sortingOrder);
        // A nested canvas fills its parent, so elements placed in it use the same coordinates as
        // elements placed in the parent.
        if (parent) object->GetComponent<RectTransform>()->StretchToParent();
        return object.get();
    }
    /// An element whose rectangle is x, y, width, height in its parent's units from the parent's bottom left.
    GameObject* Element(GameObject* parent, Rect r, const char* name = "Element") {
        auto object = GameObject::Create(name, &parent->transform());
        auto* rect = object->AddComponent<RectTransform>();
        // With both anchors and the pivot at the parent's bottom left, the size delta is the size
        // itself and the anchored position is the bottom-left corner. {100, 200, 50, 40} covers x
        // from 100 to 150 and y from 200 to 240.
        rect->SetAnchorMin(Vector2(0.f));
        rect->SetAnchorMax(Vector2(0.f));
        rect->SetPivot(Vector2(0.f));
        rect->SetSizeDelta({r.width, r.height});
        rect->SetAnchoredPosition({r.x, r.y});
        return object.get();
    }
    Image* AddImage(GameObject* parent, Rect r, Vector4 color) {
        auto* image = Element(parent, r, "Image")->AddComponent<Image>();
        image->SetColor(color);
        return image;
    }

    /// Clears to black, draws the screens and reads the frame back.
    void Render() {
        // Drawing may leave other state behind, and glClear respects the scissor test: with a clip
        // rectangle still on, parts of the previous frame would survive into a second Render.
        glViewport(0, 0, kWidth, kHeight);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // Brings the layout up to date first, so changes made since the last frame are in the
        // rectangles that get drawn. Before `::` the lookup skips functions, so Canvas means the
        // type here.
        Canvas::ForceUpdateCanvases();
        ui->Draw(world.engine.Scene(), kWidth, kHeight);
        int w = 0, h = 0;
        // The read-back goes into m_Rgba, which the pixel helpers below use, so they need a Render
        // before them. A failed assertion leaves this method, not the test that called it.
        ASSERT_TRUE(TestGL::SharedWindow()->ReadPixels(m_Rgba, w, h));
        ASSERT_EQ(w, kWidth);
        ASSERT_EQ(h, kHeight);
    }
    /// The pixel at x, y from the bottom left.
    Pixel At(int x, int y) const {
        // Rows are stored from the top while y counts from the bottom, so y = 0 reads row 959.
        // There are four bytes to a pixel.
        const uint8_t* p = &m_Rgba[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 4];
        return {p[0], p[1], p[2]};
    }
    /// Lit pixels inside and outside a rectangle of pixels.
    std::pair<int, int> LitInsideOutside(Rect r) const {
        // Tests the pixel's centre, so a rectangle from 100 to 150 includes pixel 149 (149.5) and
        // excludes pixel 150 (150.5). Whole-number rectangles thus give exact counts, such as 50 *
        // 50 = 2500.
        int inside = 0, outside = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (!At(x, y).Dark()) ++(r.Contains({x + 0.5f, y + 0.5f}) ? inside : outside);
        return {inside, outside};
    }
    /// The bounding box of lit pixels (empty when none).
    Rect LitBounds() const {
        // The limits start inverted, so the first lit pixel sets all four. If x1 is still -1 at
        // the end, nothing was lit. The + 1 counts both end pixels: 10 to 19 is 10 wide.
        int x0 = kWidth, y0 = kHeight, x1 = -1, y1 = -1;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (!At(x, y).Dark()) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        if (x1 < 0) return {};
        return {float(x0), float(y0), float(x1 - x0 + 1), float(y1 - y0 + 1)};
    }

    // Declared first and therefore destroyed last, because the renderers below keep using its
    // resource manager.
    EngineWorld world;
    std::unique_ptr<TextureCache> textures;
    std::unique_ptr<TextRasterizer> text;
    std::unique_ptr<SceneRenderer> meshes;
    std::unique_ptr<UIRenderer> ui;

private:
    std::vector<uint8_t> m_Rgba;
};

// Adds half the cross product of two sides for each group of three points. The absolute value
// makes the winding irrelevant; overlapping triangles would count twice, so an exact area also
// speaks against overlap.
float Area(const std::vector<Vector2>& triangles) {
    float area = 0.f;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        Vector2 a = triangles[i + 1] - triangles[i], b = triangles[i + 2] - triangles[i];
        area += std::abs(a.x * b.y - a.y * b.x) * 0.5f;
    }
    return area;
}

// Weights each triangle's middle by its area, so the way a shape is cut into triangles does not
// matter. An empty shape gives (-1, -1), which lies outside the unit square and cannot match a
// real one.
Vector2 Centroid(const std::vector<Vector2>& triangles) {
    Vector2 sum(0.f);
    float area = 0.f;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
        Vector2 a = triangles[i + 1] - triangles[i], b = triangles[i + 2] - triangles[i];
        float part = std::abs(a.x * b.y - a.y * b.x) * 0.5f;
        sum += part * (triangles[i] + triangles[i + 1] + triangles[i + 2]) / 3.f;
        area += part;
    }
    return area > 0.f ? sum / area : Vector2(-1.f);
}

}  // namespace

TEST(UIGeometry, FilledShapesCoverTheirAmountFromTheirOrigin) {
    using M = Image::FillMethod;
    struct Case {
        M method;
        int origin;
        bool clockwise;
        float amount;
        float area;
        Vector2 centroid;  // where the filled part lies in the unit square
    };
    // Area alone cannot tell which end was filled, so the centroid is checked too. Half of
    // Radial90 clockwise is the triangle (0,0), (0,1), (1,1), with its middle at (1/3, 2/3);
    // counter-clockwise mirrors it to (2/3, 1/3). An amount that is not a number fills nothing.
    const Case cases[] = {
        {M::Horizontal, 0, true, 0.25f, 0.25f, {0.125f, 0.5f}},
        {M::Horizontal, 1, true, 0.25f, 0.25f, {0.875f, 0.5f}},
        {M::Vertical, 0, true, 0.5f, 0.5f, {0.5f, 0.25f}},
        {M::Vertical, 1, true, 0.5f, 0.5f, {0.5f, 0.75f}},
        // About the bottom-left corner, clockwise: from the left edge towards the bottom one.
        {M::Radial90, 0, true, 0.5f, 0.5f, {1.f / 3.f, 2.f / 3.f}},
        {M::Radial90, 0, false, 0.5f, 0.5f, {2.f / 3.f, 1.f / 3.f}},
        {M::Radial90, 2, true, 1.f, 1.f, {0.5f, 0.5f}},
        // About the bottom edge's middle, clockwise: the left half first.
        {M::Radial180, 0, true, 0.5f, 0.5f, {0.25f, 0.5f}},
        {M::Radial180, 3, false, 0.5f, 0.5f, {0.5f, 0.75f}},
        // From the bottom, clockwise on the screen: the bottom-left quarter, then the top-left one.
        {M::Radial360, 0, true, 0.25f, 0.25f, {0.25f, 0.25f}},
        {M::Radial360, 0, true, 0.5f, 0.5f, {0.25f, 0.5f}},
        {M::Radial360, 2, false, 0.5f, 0.5f, {0.25f, 0.5f}},
        {M::Radial360, 1, true, 1.f, 1.f, {0.5f, 0.5f}},
        {M::Radial360, 0, true, 0.f, 0.f, {-1.f, -1.f}},
        {M::Radial180, 0, true, std::numeric_limits<float>::quiet_NaN(), 0.f, {-1.f, -1.f}},
    };
    for (const Case& c : cases) {
        std::vector<Vector2> shape;
        UIGeometry::AppendFilled(c.method, c.origin, c.clockwise, c.amount, shape);
        SCOPED_TRACE(testing::Message() << "method " << int(c.method) << " origin " << c.origin << " cw " << c.clockwise
                                        << " amount " << c.amount);
        EXPECT_NEAR(Area(shape), c.area, 1e-4f);
        Vector2 centroid = Centroid(shape);
        EXPECT_NEAR(centroid.x, c.centroid.x, 0.02f);
        EXPECT_NEAR(centroid.y, c.centroid.y, 0.02f);
        for (Vector2 p : shape) EXPECT_TRUE(p.x >= 0.f && p.x <= 1.f && p.y >= 0.f && p.y <= 1.f);
    }
    // A radial fill's area grows with the amount as the swept angle does (45° of 90° is half).
    std::vector<Vector2> third;
    // A third of 90° sweeps 30° from the left edge and cuts off a triangle of height 1 and width
    // tan 30° = 0.577. Its area is 0.289 rather than a third.
    UIGeometry::AppendFilled(M::Radial90, 0, true, 1.f / 3.f, third);
    EXPECT_NEAR(Area(third), 0.5f * std::tan(30.f * 3.14159265f / 180.f), 1e-4f);
}

TEST(UIGeometry, SlicedPartsKeepTheirBordersAndShrinkThemWhenTheWidgetIsSmaller) {
    struct Case {
        const char* name;
        Vector2 size;
        Vector4 border;
        std::vector<float> xs, ys;  // the parts' edges across the widget, as fractions
        std::vector<float> us, vs;  // and across the sprite
        // Number of rectangles expected; each one is two triangles, so six points.
        size_t parts;
    };
    const float third = 1.f / 3.f;
    // Stretched: 4 of 200 units is 0.02 and 4 of 12 sprite pixels is a third. Narrower: borders of
    // 4 + 4 do not fit into 6, so both shrink to 3, meet at 0.5 and leave no middle column, hence
    // 2 x 3 parts. Border past the sprite: the left 10 of 12 pixels are kept and the right gets
    // the remaining 2, which puts its edge at 0.98.
    const Case cases[] = {
        {"stretched",
         {200, 100},
         {4, 4, 4, 4},
         {0, 0.02f, 0.98f, 1},
         {0, 0.04f, 0.96f, 1},
         {0, third, 2 * third, 1},
         {0, third, 2 * third, 1},
         9},
        {"narrower than two borders",
         {6, 100},
         {4, 4, 4, 4},
         {0, 0.5f, 1},
         {0, 0.04f, 0.96f, 1},
         {0, third, 2 * third, 1},
         {0, third, 2 * third, 1},
         6},
        {"one side only", {100, 100}, {0, 0, 6, 0}, {0, 0.94f, 1}, {0, 1}, {0, 0.5f, 1}, {0, 1}, 2},
        {"border past the sprite", {100, 100}, {10, 0, 10, 0}, {0, 0.1f, 0.98f, 1}, {0, 1}, {0, 10.f / 12.f, 1}, {0, 1}, 3},
    };
    // Collects the different coordinates along one axis, sorted. Neighbouring parts repeat their
    // shared edges, so close values are merged, within a tolerance tighter than the one `near`
    // compares with.
    auto distinct = [](const std::vector<Vector2>& points, int axis) {
        std::vector<float> out;
        for (Vector2 p : points)
            if (std::none_of(out.begin(), out.end(), [&](float v) { return std::abs(v - p[axis]) < 1e-5f; }))
                out.push_back(p[axis]);
        std::sort(out.begin(), out.end());
        return out;
    };
    auto near = [](const std::vector<float>& got, const std::vector<float>& want) {
        if (got.size() != want.size()) return false;
        for (size_t i = 0; i < got.size(); ++i)
            if (std::abs(got[i] - want[i]) > 1e-4f) return false;
        return true;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Vector2> shape, uvs;
        UIGeometry::AppendSliced(c.size, {12, 12}, c.border, shape, uvs);
        ASSERT_EQ(shape.size(), c.parts * 6);
        ASSERT_EQ(uvs.size(), shape.size());
        // The parts together cover the unit square once. A gap or an overlap would change the sum.
        EXPECT_NEAR(Area(shape), 1.f, 1e-5f);
        EXPECT_TRUE(near(distinct(shape, 0), c.xs));
        EXPECT_TRUE(near(distinct(shape, 1), c.ys));
        EXPECT_TRUE(near(distinct(uvs, 0), c.us));
        EXPECT_TRUE(near(distinct(uvs, 1), c.vs));
    }
    std::vector<Vector2> shape, uvs;
    // Both calls append to the same vectors, so a total area of 1 means that the zero-width widget
    // contributed no part.
    UIGeometry::AppendSliced({0, 100}, {12, 12}, {4, 4, 4, 4}, shape, uvs);
    UIGeometry::AppendSliced({100, 100}, {12, 12}, {NAN, -3, INFINITY, 4}, shape, uvs);
    EXPECT_NEAR(Area(shape), 1.f, 1e-5f);  // the empty widget adds nothing; bad borders count as 0
}

TEST(UIRenderer, AStretchedSlicedButtonKeepsItsCorners) {
    // Comes before UIFrame is constructed, because its renderers and the read-back depend on the
    // GL window.
    REQUIRE_GL();
    UIFrame f;
    GameObject* canvas = f.Canvas();
    Image* sliced = f.AddImage(canvas, {100, 100, 300, 120}, kWhite);
    sliced->SetSprite("Assets/Image/slice.png");
    sliced->SetType(Image::Type::Sliced);
    sliced->SetBorder({4, 4, 4, 4});
    Image* simple = f.AddImage(canvas, {100, 400, 300, 120}, kWhite);
    simple->SetSprite("Assets/Image/slice.png");
    f.Render();
    // The sliced image covers x 100 to 399 and y 100 to 219. Its corners are thus x 100 to 103 or
    // 396 to 399 and y 100 to 103 or 216 to 219, and the probes sit just inside those limits.
    const Pixel red{255, 0, 0}, green{0, 255, 0}, blue{0, 0, 255};
    // Each 4-unit corner stays red, the edges are green along their length, the middle blue.
    for (auto [x, y] : {std::pair{101, 101}, {103, 103}, {398, 101}, {101, 218}, {398, 218}})
        EXPECT_EQ(f.At(x, y), red) << x << "," << y;
    for (auto [x, y] : {std::pair{250, 101}, {250, 218}, {101, 160}, {398, 160}}) EXPECT_EQ(f.At(x, y), green) << x << "," << y;
    for (auto [x, y] : {std::pair{200, 150}, {250, 160}, {300, 180}}) EXPECT_EQ(f.At(x, y), blue) << x << "," << y;
    // Drawn Simple, the same sprite's corner grows with the rectangle.
    EXPECT_EQ(f.At(120, 420), red);

    // A missing sprite draws the plain colour over the whole rectangle.
    sliced->SetSprite("Assets/Image/nope.png");
    sliced->SetColor(kGreen);
    // The sprite is replaced on an image that has already been drawn, so the renderer must not
    // keep using the old picture or its slices.
    f.Render();
    EXPECT_EQ(f.At(250, 160), green);
    EXPECT_EQ(f.At(101, 101), green);
}

TEST(UIRenderer, AnOutlinedTextDrawsItsOutlineColourAroundTheGlyphs) {
    REQUIRE_GL();
    // Builds a fresh frame for each call, so no cached text or texture carries over from one
    // outline setting to the next.
    auto draw = [](float width, Vector4 outline) {
        UIFrame f;
        auto* label = f.Element(f.Canvas(), {100, 400, 340, 120})->AddComponent<Text>();
        label->SetText("第 1 名");
        label->SetFontSize(60);
        label->SetAlignment(TextAnchor::MiddleCenter);
        label->SetOutlineColor(outline);
        label->SetOutlineWidth(width);
        f.Render();
        // White glyph pixels, red outline pixels, and red ones with no white pixel within reach.
        int white = 0, red = 0, strayRed = 0;
        auto isWhite = [&](int x, int y) {
            Pixel p = f.At(x, y);
            return p.r > 200 && p.g > 200 && p.b > 200;
        };
        // The scanned area extends 20 pixels past the label on each side, so an outline leaking
        // out of the rectangle would be seen too.
        for (int y = 380; y < 540; ++y)
            for (int x = 80; x < 460; ++x) {
                Pixel p = f.At(x, y);
                if (isWhite(x, y)) ++white;
                // Accepts clearly red pixels and skips the pinkish ones, where the outline blends
                // into a white glyph.
                if (!(p.r > 100 && p.g < 40 && p.b < 40)) continue;
                ++red;
                bool touching = false;
                // Allows the outline's width plus one pixel for soft edges: a width of 3 searches
                // 4 pixels in each direction.
                int reach = static_cast<int>(std::ceil(width)) + 1;
                for (int dy = -reach; dy <= reach && !touching; ++dy)
                    for (int dx = -reach; dx <= reach && !touching; ++dx) touching = isWhite(x + dx, y + dy);
                strayRed += !touching;
            }
        return std::tuple{white, red, strayRed, f.LitInsideOutside({80, 380, 380, 160}).second};
    };
    auto [plainWhite, plainRed, plainStray, plainOutside] = draw(0.f, kRed);
    EXPECT_GT(plainWhite, 300);
    EXPECT_EQ(plainRed, 0);
    auto [white, red, stray, outside] = draw(3.f, kRed);
    // Half of the plain count is enough, because blending at the rims can pull some glyph pixels
    // below the white threshold.
    EXPECT_GT(white, plainWhite / 2);  // the glyphs stay white on top
    EXPECT_GT(red, plainWhite / 2);    // ringed in the outline colour
    EXPECT_EQ(stray, 0);               // only next to the glyphs
    EXPECT_EQ(outside, 0);
    auto [clearWhite, clearRed, clearStray, clearOutside] = draw(3.f, {1.f, 0.f, 0.f, 0.f});
    // Zero alpha has to switch the outline off although its width is still 3.
    EXPECT_EQ(clearRed, 0);  // a transparent outline draws nothing
}

TEST(UIRenderer, ImageCoversExactlyItsRectangleInItsColourTimesGroupAlpha) {
    REQUIRE_GL();
    UIFrame f;
    GameObject* canvas = f.Canvas();
    f.AddImage(canvas, {100, 200, 50, 40}, kRed);
    GameObject* faded = f.Element(canvas, {300, 300, 100, 100});
    // The alpha sits on the parent alone, and both images below it have to pick it up.
    faded->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    f.AddImage(faded, {0, 0, 100, 100}, kWhite);
    f.AddImage(faded, {0, 0, 50, 50}, {1.f, 1.f, 1.f, 0.5f});  // over the first: 0.5 × 0.5 more white
    auto group = GameObject::Create("Group");                  // a group above a root canvas fades it too
    group->AddComponent<CanvasGroup>()->SetAlpha(0.5f);
    f.AddImage(f.Canvas(0, group.get()), {300, 600, 100, 100}, kWhite);
    ASSERT_TRUE(f.ui->Ready());
    f.Render();

    // 100 and 149, 200 and 239 are the first and last pixels of the rectangle. The loop below then
    // probes one pixel beyond each side, so an error of a single pixel fails.
    EXPECT_EQ(f.At(100, 200), (Pixel{255, 0, 0}));
    EXPECT_EQ(f.At(149, 239), (Pixel{255, 0, 0}));
    for (auto [x, y] : {std::pair{99, 220}, {150, 220}, {120, 199}, {120, 240}}) EXPECT_TRUE(f.At(x, y).Dark()) << x << "," << y;
    // White at half alpha over black gives about 128, equal in all channels.
    Pixel half = f.At(380, 380);
    EXPECT_NEAR(half.r, 128, 2);
    EXPECT_EQ(half.r, half.b);
    // The second image has 0.5 of its own times 0.5 from the group, so a quarter of the remaining
    // 127 is added: 128 + 31 = 159.
    EXPECT_NEAR(f.At(310, 310).r, 128 + 127 / 4, 3);
    EXPECT_NEAR(f.At(350, 650).r, 128, 2);
}

TEST(UIRenderer, SortingOrderPutsCanvasesOnTopAsTheEventSystemHitsThem) {
    REQUIRE_GL();
    UIFrame f;
    // Created first, but sorted above.
    GameObject* high = f.Canvas(10);
    GameObject* low = f.Canvas(0);
    GameObject* same = f.Canvas(0);  // same order as `low`, later in the hierarchy: above it
    f.AddImage(high, {0, 0, 200, 200}, kRed);
    f.AddImage(low, {100, 100, 200, 200}, kGreen);
    f.AddImage(same, {250, 250, 100, 100}, kBlue);
    // A nested canvas with its own order goes below `low`; one without stays with `high`.
    GameObject* below = f.Canvas(-5, high);
    // Only with the override does the order of -5 take effect. The canvas further down has the
    // same -5 without it and stays with its root, above the red.
    below->GetComponent<Platform::Canvas>()->SetOverrideSorting(true);
    f.AddImage(below, {150, 150, 100, 100}, kWhite);  // hidden by green where they overlap
    f.AddImage(f.Canvas(-5, high), {120, 120, 20, 20}, kBlue);
    f.Render();

    struct Probe {
        int x, y;
        Pixel expected;
    };
    const Probe probes[] = {
        {150, 150, {255, 0, 0}},                           // red over green
        {125, 125, {0, 0, 255}},                           // nested without override: above its root's red
        {220, 220, {0, 255, 0}},                           // green over the override canvas's white
        {240, 240, {0, 255, 0}}, {260, 260, {0, 0, 255}},  // blue over green: equal orders keep hierarchy order
        {320, 320, {0, 0, 255}}, {50, 50, {255, 0, 0}},
    };
    // Each probe is checked twice, in the drawn frame and through a raycast, because what the
    // player sees on top must also be what receives the click.
    EventSystem& events = f.world.engine.Events();
    for (const Probe& p : probes) {
        EXPECT_EQ(f.At(p.x, p.y), p.expected) << p.x << "," << p.y;
        // Half a unit is added to aim at the centre of the pixel that was read.
        auto hits = events.RaycastAll({p.x + 0.5f, p.y + 0.5f});
        ASSERT_FALSE(hits.empty());
        // The first hit is the topmost graphic. The colours used here have channels of 0 or 1, so
        // the conversion to 0 or 255 is exact.
        const Vector4& top = hits.front().graphic->color();
        EXPECT_EQ((Pixel{int(top.r * 255), int(top.g * 255), int(top.b * 255)}), p.expected) << "hit at " << p.x << "," << p.y;
    }
}

TEST(UIRenderer, InactiveObjectsDisabledCanvasesAndDisabledGraphicsDrawNothing) {
    REQUIRE_GL();
    UIFrame f;
    GameObject* canvas = f.Canvas();
    GameObject* hidden = f.Element(canvas, {0, 0, 100, 100});
    f.AddImage(hidden, {0, 0, 100, 100}, kRed);
    // Deactivating the parent has to hide the image below it, although that image is itself active
    // and enabled.
    hidden->SetActive(false);
    f.AddImage(canvas, {200, 0, 100, 100}, kRed)->SetEnabled(false);
    Image* disabled = f.AddImage(canvas, {200, 200, 100, 100}, kRed);
    disabled->SetEnabled(false);
    // Disabling a graphic stops that component alone, whereas an inactive object or a disabled
    // canvas takes its whole content along.
    GameObject* under = &disabled->gameObject();
    f.AddImage(under, {0, 0, 50, 50}, kGreen);  // the child of a disabled graphic still draws
    GameObject* off = f.Canvas(0, canvas);
    f.AddImage(off, {400, 400, 100, 100}, kRed);
    off->GetComponent<Platform::Canvas>()->SetEnabled(false);
    f.Render();
    EXPECT_EQ(f.At(220, 220), (Pixel{0, 255, 0}));
    auto [inside, outside] = f.LitInsideOutside({200, 200, 50, 50});
    // Exactly 50 * 50 green pixels are lit. Any of the red images drawing by mistake would add to
    // the outside count or change the probed colour.
    EXPECT_EQ(inside, 2500);
    EXPECT_EQ(outside, 0);
}

TEST(UIRenderer, FilledImagesDrawTheirFilledPart) {
    REQUIRE_GL();
    struct Case {
        Image::FillMethod method;
        int origin;
        Rect lit;
    };
    // Half of a 200 x 100 bar is 10,000 pixels in each case; the origin decides which half.
    // Vertical from origin 1 fills from the top, so the lit part starts at y = 150.
    const Case cases[] = {
        {Image::FillMethod::Horizontal, 0, {100, 100, 100, 100}},
        {Image::FillMethod::Horizontal, 1, {200, 100, 100, 100}},
        {Image::FillMethod::Vertical, 1, {100, 150, 200, 50}},
    };
    for (const Case& c : cases) {
        UIFrame f;
        Image* bar = f.AddImage(f.Canvas(), {100, 100, 200, 100}, kWhite);
        bar->SetType(Image::Type::Filled);
        bar->SetFillMethod(c.method);
        bar->SetFillOrigin(c.origin);
        bar->SetFillAmount(0.5f);
        f.Render();
        auto [inside, outside] = f.LitInsideOutside(c.lit);
        EXPECT_EQ(inside, 10000) << "origin " << c.origin;
        EXPECT_EQ(outside, 0) << "origin " << c.origin;
    }
}

TEST(UIRenderer, RectMasksClipTheirChildrenAndNestedMasksIntersect) {
    REQUIRE_GL();
    UIFrame f;
    GameObject* viewport = f.Element(f.Canvas(), {100, 100, 200, 200});
    viewport->AddComponent<RectMask2D>();
    // In window coordinates the red image spans 50 to 450, well past the 100 to 300 of the mask on
    // all sides.
    f.AddImage(viewport, {-50, -50, 400, 400}, kRed);
    // The inner mask spans 250 to 450, of which the outer one leaves 250 to 300. The green image
    // is larger than both, so its visible square shows the intersection alone.
    GameObject* inner = f.Element(viewport, {150, 150, 200, 200});  // reaches past the outer mask
    inner->AddComponent<RectMask2D>();
    f.AddImage(inner, {-100, -100, 400, 400}, kGreen);
    f.Render();
    EXPECT_EQ(f.At(120, 120), (Pixel{255, 0, 0}));
    EXPECT_EQ(f.At(260, 260), (Pixel{0, 255, 0}));
    auto [inside, outside] = f.LitInsideOutside({100, 100, 200, 200});
    EXPECT_EQ(inside, 40000);
    EXPECT_EQ(outside, 0);
    int green = 0;
    // A step of 2 over the square from 250 to 299 meets 25 columns and 25 rows.
    for (int y = 0; y < kHeight; y += 2)
        for (int x = 0; x < kWidth; x += 2) green += f.At(x, y) == Pixel{0, 255, 0};
    EXPECT_EQ(green, 25 * 25);  // the 50×50 square where both masks overlap, sampled every other pixel
}

TEST(UIRenderer, ScaledElementsDrawTheirScaledCorners) {
    REQUIRE_GL();
    UIFrame f;
    Image* toast = f.AddImage(f.Canvas(), {100, 100, 200, 100}, kRed);
    // Scaling happens about the pivot. Moving the pivot to the middle would shift the rectangle,
    // so the position becomes the old centre: 100 + 200/2 and 100 + 100/2.
    toast->rectTransform()->SetPivot(Vector2(0.5f));
    toast->rectTransform()->SetAnchoredPosition({200, 150});  // still centred on 200, 150
    toast->transform().SetLocalScale({0.5f, 0.5f, 1.f});
    f.Render();
    // Halved about (200, 150), the rectangle runs from 150 to 250 and from 125 to 175, which is
    // 5,000 pixels.
    auto [inside, outside] = f.LitInsideOutside({150, 125, 100, 50});
    EXPECT_EQ(inside, 5000);
    EXPECT_EQ(outside, 0);
}

TEST(UIRenderer, SpritesAndRawImagesShowTheirPictureUpright) {
    REQUIRE_GL();
    UIFrame f;
    GameObject* canvas = f.Canvas();
    Image* image = f.AddImage(canvas, {0, 0, 100, 100}, kWhite);
    image->SetSprite("Assets/Image/quads.png");
    auto* raw = f.Element(canvas, {200, 0, 100, 100})->AddComponent<RawImage>();
    raw->SetTexture("Assets/Image/quads.png");
    // The rectangle counts from the picture's bottom, so y from 0.5 to 1 selects the top row of
    // the two.
    raw->SetUvRect({0.f, 0.5f, 1.f, 0.5f});  // the top half: red, green
    Image* tinted = f.AddImage(canvas, {400, 0, 100, 100}, {1.f, 0.f, 0.f, 1.f});
    tinted->SetSprite("Assets/Image/quads.png");
    f.Render();
    // Probes stay close to the corners, because the 2 x 2 picture is enlarged 50 times and a
    // smoothing filter would mix colours near the middle.
    EXPECT_EQ(f.At(10, 90), (Pixel{255, 0, 0}));
    EXPECT_EQ(f.At(90, 90), (Pixel{0, 255, 0}));
    EXPECT_EQ(f.At(10, 10), (Pixel{0, 0, 255}));
    EXPECT_EQ(f.At(90, 10), (Pixel{255, 255, 255}));
    EXPECT_EQ(f.At(210, 80), (Pixel{255, 0, 0}));
    EXPECT_EQ(f.At(290, 80), (Pixel{0, 255, 0}));
    // The colour multiplies the picture: white times red stays red, while green times red leaves
    // nothing.
    EXPECT_EQ(f.At(490, 10), (Pixel{255, 0, 0}));  // white tinted red
    EXPECT_TRUE(f.At(490, 90).Dark());             // green tinted red
}

TEST(UIRenderer, MissingSpriteDrawsTheColourAndIsReportedOnce) {
    REQUIRE_GL();
    UIFrame f;
    LogCapture log;
    Image* image = f.AddImage(f.Canvas(), {0, 0, 50, 50}, kGreen);
    image->SetSprite("Assets/Image/nope.png");
    f.Render();
    // The second frame asks for the same missing picture again; the failure has to be remembered,
    // or it would be logged in each frame.
    f.Render();
    EXPECT_EQ(f.At(25, 25), (Pixel{0, 255, 0}));
    int reports = 0;
    for (const auto& e : log.Entries()) reports += e.message.find("nope.png") != std::string::npos;
    EXPECT_EQ(reports, 1);
}

TEST(UIRenderer, TextsDrawInsideTheirRectangleWhereTheirAlignmentPutsThem) {
    REQUIRE_GL();
    struct Case {
        TextAnchor alignment;
        Vector2 where;  // the lit block's centre, as a fraction of the text's rectangle
    };
    const Case cases[] = {
        {TextAnchor::UpperLeft, {0.f, 1.f}},
        {TextAnchor::MiddleCenter, {0.5f, 0.5f}},
        {TextAnchor::LowerRight, {1.f, 0.f}},
    };
    const Rect area{100, 400, 300, 200};
    for (const Case& c : cases) {
        SCOPED_TRACE(Text::ToString(c.alignment));
        UIFrame f;
        GameObject* canvas = f.Canvas();
        auto* label = f.Element(canvas, area)->AddComponent<Text>();
        label->SetText("金币 +200");
        label->SetFontSize(40);
        label->SetAlignment(c.alignment);
        f.Render();
        auto [inside, outside] = f.LitInsideOutside(area);
        EXPECT_GT(inside, 200);
        EXPECT_EQ(outside, 0);
        Rect lit = f.LitBounds();
        EXPECT_GT(lit.width, 100.f);
        EXPECT_GT(lit.height, 25.f);
        // A single line of size 40 stays below 60; text that wrapped to a second line would be
        // taller.
        EXPECT_LT(lit.height, 60.f);
        // The block sits against the edges its alignment names (glyphs keep a little bearing).
        Vector2 room = area.size() - lit.size();
        Vector2 offset = (lit.min() - area.min()) / room;
        EXPECT_NEAR(offset.x, c.where.x, 0.1f);
        EXPECT_NEAR(offset.y, c.where.y, 0.15f);
    }
}

TEST(UIRenderer, TextsOfTheSameContentShareOneTextureAndAreTinted) {
    REQUIRE_GL();
    UIFrame f;
    GameObject* canvas = f.Canvas();
    for (float y : {100.f, 300.f}) {
        auto* label = f.Element(canvas, {100, y, 300, 100})->AddComponent<Text>();
        label->SetText("第1名");
        label->SetFontSize(60);
        label->SetAlignment(TextAnchor::MiddleCenter);
        label->SetColor({1.f, 0.f, 0.f, 1.f});
    }
    f.Render();
    // Two labels with equal text and settings at different places need a single cached entry.
    EXPECT_EQ(f.text->CachedTexts(), 1u);
    int red = 0, other = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            Pixel p = f.At(x, y);
            // Once tinted red, a lit pixel must have no green or blue at all, soft edges included.
            if (!p.Dark()) ++(p.g == 0 && p.b == 0 ? red : other);
        }
    EXPECT_GT(red, 400);
    EXPECT_EQ(other, 0);
}

TEST(UIRenderer, QuadsOfOneTextureAndClipShareADrawCall) {
    REQUIRE_GL();
    UIFrame f;
    GameObject* canvas = f.Canvas();
    // The images differ in position alone, so they can be batched into one call.
    for (int i = 0; i < 20; ++i) f.AddImage(canvas, {float(i * 20), 0, 10, 10}, kRed);
    f.Render();
    EXPECT_EQ(f.ui->LastDrawCalls(), 1);
    auto* label = f.Element(canvas, {0, 100, 200, 50})->AddComponent<Text>();
    label->SetText("设置");
    // This image uses the same texture as the first twenty, but may not join their batch: that
    // would draw it before the text and break the hierarchy order.
    f.AddImage(canvas, {0, 200, 10, 10}, kRed);
    f.Render();
    EXPECT_EQ(f.ui->LastDrawCalls(), 3);  // images, the text, the image after it
}

TEST(UIRenderer, TextsWhollyOutsideTheirMaskAreNeitherRasterizedNorDrawn) {
    REQUIRE_GL();
    UIFrame f;
    GameObject* canvas = f.Canvas();
    GameObject* viewport = f.Element(canvas, {0, 0, 300, 100});
    viewport->AddComponent<RectMask2D>();
    // The rows start at 0, 40, 80, 120 and so on, and the mask ends at 100, so row 3 is the first
    // one wholly outside. Each row has its own text, so cached entries and draw calls both count
    // the rows that were handled.
    for (int i = 0; i < 12; ++i) {
        auto* label = f.Element(viewport, {0, float(i * 40), 300, 40})->AddComponent<Text>();
        label->SetText("第" + std::to_string(i) + "行");
        label->SetFontSize(30);
    }
    f.Render();
    EXPECT_EQ(f.text->CachedTexts(), 3u) << "the rows at 0, 40 and 80 reach into the 100 units shown";
    EXPECT_EQ(f.ui->LastDrawCalls(), 3);
}

TEST(UIRenderer, BrokenWidgetsDrawNothingAndDoNotCrash) {
    REQUIRE_GL();
    UIFrame f;
    // With no canvas the draw has to run through cleanly and report 0 calls rather than a count
    // from earlier.
    f.Render();  // no canvas at all
    EXPECT_EQ(f.ui->LastDrawCalls(), 0);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    GameObject* canvas = f.Canvas();
    // Four ways to have no usable area: zero size, an undefined position, an undefined width and a
    // scale of 0 on one axis.
    f.AddImage(canvas, {10, 10, 0, 0}, kRed);
    f.AddImage(canvas, {nan, 10, 20, 20}, kRed);
    f.AddImage(canvas, {10, 10, nan, 20}, kRed);
    f.AddImage(canvas, {10, 10, 20, 20}, kRed)->transform().SetLocalScale({0.f, 1.f, 1.f});
    GameObject* mask = f.Element(canvas, {10, 10, 0, 0});
    mask->AddComponent<RectMask2D>();
    // The image itself is fine, but the mask above it has no area, so nothing of it may show.
    f.AddImage(mask, {0, 0, 100, 100}, kRed);
    // The first three rectangles are broken and get a real character. The last one is sound and
    // gets an empty string, so each label has exactly one thing wrong.
    for (Rect r : {Rect{0, 0, 0, 40}, Rect{0, 0, nan, 40}, Rect{0, 0, 100, 0}, Rect{0, 0, 100, 40}}) {
        auto* label = f.Element(canvas, r)->AddComponent<Text>();
        label->SetText(r.width == 100 && r.height == 40 ? "" : "字");
    }
    f.Render();
    // Zero width is what LitBounds returns when no pixel is lit.
    EXPECT_EQ(f.LitBounds().width, 0.f);
}

TEST(UIRenderer, ModelsOnTheScreenLayerDrawThroughTheMeshPassNearestFirst) {
    REQUIRE_GL();
    UIFrame f;
    GameObject* canvas = f.Canvas();
    GameObject* turntable = f.Element(canvas, {170, 380, 200, 200}, "Turntable");
    // With the pivot in the middle and the position at (270, 480), models under the turntable are
    // centred on the window's middle.
    turntable->GetComponent<RectTransform>()->SetPivot(Vector2(0.5f));
    turntable->GetComponent<RectTransform>()->SetAnchoredPosition({270, 480});
    auto model = GameObject::Create("Model", &turntable->transform());
    // One model unit becomes 100 pixels: the near box is 50 wide, the far one 100.
    model->transform().SetLocalScale(Vector3(100.f));
    auto box = [&](const char* name, float z, float size, Vector4 color) {
        auto part = GameObject::Create(name, &model->transform());
        part->transform().SetLocalPosition({0.f, 0.f, z});
        part->AddComponent<MeshFilter>()->SetMesh(std::make_shared<Mesh>(Mesh::Box(Vector3(size, size, 0.1f))));
        part->AddComponent<MeshRenderer>()->SetColor(color);
        // The layer is set on each part, because it is not passed down from the parent.
        part->SetLayer(kUILayer);
    };
    // The near box is created first, so drawing in hierarchy order alone would put the green one
    // on top. Depth has to decide.
    box("Near", -1.f, 0.5f, kRed);  // +z points into the screen: this one is in front
    box("Far", 1.f, 1.f, kGreen);
    model->SetLayer(kUILayer);
    f.AddImage(canvas, {0, 0, 100, 100}, kBlue);  // after the model in the hierarchy: drawn too
    f.Render();

    Pixel centre = f.At(270, 480);
    // Limits and ratios instead of exact colours leave room for shading in the mesh pass.
    EXPECT_GT(centre.r, 60) << centre;
    EXPECT_LT(centre.g, centre.r / 2) << centre;
    // The near box reaches 25 pixels from the centre and the far one 50, so 40 shows green alone
    // and 60 lies outside both.
    Pixel rim = f.At(270 + 40, 480);  // outside the near box, inside the far one
    EXPECT_GT(rim.g, 60) << rim;
    EXPECT_LT(rim.r, rim.g / 2) << rim;
    EXPECT_TRUE(f.At(270 + 60, 480).Dark());
    EXPECT_EQ(f.At(50, 50), (Pixel{0, 0, 255}));

    // On any other layer the model is the 3D pass's, not a screen's.
    model->SetLayer(0);
    // Changing the model's own layer does not move its parts, so each child is switched as well.
    for (int i = 0; i < model->transform().childCount(); ++i) model->transform().GetChild(i)->gameObject().SetLayer(0);
    f.Render();
    EXPECT_TRUE(f.At(270, 480).Dark());
}
