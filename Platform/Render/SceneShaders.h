#pragma once
// The shader programs of the 3D pass and where their uniforms are.
//
//   Lit meshes: flat shaded (each triangle's vertices carry its face normal, so every triangle
//   reads as one facet), lit per vertex by a directional sun plus a hemisphere ambient, with
//   distance fog toward the horizon colour (or toward nothing, for additive meshes), per vertex
//   for small meshes and per pixel for large or textured ones.
//   Labels: textured quads in normalised device coordinates tinted by a colour (text textures
//   are white with coverage alpha).
//   The sky is geometry of its own (SkyDome).

#include <epoxy/gl.h>

#include "Platform/Core/Math.h"
#include "Platform/Render/GLProgram.h"

namespace Platform {

/// The light and sky colours of the 3D pass, shared by the sky, the meshes and the fog.
struct SceneLighting {
    Vector3 zenith{0.33f, 0.56f, 0.9f};
    Vector3 horizon{0.76f, 0.86f, 0.96f};
    /// Below the horizon: seen only where there is no ground (down a chasm, past the world's
    /// edge), so it darkens quickly away from the horizon.
    Vector3 nadir{0.3f, 0.31f, 0.34f};
    /// Towards the sun, world space.
    Vector3 sunDirection = glm::normalize(Vector3(-0.35f, 0.85f, -0.4f));
    Vector3 sunColor{0.78f, 0.74f, 0.66f};
    Vector3 skyAmbient{0.5f, 0.56f, 0.66f};
    Vector3 groundAmbient{0.3f, 0.28f, 0.26f};
};

/// A lit-mesh program and its uniforms.
struct LitProgram {
    GLProgram program;
    GLint modelToClip = -1, modelToEye = -1, color = -1, eye = -1, emission = -1;
    GLint sunDirection = -1, sunColor = -1, skyAmbient = -1, groundAmbient = -1, fog = -1;
    GLint normalToEye = -1, fogTint = -1;
};

struct SceneShaders {
    /// Builds the programs; false (with the compiler's words logged) when one fails.
    bool Build();
    bool Ready() const { return lit[0].program.Valid() && lit[1].program.Valid() && lit[2].program.Valid() && label.Valid(); }

    /// Lit meshes: [0] without a texture (a texture lookup is a large share of a software
    /// rasteriser's work per pixel, and most meshes have none), [1] sampling texture unit 0.
    /// [2] a large mesh without a texture (fogged per pixel, like [1]; [0] fogs per vertex).
    LitProgram lit[3];

    GLProgram label;
    struct {
        GLint color = -1, texture = -1;
    } labelUniforms;
};

}  // namespace Platform
