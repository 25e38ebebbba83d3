/*
 * Draws a scene's UI in three stages on each Draw. The root canvases are walked depth first into
 * items that carry inherited order, alpha, scale and clip; the sorted items become vertices and
 * batches; Submit uploads the vertices and issues the batches in order. Positions stay in layout
 * units with y up until the vertex shader, while text size and scissor edges go through
 * m_PixelRatio, so Draw sets the screen size before anything is built. The member vectors are
 * scratch space refilled by each Draw that gets that far, and every call that touches GL needs the
 * context current.
 */
#include "Platform/Render/UIRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "Platform/Render/GLProgram.h"
#include "Platform/Render/SceneRenderer.h"
#include "Platform/Render/TextRasterizer.h"
#include "Platform/Render/TextureCache.h"
#include "Platform/Render/UIGeometry.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/MeshRenderer.h"
#include "Platform/Scene/Scene.h"
#include "Platform/UI/Canvas.h"
#include "Platform/UI/CanvasGroup.h"
#include "Platform/UI/Image.h"
#include "Platform/UI/Text.h"

namespace Platform {

namespace {

// Maps layout units with the origin at the bottom left to clip space: on a screen 800 wide, x =
// 200 gives 200 / 800 * 2 - 1 = -0.5. The outline program uses this same shader, so both programs
// share one vertex layout.
constexpr const char* kVertexShader = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The vertex colour multiplies the texture, so a white texture shows the plain colour.
constexpr const char* kFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = texture(uTexture, vUv) * vColor;
}
)";

// A text with its outline: the glyphs' texture moved by the outline's width in eight directions,
// layered in the outline colour (the vertices'), as eight copies blended one over another would
// be, and the text in its colour over that, as if drawn after. The quad reaches the width past
// the text's; what lies past the texture's edge is clear.
constexpr const char* kOutlineFragmentShader = R"(
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
uniform vec2 uOutlineStep;
uniform vec4 uTextColor;
out vec4 fragColor;
float Coverage(vec2 uv) {
    bool inside = all(greaterThanEqual(uv, vec2(0.0))) && all(lessThanEqual(uv, vec2(1.0)));
    return inside ? texture(uTexture, uv).a : 0.0;
}
const vec2 kDirections[8] = vec2[8](vec2(1.0, 0.0), vec2(0.70710678, 0.70710678), vec2(0.0, 1.0),
    vec2(-0.70710678, 0.70710678), vec2(-1.0, 0.0), vec2(-0.70710678, -0.70710678), vec2(0.0, -1.0),
    vec2(0.70710678, -0.70710678));
void main() {
    float clear = 1.0;
    for (int k = 0; k < 8; ++k) clear *= 1.0 - Coverage(vUv - kDirections[k] * uOutlineStep) * vColor.a;
    float outline = 1.0 - clear;
    float text = Coverage(vUv) * uTextColor.a;
    float alpha = text + outline * (1.0 - text);
    vec3 rgb = alpha > 0.0 ? (uTextColor.rgb * text + vColor.rgb * outline * (1.0 - text)) / alpha : vColor.rgb;
    fragColor = vec4(rgb, alpha);
}
)";

bool Finite(Vector2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

bool Finite(const Rect& r) {
    return std::isfinite(r.x) && std::isfinite(r.y) && std::isfinite(r.width) && std::isfinite(r.height);
}

// Red goes in the lowest byte, which on a little-endian machine is the byte order r, g, b, a that
// the colour attribute reads. NaN becomes 0 because rounding it to an integer has no defined
// result; 0.5 becomes 128.
uint32_t PackColor(const Vector4& color) {
    auto byte = [](float v) { return static_cast<uint32_t>(std::lround((std::isnan(v) ? 0.f : Math::Clamp01(v)) * 255.f)); };
    return byte(color.r) | byte(color.g) << 8 | byte(color.b) << 16 | byte(color.a) << 24;
}

Rect Intersect(const Rect& a, const Rect& b) {
    Vector2 lo = glm::max(a.min(), b.min());
    // Keeping hi at or above lo gives rectangles that don't meet a zero size instead of a negative
    // one: 0..10 and 20..30 yield lo = hi = 20.
    Vector2 hi = glm::max(lo, glm::min(a.max(), b.max()));
    return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// Counts the parents above, so a root has depth 0; `t` must not be null.
int Depth(const Transform* t) {
    int depth = 0;
    for (; t->parent(); t = t->parent()) ++depth;
    return depth;
}

// Whether `a` comes before `b` in hierarchy order (an ancestor before its descendants).
bool HierarchyLess(const Transform* a, const Transform* b) {
    int da = Depth(a);
    int db = Depth(b);
    // Lift the deeper one to the other's level; meeting the other on the way means that one is the
    // ancestor and comes first.
    for (; da > db; --da) {
        a = a->parent();
        if (a == b) return false;
    }
    for (; db > da; --db) {
        b = b->parent();
        if (b == a) return true;
    }
    // Equal elements must compare false, as std::sort requires.
    if (a == b) return false;
    // Climb in step until both are siblings. Two separate roots both have a null parent, so the
    // loop ends there at the latest and their own sibling indices decide.
    while (a->parent() != b->parent()) {
        a = a->parent();
        b = b->parent();
    }
    return a->GetSiblingIndex() < b->GetSiblingIndex();
}

// Applied to a point, this scales first, then rotates, then moves.
glm::mat4 LocalMatrix(const Transform& t) {
    return glm::scale(glm::translate(glm::mat4(1.f), t.localPosition()) * glm::mat4_cast(t.localRotation()), t.localScale());
}

// The screen position of a RectTransform's pivot: the screen point whose local point is 0,0.
Vector2 WorldPivot(const RectTransform& rect, Vector2 worldScale) {
    // Relies on local = (screen - pivot) / scale. With the pivot at 100 and scale 2, screen 0 is
    // local -50, and -2 * -50 gives 100 back.
    return -worldScale * rect.ScreenPointToLocalPoint(Vector2(0.f));
}

}  // namespace

UIRenderer::UIRenderer(TextureCache& textures, TextRasterizer& text, SceneRenderer& meshes)
    : m_Textures(textures),
      m_Text(text),
      m_Meshes(meshes),
      m_Program(std::make_unique<GLProgram>()),
      m_OutlineProgram(std::make_unique<GLProgram>()) {
    // An early return leaves m_Vao at 0, which Ready reports and the destructor allows for.
    if (!m_Program->Build("ui", kVertexShader, kFragmentShader)) return;
    if (!m_OutlineProgram->Build("ui text outline", kVertexShader, kOutlineFragmentShader)) return;
    m_ScreenUniform = m_Program->Uniform("uScreen");
    // glUniform1i writes to the program in use, so each program is bound before its sampler is
    // set. The value stays with the program and needs no repeat per frame; unit 0 is the one
    // ApplyState makes active.
    m_Program->Use();
    glUniform1i(m_Program->Uniform("uTexture"), 0);
    m_OutlineScreenUniform = m_OutlineProgram->Uniform("uScreen");
    m_OutlineStepUniform = m_OutlineProgram->Uniform("uOutlineStep");
    m_OutlineTextColorUniform = m_OutlineProgram->Uniform("uTextColor");
    m_OutlineProgram->Use();
    glUniform1i(m_OutlineProgram->Uniform("uTexture"), 0);
    glUseProgram(0);

    glGenVertexArrays(1, &m_Vao);
    glGenBuffers(1, &m_Vbo);
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    glEnableVertexAttribArray(0);
    // The vertex array remembers the buffer bound at this moment. Submit can therefore replace the
    // buffer's store under the same name without setting the attributes again.
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, uv)));
    glEnableVertexAttribArray(2);
    // GL_TRUE normalises the packed bytes, so 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex), reinterpret_cast<void*>(offsetof(Vertex, color)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

UIRenderer::~UIRenderer() {
    if (m_Vbo) glDeleteBuffers(1, &m_Vbo);
    if (m_Vao) glDeleteVertexArrays(1, &m_Vao);
}

bool UIRenderer::Ready() const { return m_Program->Valid() && m_OutlineProgram->Valid() && m_Vao != 0; }

void UIRenderer::Draw(Scene& scene, int width, int height) {
    // Reset ahead of the early returns, so a frame that draws nothing reports 0 calls.
    m_DrawCalls = 0;
    if (!Ready() || width <= 0 || height <= 0) return;
    CollectRoots(scene);
    if (m_Roots.empty()) return;

    // Every root canvas covers the layout's screen; its rectangle gives that screen's size.
    m_Width = width;
    m_Height = height;
    m_Screen = Vector2(static_cast<float>(width), static_cast<float>(height));
    if (auto* rect = m_Roots.front()->gameObject().GetComponent<RectTransform>()) {
        Rect screen = rect->worldRect();
        // Keeps the drawable's size as the screen when the layout gives no usable one. The lower
        // bound of 1 also protects the division that makes m_PixelRatio.
        if (Finite(screen) && screen.width >= 1.f && screen.height >= 1.f) m_Screen = screen.size();
    }
    // A 1920 by 1080 drawable over a 960 by 540 layout gives a ratio of 2 on both axes.
    m_PixelRatio = Vector2(static_cast<float>(width), static_cast<float>(height)) / m_Screen;

    m_Items.clear();
    for (Canvas* root : m_Roots) {
        WalkState state;
        // Walk multiplies in groups from the root canvas downwards, so those above it are gathered
        // here, starting at the parent to avoid counting the root's own group twice.
        if (Transform* above = root->transform().parent()) state.groupAlpha = CanvasGroup::EffectiveAlpha(above->gameObject());
        Walk(root->gameObject(), state);
    }
    // Items are in hierarchy order; their index keeps that order within a sorting order.
    std::sort(m_Items.begin(), m_Items.end(), [](const Item& a, const Item& b) {
        return a.sortingOrder != b.sortingOrder ? a.sortingOrder < b.sortingOrder : a.sequence < b.sequence;
    });

    m_Vertices.clear();
    m_Batches.clear();
    // This has to follow the sort, since vertices and batches are laid down in the order they will
    // be drawn.
    for (const Item& item : m_Items) BuildItem(item);
    Submit();
}

void UIRenderer::CollectRoots(Scene& scene) {
    m_Roots.clear();
    for (Canvas* canvas : Canvas::ActiveCanvases()) {
        GameObject& object = canvas->gameObject();
        // The canvas list isn't tied to one scene, hence the scene test. Nested canvases are left
        // out because Walk reaches them from their root, and they would be drawn twice.
        if (&object.scene() == &scene && !object.IsDestroyed() && object.activeInHierarchy() && canvas->isRootCanvas())
            m_Roots.push_back(canvas);
    }
    // The order of the roots fixes the sequence numbers, and with them what lies on top when
    // sorting orders are equal.
    std::sort(m_Roots.begin(), m_Roots.end(),
              [](const Canvas* a, const Canvas* b) { return HierarchyLess(&a->transform(), &b->transform()); });
}

// The state is passed by value: what an object changes reaches its descendants but not its
// siblings.
void UIRenderer::Walk(GameObject& object, WalkState state) {
    if (!object.activeInHierarchy() || object.IsDestroyed()) return;
    if (auto* canvas = object.GetComponent<Canvas>()) {
        if (!canvas->enabled()) return;
        // The first canvas met sets the order; a nested one changes it only with override sorting.
        // The scale comes from the first canvas alone, so nested canvases keep it.
        if (!state.canvas || canvas->overrideSorting()) state.sortingOrder = canvas->sortingOrder();
        if (!state.canvas) state.canvasScale = canvas->scaleFactor();
        state.canvas = canvas;
    }
    for (const auto& component : object.Components()) {
        auto* group = dynamic_cast<CanvasGroup*>(component.get());
        // Groups multiply down the tree: 0.5 above 0.5 leaves 0.25.
        if (group && !group->IsDestroyed() && group->enabled()) state.groupAlpha *= group->alpha();
    }
    // A model is one item for its whole subtree, which DrawMeshTree draws, so the walk doesn't go
    // below it. This comes before the object's own mask is looked at; the clip is the one
    // inherited from above.
    if (IsModelRoot(object)) {
        m_Items.push_back({state.sortingOrder, static_cast<int>(m_Items.size()), nullptr, &object, state.groupAlpha,
                           state.canvasScale, state.clip});
        return;
    }
    auto* rect = object.GetComponent<RectTransform>();
    if (auto* mask = object.GetComponent<RectMask2D>(); mask && mask->enabled() && rect) {
        Rect area = rect->worldRect();
        // Replaced before it is intersected, so that NaN can't spread into the clips of everything
        // below.
        if (!Finite(area)) area = Rect{};
        state.clip.rect = state.clip.active ? Intersect(state.clip.rect, area) : area;
        // The clip is set before the object's own graphic is queued, so a mask also clips the
        // graphic beside it.
        state.clip.active = true;
    }
    if (auto* graphic = object.GetComponent<Graphic>(); graphic && graphic->enabled()) {
        m_Items.push_back({state.sortingOrder, static_cast<int>(m_Items.size()), graphic, nullptr, state.groupAlpha,
                           state.canvasScale, state.clip});
    }
    // Children come after the object's own graphic and so are drawn over it. They are walked even
    // when that graphic is disabled.
    for (const auto& child : object.transform().Children()) Walk(*child, state);
}

bool UIRenderer::IsModelRoot(const GameObject& object) const {
    // Having no RectTransform separates a model from an ordinary widget on the same layer. The
    // first such object on the way down becomes the root, as Walk stops there.
    if (object.layer() != kUILayer || object.GetComponent<RectTransform>()) return false;
    return object.GetComponentInChildren<MeshRenderer>() != nullptr;
}

void UIRenderer::BuildItem(const Item& item) {
    // Nested masks that don't overlap end up here with a zero size; this drops models as well as
    // graphics.
    if (item.clip.active && (item.clip.rect.width <= 0.f || item.clip.rect.height <= 0.f)) return;
    // A widget wholly outside its mask (a long scrolled list) is skipped before its text is
    // rasterized, so only the visible part of a list costs textures and draw calls.
    if (item.clip.active && item.graphic) {
        RectTransform* rect = item.graphic->rectTransform();
        Rect area = rect ? rect->worldRect() : Rect{};
        Rect seen = Intersect(area, item.clip.rect);
        // The test uses the element's rectangle, so a text is judged by that and not by lines
        // running past it. A rectangle that isn't finite isn't decided here but in the build
        // methods.
        if (Finite(area) && (seen.width <= 0.f || seen.height <= 0.f)) return;
    }
    if (item.model) {
        // An empty batch that marks the model's place in the order. AppendBatch won't extend it,
        // so the quads that follow start a new batch and are drawn after the model.
        m_Batches.push_back({0, item.clip, static_cast<int>(m_Vertices.size()), 0, item.model});
        return;
    }
    if (auto* image = dynamic_cast<const Image*>(item.graphic))
        BuildImage(item, *image);
    else if (auto* raw = dynamic_cast<const RawImage*>(item.graphic))
        BuildRawImage(item, *raw);
    else if (auto* text = dynamic_cast<const Text*>(item.graphic))
        BuildText(item, *text);
}

namespace {
// The corners of a graphic's rectangle when it has a visible area on the screen.
bool VisibleCorners(const Graphic& graphic, std::array<Vector2, 4>& corners) {
    RectTransform* rect = graphic.rectTransform();
    if (!rect) return false;
    Rect area = rect->worldRect();
    if (!Finite(area) || area.width <= 0.f || area.height <= 0.f) return false;
    corners = rect->GetWorldCorners();
    // The corners come in the order Emit expects; callers use them only when this returns true.
    return std::all_of(corners.begin(), corners.end(), [](Vector2 c) { return Finite(c); });
}
}  // namespace

void UIRenderer::BuildImage(const Item& item, const Image& image) {
    Vector4 color = image.color();
    color.a *= item.groupAlpha;
    std::array<Vector2, 4> corners;
    // Tested before the texture is fetched, so an image that can't be seen asks for none. The
    // negated comparison also stops a NaN alpha.
    if (!(color.a > 0.f) || !VisibleCorners(image, corners)) return;
    const TextureCache::Entry& texture = image.sprite().empty() ? m_Textures.White() : m_Textures.Get(image.sprite());
    m_Shape.clear();
    // Tiled images draw their sprite stretched over the rectangle, as Simple ones.
    if (image.type() == Image::Type::Sliced && !texture.fallback && !image.sprite().empty()) {
        m_ShapeUv.clear();
        // The size is the local one, not the one on screen, so the borders grow and shrink with
        // the element's scale.
        UIGeometry::AppendSliced(image.rectTransform()->rect().size(), Vector2(float(texture.width), float(texture.height)),
                                 image.border(), m_Shape, m_ShapeUv);
        Emit(corners, Vector4(0.f, 0.f, 1.f, 1.f), color, texture.id, item.clip, m_Shape, &m_ShapeUv);
        return;
    }
    // A fill amount of 0 leaves m_Shape empty, and Emit then adds nothing.
    if (image.type() == Image::Type::Filled)
        UIGeometry::AppendFilled(image.fillMethod(), image.fillOrigin(), image.fillClockwise(), image.fillAmount(), m_Shape);
    else
        UIGeometry::AppendQuad(m_Shape);
    Emit(corners, Vector4(0.f, 0.f, 1.f, 1.f), color, texture.id, item.clip, m_Shape);
}

void UIRenderer::BuildRawImage(const Item& item, const RawImage& image) {
    Vector4 color = image.color();
    color.a *= item.groupAlpha;
    std::array<Vector2, 4> corners;
    if (!(color.a > 0.f) || !VisibleCorners(image, corners)) return;
    m_Shape.clear();
    UIGeometry::AppendQuad(m_Shape);
    GLuint texture = image.texture().empty() ? m_Textures.White().id : m_Textures.Get(image.texture()).id;
    // A uvRect of (0.5, 0, 0.5, 1) shows the right half of the texture.
    Emit(corners, image.uvRect(), color, texture, item.clip, m_Shape);
}

void UIRenderer::BuildText(const Item& item, const Text& text) {
    Vector4 color = text.color();
    color.a *= item.groupAlpha;
    RectTransform* rect = text.rectTransform();
    if (!(color.a > 0.f) || text.text().empty() || !rect) return;
    Rect local = rect->rect();
    Vector2 scale = rect->worldScale();
    // Negative scales pass; a zero scale would flatten the quad to nothing.
    if (!Finite(local) || !Finite(scale) || !(local.width > 0.f) || !(local.height > 0.f) || scale.x == 0.f || scale.y == 0.f)
        return;

    // Glyphs are rasterized for the canvas's scale; an element scaled on top of that (a toast
    // growing in) stretches the texture instead of asking for a new one every frame.
    float pixelsPerUnit = item.canvasScale * m_PixelRatio.y;
    if (!std::isfinite(pixelsPerUnit) || pixelsPerUnit <= 0.f) return;
    // Font size 24 with canvas scale 1.5 and pixel ratio 2 is 3 pixels per unit, so glyphs are
    // made at 72 pixels and a rectangle 100 units wide wraps at 300. The lower bound of 1 keeps
    // both sizes positive after rounding.
    int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize()) * pixelsPerUnit)));
    int wrapWidth = std::max(1, static_cast<int>(std::lround(local.width * pixelsPerUnit)));
    // Relies on the alignments being numbered row by row from the upper left: 5 is column 2, row
    // 1, the middle right.
    int anchor = static_cast<int>(text.alignment());
    int column = anchor % 3;  // left, centre, right
    int row = anchor / 3;     // upper, middle, lower
    TextAlign align = column == 0 ? TextAlign::Left : column == 1 ? TextAlign::Center : TextAlign::Right;
    const TextRasterizer::TextTexture* texture = m_Text.Get(text.font(), pixelSize, text.text(), wrapWidth, align);
    if (!texture || texture->width <= 0 || texture->height <= 0) return;

    // Back from texture pixels to local units, with the same factor the glyphs were made with.
    Vector2 block = Vector2(static_cast<float>(texture->width), static_cast<float>(texture->height)) / pixelsPerUnit;
    Vector2 lo(local.x, local.y);
    if (column == 1)
        lo.x += (local.width - block.x) * 0.5f;
    else if (column == 2)
        lo.x += local.width - block.x;
    // With y up, the upper row lines up the top edges, and the lower row already sits at local.y.
    // A block taller than the rectangle makes the difference negative: 60 units in 40 at the upper
    // row runs 20 below the bottom.
    if (row == 0)
        lo.y += local.height - block.y;
    else if (row == 1)
        lo.y += (local.height - block.y) * 0.5f;
    Vector2 hi = lo + block;

    Vector2 pivot = WorldPivot(*rect, scale);
    std::array<Vector2, 4> corners{pivot + scale * lo, pivot + scale * Vector2(lo.x, hi.y), pivot + scale * hi,
                                   pivot + scale * Vector2(hi.x, lo.y)};
    // Whole drawable pixels keep the glyphs sharp.
    Vector2 start = corners[0] * m_PixelRatio;
    // At ratio 2 a corner at 10.3 is pixel 20.6, which rounds to 21 and gives a shift of 0.2. All
    // corners take the same shift, so the quad keeps its size.
    Vector2 shift = (glm::round(start) - start) / m_PixelRatio;
    for (Vector2& c : corners) c += shift;
    if (!std::all_of(corners.begin(), corners.end(), [](Vector2 c) { return Finite(c); })) return;
    m_Shape.clear();
    UIGeometry::AppendQuad(m_Shape);
    // The outline is the glyphs' texture in the outline colour, shifted by its width in eight
    // directions beneath the text: the text and its outline are one quad reaching that width
    // past the text's.
    Vector4 outline = text.outlineColor();
    outline.a *= item.groupAlpha;
    const float width = text.outlineWidth();
    if (width > 0.f && outline.a > 0.f) {
        // The width as a fraction of the texture: 2 units on a block of 100 by 40 is a step of
        // (0.02, 0.05). The quad then spans -0.02 to 1.02 across, and the shader counts what lies
        // outside 0..1 as clear.
        const Vector2 step = Vector2(width) / block;
        std::array<Vector2, 4> around{pivot + scale * (lo - width), pivot + scale * Vector2(lo.x - width, hi.y + width),
                                      pivot + scale * (hi + width), pivot + scale * Vector2(hi.x + width, lo.y - width)};
        for (Vector2& c : around) c += shift;
        // The vertices carry the outline's colour, while the text's own colour travels with the
        // batch and becomes a uniform.
        Emit(around, Vector4(-step.x, -step.y, 1.f + 2.f * step.x, 1.f + 2.f * step.y), outline, texture->id, item.clip, m_Shape,
             nullptr, UIOutlinedText{step, color});
        return;
    }
    Emit(corners, Vector4(0.f, 0.f, 1.f, 1.f), color, texture->id, item.clip, m_Shape);
}

void UIRenderer::Emit(const std::array<Vector2, 4>& corners, const Vector4& uv, const Vector4& color, GLuint texture,
                      const Clip& clip, const std::vector<Vector2>& unitTriangles, const std::vector<Vector2>* unitUvs,
                      const UIOutlinedText& outlined) {
    // Returns before AppendBatch, so an empty shape doesn't open a batch.
    if (unitTriangles.empty()) return;
    // Must run before vertices are added, because a new batch takes the current vertex count as
    // its first.
    AppendBatch(texture, clip, outlined);
    Vector2 origin = corners[0];
    // The mapping uses three corners, so the fourth is taken to complete a parallelogram. The unit
    // point (0.5, 1) lands in the middle of the top edge.
    Vector2 across = corners[3] - corners[0];
    Vector2 up = corners[1] - corners[0];
    uint32_t packed = PackColor(color);
    for (size_t i = 0; i < unitTriangles.size(); ++i) {
        Vector2 p = unitTriangles[i];
        Vector2 t = unitUvs && i < unitUvs->size() ? (*unitUvs)[i] : p;
        // Pictures are stored from their top row: texture v runs downwards.
        Vector2 texel(uv.x + t.x * uv.z, 1.f - (uv.y + t.y * uv.w));
        m_Vertices.push_back({origin + across * p.x + up * p.y, texel, packed});
    }
    m_Batches.back().count += static_cast<int>(unitTriangles.size());
}

void UIRenderer::AppendBatch(GLuint texture, const Clip& clip, const UIOutlinedText& outlined) {
    if (!m_Batches.empty()) {
        const Batch& last = m_Batches.back();
        // Two inactive clips match whatever their rectangles hold.
        bool sameClip = last.clip.active == clip.active && (!clip.active || last.clip.rect == clip.rect);
        // Only the last batch is tried: joining an earlier one would draw this shape beneath what
        // came between. Textures 1, 2, 1 therefore make three batches.
        if (!last.model && last.texture == texture && sameClip && last.outlined == outlined) return;
    }
    m_Batches.push_back({texture, clip, static_cast<int>(m_Vertices.size()), 0, nullptr, outlined});
}

void UIRenderer::Submit() {
    // With nothing to draw, the GL state is left untouched.
    if (m_Batches.empty()) return;
    ApplyState();
    size_t bytes = m_Vertices.size() * sizeof(Vertex);
    if (bytes > 0) {
        glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
        // At least doubles when it grows, and never shrinks: a store of 100 KB that needs 120
        // becomes 200.
        if (bytes > m_VboCapacity) m_VboCapacity = std::max(bytes, m_VboCapacity * 2);
        // A fresh store each frame: the driver need not wait for last frame's draws.
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_VboCapacity), nullptr, GL_STREAM_DRAW);
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), m_Vertices.data());
        glBindBuffer(GL_ARRAY_BUFFER, 0);
    }
    for (const Batch& batch : m_Batches) {
        // Set for each batch ahead of the model branch, so the scissor also cuts models.
        ApplyClip(batch.clip);
        if (batch.model) {
            m_Meshes.DrawMeshTree(*batch.model, ModelParentToClip(*batch.model));
            ++m_DrawCalls;
            // Drawing meshes can change the program, vertex array and other state, so all that the
            // quads rely on is set again.
            ApplyState();
            continue;
        }
        if (batch.count == 0) continue;
        // The step is the sign of an outline: BuildText gives one only when the width is above
        // zero.
        const bool outline = batch.outlined.step != Vector2(0.f);
        if (outline) {
            m_OutlineProgram->Use();
            // Uniforms belong to their program, so the screen size that ApplyState gave to
            // m_Program has to be set here too.
            glUniform2f(m_OutlineScreenUniform, m_Screen.x, m_Screen.y);
            glUniform2f(m_OutlineStepUniform, batch.outlined.step.x, batch.outlined.step.y);
            const Vector4& text = batch.outlined.textColor;
            glUniform4f(m_OutlineTextColorUniform, text.r, text.g, text.b, text.a);
        }
        glBindTexture(GL_TEXTURE_2D, batch.texture);
        glDrawArrays(GL_TRIANGLES, batch.first, batch.count);
        ++m_DrawCalls;
        // The other quads expect m_Program to be in use and don't bind it themselves.
        if (outline) m_Program->Use();
    }
    // Undoes the scissor, blending and bindings; the viewport, depth test and culling stay as
    // ApplyState left them.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindVertexArray(0);
    glUseProgram(0);
}

void UIRenderer::ApplyState() {
    glViewport(0, 0, m_Width, m_Height);
    // What is drawn later covers what came before, so depth plays no part among the quads.
    glDisable(GL_DEPTH_TEST);
    // Mirrored elements and radial fills that turn the other way have the opposite winding and
    // would vanish with culling on.
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendEquation(GL_FUNC_ADD);
    // Alpha has its own factors so that the drawable's coverage adds up: 0.5 over an opaque 1
    // stays 1, where the colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m_Program->Use();
    glUniform2f(m_ScreenUniform, m_Screen.x, m_Screen.y);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(m_Vao);
}

void UIRenderer::ApplyClip(const Clip& clip) {
    if (!clip.active) {
        // Without this the clip of the batch before would still apply.
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    // Pixels whose centres lie inside the rectangle.
    auto edge = [](float v, float ratio) { return static_cast<GLint>(std::lround(v * ratio)); };
    // Each edge is rounded by itself, so rectangles that share an edge share it in pixels too. At
    // ratio 1.5, 10.2 to 20.5 becomes pixels 15 to 31. Both the layout and glScissor count y from
    // the bottom, so nothing is flipped.
    GLint x0 = edge(clip.rect.xMin(), m_PixelRatio.x);
    GLint y0 = edge(clip.rect.yMin(), m_PixelRatio.y);
    GLint x1 = edge(clip.rect.xMax(), m_PixelRatio.x);
    GLint y1 = edge(clip.rect.yMax(), m_PixelRatio.y);
    glEnable(GL_SCISSOR_TEST);
    // GL rejects a negative width or height.
    glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
}

glm::mat4 UIRenderer::ModelParentToClip(const GameObject& model) const {
    // The nearest RectTransform above the model places it; the objects between add their poses.
    glm::mat4 between(1.f);
    const RectTransform* anchor = nullptr;
    // Starts at the parent, so the model's own pose isn't part of the result. Each object further
    // up is multiplied on the left and so acts after those nearer the model.
    for (const Transform* t = model.transform().parent(); t && !anchor; t = t->parent()) {
        anchor = t->gameObject().GetComponent<RectTransform>();
        if (!anchor) between = LocalMatrix(*t) * between;
    }
    // Maps 0..m_Screen to -1..1 on both axes and depths within kModelDepth of zero to the clip
    // range; anything deeper is cut off.
    glm::mat4 screen = glm::orthoLH_NO(0.f, m_Screen.x, 0.f, m_Screen.y, -kModelDepth, kModelDepth);
    // With no RectTransform above, the units are layout pixels counted from the bottom left of the
    // screen.
    if (!anchor) return screen * between;
    // One unit below the RectTransform is one of its units on the screen; its own rotation turns
    // what it holds (a turntable).
    Vector2 scale = anchor->worldScale();
    Vector2 pivot = WorldPivot(*anchor, scale);
    if (!Finite(pivot) || !Finite(scale)) return screen * between;
    glm::mat4 place = glm::translate(glm::mat4(1.f), Vector3(pivot, 0.f));
    // A screen scale has no depth part, so x stands in for z.
    place = glm::scale(place, Vector3(scale.x, scale.y, scale.x));
    // Multiplied last and therefore applied first: what the anchor holds turns about the pivot,
    // then is scaled, then moved into place.
    place *= glm::mat4_cast(anchor->transform().localRotation());
    return screen * place * between;
}

}  // namespace Platform
