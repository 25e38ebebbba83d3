#pragma once
// The UI pass: every enabled root canvas of the scene, drawn over what is already in the
// drawable.
//
// Order follows the event system's hit tests, so what shows on top is what a tap reaches:
// canvases by sorting order (a nested canvas with override sorting is a layer of its own; equal
// orders keep hierarchy order), and within one order every element in hierarchy order, parents
// before children. Inactive objects are skipped with everything below them, a disabled canvas
// likewise, a disabled graphic alone. A RectMask2D clips everything below it to its rectangle
// (nested masks intersect).
//
// Images draw their sprite tinted by their colour (a plain rectangle without one); Filled images
// draw only their filled part; Sliced images draw in nine parts whose corners keep their size
// (UIGeometry::AppendSliced); Tiled images draw as Simple ones. Raw images show the uvRect part
// of their texture; texts are rasterized at their font size times the canvas scale, wrapped at
// spaces to their rectangle's width and placed in it by alignment (lines beyond its height still
// show), over their outline when they have one. The colour's alpha is multiplied by the canvas
// groups above. Quads are the four screen corners of the element's RectTransform.
//
// An object on layer 5 with no RectTransform that carries a MeshRenderer, or has one below it,
// is a 3D model shown on a screen (the garage's showcase car): at its place in the order its
// meshes are drawn by the 3D pass's DrawMeshTree, placed at the pivot of the nearest
// RectTransform above it, one unit there being one canvas unit.
//
// Quads are collected for the whole frame into one vertex buffer, uploaded once, and drawn in
// runs that share a texture and a clip rectangle.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <epoxy/gl.h>

#include "Platform/Core/Math.h"
#include "Platform/UI/RectTransform.h"

namespace Platform {

class Canvas;
class GameObject;
class GLProgram;
class Graphic;
class Image;
class RawImage;
class Scene;
class SceneRenderer;
class Text;
class TextureCache;
class TextRasterizer;

/// A text the UI pass draws with its outline in one pass.
struct UIOutlinedText {
    /// The outline's width in texture coordinates, across and up; zero for no outline.
    Vector2 step{0.f};
    Vector4 textColor{0.f};
    bool operator==(const UIOutlinedText&) const = default;
};

class UIRenderer {
public:
    /// Half the depth range, in pixels, of models shown on a screen.
    static constexpr float kModelDepth = 10000.f;

    UIRenderer(TextureCache& textures, TextRasterizer& text, SceneRenderer& meshes);
    ~UIRenderer();
    UIRenderer(const UIRenderer&) = delete;
    UIRenderer& operator=(const UIRenderer&) = delete;

    /// Whether the shaders built (without them Draw does nothing).
    bool Ready() const;
    /// Draws every active canvas over what is in the drawable, in sorting order. The layout's
    /// screen (the size RectTransforms lay out in) is stretched over the `width` × `height`
    /// drawable; it is the drawable itself whenever the two agree.
    void Draw(Scene& scene, int width, int height);

    /// GL draw calls of the last Draw, models included (batching statistics).
    int LastDrawCalls() const { return m_DrawCalls; }

private:
    struct Clip {
        bool active = false;
        Rect rect;
    };
    // One thing to draw, in the walk's hierarchy order.
    struct Item {
        int sortingOrder = 0;
        int sequence = 0;
        Graphic* graphic = nullptr;
        GameObject* model = nullptr;
        float groupAlpha = 1.f;
        float canvasScale = 1.f;
        Clip clip;
    };
    struct WalkState {
        Canvas* canvas = nullptr;
        int sortingOrder = 0;
        float groupAlpha = 1.f;
        float canvasScale = 1.f;
        Clip clip;
    };
    // A run of vertices drawn with one texture and one clip, or one model (count 0).
    struct Batch {
        GLuint texture = 0;
        Clip clip;
        int first = 0;
        int count = 0;
        GameObject* model = nullptr;
        /// An outlined text, drawn with its outline in one pass; a zero step for everything else.
        UIOutlinedText outlined;
    };
    struct Vertex {
        Vector2 position;
        Vector2 uv;
        uint32_t color;
    };

    void CollectRoots(Scene& scene);
    void Walk(GameObject& object, WalkState state);
    bool IsModelRoot(const GameObject& object) const;
    void BuildItem(const Item& item);
    void BuildImage(const Item& item, const Image& image);
    void BuildRawImage(const Item& item, const RawImage& image);
    void BuildText(const Item& item, const Text& text);
    // Appends unit-square triangles mapped onto `corners` (bottom left, top left, top right,
    // bottom right) and onto the texture rectangle `uv` (x, y, width, height, y up); each
    // triangle point takes its texture point from `unitUvs` when given, else its own.
    void Emit(const std::array<Vector2, 4>& corners, const Vector4& uv, const Vector4& color, GLuint texture, const Clip& clip,
              const std::vector<Vector2>& unitTriangles, const std::vector<Vector2>* unitUvs = nullptr,
              const UIOutlinedText& outlined = {});
    void AppendBatch(GLuint texture, const Clip& clip, const UIOutlinedText& outlined = {});
    void Submit();
    void ApplyState();
    void ApplyClip(const Clip& clip);
    glm::mat4 ModelParentToClip(const GameObject& model) const;

    TextureCache& m_Textures;
    TextRasterizer& m_Text;
    SceneRenderer& m_Meshes;
    std::unique_ptr<GLProgram> m_Program;
    GLint m_ScreenUniform = -1;
    // Draws a text and its outline in one pass: the glyphs' coverage around each pixel in the
    // outline colour, the text over it.
    std::unique_ptr<GLProgram> m_OutlineProgram;
    GLint m_OutlineScreenUniform = -1;
    GLint m_OutlineStepUniform = -1;
    GLint m_OutlineTextColorUniform = -1;
    GLuint m_Vao = 0;
    GLuint m_Vbo = 0;
    size_t m_VboCapacity = 0;

    // Reused from frame to frame.
    std::vector<Canvas*> m_Roots;
    std::vector<Item> m_Items;
    std::vector<Vertex> m_Vertices;
    std::vector<Batch> m_Batches;
    std::vector<Vector2> m_Shape;
    std::vector<Vector2> m_ShapeUv;

    Vector2 m_Screen{1.f};      // the layout's screen size, in layout pixels
    Vector2 m_PixelRatio{1.f};  // drawable pixels per layout pixel
    int m_Width = 0;
    int m_Height = 0;
    int m_DrawCalls = 0;
};

}  // namespace Platform
