#pragma once
// The sky of the 3D pass as geometry: a dome whose vertex colours carry the gradient from the
// zenith to the horizon and below, a ring of hazy hills along the horizon, and soft clouds made of
// flat puffs whose colour fades to nothing at their rims. Everything is a direction from the eye
// (the sky is infinitely far), built once, and drawn with a shader that only passes its colour on:
// a software rasteriser spends its time per pixel, and a sky that computes nothing per pixel costs
// little more than the pixels themselves.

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

/// The sky's triangles: the opaque dome and hills first, then the blended clouds.
struct SkyGeometry {
    std::vector<SkyVertex> vertices;
    /// Vertices [0, opaqueCount) are the dome and the hills; the rest are clouds.
    size_t opaqueCount = 0;
};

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
    /// depth writes off and depth testing on.
    void Draw(const glm::mat4& rotationToClip);

private:
    GLProgram m_Program;
    GLint m_ToClip = -1;
    GLuint m_Vao = 0;
    GLuint m_Vbo = 0;
    GLsizei m_OpaqueCount = 0;
    GLsizei m_CloudCount = 0;
};

}  // namespace Platform
