/*
 * Holds the GLSL for lit instanced meshes, soft-edged ribbons and particles, the sky, and
 * distance-field quads. A vertex source hands its outputs to a fragment source by name, so the
 * paired out and in declarations must agree in name and type; ribbons and particles share one
 * fragment source. Attribute locations and uniform names are the contract with the code that fills
 * the buffers and sets the uniforms, so they have to change on both sides together.
 */
#include "render/shader_sources.h"

namespace sawline::shaders {

// The model matrix arrives as four columns per instance and the normal matrix as three more, so
// one draw can place many copies. The normal is not normalised here; the fragment stage does that
// after interpolation. iEmission.rgb is added to the final colour, while the sign of its alpha
// picks the surface: 1 shows the plain colour without lighting, and negative values set the
// strength of metal. An alpha of -0.5 gives metal 0.5, which scales ambient light by 0.775 and the
// highlight by 0.67.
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
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
out vec4 vEmission;
void main() {
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vUv = aUv * uUvScale;
    vColor = iColor;
    vEmission = iEmission;
    gl_Position = uViewProjection * world;
}
)";

// Per pixel: one light, two ambients and a highlight, and the fog (per pixel, as a ground
// plane's corners lie far out in the fog while its middle is near); the texture fetch only
// where a material names a texture (the program is built twice, with and without TEXTURED).
const char* const kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
in vec4 vEmission;
uniform sampler2D uTexture;
uniform vec3 uLightDirection;  // toward the light
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform vec2 uFogRange;  // start, end (world units from the eye)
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
    float unlit = max(vEmission.a, 0.0);
    float metal = max(-vEmission.a, 0.0);
    vec3 lit = albedo.rgb * (ambient * (1.0 - 0.45 * metal) + diffuse * vec3(0.78, 0.75, 0.68)) +
               h * (0.22 + 0.9 * metal);
    // Metal mirrors the sky where it turns away from the eye.
    if (metal > 0.0) {
        float rim = 1.0 - max(dot(n, normalize(uEye - vWorld)), 0.0);
        lit += metal * rim * rim * mix(uFogColor, vec3(1.0), 0.35) * albedo.rgb;
    }
    vec3 color = mix(lit, albedo.rgb, unlit) + vEmission.rgb;
    float f = clamp((distance(uEye, vWorld) - uFogRange.x) / (uFogRange.y - uFogRange.x), 0.0, 1.0);
    fragColor = vec4(mix(color, uFogColor, f * f), albedo.a);
}
)";

// Positions are already in world space, so no model matrix is applied. aUv must be centred on 0
// with the ribbon's edge at length 1, because kSoftFragment fades by distance from 0.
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

// iCenterSize.w is the full width of the quad: with w = 2 the corner (1, 1) lies one unit right
// and one unit up from the centre, provided the two camera axes have unit length. The corner
// doubles as the texture coordinate that rounds the quad off.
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

// Full alpha up to a distance of 0.5 from the centre, half at 0.75 and none from 1 on. A
// particle's corners lie at about 1.41, so its square shows as a disc.
const char* const kSoftFragment = R"(
in vec2 vUv;
in vec4 vColor;
out vec4 fragColor;
void main() {
    float edge = 1.0 - smoothstep(0.5, 1.0, length(vUv));
    fragColor = vec4(vColor.rgb, vColor.a * edge);
}
)";

// One triangle covering the screen, on the far plane. The eye's ray through each corner is
// interpolated: points of the near and far planes are linear across the screen.
const char* const kSkyVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform mat4 uInverseViewProjection;
out vec3 vDirection;
void main() {
    vec4 farPoint = uInverseViewProjection * vec4(aCorner, 1.0, 1.0);
    vec4 nearPoint = uInverseViewProjection * vec4(aCorner, -1.0, 1.0);
    vDirection = farPoint.xyz / farPoint.w - nearPoint.xyz / nearPoint.w;
    gl_Position = vec4(aCorner, 1.0, 1.0);
}
)";

// The direction is interpolated and not of unit length, so it is normalised before its height is
// read. The zenith colour is reached at a height of 0.3, about 17 degrees up, and the haze is gone
// by 0.06. Directions below the horizon clamp to 0 and show the horizon colour with full haze.
const char* const kSkyFragment = R"(
in vec3 vDirection;
uniform vec3 uHorizon;
uniform vec3 uZenith;
out vec4 fragColor;
void main() {
    float up = clamp(normalize(vDirection).y, 0.0, 1.0);
    float t = smoothstep(0.0, 0.3, up);
    vec3 haze = uHorizon + vec3(0.07, 0.06, 0.03) * (1.0 - smoothstep(0.0, 0.06, up));
    fragColor = vec4(mix(haze, uZenith, t), 1.0);
}
)";

// uProjection has to match the space of the batch being drawn, screen pixels or world units.
// Colours, outline and weight travel per vertex, so differently styled labels can share one draw.
const char* const kQuadVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aOutlineColor;
layout(location = 4) in float aOutline;
layout(location = 5) in float aWeight;
uniform mat4 uProjection;
out vec2 vUv;
out vec4 vColor;
out vec4 vOutlineColor;
out float vOutline;
out float vWeight;
void main() {
    vUv = aUv;
    vColor = aColor;
    vOutlineColor = aOutlineColor;
    vOutline = aOutline;
    vWeight = aWeight;
    gl_Position = uProjection * vec4(aPosition, 1.0);
}
)";

// The shape's edge lies at a distance value of 0.5, with higher values inside; weight lowers that
// threshold and the outline reaches lower still. Weight 0.08 with outline 0.24 fills from 0.42 and
// outlines from 0.18. fwidth keeps the soft edge about a pixel wide at different text sizes, and
// the floor of 1e-4 keeps the smoothstep limits apart where the distance is constant, as in a
// solid block.
const char* const kQuadFragment = R"(
in vec2 vUv;
in vec4 vColor;
in vec4 vOutlineColor;
in float vOutline;
in float vWeight;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    float d = texture(uAtlas, vUv).r;
    float w = max(fwidth(d) * 0.75, 1e-4);
    float edge = 0.5 - vWeight;
    float fill = smoothstep(edge - w, edge + w, d);
    float outer = vOutline > 0.0 ? smoothstep(edge - vOutline - w, edge - vOutline + w, d) : fill;
    vec3 rgb = mix(vOutlineColor.rgb, vColor.rgb, fill);
    float a = mix(vOutlineColor.a * outer, vColor.a, fill);
    if (a <= 0.002) discard;
    fragColor = vec4(rgb, a);
}
)";

}  // namespace sawline::shaders
