#pragma once
// The 3D pass: the scene drawn through its cameras, in a flat-shaded low-poly look.
//
// Each frame the object tree is walked once (inactive subtrees and the screens' layer 5 left
// out), collecting cameras, meshes with their world bounds, and 3D text labels. Then for every
// enabled camera on an active object, in order of Camera::depth: opaque meshes front to back,
// the sky behind them (first camera only; later cameras only clear depth; see SkyDome),
// translucent meshes back to front without depth writes, additive ones (unlit, adding their
// colour), then the labels as camera-facing quads placed on screen (see LabelLayout). Meshes outside a
// camera's frustum, or smaller than a pixel there, are skipped. Small untextured meshes (nearly
// everything: the cars' parts, the road chunks, the scenery) go to GL merged, one draw call per
// pass (see MeshBatch); large or textured ones from their own buffers.
//
// The engine is left-handed (+z forward); the view matrix mirrors z into GL's right-handed eye
// space, which keeps screen x and y as they are, so triangles wound clockwise seen from the
// front stay clockwise on screen: back faces are culled with GL_CW as the front face (flipped
// for objects whose transform mirrors them).

#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <epoxy/gl.h>

#include "Platform/Core/Math.h"
#include "Platform/Render/MeshBatch.h"
#include "Platform/Render/MeshCache.h"
#include "Platform/Render/SceneShaders.h"
#include "Platform/Render/SkyDome.h"

namespace Platform {

class Camera;
class GameObject;
class Material;
class MeshFilter;
class MeshRenderer;
class ResourceManager;
class Scene;
class TextMesh;
class TextureCache;
class TextRasterizer;
class Transform;
struct Mesh;

class SceneRenderer {
public:
    SceneRenderer(TextureCache& textures, TextRasterizer& text, ResourceManager& resources);
    ~SceneRenderer();
    SceneRenderer(const SceneRenderer&) = delete;
    SceneRenderer& operator=(const SceneRenderer&) = delete;

    /// Whether the shaders built.
    bool Ready() const;
    /// Clears the drawable and draws the scene through its active cameras (objects on the
    /// screens' layer 5, and everything below them, are left to the UI pass). Without a camera
    /// the drawable is only cleared to the sky's horizon colour. Leaves depth testing, culling
    /// and blending off.
    void Draw(Scene& scene, int width, int height);
    /// Draws the MeshRenderers of `root` and everything active below it (any layer), lit like the
    /// 3D pass, with model matrices rootParentToClip × (the local transforms from root down).
    /// Depth is cleared first and tested among these meshes only. GL state is left as found.
    void DrawMeshTree(const GameObject& root, const glm::mat4& rootParentToClip);

    /// Meshes drawn by the last Draw, summed over its cameras (after frustum culling).
    int LastDrawCount() const { return m_LastDrawCount; }
    /// Triangles the last Draw sent to GL, summed over its cameras (batched meshes count only
    /// the faces turned toward the eye; the sky is not counted).
    int LastTriangleCount() const { return m_LastTriangleCount; }

private:
    struct MeshItem {
        glm::mat4 model;
        const Mesh* source = nullptr;
        GpuMesh* mesh = nullptr;
        GLuint texture = 0;
        Vector4 color{1.f};
        Vector3 centre{0.f};
        Vector3 extent{0.f};
        bool mirrored = false;
        bool translucent = false;
        bool additive = false;
        /// Spans so few pixels that its coarse copy (Mesh::coarse) looks the same.
        bool small = false;
    };
    struct LabelItem {
        const TextMesh* text = nullptr;
        Vector3 position{0.f};
        Vector2 scale{1.f};
    };
    struct LabelQuad {
        GLuint texture = 0;
        Vector4 color{1.f};
    };
    struct CameraItem {
        const Camera* camera = nullptr;
        float depth = 0.f;
    };
    /// Where a list of meshes is seen from.
    struct View {
        glm::mat4 worldToClip{1.f};
        /// The eye in homogeneous coordinates: a point (w = 1) or, for orthographic views, the
        /// direction toward the viewer (w = 0).
        Vector4 eye{0.f, 0.f, 0.f, 1.f};
        float fogDensity = 0.f;
        /// The projection mirrors the screen (front faces then wind the other way).
        bool mirrored = false;
        /// Pixels covered by one unit of size at unit distance (0: keep the smallest meshes).
        float pixelsPerUnit = 0.f;
        Vector4 planes[6];
    };
    enum class Walk { Scene, Tree };

    void Collect(const GameObject& object, const glm::mat4& parentToWorld, Walk walk);
    void AddMesh(const MeshFilter& filter, const MeshRenderer& renderer, const glm::mat4& model);
    const Material* FindMaterial(const std::string& assetName);
    static View MakeView(const glm::mat4& worldToClip, const Vector4& eye, float fogDensity, float pixelsPerUnit);

    void SelectVisible(const View& view);
    /// Draw the visible opaque meshes (depth written), or the translucent ones (blended, back to
    /// front, depth tested only); answer how many.
    int DrawOpaque(const View& view);
    int DrawTranslucent(const View& view);
    /// Draws the visible additive meshes (unlit, adding to the frame, depth tested only).
    int DrawAdditive(const View& view);
    /// Sets the per-view uniforms of both lit programs and leaves the untextured one in use.
    enum class Look { Opaque, Translucent, Additive };
    void UseLitPrograms(const View& view, Look look);
    const LitProgram& UseLitVariant(int variant);
    /// Draws the listed meshes with the lit program in use, small untextured ones batched; with
    /// `keepOrder` exactly in list order (blending), else batched ones first. Answers how many.
    int DrawMeshes(const std::vector<std::pair<float, uint32_t>>& order, const View& view, bool keepOrder);
    void DrawSingle(const MeshItem& item, const View& view);
    /// Draws what `batch` holds with lit program `variant` (0: fog per vertex, 2: per pixel) and empties it.
    void FlushBatch(const View& view, MeshBatch& batch, int variant);
    void DrawLabels(const View& view, float projectionScale, float aspect);

    TextureCache& m_Textures;
    TextRasterizer& m_Text;
    ResourceManager& m_Resources;
    SceneShaders m_Shaders;
    SceneLighting m_Lighting;
    SkyDome m_Sky;
    MeshCache m_Meshes;
    MeshBatch m_Batch;       // small untextured meshes
    MeshBatch m_LargeBatch;  // large untextured ones
    // What the last single draw left bound, so runs of alike meshes skip the calls.
    const GpuMesh* m_BoundMesh = nullptr;
    GLuint m_BoundTexture = 0;
    GLenum m_FrontFace = 0;
    int m_LitVariant = 0;
    std::unordered_map<std::string, std::shared_ptr<const Material>> m_Materials;
    GLuint m_EmptyVao = 0;
    GLuint m_LabelVao = 0;
    GLuint m_LabelVbo = 0;
    long long m_Frame = 0;
    int m_LastDrawCount = 0;
    int m_LastTriangleCount = 0;

    // Scratch lists, kept between frames so a frame allocates nothing once they have grown.
    std::vector<MeshItem> m_Items;
    std::vector<LabelItem> m_Labels;
    std::vector<CameraItem> m_Cameras;
    std::vector<std::pair<float, uint32_t>> m_Opaque;
    std::vector<std::pair<float, uint32_t>> m_Translucent;
    std::vector<std::pair<float, uint32_t>> m_Additive;
    std::vector<std::pair<float, uint32_t>> m_LabelOrder;
    std::vector<float> m_LabelVertices;
    std::vector<LabelQuad> m_LabelQuads;
    std::unordered_set<std::string> m_ReportedAnchors;
};

}  // namespace Platform
