/*
 * Draws meshes and text labels through the scene's cameras, or one object tree through a matrix
 * the caller gives. A frame is collected once into flat lists of meshes, labels and cameras; each
 * camera then culls the meshes, sorts them into opaque, translucent and additive lists, and draws
 * those in that order, with labels last. Small untextured meshes go through shared batches, the
 * others through buffers of their own. The bound program, mesh, texture and winding are remembered
 * between draws to skip repeated GL calls, so code that changes one of them must update or reset
 * its record.
 */
#include "Platform/Render/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "Platform/Core/Log.h"
#include "Platform/Core/Resource.h"
#include "Platform/Render/LabelLayout.h"
#include "Platform/Render/TextRasterizer.h"
#include "Platform/Render/TextureCache.h"
#include "Platform/Scene/Camera.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Material.h"
#include "Platform/Scene/MeshFilter.h"
#include "Platform/Scene/MeshRenderer.h"
#include "Platform/Scene/Scene.h"
#include "Platform/Scene/TextMesh.h"

namespace Platform {

namespace {

// Frames between two sweeps of the buffers of dead meshes.
constexpr long long kSweepFrames = 120;
// Fog reaches 1 - e^-(k²) of the horizon colour at the far clip plane.
constexpr float kFogAtFar = 1.8f;
// How far translucent meshes light themselves (0: lit like the rest, 1: their plain colour).
constexpr float kTranslucentEmission = 0.5f;
// Meshes whose bounds reach further than this from their centre are fogged per pixel (in the
// large batch, or on their own when textured); the rest are fogged per vertex.
constexpr float kVertexFogExtent = 30.f;
// Meshes whose bounds would span fewer pixels than this are not drawn.
constexpr float kMinPixels = 1.f;
// Meshes whose bounds span fewer pixels than this are drawn from their coarse copy where they have one.
constexpr float kCoarsePixels = 40.f;
// How far ahead in the scene's drawn components the pass asks for them, and how much of each one's
// object (its flags, transform and component list lie in its first few cache lines).
constexpr size_t kPrefetchAhead = 8;
constexpr size_t kPrefetchObjectLines = 8;
// World height of one text line per unit of characterSize × fontSize.
constexpr float kLabelLineScale = 0.1f;
// A label's backing reaches this much of the text's size past it on each side.
constexpr float kLabelBackingPad = 0.18f;

// One NaN or infinity here would spread through the matrix products to every descendant, so
// CollectTree tests the parts before it multiplies.
bool Finite(const Transform& t) {
    const Vector3& p = t.localPosition();
    const Vector3& s = t.localScale();
    const Quaternion& q = t.localRotation();
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(s.x) && std::isfinite(s.y) &&
           std::isfinite(s.z) && std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

// Builds translation × rotation × scale: scaling the rotation's columns applies the scale first,
// and the position goes into the last column.
glm::mat4 LocalMatrix(const Transform& t) {
    glm::mat4 m = glm::mat4_cast(t.localRotation());
    const Vector3& s = t.localScale();
    m[0] *= s.x;
    m[1] *= s.y;
    m[2] *= s.z;
    m[3] = glm::vec4(t.localPosition(), 1.f);
    return m;
}

// The camera centre of a projection: the homogeneous point that every clip x, y and w row
// maps to zero. A direction (w = 0) for orthographic projections, then turned toward the viewer.
Vector4 EyeOf(const glm::mat4& toClip) {
    // GLM stores columns, so the rows are gathered by hand. The z row is kept out of the minors
    // and serves to choose a direction's sign.
    glm::vec4 rx(toClip[0][0], toClip[1][0], toClip[2][0], toClip[3][0]);
    glm::vec4 ry(toClip[0][1], toClip[1][1], toClip[2][1], toClip[3][1]);
    glm::vec4 rz(toClip[0][2], toClip[1][2], toClip[2][2], toClip[3][2]);
    glm::vec4 rw(toClip[0][3], toClip[1][3], toClip[2][3], toClip[3][3]);
    auto minor = [&](int skip) {
        glm::mat3 m;
        for (int j = 0, col = 0; j < 4; ++j) {
            if (j != skip) m[col++] = glm::vec3(rx[j], ry[j], rw[j]);
        }
        return glm::determinant(m);
    };
    // The signed minors form a four-dimensional cross product, which is at right angles to the x,
    // y and w rows. That is the point all three map to zero.
    glm::vec4 c(minor(0), -minor(1), minor(2), -minor(3));
    float size = glm::length(glm::vec3(c));
    // The threshold is relative to the vector's length, so scaling the whole matrix changes
    // nothing. An eye about a million units or more from the origin is treated as a direction.
    if (std::abs(c.w) > 1e-6f * size && c.w != 0.f) return Vector4(Vector3(c) / c.w, 1.f);
    // A zero vector means the three rows are not independent and give no direction; -z stands in
    // for it.
    if (size == 0.f) return Vector4(0.f, 0.f, -1.f, 0.f);
    Vector3 d = Vector3(c) / size;
    // Clip z grows away from the viewer. A direction along which it grows therefore points into
    // the scene and is turned round.
    if (glm::dot(glm::vec3(rz), d) > 0.f) d = -d;
    return Vector4(d, 0.f);
}

// Where the text sits against its anchor point: 0, 0.5 or 1 of its width to the left and of its
// height above.
bool AnchorFractions(const std::string& anchor, float& x, float& y) {
    static const struct {
        const char* name;
        float x, y;
    } kAnchors[] = {
        {"UpperLeft", 0.f, 0.f},   {"UpperCenter", 0.5f, 0.f},   {"UpperRight", 1.f, 0.f},
        {"MiddleLeft", 0.f, 0.5f}, {"MiddleCenter", 0.5f, 0.5f}, {"MiddleRight", 1.f, 0.5f},
        {"LowerLeft", 0.f, 1.f},   {"LowerCenter", 0.5f, 1.f},   {"LowerRight", 1.f, 1.f},
    };
    for (const auto& a : kAnchors) {
        if (anchor == a.name) {
            x = a.x, y = a.y;
            return true;
        }
    }
    // An unknown name still yields usable fractions; the false result just lets the caller report
    // it.
    x = 0.5f, y = 0.5f;
    return false;
}

// Saves the GL state the mesh drawing touches and puts it back when it goes.
class GLStateGuard {
public:
    GLStateGuard() {
        m_Blend = glIsEnabled(GL_BLEND);
        m_DepthTest = glIsEnabled(GL_DEPTH_TEST);
        m_Cull = glIsEnabled(GL_CULL_FACE);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &m_DepthMask);
        glGetIntegerv(GL_BLEND_SRC_RGB, &m_BlendSrcRgb);
        glGetIntegerv(GL_BLEND_DST_RGB, &m_BlendDstRgb);
        glGetIntegerv(GL_BLEND_SRC_ALPHA, &m_BlendSrcAlpha);
        glGetIntegerv(GL_BLEND_DST_ALPHA, &m_BlendDstAlpha);
        glGetIntegerv(GL_DEPTH_FUNC, &m_DepthFunc);
        glGetIntegerv(GL_FRONT_FACE, &m_FrontFace);
        glGetIntegerv(GL_CURRENT_PROGRAM, &m_Program);
        glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &m_Vao);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &m_ArrayBuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &m_ActiveTexture);
        // The 2D binding belongs to the active unit, so unit 0 is selected before its binding is
        // read. The unit that was active is saved first, and the destructor restores it after the
        // texture, so that the texture goes back to unit 0.
        glActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_Texture);
    }
    ~GLStateGuard() {
        auto set = [](GLenum cap, GLboolean on) { on ? glEnable(cap) : glDisable(cap); };
        set(GL_BLEND, m_Blend);
        set(GL_DEPTH_TEST, m_DepthTest);
        set(GL_CULL_FACE, m_Cull);
        glDepthMask(m_DepthMask);
        glBlendFuncSeparate(m_BlendSrcRgb, m_BlendDstRgb, m_BlendSrcAlpha, m_BlendDstAlpha);
        glDepthFunc(static_cast<GLenum>(m_DepthFunc));
        glFrontFace(static_cast<GLenum>(m_FrontFace));
        glUseProgram(static_cast<GLuint>(m_Program));
        glBindVertexArray(static_cast<GLuint>(m_Vao));
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(m_ArrayBuffer));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_Texture));
        glActiveTexture(static_cast<GLenum>(m_ActiveTexture));
    }
    GLStateGuard(const GLStateGuard&) = delete;
    GLStateGuard& operator=(const GLStateGuard&) = delete;

private:
    GLboolean m_Blend = GL_FALSE, m_DepthTest = GL_FALSE, m_Cull = GL_FALSE, m_DepthMask = GL_TRUE;
    GLint m_BlendSrcRgb = GL_ONE, m_BlendDstRgb = GL_ZERO, m_BlendSrcAlpha = GL_ONE, m_BlendDstAlpha = GL_ZERO;
    GLint m_DepthFunc = GL_LESS, m_FrontFace = GL_CCW, m_Program = 0, m_Vao = 0, m_ArrayBuffer = 0;
    GLint m_ActiveTexture = GL_TEXTURE0, m_Texture = 0;
};

}  // namespace

// Without the lit shaders the constructor stops early and the GL names stay 0, which the
// destructor checks for. A missing sky shader is not fatal: the clear colour shows instead.
SceneRenderer::SceneRenderer(TextureCache& textures, TextRasterizer& text, ResourceManager& resources)
    : m_Textures(textures), m_Text(text), m_Resources(resources) {
    if (!m_Shaders.Build()) {
        Log::Error("the 3D pass has no shaders; frames are only cleared");
        return;
    }
    if (!m_Sky.Build(m_Lighting)) Log::Error("the 3D pass has no sky shader; the sky is its horizon colour");
    glGenVertexArrays(1, &m_EmptyVao);
    glGenVertexArrays(1, &m_LabelVao);
    glGenBuffers(1, &m_LabelVbo);
    glBindVertexArray(m_LabelVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_LabelVbo);
    glEnableVertexAttribArray(0);
    // Label vertices are five floats, 20 bytes: three of position, then the uv at byte 12.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 5 * sizeof(float), nullptr);  // NDC
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 5 * sizeof(float), reinterpret_cast<const void*>(3 * sizeof(float)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

SceneRenderer::~SceneRenderer() {
    m_Meshes.Clear();
    if (m_EmptyVao) glDeleteVertexArrays(1, &m_EmptyVao);
    if (m_LabelVao) glDeleteVertexArrays(1, &m_LabelVao);
    if (m_LabelVbo) glDeleteBuffers(1, &m_LabelVbo);
}

bool SceneRenderer::Ready() const { return m_Shaders.Ready(); }

// ---------------------------------------------------------------------------- collecting

namespace {

// The drawn kinds, known by their exact type (none of them is derived from): a cast per
// component would be most of the collecting.
const std::type_info& kRendererType = typeid(MeshRenderer);
const std::type_info& kFilterType = typeid(MeshFilter);
const std::type_info& kCameraType = typeid(Camera);
const std::type_info& kTextType = typeid(TextMesh);

// The mesh an object draws: its first enabled renderer with its first filter (enabled or not, as
// GetComponent finds it); null when either is missing.
std::pair<const MeshRenderer*, const MeshFilter*> DrawnMesh(const GameObject& object) {
    const MeshRenderer* renderer = nullptr;
    const MeshFilter* filter = nullptr;
    for (const auto& component : object.Components()) {
        const Component* c = component.get();
        if (c->IsDestroyed()) continue;
        // Dereferencing gives the object's dynamic type, so an exact match makes the static_cast
        // below valid.
        const std::type_info& type = typeid(*c);
        if (type == kFilterType && !filter) filter = static_cast<const MeshFilter*>(c);
        if (type == kRendererType && !renderer && c->enabled()) renderer = static_cast<const MeshRenderer*>(c);
    }
    return {renderer, filter};
}

bool Finite(const glm::mat4& m) {
    for (int c = 0; c < 4; ++c) {
        for (int r = 0; r < 4; ++r) {
            if (!std::isfinite(m[c][r])) return false;
        }
    }
    return true;
}

}  // namespace

// Files one component of the scene's list under meshes, cameras or labels. World matrices come
// from the transforms themselves here, unlike in CollectTree, which multiplies its own.
void SceneRenderer::CollectDrawn(const Component& drawn) {
    if (drawn.IsDestroyed()) return;
    const GameObject& object = drawn.gameObject();
    // Screens and what lies under them are the UI pass's, and an object waiting to be destroyed
    // takes what is below it along.
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const GameObject& above = t->gameObject();
        if (above.layer() == kUILayer || above.IsDestroyed()) return;
    }
    const glm::mat4& world = object.transform().localToWorldMatrix();
    if (!Finite(world)) return;
    const std::type_info& type = typeid(drawn);
    if (type == kRendererType) {
        const auto [renderer, filter] = DrawnMesh(object);
        // An object draws its first renderer's mesh once, however many renderers it has.
        if (renderer == &drawn && filter) AddMesh(*filter, *renderer, world);
    } else if (type == kCameraType) {
        auto& camera = static_cast<const Camera&>(drawn);
        m_Cameras.push_back({&camera, camera.depth()});
    } else if (type == kTextType) {
        auto& text = static_cast<const TextMesh&>(drawn);
        if (!text.text().empty() && text.color().a > 0.f) {
            // The lengths of the matrix's first two columns are the world scale without its
            // rotation, which a camera-facing label does not need. Signs are lost too: a scale of
            // (-2, 3) gives (2, 3), so a mirrored object does not mirror its text.
            const Vector2 scale(glm::length(Vector3(world[0])), glm::length(Vector3(world[1])));
            m_Labels.push_back({&text, Vector3(world[3]), scale});
        }
    }
}

// Walks an object and its children, passing each world matrix down. The UI layer is not tested
// here, so a tree under a screen can be drawn, and cameras and labels inside it are passed over.
// An inactive or destroyed object ends the walk for everything below it.
void SceneRenderer::CollectTree(const GameObject& object, const glm::mat4& parentToWorld) {
    if (!object.activeSelf() || object.IsDestroyed()) return;
    const Transform& transform = object.transform();
    if (!Finite(transform)) return;  // and so is everything below it
    const glm::mat4 world = parentToWorld * LocalMatrix(transform);
    const auto [renderer, filter] = DrawnMesh(object);
    if (renderer && filter) AddMesh(*filter, *renderer, world);
    for (const auto& child : transform.Children()) CollectTree(*child, world);
}

// Turns a renderer and its mesh into a MeshItem, with the world bounds and flags that
// SelectVisible needs to cull and sort it.
void SceneRenderer::AddMesh(const MeshFilter& filter, const MeshRenderer& renderer, const glm::mat4& model) {
    GpuMesh* gpu = m_Meshes.Get(filter.mesh());
    if (!gpu) return;
    // A usable material replaces the renderer's colour outright, but its texture only when it
    // names one. Without a usable material both come from the renderer.
    Vector4 color = renderer.color();
    const std::string* texture = &renderer.texture();
    if (!renderer.material().empty()) {
        if (const Material* material = FindMaterial(renderer.material())) {
            color = material->color;
            if (!material->texture.empty()) texture = &material->texture;
        }
    }
    if (color.a <= 0.f) return;
    MeshItem item;
    item.model = model;
    // Both pointers are borrowed for the current drawing. References into the cache's map survive
    // later insertions, but not a Sweep, so sweeping has to come before collecting.
    item.source = filter.mesh().get();
    item.mesh = gpu;
    // The white texture's id doubles as the mark of an untextured mesh; DrawMeshes and DrawSingle
    // compare against it to pick batch and program.
    item.texture = texture->empty() ? m_Textures.White().id : m_Textures.Get(*texture).id;
    item.color = color;
    item.centre = Vector3(model * glm::vec4(gpu->boundsCentre, 1.f));
    const glm::mat3 linear(model);
    // Taking absolute values of the columns gives the upright world box around the turned local
    // one. Extents (2, 1, 1) turned 45 degrees about y reach 0.707 × 2 + 0.707 × 1, about 2.12,
    // along x.
    item.extent = glm::abs(linear[0]) * gpu->boundsExtent.x + glm::abs(linear[1]) * gpu->boundsExtent.y +
                  glm::abs(linear[2]) * gpu->boundsExtent.z;
    item.mirrored = glm::determinant(linear) < 0.f;
    item.additive = renderer.additive();
    // Additive wins over translucent, so an item lands in exactly one list. Vertex alpha counts as
    // well as the item's own colour.
    item.translucent = !item.additive && (color.a < 1.f || gpu->translucentVertices);
    m_Items.push_back(item);
}

// Looks a material up by name, loading it on the first request. The returned pointer is owned by
// the map.
const Material* SceneRenderer::FindMaterial(const std::string& assetName) {
    auto found = m_Materials.find(assetName);
    if (found != m_Materials.end()) return found->second.get();
    std::string error;
    auto asset = m_Resources.LoadAssetNow(assetName, &error);
    auto material = std::dynamic_pointer_cast<const Material>(asset);
    if (!material) {
        if (asset && error.empty()) error = "it is not a material";
        Log::Warn("material '" + assetName + "' cannot be used (" + error + "); drawing with the renderer's own colour");
    }
    // A failure is stored as null, so the asset is not loaded again and the warning is not
    // repeated for each mesh and frame.
    return m_Materials.emplace(assetName, std::move(material)).first->second.get();
}

// ---------------------------------------------------------------------------- views

SceneRenderer::View SceneRenderer::MakeView(const glm::mat4& worldToClip, const Vector4& eye, float fogDensity,
                                            float pixelsPerUnit) {
    View view;
    view.pixelsPerUnit = pixelsPerUnit;
    view.worldToClip = worldToClip;
    view.eye = eye;
    view.fogDensity = fogDensity;
    // GLM's right-handed perspective matrix has a negative determinant and the z mirror in Draw
    // turns it positive, so an ordinary scene camera counts as not mirrored.
    view.mirrored = glm::determinant(worldToClip) < 0.f;
    glm::vec4 row[4];
    for (int i = 0; i < 4; ++i) row[i] = glm::vec4(worldToClip[0][i], worldToClip[1][i], worldToClip[2][i], worldToClip[3][i]);
    // A visible point has -w <= x <= w, and likewise for y and z. Each plane is one of those
    // inequalities written as a row sum: w + x >= 0 is the left side, w - x >= 0 the right. They
    // are not normalised, as SelectVisible reads just the sign.
    view.planes[0] = row[3] + row[0];
    view.planes[1] = row[3] - row[0];
    view.planes[2] = row[3] + row[1];
    view.planes[3] = row[3] - row[1];
    view.planes[4] = row[3] + row[2];
    view.planes[5] = row[3] - row[2];
    return view;
}

// Rebuilds the three draw lists for one view as pairs of depth and index into m_Items, so sorting
// does not move the items. The items' small flag is also rewritten for each view.
void SceneRenderer::SelectVisible(const View& view) {
    m_Opaque.clear();
    m_Translucent.clear();
    m_Additive.clear();
    for (uint32_t i = 0; i < m_Items.size(); ++i) {
        MeshItem& item = m_Items[i];
        bool inside = true;
        for (const glm::vec4& p : view.planes) {
            const Vector3 n(p);
            // Adding |n| · extent tests the box corner furthest inside the plane. If even that one
            // is outside, the whole box is. A box near a frustum corner may pass all six tests
            // without being visible, which costs time but loses nothing.
            if (glm::dot(n, item.centre) + glm::dot(glm::abs(n), item.extent) + p.w < 0.f) {
                inside = false;
                break;
            }
        }
        if (!inside) continue;
        const glm::vec4 clip = view.worldToClip * glm::vec4(item.centre, 1.f);
        // Details that would cover less than a pixel cost triangles and show nothing.
        const float pixels = 2.f * glm::length(item.extent) * view.pixelsPerUnit;
        // Size on screen is pixels / clip.w, compared by multiplying instead. At height 1080 and a
        // 90 degree field of view pixelsPerUnit is 540, so an extent of length 0.5 gives 540: at
        // depth 600 it spans 0.9 pixels and is dropped, at depth 100 it spans 5.4 and is marked
        // small. A pixelsPerUnit of 0 turns both tests off.
        if (view.pixelsPerUnit > 0.f && clip.w > 0.f && pixels < kMinPixels * clip.w) continue;
        item.small = view.pixelsPerUnit > 0.f && clip.w > 0.f && pixels < kCoarsePixels * clip.w;
        // A centre at or behind the eye has no usable depth, though its box may still reach into
        // view. The key then ranks it as nearest: first among opaque meshes, last among
        // translucent ones.
        const float key = clip.w > 1e-6f ? clip.z / clip.w : -1e30f;
        (item.additive ? m_Additive : item.translucent ? m_Translucent : m_Opaque).emplace_back(key, i);
    }
    // Opaque items go nearest first, translucent ones farthest first. Additive ones stay in
    // collection order, since a sum of colours does not depend on it. Equal depths fall back on
    // the index, which keeps the order steady from frame to frame.
    std::sort(m_Opaque.begin(), m_Opaque.end());
    std::sort(m_Translucent.begin(), m_Translucent.end(), [](const auto& a, const auto& b) { return a > b; });
}

// ---------------------------------------------------------------------------- drawing

void SceneRenderer::UseLitPrograms(const View& view, Look look) {
    const SceneLighting& l = m_Lighting;
    // Uniforms belong to a program, so every variant gets the pass's values up front. Switching
    // variants during the pass then needs no more than Use.
    for (const LitProgram& p : m_Shaders.lit) {
        p.program.Use();
        glUniform4f(p.eye, view.eye.x, view.eye.y, view.eye.z, view.eye.w);
        glUniform1f(p.emission, look == Look::Additive ? 1.f : look == Look::Translucent ? kTranslucentEmission : 0.f);
        glUniform3f(p.sunDirection, l.sunDirection.x, l.sunDirection.y, l.sunDirection.z);
        glUniform3f(p.sunColor, l.sunColor.x, l.sunColor.y, l.sunColor.z);
        glUniform3f(p.skyAmbient, l.skyAmbient.x, l.skyAmbient.y, l.skyAmbient.z);
        glUniform3f(p.groundAmbient, l.groundAmbient.x, l.groundAmbient.y, l.groundAmbient.z);
        glUniform4f(p.fog, l.horizon.x, l.horizon.y, l.horizon.z, view.fogDensity);
        glUniform1f(p.fogTint, look == Look::Additive ? 0.f : 1.f);
        const glm::mat3 identity(1.f);
        glUniformMatrix3fv(p.normalToEye, 1, GL_FALSE, &identity[0][0]);
    }
    // The loop ends with the last variant in use. Variant 0 is selected and recorded together,
    // because UseLitVariant trusts m_LitVariant to name the current program.
    m_Shaders.lit[0].program.Use();
    m_LitVariant = 0;
    glActiveTexture(GL_TEXTURE0);
}

const LitProgram& SceneRenderer::UseLitVariant(int variant) {
    if (variant != m_LitVariant) m_Shaders.lit[m_LitVariant = variant].program.Use();
    return m_Shaders.lit[variant];
}

namespace {

// The depth, culling and blending of one pass: opaque meshes write depth; translucent ones blend
// over what is behind; additive ones add their colour times alpha and keep the frame's alpha.
void SetPassState(bool depthWrite, GLenum blendSource, GLenum blendDestination, GLenum alphaSource, GLenum alphaDestination) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDepthMask(depthWrite ? GL_TRUE : GL_FALSE);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    // Writing depth means opaque here, so blending goes off and the four factors are ignored.
    if (depthWrite) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendFuncSeparate(blendSource, blendDestination, alphaSource, alphaDestination);
}

}  // namespace

int SceneRenderer::DrawOpaque(const View& view) {
    SetPassState(true, GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
    UseLitPrograms(view, Look::Opaque);
    return DrawMeshes(m_Opaque, view, false);
}

int SceneRenderer::DrawTranslucent(const View& view) {
    if (m_Translucent.empty()) return 0;
    // The separate alpha factors build up coverage: alpha 0.5 over 0.5 gives 0.5 + 0.5 × 0.5 =
    // 0.75. Using source alpha for both would give 0.5.
    SetPassState(false, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    UseLitPrograms(view, Look::Translucent);
    return DrawMeshes(m_Translucent, view, true);
}

int SceneRenderer::DrawAdditive(const View& view) {
    if (m_Additive.empty()) return 0;
    SetPassState(false, GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
    UseLitPrograms(view, Look::Additive);
    return DrawMeshes(m_Additive, view, false);
}

// Draws one sorted list and returns its number of items, not of GL calls. With keepOrder the
// list's order holds on screen; without it items are regrouped to need fewer draws.
int SceneRenderer::DrawMeshes(const std::vector<std::pair<float, uint32_t>>& order, const View& view, bool keepOrder) {
    // Other drawing may have changed GL's bindings since the last pass, so the records are
    // cleared. 0 is no valid winding, which makes the first draw set one.
    m_BoundMesh = nullptr;
    m_BoundTexture = 0;
    m_FrontFace = 0;
    const GLuint white = m_Textures.White().id;
    // The w of 0 matters: subtracting this from a matrix's translation column leaves that column's
    // w at 1. An orthographic view has no eye point, so nothing is subtracted.
    const glm::vec4 origin = view.eye.w > 0.5f ? glm::vec4(view.eye.x, view.eye.y, view.eye.z, 0.f) : glm::vec4(0.f);
    // Untextured meshes of up to kMaxMeshVertices are batched: small ones with their fog worked
    // out per vertex, large ones (the ground, long road pieces) with it per pixel.
    auto untextured = [white](const MeshItem& item) {
        return item.texture == white && item.source->vertices.size() <= MeshBatch::kMaxMeshVertices;
    };
    auto large = [](const MeshItem& item) { return glm::dot(item.extent, item.extent) > kVertexFogExtent * kVertexFogExtent; };
    auto batchable = [&](const MeshItem& item) { return untextured(item) && !large(item); };
    auto largeBatchable = [&](const MeshItem& item) { return untextured(item) && large(item); };
    // The batch's space has the eye at its origin in a perspective view.
    const Vector4 viewer = view.eye.w > 0.5f ? Vector4(0.f, 0.f, 0.f, 1.f) : Vector4(Vector3(view.eye), 0.f);
    // Picks the full or coarse mesh and moves it to the eye's space. The coarse copy is passed
    // over when just one of the two has vertex colours.
    auto addToBatch = [&](const MeshItem& item, MeshBatch& batch) {
        glm::mat4 toEye = item.model;
        toEye[3] -= origin;
        const Mesh* coarse = item.small ? item.source->coarse.get() : nullptr;
        // A coarse copy serves only while it still matches what was edited into the mesh.
        const bool useCoarse = coarse && coarse->colors.empty() == item.source->colors.empty();
        batch.Add(useCoarse ? *coarse : *item.source, toEye, item.color, viewer, view.mirrored);
    };
    m_Batch.Clear();
    m_LargeBatch.Clear();
    if (keepOrder) {
        for (const auto& [key, index] : order) {
            const MeshItem& item = m_Items[index];
            if (batchable(item)) {
                addToBatch(item, m_Batch);
            } else {
                // An item that cannot be batched closes the batch first, so what lies farther away
                // is drawn before it. For two plain meshes, a textured one and another plain one,
                // that makes three draws.
                FlushBatch(view, m_Batch, 0);
                DrawSingle(item, view);
            }
        }
        FlushBatch(view, m_Batch, 0);
    } else {
        // Nearest first, the large ones after the small: what is hidden fails the depth test
        // before it is shaded.
        for (const auto& [key, index] : order) {
            const MeshItem& item = m_Items[index];
            if (batchable(item)) {
                addToBatch(item, m_Batch);
            } else if (largeBatchable(item)) {
                addToBatch(item, m_LargeBatch);
            }
        }
        // Variant 0 serves the small batch and 2 the large one; textured meshes take variant 1 in
        // DrawSingle.
        FlushBatch(view, m_Batch, 0);
        FlushBatch(view, m_LargeBatch, 2);
        for (const auto& [key, index] : order) {
            const MeshItem& item = m_Items[index];
            if (!batchable(item) && !largeBatchable(item)) DrawSingle(item, view);
        }
    }
    return static_cast<int>(order.size());
}

// Draws a batch with one program variant and empties it, ready to be filled again within the same
// pass.
void SceneRenderer::FlushBatch(const View& view, MeshBatch& batch, int variant) {
    if (batch.Empty()) return;
    const LitProgram& p = UseLitVariant(variant);
    // The batch holds positions relative to the eye, mirrored triangles already turned round.
    const Vector3 origin = view.eye.w > 0.5f ? Vector3(view.eye) : Vector3(0.f);
    // Add took the eye's position off every vertex, so it is put back before worldToClip. The
    // eye-space matrix is then the identity.
    const glm::mat4 toClip = view.worldToClip * glm::translate(glm::mat4(1.f), origin);
    const glm::mat4 identity(1.f);
    // Add already reversed the triangles of mirrored meshes, so the view alone decides the winding
    // here. DrawSingle has to weigh both.
    const GLenum front = view.mirrored ? GL_CCW : GL_CW;
    if (front != m_FrontFace) glFrontFace(m_FrontFace = front);
    glUniformMatrix4fv(p.modelToClip, 1, GL_FALSE, &toClip[0][0]);
    glUniformMatrix4fv(p.modelToEye, 1, GL_FALSE, &identity[0][0]);
    const glm::mat3 normals(1.f);
    glUniformMatrix3fv(p.normalToEye, 1, GL_FALSE, &normals[0][0]);
    // The colours are baked into the vertices, so the uniform must not tint them a second time.
    glUniform4f(p.color, 1.f, 1.f, 1.f, 1.f);
    // Read before Clear, which sets the count to 0.
    m_LastTriangleCount += static_cast<int>(batch.TriangleCount());
    batch.Draw();
    batch.Clear();
    // Draw left the batch's own vertex array bound. Without this reset, a following DrawSingle of
    // the mesh bound before would skip its bind and draw the batch's vertices.
    m_BoundMesh = nullptr;
}

// Draws one mesh from its own buffers, for textured meshes and those too big to batch.
void SceneRenderer::DrawSingle(const MeshItem& item, const View& view) {
    const bool textured = item.texture != m_Textures.White().id;
    const LitProgram& p = UseLitVariant(textured ? 1 : 2);
    const glm::mat4 toClip = view.worldToClip * item.model;
    glm::mat4 toEye = item.model;
    if (view.eye.w > 0.5f) toEye[3] -= glm::vec4(view.eye.x, view.eye.y, view.eye.z, 0.f);
    // A mirrored model seen in a mirrored view is turned over twice and comes out as usual, hence
    // the comparison.
    const GLenum front = item.mirrored != view.mirrored ? GL_CCW : GL_CW;
    if (front != m_FrontFace) glFrontFace(m_FrontFace = front);
    if (textured && item.texture != m_BoundTexture) glBindTexture(GL_TEXTURE_2D, m_BoundTexture = item.texture);
    // Buffers are made on the first draw. Upload leaves no vertex array bound, so the record is
    // cleared to force the bind below.
    if (!item.mesh->vao) {
        m_Meshes.Upload(*item.mesh, *item.source);
        m_BoundMesh = nullptr;
    }
    if (item.mesh != m_BoundMesh) glBindVertexArray((m_BoundMesh = item.mesh)->vao);
    glUniformMatrix4fv(p.modelToClip, 1, GL_FALSE, &toClip[0][0]);
    glUniformMatrix4fv(p.modelToEye, 1, GL_FALSE, &toEye[0][0]);
    // Normals turn by the inverse transpose, so a squashed box keeps its faces' normals square to them.
    const glm::mat3 linear(item.model);
    // Doubling x halves the normals' x, which keeps them square to the stretched faces. A nearly
    // flat matrix has no usable inverse, so it is used as it is. The limit corresponds to a
    // uniform scale of about 0.0001, where the plain matrix gives the same directions anyway.
    const glm::mat3 normals = std::abs(glm::determinant(linear)) > 1e-12f ? glm::transpose(glm::inverse(linear)) : linear;
    glUniformMatrix3fv(p.normalToEye, 1, GL_FALSE, &normals[0][0]);
    glUniform4f(p.color, item.color.r, item.color.g, item.color.b, item.color.a);
    glDrawArrays(GL_TRIANGLES, 0, item.mesh->vertexCount);
    m_LastTriangleCount += item.mesh->vertexCount / 3;
}

// Orders the labels by depth, builds all their quads in one vertex list, then uploads the list
// once and draws it quad by quad.
void SceneRenderer::DrawLabels(const View& view, float projectionScale, float aspect) {
    if (m_Labels.empty()) return;
    m_LabelOrder.clear();
    for (uint32_t i = 0; i < m_Labels.size(); ++i) {
        const glm::vec4 clip = view.worldToClip * glm::vec4(m_Labels[i].position, 1.f);
        if (clip.w <= 1e-6f) continue;  // behind the eye
        m_LabelOrder.emplace_back(clip.z / clip.w, i);
    }
    // Labels blend and write no depth, so the farther ones have to be drawn first for nearer ones
    // to cover them.
    std::sort(m_LabelOrder.begin(), m_LabelOrder.end(), [](const auto& a, const auto& b) { return a > b; });

    m_LabelVertices.clear();
    m_LabelQuads.clear();
    // Appends two triangles, six vertices, and one texture and colour entry. The two lists must
    // grow together, because quad k is later drawn from vertex 6k. The uv starts at the top left,
    // so v runs down the screen.
    auto quad = [&](const Vector2& lo, const Vector2& hi, float depth, GLuint texture, const Vector4& color) {
        const float corners[4][2] = {{lo.x, hi.y}, {hi.x, hi.y}, {hi.x, lo.y}, {lo.x, lo.y}};
        const float uv[4][2] = {{0.f, 0.f}, {1.f, 0.f}, {1.f, 1.f}, {0.f, 1.f}};
        for (int k : {0, 1, 2, 0, 2, 3}) {
            m_LabelVertices.insert(m_LabelVertices.end(), {corners[k][0], corners[k][1], depth, uv[k][0], uv[k][1]});
        }
        m_LabelQuads.push_back({texture, color});
    };
    for (const auto& [key, index] : m_LabelOrder) {
        const LabelItem& label = m_Labels[index];
        const TextMesh& text = *label.text;
        const TextRasterizer::TextTexture* texture = m_Text.Get("", text.fontSize(), text.text());
        const int lineHeight = texture ? m_Text.LineHeight("", text.fontSize()) : 0;
        if (!texture || lineHeight <= 0) continue;
        LabelPlacement place;
        // The fractions are filled in either way. The insert runs just for unknown names and
        // succeeds once per name, so a misspelt anchor is logged once and not every frame.
        if (!AnchorFractions(text.anchor(), place.anchorFraction.x, place.anchorFraction.y) &&
            m_ReportedAnchors.insert(text.anchor()).second) {
            Log::Warn("TextMesh on '" + text.gameObject().transform().PathFrom(nullptr) + "': unknown anchor '" + text.anchor() +
                      "'; centring the text");
        }
        const float perPixel = text.characterSize() * static_cast<float>(text.fontSize()) * kLabelLineScale / lineHeight;
        place.anchor = label.position;
        place.worldSize = Vector2(static_cast<float>(texture->width) * perPixel * label.scale.x,
                                  static_cast<float>(texture->height) * perPixel * label.scale.y);
        place.maxScreenHeight = text.maxScreenHeight();
        place.topMargin = text.screenMargins().x;
        place.bottomMargin = text.screenMargins().y;
        // A visible backing enlarges the size before placement, so the height cap and screen
        // margins hold for the backing and not just for the text inside it.
        const Vector4& back = text.backColor();
        if (back.a > 0.f) {
            // The backing reaches kLabelBackingPad of the text's size past it on every side.
            const float grow = 1.f + 2.f * kLabelBackingPad;
            place.worldSize *= grow;
        }
        const LabelRect rect = PlaceLabel(place, view.worldToClip, projectionScale, aspect);
        if (!rect.visible) continue;
        Vector2 lo = rect.min, hi = rect.max;
        if (back.a > 0.f) {
            quad(lo, hi, rect.depth, m_Textures.White().id, back);
            // Takes the padding off again as a share of the enlarged rectangle, whatever size
            // placement gave it. Text 100 wide grows to 136, and 136 × 0.18 / 1.36 is 18 on each
            // side.
            const Vector2 pad = (hi - lo) * (kLabelBackingPad / (1.f + 2.f * kLabelBackingPad));
            lo += pad;
            hi -= pad;
        }
        // Added after the backing so that it blends over it. Both lie at one depth, which causes
        // no conflict because labels leave the depth buffer alone.
        quad(lo, hi, rect.depth, texture->id, text.color());
    }
    if (m_LabelQuads.empty()) return;

    const auto& u = m_Shaders.labelUniforms;
    glEnable(GL_DEPTH_TEST);
    // Meshes in front still hide a label through the depth test, but labels do not cut into one
    // another.
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    m_Shaders.label.Use();
    glBindVertexArray(m_LabelVao);
    glBindBuffer(GL_ARRAY_BUFFER, m_LabelVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_LabelVertices.size() * sizeof(float)), m_LabelVertices.data(),
                 GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    // Texture and colour change from quad to quad, so each takes its own draw call from the shared
    // buffer.
    for (size_t k = 0; k < m_LabelQuads.size(); ++k) {
        const auto& quad = m_LabelQuads[k];
        glBindTexture(GL_TEXTURE_2D, quad.texture);
        glUniform4f(u.color, quad.color.r, quad.color.g, quad.color.b, quad.color.a);
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(k * 6), 6);
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

// Clears the frame, collects the scene once and draws it through each camera from the lowest depth
// to the highest. GL state is set outright and left at plain defaults rather than saved;
// DrawMeshTree restores the caller's.
void SceneRenderer::Draw(Scene& scene, int width, int height) {
    ++m_Frame;
    m_LastDrawCount = 0;
    m_LastTriangleCount = 0;
    // An empty drawable has nothing to show, and a height of 0 would divide by zero in the aspect.
    if (width <= 0 || height <= 0) return;
    // Has to come before collecting, since the items point into the cache's entries.
    if (m_Frame % kSweepFrames == 0) m_Meshes.Sweep();

    const SceneLighting& l = m_Lighting;
    glViewport(0, 0, width, height);
    // glClear obeys the scissor and the write masks, so they are opened first or part of the last
    // frame could remain.
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(l.horizon.x, l.horizon.y, l.horizon.z, 1.f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    if (!Ready()) return;

    m_Items.clear();
    m_Labels.clear();
    m_Cameras.clear();
    // The drawn components lie scattered on the heap and mostly out of the caches by the next
    // frame: asking for them a few ahead of reading them overlaps their loads.
    const std::vector<Component*>& drawn = scene.DrawnComponents();
    // Each component is requested 8 places ahead and its object 4 ahead, which gives the component
    // time to arrive before gameObject() reads it. Eight lines of 64 bytes cover the object's
    // first 512 bytes.
    for (size_t i = 0; i < drawn.size(); ++i) {
        if (i + kPrefetchAhead < drawn.size()) __builtin_prefetch(drawn[i + kPrefetchAhead]);
        if (i + kPrefetchAhead / 2 < drawn.size()) {
            const char* object = reinterpret_cast<const char*>(&drawn[i + kPrefetchAhead / 2]->gameObject());
            for (size_t line = 0; line < kPrefetchObjectLines; ++line) __builtin_prefetch(object + 64 * line);
        }
        CollectDrawn(*drawn[i]);
    }
    // A stable sort keeps cameras of equal depth in the scene's order, so which one draws on top
    // does not change between frames.
    std::stable_sort(m_Cameras.begin(), m_Cameras.end(),
                     [](const CameraItem& a, const CameraItem& b) { return a.depth < b.depth; });

    const float aspect = static_cast<float>(width) / static_cast<float>(height);
    // The view mirrors z: the engine looks down +z, GL's eye space down -z.
    const glm::mat4 mirrorZ = glm::scale(glm::mat4(1.f), Vector3(1.f, 1.f, -1.f));
    bool first = true;
    for (const CameraItem& entry : m_Cameras) {
        const Camera& camera = *entry.camera;
        const Transform& eye = camera.transform();
        const Vector3 position = eye.position();
        const Quaternion rotation = glm::normalize(eye.rotation());
        // Keeps the projection finite: a near plane of 0 becomes 0.0001, and a far plane at or
        // before the near one is pushed just past it, from 1 to 1.001 for a near plane of 1.
        const float nearClip = std::max(camera.nearClipPlane(), 1e-4f);
        const float farClip = std::max(camera.farClipPlane(), nearClip * 1.001f);
        // The conjugate is the inverse of a rotation only at unit length, hence the normalize
        // above. Using position and rotation alone keeps the scale of the camera's parents out of
        // the view.
        const glm::mat4 worldToEye =
            mirrorZ * glm::mat4_cast(glm::conjugate(rotation)) * glm::translate(glm::mat4(1.f), -position);
        const glm::mat4 projection = glm::perspective(camera.fieldOfView() * Math::kDeg2Rad, aspect, nearClip, farClip);
        // Density times distance reaches 1.8 at the far plane, whatever its distance, where the
        // fog is 1 - e^-3.24, about 96 percent. The last argument is the number of pixels one
        // world unit covers at depth 1.
        const View view = MakeView(projection * worldToEye, Vector4(position, 1.f), kFogAtFar / farClip,
                                   0.5f * static_cast<float>(height) * projection[1][1]);

        // Later cameras draw over the colours of earlier ones but start with fresh depth. The
        // depth mask is opened first because the previous camera's blended passes closed it, and
        // the clear would then do nothing.
        if (!first) {
            glDepthMask(GL_TRUE);
            glClear(GL_DEPTH_BUFFER_BIT);
        }
        SelectVisible(view);
        // Opaque meshes, then the sky only where none of them is, then what lets light through.
        m_LastDrawCount += DrawOpaque(view);
        // Only the first camera draws the sky; a later one would paint over what is already there.
        // The matrix has no translation, so the sky does not shift as the camera moves.
        if (first) m_Sky.Draw(projection * mirrorZ * glm::mat4_cast(glm::conjugate(rotation)));
        m_LastDrawCount += DrawTranslucent(view);
        m_LastDrawCount += DrawAdditive(view);
        DrawLabels(view, projection[1][1], aspect);
        first = false;
    }

    // Hands plain state to whatever draws next, such as the UI pass that follows in
    // Renderer::Render.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
    glFrontFace(GL_CCW);
    glUseProgram(0);
    glBindVertexArray(0);
}

// Draws the meshes of one tree on top of the current frame, without labels or sky. It refills
// m_Items and the draw lists, so it must not run between collecting and drawing in Draw.
void SceneRenderer::DrawMeshTree(const GameObject& root, const glm::mat4& rootParentToClip) {
    if (!Ready()) return;
    GLStateGuard guard;
    m_Items.clear();
    // Starting from the identity puts the models in the space of the root's parent, the space
    // rootParentToClip expects.
    CollectTree(root, glm::mat4(1.f));
    if (m_Items.empty()) return;
    // No fog, and no pixel scale: small parts are not dropped or swapped for coarse copies.
    const View view = MakeView(rootParentToClip, EyeOf(rootParentToClip), 0.f, 0.f);
    SelectVisible(view);
    glDepthMask(GL_TRUE);
    // The tree hides its own far sides but is not hidden by depth left from earlier drawing.
    // Colour is not cleared, so the picture behind stays.
    glClear(GL_DEPTH_BUFFER_BIT);
    DrawOpaque(view);
    DrawTranslucent(view);
    DrawAdditive(view);
}

}  // namespace Platform
