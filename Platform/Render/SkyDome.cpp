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
constexpr int kHillSteps = 96;  // a whole number of them to a sector
constexpr int kClouds = 16;
constexpr int kPuffRim = 8;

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
    // Sector by sector around the ring, each the dome's column and then its hills, far row first:
    // nothing of one sector reaches into another, so this draws the same picture as the whole dome
    // followed by the whole hills, and a view draws only the sectors it faces.
    const Vector3 hill(0.42f, 0.56f, 0.6f);
    const struct { float seed, height, tint; } rows[] = {{0.7f, 3.2f, 0.3f}, {2.9f, 1.8f, 0.48f}};
    const Vector4 foot(l.horizon, 1.f);
    const float hillStep = 360.f / kHillSteps;
    for (int k = 0; k < kSkySectors; ++k) {
        sky.sectorStarts.push_back(out.size());
        const float a0 = k * kSkySectorDegrees, a1 = (k + 1) * kSkySectorDegrees;
        for (size_t r = 0; r + 1 < std::size(kRings); ++r) {
            const Vector4 lo(SkyColour(l, std::sin(kRings[r] * kPi / 180.f)), 1.f);
            const Vector4 hi(SkyColour(l, std::sin(kRings[r + 1] * kPi / 180.f)), 1.f);
            Band(out, a0, a1, kRings[r], kRings[r], kRings[r + 1], kRings[r + 1], lo, hi, hi);
        }
        for (const auto& row : rows) {
            const Vector3 crest = glm::mix(l.horizon, hill, row.tint);
            for (int h = k * kHillSteps / kSkySectors; h < (k + 1) * kHillSteps / kSkySectors; ++h) {
                const float h0 = h * hillStep, h1 = (h + 1) * hillStep;
                const float t0 = HillTop(h0, row.seed, row.height), t1 = HillTop(h1, row.seed, row.height);
                const Vector4 c0(glm::mix(l.horizon, crest, std::min(t0 / row.height + 0.4f, 1.f)), 1.f);
                const Vector4 c1(glm::mix(l.horizon, crest, std::min(t1 / row.height + 0.4f, 1.f)), 1.f);
                Band(out, h0, h1, -1.f, -1.f, t0, t1, foot, c0, c1);
            }
        }
    }
    sky.opaqueCount = out.size();
    sky.sectorStarts.push_back(out.size());

    Lcg rng{20261225u};
    for (int c = 0; c < kClouds; ++c) {
        const float azimuth = (c + rng.Range(0.1f, 0.9f)) * 360.f / kClouds;
        const float elevation = rng.Range(6.f, 30.f);
        const float width = rng.Range(14.f, 30.f) * (1.f - elevation / 70.f);
        const int puffs = 3 + static_cast<int>(rng.Next() * 3.f);
        SkyCloud cloud;
        cloud.first = out.size();
        for (int p = 0; p < puffs; ++p) {
            const float along = puffs == 1 ? 0.f : (static_cast<float>(p) / (puffs - 1) - 0.5f);
            const float radius = width * rng.Range(0.22f, 0.34f) * (1.f - 0.6f * std::abs(along));
            // Puffs rest on one flat base; the middle ones stand highest.
            Puff(out, azimuth + along * width, elevation + radius * 0.45f, radius, rng.Range(0.75f, 0.92f));
        }
        cloud.count = out.size() - cloud.first;
        // The azimuths the cloud spans, measured from its middle so that it never wraps.
        for (size_t i = cloud.first; i < out.size(); ++i) {
            const float* d = out[i].direction;
            float offset = std::atan2(d[0], d[2]) * 180.f / kPi - azimuth;
            offset -= 360.f * std::round(offset / 360.f);
            cloud.fromDegrees = std::min(cloud.fromDegrees, azimuth + offset);
            cloud.toDegrees = std::max(cloud.toDegrees, azimuth + offset);
        }
        sky.clouds.push_back(cloud);
    }
    return sky;
}

SkySpan SkySpanInView(const glm::mat4& rotationToClip) {
    SkySpan whole;
    const glm::mat4 toDirection = glm::inverse(rotationToClip);
    if (!std::isfinite(toDirection[0][0])) return whole;
    // A pole in view sees every azimuth.
    for (float y : {1.f, -1.f}) {
        const glm::vec4 clip = rotationToClip * glm::vec4(0.f, y, 0.f, 1.f);
        if (clip.w > 0.f && std::abs(clip.x) <= clip.w * 1.05f && std::abs(clip.y) <= clip.w * 1.05f) return whole;
    }
    // Elsewhere azimuth has no extreme inside the view, so the screen's rim spans them all: walk it
    // round, unwrapping each step's turn. A walk that turns a whole circle went round a pole.
    constexpr int kPerEdge = 16;
    const glm::vec2 corners[] = {{-1.f, -1.f}, {1.f, -1.f}, {1.f, 1.f}, {-1.f, 1.f}};
    float first = 0.f, unwrapped = 0.f, lo = 0.f, hi = 0.f, previous = 0.f;
    bool started = false;
    for (int e = 0; e < 4; ++e) {
        for (int i = 0; i < kPerEdge; ++i) {
            const glm::vec2 ndc = glm::mix(corners[e], corners[(e + 1) % 4], static_cast<float>(i) / kPerEdge);
            const glm::vec4 p = toDirection * glm::vec4(ndc, 0.f, 1.f);
            if (!(p.w > 0.f) || (p.x == 0.f && p.z == 0.f)) return whole;
            const float azimuth = std::atan2(p.x, p.z) * 180.f / kPi;
            if (!started) {
                first = unwrapped = lo = hi = azimuth;
                started = true;
            } else {
                float turn = azimuth - previous;
                turn -= 360.f * std::round(turn / 360.f);
                unwrapped += turn;
                lo = std::min(lo, unwrapped);
                hi = std::max(hi, unwrapped);
            }
            previous = azimuth;
        }
    }
    float closing = first - previous;
    closing -= 360.f * std::round(closing / 360.f);
    if (std::abs(unwrapped + closing - first) > 180.f) return whole;
    // Between two samples of the rim the azimuth strays a little past both.
    constexpr float kMargin = 2.f;
    if (hi - lo + 2.f * kMargin >= 360.f) return whole;
    SkySpan span;
    span.whole = false;
    span.fromDegrees = lo - kMargin;
    span.toDegrees = hi + kMargin;
    return span;
}

SkyDome::~SkyDome() {
    if (m_Vao) glDeleteVertexArrays(1, &m_Vao);
    if (m_Vbo) glDeleteBuffers(1, &m_Vbo);
}

bool SkySpan::Meets(float from, float to) const {
    if (whole) return true;
    // Turn the interval by the fewest whole turns that bring its end to the span's start or past
    // it; then they meet when it starts before the span ends.
    const float shift = 360.f * std::ceil((fromDegrees - to) / 360.f);
    return from + shift <= toDegrees;
}

bool SkyDome::Build(const SceneLighting& lighting) {
    if (!m_Program.Build("scene sky", kSkyVertex, kSkyFragment)) return false;
    m_ToClip = m_Program.Uniform("uRotationToClip");
    const SkyGeometry sky = MakeSkyGeometry(lighting);
    m_SectorStarts = sky.sectorStarts;
    m_Clouds = sky.clouds;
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

namespace {

// Adds vertices [first, first + count) to the ranges to draw, joined to the last one when they follow it.
void AddRange(std::vector<GLint>& firsts, std::vector<GLsizei>& counts, size_t first, size_t count) {
    if (count == 0) return;
    if (!firsts.empty() && static_cast<size_t>(firsts.back()) + static_cast<size_t>(counts.back()) == first) {
        counts.back() += static_cast<GLsizei>(count);
        return;
    }
    firsts.push_back(static_cast<GLint>(first));
    counts.push_back(static_cast<GLsizei>(count));
}

}  // namespace

void SkyDome::Draw(const glm::mat4& rotationToClip, bool everything) {
    if (!m_Program.Valid() || m_SectorStarts.empty()) return;
    SkySpan span;
    if (!everything) span = SkySpanInView(rotationToClip);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    m_Program.Use();
    glUniformMatrix4fv(m_ToClip, 1, GL_FALSE, &rotationToClip[0][0]);
    glBindVertexArray(m_Vao);

    auto draw = [this] {
        for (size_t i = 0; i < m_Firsts.size(); ++i) glDrawArrays(GL_TRIANGLES, m_Firsts[i], m_Counts[i]);
        m_Firsts.clear();
        m_Counts.clear();
    };
    // The sectors in view, in order from the one the span starts in (at most two ranges).
    m_Firsts.clear();
    m_Counts.clear();
    const int sectors = static_cast<int>(m_SectorStarts.size()) - 1;
    const int from = span.whole ? 0 : static_cast<int>(std::floor(span.fromDegrees / kSkySectorDegrees));
    const int to = span.whole ? sectors - 1 : static_cast<int>(std::floor(span.toDegrees / kSkySectorDegrees));
    for (int k = from; k <= std::min(to, from + sectors - 1); ++k) {
        const int sector = ((k % sectors) + sectors) % sectors;
        AddRange(m_Firsts, m_Counts, m_SectorStarts[sector], m_SectorStarts[sector + 1] - m_SectorStarts[sector]);
    }
    draw();
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (const SkyCloud& cloud : m_Clouds) {
        if (span.Meets(cloud.fromDegrees, cloud.toDegrees)) AddRange(m_Firsts, m_Counts, cloud.first, cloud.count);
    }
    draw();
    glDisable(GL_BLEND);
    glDepthFunc(GL_LESS);
}

}  // namespace Platform
