#include "Platform/Render/SceneShaders.h"

#include <string>

namespace Platform {

namespace {

// Positions reach the fragment shader relative to the eye (`modelToEye`), which keeps the
// derivatives precise far from the world origin. `eye.w` is 1 when the eye is that origin and
// 0 when it is a direction (an orthographic view), `eye.xyz` then pointing toward the viewer.
constexpr const char* kLitVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUV;
uniform mat4 uModelToClip;
uniform mat4 uModelToEye;
out vec3 vFromEye;
out vec4 vColor;
out vec2 vUV;
void main() {
    gl_Position = uModelToClip * vec4(aPosition, 1.0);
    vFromEye = (uModelToEye * vec4(aPosition, 1.0)).xyz;
    vColor = aColor;
    vUV = aUV;
}
)";

constexpr const char* kLitFragment = R"(
in vec3 vFromEye;
in vec4 vColor;
in vec2 vUV;
uniform vec4 uColor;
#ifdef TEXTURED
uniform sampler2D uTexture;
#endif
uniform vec4 uEye;
uniform float uEmission;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec4 uFog;
out vec4 fragColor;
void main() {
    vec3 n = cross(dFdx(vFromEye), dFdy(vFromEye));
    float len = length(n);
    n = len > 0.0 ? n / len : vec3(0.0, 1.0, 0.0);
    vec3 toEye = uEye.w > 0.5 ? -vFromEye : uEye.xyz;
    if (dot(n, toEye) < 0.0) n = -n;
    vec4 base = uColor * vColor;
#ifdef TEXTURED
    base *= texture(uTexture, vUV);
#endif
    vec3 light = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5) + uSunColor * max(dot(n, uSunDirection), 0.0);
    light = mix(light, vec3(1.0), uEmission);
    vec3 rgb = base.rgb * light;
    if (uFog.w > 0.0) {
        float d = length(vFromEye) * uFog.w;
        rgb = mix(rgb, uFog.rgb, 1.0 - exp(-d * d));
    }
    fragColor = vec4(rgb, base.a);
}
)";

// A triangle covering the screen, at the far plane; the view ray spans the camera's frustum.
constexpr const char* kSkyVertex = R"(
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
out vec3 vRay;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vRay = uForward + p.x * uRight + p.y * uUp;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

constexpr const char* kSkyFragment = R"(
in vec3 vRay;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uNadir;
out vec4 fragColor;
void main() {
    float e = normalize(vRay).y;
    vec3 rgb = e >= 0.0 ? mix(uHorizon, uZenith, pow(e, 0.6)) : mix(uHorizon, uNadir, min(-e * 10.0, 1.0));
    fragColor = vec4(rgb, 1.0);
}
)";

constexpr const char* kLabelVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;
uniform mat4 uWorldToClip;
out vec2 vUV;
void main() {
    gl_Position = uWorldToClip * vec4(aPosition, 1.0);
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
    const std::string plain = kLitFragment, textured = std::string("#define TEXTURED\n") + kLitFragment;
    bool ok = lit[0].program.Build("scene mesh", kLitVertex, plain);
    ok = lit[1].program.Build("scene textured mesh", kLitVertex, textured) && ok;
    ok = sky.Build("scene sky", kSkyVertex, kSkyFragment) && ok;
    ok = label.Build("scene label", kLabelVertex, kLabelFragment) && ok;
    if (!ok) return false;

    for (LitProgram& p : lit) {
        const GLProgram& g = p.program;
        p.modelToClip = g.Uniform("uModelToClip");
        p.modelToEye = g.Uniform("uModelToEye");
        p.color = g.Uniform("uColor");
        p.eye = g.Uniform("uEye");
        p.emission = g.Uniform("uEmission");
        p.sunDirection = g.Uniform("uSunDirection");
        p.sunColor = g.Uniform("uSunColor");
        p.skyAmbient = g.Uniform("uSkyAmbient");
        p.groundAmbient = g.Uniform("uGroundAmbient");
        p.fog = g.Uniform("uFog");
    }
    skyUniforms = {sky.Uniform("uForward"), sky.Uniform("uRight"),   sky.Uniform("uUp"),
                   sky.Uniform("uZenith"),  sky.Uniform("uHorizon"), sky.Uniform("uNadir")};
    labelUniforms = {label.Uniform("uWorldToClip"), label.Uniform("uColor"), label.Uniform("uTexture")};

    // The textured programs sample texture unit 0.
    lit[1].program.Use();
    glUniform1i(lit[1].program.Uniform("uTexture"), 0);
    label.Use();
    glUniform1i(labelUniforms.texture, 0);
    glUseProgram(0);
    return true;
}

}  // namespace Platform
