#include "Platform/Render/SkyDome.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>

#include "Platform/Core/Log.h"
#include "Platform/Render/MeshCache.h"

namespace Platform {

namespace {

constexpr const char* kSkyVertex = R"(
layout(location = 0) in vec3 aDirection;
layout(location = 1) in vec4 aColor;
uniform mat4 uRotationToClip;
out vec4 vColor;
void main() {
    // At the far plane: z = w, so the sky is only drawn where nothing nearer is.
    gl_Position = (uRotationToClip * vec4(aDirection, 1.0)).xyww;
    vColor = aColor;
}
)";

constexpr const char* kSkyFragment = R"(
in vec4 vColor;
out vec4 fragColor;
void main() {
    fragColor = vColor;
}
)";

constexpr float kPi = 3.14159265f;
// Elevations of the dome's rings, degrees: close together about the horizon, where the colour
// changes fastest, and sparse toward the zenith.
constexpr float kRings[] = {-90.f, -25.f, -8.f, -3.f, -1.f, 0.f, 1.5f, 4.f, 8.f, 13.f, 20.f, 29.f, 40.f, 55.f, 72.f, 90.f};
constexpr int kAround = 32;
constexpr int kHillSteps = 96;
constexpr int kClouds = 16;
constexpr int kPuffRim = 12;

Vector3 Direction(float azimuthDeg, float elevationDeg) {
    const float a = azimuthDeg * kPi / 180.f, e = elevationDeg * kPi / 180.f;
    return Vector3(std::cos(e) * std::sin(a), std::sin(e), std::cos(e) * std::cos(a));
}

void Put(std::vector<SkyVertex>& out, const Vector3& d, const Vector4& c) {
    SkyVertex v;
    v.direction[0] = d.x, v.direction[1] = d.y, v.direction[2] = d.z;
    for (int k = 0; k < 4; ++k) v.color[k] = ColorByte(c[k]);
    out.push_back(v);
}

// A quad of the dome or the hills between two azimuths and two elevations at each.
void Band(std::vector<SkyVertex>& out, float a0, float a1, float lo0, float lo1, float hi0, float hi1, const Vector4& cLo,
          const Vector4& cHi0, const Vector4& cHi1) {
    const Vector3 p00 = Direction(a0, lo0), p10 = Direction(a1, lo1), p01 = Direction(a0, hi0), p11 = Direction(a1, hi1);
    Put(out, p00, cLo), Put(out, p01, cHi0), Put(out, p11, cHi1);
    Put(out, p00, cLo), Put(out, p11, cHi1), Put(out, p10, cLo);
}

// A small deterministic generator, so the sky is the same in every run and takes nothing from
// the engine's random numbers.
struct Lcg {
    uint32_t state;
    float Next() {
        state = state * 1664525u + 1013904223u;
        return static_cast<float>(state >> 8) / 16777216.f;
    }
    float Range(float lo, float hi) { return lo + (hi - lo) * Next(); }
};

// Hill tops, degrees above the horizon, around the ring.
float HillTop(float azimuthDeg, float seed, float height) {
    const float a = azimuthDeg * kPi / 180.f;
    const float rolling = 0.55f + 0.3f * std::sin(3.f * a + seed) + 0.15f * std::sin(7.f * a + 2.f * seed);
    return height * (0.35f + rolling * (0.75f + 0.25f * std::sin(17.f * a + seed * 3.f)));
}

void Puff(std::vector<SkyVertex>& out, float azimuth, float elevation, float radius, float alpha) {
    // Round on screen: a degree of azimuth narrows by the cosine of the elevation.
    const float stretch = 1.f / std::max(std::cos(elevation * kPi / 180.f), 0.2f);
    const Vector4 top(1.f, 1.f, 1.f, alpha), belly(0.86f, 0.9f, 0.96f, alpha);
    auto at = [&](float k, float ring) {
        const float angle = 2.f * kPi * k / kPuffRim;
        const float dy = std::sin(angle) * ring * radius * 0.62f;
        return std::pair(Direction(azimuth + std::cos(angle) * ring * radius * stretch, elevation + dy), dy);
    };
    auto shade = [&](float dy, float a) {
        const float t = std::clamp(0.5f + dy / (radius * 1.2f), 0.f, 1.f);
        Vector4 c = glm::mix(belly, top, t);
        c.a = a;
        return c;
    };
    const Vector3 centre = Direction(azimuth, elevation);
    for (int k = 0; k < kPuffRim; ++k) {
        const auto [i0, y0] = at(static_cast<float>(k), 0.6f);
        const auto [i1, y1] = at(static_cast<float>(k + 1), 0.6f);
        const auto [o0, z0] = at(static_cast<float>(k), 1.f);
        const auto [o1, z1] = at(static_cast<float>(k + 1), 1.f);
        const float inner = alpha * 0.8f;
        Put(out, centre, shade(0.f, alpha)), Put(out, i0, shade(y0, inner)), Put(out, i1, shade(y1, inner));
        Put(out, i0, shade(y0, inner)), Put(out, o0, shade(z0, 0.f)), Put(out, o1, shade(z1, 0.f));
        Put(out, i0, shade(y0, inner)), Put(out, o1, shade(z1, 0.f)), Put(out, i1, shade(y1, inner));
    }
}

}  // namespace

Vector3 SkyColour(const SceneLighting& l, float e) {
    if (e >= 0.f) return glm::mix(l.horizon, l.zenith, std::pow(std::min(e, 1.f), 0.6f));
    return glm::mix(l.horizon, l.nadir, std::min(-e * 10.f, 1.f));
}

SkyGeometry MakeSkyGeometry(const SceneLighting& l) {
    SkyGeometry sky;
    std::vector<SkyVertex>& out = sky.vertices;
    const float step = 360.f / kAround;
    for (size_t r = 0; r + 1 < std::size(kRings); ++r) {
        const Vector4 lo(SkyColour(l, std::sin(kRings[r] * kPi / 180.f)), 1.f);
        const Vector4 hi(SkyColour(l, std::sin(kRings[r + 1] * kPi / 180.f)), 1.f);
        for (int k = 0; k < kAround; ++k) {
            const float a0 = k * step, a1 = (k + 1) * step;
            Band(out, a0, a1, kRings[r], kRings[r], kRings[r + 1], kRings[r + 1], lo, hi, hi);
        }
    }
    // Two rows of hills, the far ones paler, fading into the horizon's haze at their feet.
    const Vector3 hill(0.42f, 0.56f, 0.6f);
    const struct { float seed, height, tint; } rows[] = {{0.7f, 3.2f, 0.3f}, {2.9f, 1.8f, 0.48f}};
    const Vector4 foot(l.horizon, 1.f);
    const float hillStep = 360.f / kHillSteps;
    for (const auto& row : rows) {
        const Vector3 crest = glm::mix(l.horizon, hill, row.tint);
        for (int k = 0; k < kHillSteps; ++k) {
            const float a0 = k * hillStep, a1 = (k + 1) * hillStep;
            const float t0 = HillTop(a0, row.seed, row.height), t1 = HillTop(a1, row.seed, row.height);
            const Vector4 c0(glm::mix(l.horizon, crest, std::min(t0 / row.height + 0.4f, 1.f)), 1.f);
            const Vector4 c1(glm::mix(l.horizon, crest, std::min(t1 / row.height + 0.4f, 1.f)), 1.f);
            Band(out, a0, a1, -1.f, -1.f, t0, t1, foot, c0, c1);
        }
    }
    sky.opaqueCount = out.size();

    Lcg rng{20261225u};
    for (int c = 0; c < kClouds; ++c) {
        const float azimuth = (c + rng.Range(0.1f, 0.9f)) * 360.f / kClouds;
        const float elevation = rng.Range(6.f, 30.f);
        const float width = rng.Range(14.f, 30.f) * (1.f - elevation / 70.f);
        const int puffs = 3 + static_cast<int>(rng.Next() * 3.f);
        for (int p = 0; p < puffs; ++p) {
            const float along = puffs == 1 ? 0.f : (static_cast<float>(p) / (puffs - 1) - 0.5f);
            const float radius = width * rng.Range(0.22f, 0.34f) * (1.f - 0.6f * std::abs(along));
            // Puffs rest on one flat base; the middle ones stand highest.
            Puff(out, azimuth + along * width, elevation + radius * 0.45f, radius, rng.Range(0.75f, 0.92f));
        }
    }
    return sky;
}

SkyDome::~SkyDome() {
    if (m_Vao) glDeleteVertexArrays(1, &m_Vao);
    if (m_Vbo) glDeleteBuffers(1, &m_Vbo);
}

bool SkyDome::Build(const SceneLighting& lighting) {
    if (!m_Program.Build("scene sky", kSkyVertex, kSkyFragment)) return false;
    m_ToClip = m_Program.Uniform("uRotationToClip");
    const SkyGeometry sky = MakeSkyGeometry(lighting);
    m_OpaqueCount = static_cast<GLsizei>(sky.opaqueCount);
    m_CloudCount = static_cast<GLsizei>(sky.vertices.size() - sky.opaqueCount);
    glGenVertexArrays(1, &m_Vao);
    glGenBuffers(1, &m_Vbo);
    glBindVertexArray(m_Vao);
    glBindBuffer(GL_ARRAY_BUFFER, m_Vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(sky.vertices.size() * sizeof(SkyVertex)), sky.vertices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SkyVertex),
                          reinterpret_cast<const void*>(offsetof(SkyVertex, direction)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(SkyVertex),
                          reinterpret_cast<const void*>(offsetof(SkyVertex, color)));
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return true;
}

void SkyDome::Draw(const glm::mat4& rotationToClip) {
    if (!m_Program.Valid()) return;
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    m_Program.Use();
    glUniformMatrix4fv(m_ToClip, 1, GL_FALSE, &rotationToClip[0][0]);
    glBindVertexArray(m_Vao);
    glDrawArrays(GL_TRIANGLES, 0, m_OpaqueCount);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDrawArrays(GL_TRIANGLES, m_OpaqueCount, m_CloudCount);
    glDisable(GL_BLEND);
    glDepthFunc(GL_LESS);
}

}  // namespace Platform
