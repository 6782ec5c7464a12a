#include "render/shader_sources.h"

namespace sawline::shaders {

const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iEmission;
uniform mat4 uViewProjection;
uniform vec2 uUvScale;
uniform vec3 uEye;
uniform vec2 uFogRange;  // start, end (world units from the eye)
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vEmission;
out float vFog;
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vUv = aUv * uUvScale;
    vColor = iColor;
    vEmission = iEmission;
    float f = clamp((distance(uEye, world.xyz) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    vFog = f * f;
    gl_Position = uViewProjection * world;
}
)";

// Per pixel: one light, two ambients and a highlight; the texture fetch only where a material
// names a texture (the program is built twice, with and without TEXTURED).
const char* const kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vEmission;
in float vFog;
uniform sampler2D uTexture;
uniform vec3 uLightDirection;  // toward the light
uniform vec3 uEye;
uniform vec3 uFogColor;
out vec4 fragColor;
void main() {
#ifdef TEXTURED
    vec4 albedo = vColor * texture(uTexture, vUv);
#else
    vec4 albedo = vColor;
#endif
    float len = length(vNormal);
    vec3 n = len > 1e-5 ? vNormal / len : vec3(0.0, 1.0, 0.0);
    if (!gl_FrontFacing) n = -n;
    float diffuse = max(dot(n, uLightDirection), 0.0);
    vec3 ambient = mix(vec3(0.30, 0.28, 0.32), vec3(0.52, 0.58, 0.68), 0.5 + 0.5 * n.y);
    vec3 halfway = normalize(uLightDirection + normalize(uEye - vWorld));
    float h = max(dot(n, halfway), 0.0);
    h *= h;
    h *= h;
    h *= h;
    h *= h;
    h *= h;  // h^32
    vec3 lit = albedo.rgb * (ambient + diffuse * vec3(0.78, 0.75, 0.68)) + h * 0.22;
    vec3 color = mix(lit, albedo.rgb, vEmission.a) + vEmission.rgb;
    fragColor = vec4(mix(color, uFogColor, vFog), albedo.a);
}
)";

const char* const kRibbonVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

const char* const kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;  // -1..1
layout(location = 1) in vec4 iCenterSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProjection;
uniform vec3 uCameraRight;
uniform vec3 uCameraUp;
out vec2 vUv;
out vec4 vColor;
void main() {
    vec3 p = iCenterSize.xyz + (aCorner.x * uCameraRight + aCorner.y * uCameraUp) * (0.5 * iCenterSize.w);
    vUv = aCorner;
    vColor = iColor;
    gl_Position = uViewProjection * vec4(p, 1.0);
}
)";

const char* const kSoftFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float edge = 1.0 - smoothstep(0.5, 1.0, length(vUv));
    fragColor = vec4(vColor.rgb, vColor.a * edge);
}
)";

const char* const kQuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutlineColor;
layout(location = 4) in float aOutline;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutlineColor;
out float vOutline;
void main() {
    vUv = aUv;
    vColor = aColor;
    vOutlineColor = aOutlineColor;
    vOutline = aOutline;
    gl_Position = uProjection * vec4(aPosition, 1.0);
}
)";

const char* const kQuadFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vOutlineColor;
in float vOutline;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    float d = texture(uAtlas, vUv).r;
    float w = max(fwidth(d) * 0.75, 1e-4);
    float fill = smoothstep(0.5 - w, 0.5 + w, d);
    float outer = vOutline > 0.0 ? smoothstep(0.5 - vOutline - w, 0.5 - vOutline + w, d) : fill;
    vec3 rgb = mix(vOutlineColor.rgb, vColor.rgb, fill);
    float a = mix(vOutlineColor.a * outer, vColor.a, fill);
    if (a <= 0.002) discard;
    fragColor = vec4(rgb, a);
}
)";

}  // namespace sawline::shaders
