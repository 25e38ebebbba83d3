#include "Platform/Render/SceneShaders.h"

#include <string>

namespace Platform {

namespace {

// Lit per vertex: every triangle's vertices carry its face normal (MeshCache and MeshBatch
// write them so), so the light is worked out three times a triangle instead of once a pixel.
// Small meshes (FOG_PER_VERTEX: cars, road chunks, scenery) take their fog per vertex as well;
// across a triangle a few units wide the fog hardly changes. Large ones take it per pixel from
// the interpolated offset to the eye: the ground is a few boxes hundreds of units across, whose
// corners all lie deep in the fog. `eye.w` is 1 when the
// eye is the origin of the model-to-eye space and 0 when it is a direction (an orthographic
// view), `eye.xyz` then pointing toward the viewer. `uFog.w` is the fog's density; additive
// meshes fade to nothing in the fog (`uFogTint` 0) where the rest fade to its colour.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec3 aNormal;
uniform mat4 uModelToClip;
uniform mat4 uModelToEye;
uniform mat3 uNormalToEye;
uniform vec4 uColor;
uniform vec4 uEye;
uniform float uEmission;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec4 uFog;
uniform float uFogTint;
out vec4 vColor;
#ifndef FOG_PER_VERTEX
out vec3 vFromEye;
#endif
out vec2 vUV;
void main() {
    gl_Position = uModelToClip * vec4(aPosition, 1.0);
    vec3 fromEye = (uModelToEye * vec4(aPosition, 1.0)).xyz;
    vec3 n = uNormalToEye * aNormal;
    float len = length(n);
    n = len > 0.0 ? n / len : vec3(0.0, 1.0, 0.0);
    vec3 toEye = uEye.w > 0.5 ? -fromEye : uEye.xyz;
    if (dot(n, toEye) < 0.0) n = -n;
    vec4 base = uColor * aColor;
    vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5) + uSunColor * max(dot(n, uSunDirection), 0.0);
    light = mix(light, vec3(1.0), uEmission);
#ifdef FOG_PER_VERTEX
    vec3 d = fromEye * uFog.w;
    vColor = vec4(mix(base.rgb * light, uFog.rgb * uFogTint, 1.0 - exp(-dot(d, d))), base.a);
#else
    vColor = vec4(base.rgb * light, base.a);
    vFromEye = fromEye;
#endif
    vUV = aUV;
}
)";

constexpr const char* kLitFragment = R"(
in vec4 vColor;
#ifndef FOG_PER_VERTEX
in vec3 vFromEye;
#endif
in vec2 vUV;
#ifdef TEXTURED
uniform sampler2D uTexture;
#endif
uniform vec4 uFog;
uniform float uFogTint;
out vec4 fragColor;
void main() {
#ifdef FOG_PER_VERTEX
    fragColor = vColor;
#else
    vec4 c = vColor;
#ifdef TEXTURED
    c *= texture(uTexture, vUV);
#endif
    vec3 d = vFromEye * uFog.w;
    float fog = 1.0 - exp(-dot(d, d));
    fragColor = vec4(mix(c.rgb, uFog.rgb * uFogTint, fog), c.a);
#endif
}
)";

// Screen-space quads: positions arrive in normalised device coordinates (the pass places each
// label on the CPU, see LabelLayout).
constexpr const char* kLabelVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
out vec2 vUV;
void main() {
    gl_Position = vec4(aPosition, 1.0);
    vUV = aUV;
}
)";

constexpr const char* kLabelFragment = R"(
in vec2 vUV;
uniform vec4 uColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = uColor * texture(uTexture, vUV);
}
)";

}  // namespace

bool SceneShaders::Build() {
    const std::string perVertex = "#define FOG_PER_VERTEX\n";
    const std::string textured = std::string("#define TEXTURED\n") + kLitFragment;
    bool ok = lit[0].program.Build("scene mesh", perVertex + kLitVertex, perVertex + kLitFragment);
    ok = lit[1].program.Build("scene textured mesh", kLitVertex, textured) && ok;
    ok = lit[2].program.Build("scene large mesh", kLitVertex, kLitFragment) && ok;
    ok = label.Build("scene label", kLabelVertex, kLabelFragment) && ok;
    if (!ok) return false;

    for (LitProgram& p : lit) {
        const GLProgram& g = p.program;
        p.modelToClip = g.Uniform("uModelToClip");
        p.modelToEye = g.Uniform("uModelToEye");
        p.normalToEye = g.Uniform("uNormalToEye");
        p.fogTint = g.Uniform("uFogTint");
        p.color = g.Uniform("uColor");
        p.eye = g.Uniform("uEye");
        p.emission = g.Uniform("uEmission");
        p.sunDirection = g.Uniform("uSunDirection");
        p.sunColor = g.Uniform("uSunColor");
        p.skyAmbient = g.Uniform("uSkyAmbient");
        p.groundAmbient = g.Uniform("uGroundAmbient");
        p.fog = g.Uniform("uFog");
    }
    labelUniforms = {label.Uniform("uColor"), label.Uniform("uTexture")};

    // The textured programs sample texture unit 0.
    lit[1].program.Use();
    glUniform1i(lit[1].program.Uniform("uTexture"), 0);
    label.Use();
    glUniform1i(labelUniforms.texture, 0);
    glUseProgram(0);
    return true;
}

}  // namespace Platform
