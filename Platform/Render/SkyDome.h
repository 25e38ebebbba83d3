#pragma once
// The sky of the 3D pass as geometry: a dome whose vertex colours carry the gradient from the
// zenith to the horizon and below, a ring of hazy hills along the horizon, and soft clouds made of
// flat puffs whose colour fades to nothing at their rims. Everything is a direction from the eye
// (the sky is infinitely far), built once, and drawn with a shader that only passes its colour on:
// a software rasteriser spends its time per pixel, and a sky that computes nothing per pixel costs
// little more than the pixels themselves. Its vertices are another cost, paid on the drawing
// thread: the dome and hills are built in sectors of azimuth and each cloud knows its azimuths, so a
// view draws only what lies in its azimuths (a fifth of the ring for a level portrait view).

#include <vector>

#include <epoxy/gl.h>

#include "Platform/Core/Math.h"
#include "Platform/Render/SceneShaders.h"

namespace Platform {

/// One sky vertex: a direction from the eye and a colour (normalised bytes).
struct SkyVertex {
    float direction[3];
    uint8_t color[4];
};

/// The dome and its hills are built in this many equal sectors of azimuth (degrees from +z
/// toward +x), so that a view draws only those it faces.
constexpr int kSkySectors = 32;
constexpr float kSkySectorDegrees = 360.f / kSkySectors;

/// One cloud's vertices and the azimuths it spans (from below to above its middle's, unwrapped).
struct SkyCloud {
    size_t first = 0, count = 0;
    float fromDegrees = 1e9f, toDegrees = -1e9f;
};

/// The sky's triangles: the opaque dome and hills first, then the blended clouds.
struct SkyGeometry {
    std::vector<SkyVertex> vertices;
    /// Vertices [0, opaqueCount) are the dome and the hills; the rest are clouds.
    size_t opaqueCount = 0;
    /// Sector k of the dome and hills is vertices [sectorStarts[k], sectorStarts[k + 1]).
    std::vector<size_t> sectorStarts;
    /// In drawing order.
    std::vector<SkyCloud> clouds;
};

/// The azimuths a view sees: every one (`whole`) or those from `fromDegrees` to `toDegrees`
/// (unwrapped, less than a circle apart).
struct SkySpan {
    bool whole = true;
    float fromDegrees = 0.f, toDegrees = 360.f;
    /// Whether the azimuths from `from` to `to` (degrees, unwrapped) meet the span.
    bool Meets(float from, float to) const;
};

/// What a view through `rotationToClip` (a projection times a rotation) sees of the sky's azimuths.
SkySpan SkySpanInView(const glm::mat4& rotationToClip);

/// The sky colour straight along a direction whose elevation has sine `e` (-1..1).
Vector3 SkyColour(const SceneLighting& lighting, float e);
/// Builds the sky for `lighting` (the same every time).
SkyGeometry MakeSkyGeometry(const SceneLighting& lighting);

class SkyDome {
public:
    SkyDome() = default;
    ~SkyDome();
    SkyDome(const SkyDome&) = delete;
    SkyDome& operator=(const SkyDome&) = delete;

    /// Builds the program and uploads the sky for `lighting`; false when the program fails.
    bool Build(const SceneLighting& lighting);
    /// Draws the sky at the far plane through `rotationToClip` (the view's projection times its
    /// rotation, no translation), only where the depth buffer is still clear. Leaves blending and
    /// depth writes off and depth testing on. Only the sectors and clouds in view are drawn
    /// unless `everything`; the picture is the same.
    void Draw(const glm::mat4& rotationToClip, bool everything = false);

private:
    GLProgram m_Program;
    GLint m_ToClip = -1;
    GLuint m_Vao = 0;
    GLuint m_Vbo = 0;
    std::vector<size_t> m_SectorStarts;
    std::vector<SkyCloud> m_Clouds;
    // The ranges of vertices a frame draws, kept to allocate nothing per frame.
    std::vector<GLint> m_Firsts;
    std::vector<GLsizei> m_Counts;
};

}  // namespace Platform
