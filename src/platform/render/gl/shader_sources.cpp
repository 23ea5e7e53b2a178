/*
 * Supplies the GLSL text of the renderer's programs and joins it, at the bottom, into one
 * ProgramSource per program: lit meshes, shadow depth, the sky and its baked lookup, the scaled-up
 * world picture, and quads for the interface and the particles. The pieces carry no version line,
 * because ShaderProgram::build() puts that and the defines in front. A stage is its pieces in
 * order, so a shared piece has to precede the one that calls its functions. SHADOWS and QUAD_MODE
 * are compared in #if, where GLSL rejects an undefined name, so callers must give them a value;
 * the other switches are only tested for being defined.
 */
#include "platform/render/gl/shader_sources.h"

namespace stuntline::gl::shaders {

namespace {


// The sun, the sky's and the ground's ambient, the highlight and the fog: one set of uniforms and
// functions that both stages of the mesh program read (the vertex stage lights the corners, the
// fragment stage every pixel under PIXEL_LIGHTING).
const char* const kLighting = R"(
uniform vec4 uColor;
uniform float uEmission;
uniform float uShininess;
uniform vec3 uSunDirection;
uniform vec3 uSunColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uFogColor;
uniform vec2 uFogRange;
uniform vec3 uCameraPosition;
float sunDiffuse(vec3 n) { return max(dot(n, uSunDirection), 0.0); }
vec3 ambientFor(vec3 n) { return mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5); }
float highlightFor(vec3 n, vec3 fromEye) {
    vec3 halfway = normalize(uSunDirection - normalize(fromEye));
    return pow(max(dot(n, halfway), 0.0), mix(8.0, 96.0, uShininess)) * uShininess * 0.6;
}
float fogFor(vec3 fromEye) { return smoothstep(uFogRange.x, uFogRange.y, length(fromEye)); }
float emissionAmount() { return clamp(uEmission, 0.0, 1.0); }
)";

// PIXEL_LIGHTING lights every pixel. Without it the sun, the ambient, the highlight and the fog
// are worked out at the corners (for flat faces under a directional sun the light is the same;
// the fog changes slowly over a face) and only the texture and the shadow are looked up per pixel.
// The corner's colour and the material's colour tint the texture. A material with flow (water)
// swells the surface and scrolls its texture with time.
const char* const kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform float uTime;
uniform float uFlow;
out vec3 vLight; // the light's projection is orthographic: no w to divide by
out vec2 vUv;
out vec4 vTint;
#ifdef PIXEL_LIGHTING
out vec3 vFromEye;
out vec3 vNormal;
#else
out vec3 vAmbient;   // what lights the pixel without the sun, faded by the fog
out vec3 vSun;       // what the sun adds where it is not shadowed
out float vHighlight;
out float vFog;
#endif
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    vec2 uv = aUv;
    if (uFlow > 0.0) {
        float w = world.x * 0.45 + world.z * 0.3 + uTime * 1.7;
        float w2 = world.z * 0.61 - world.x * 0.2 + uTime * 1.1;
        world.y += (sin(w) + 0.6 * sin(w2)) * 0.07 * uFlow;
        n = normalize(n + vec3(-cos(w) * 0.12, 0.0, -cos(w2) * 0.08) * uFlow);
        uv += uTime * uFlow * vec2(0.015, 0.03);
    }
    vUv = uv;
    vTint = uColor * aColor;
    vec3 fromEye = world.xyz - uCameraPosition;
    // A small push along the normal keeps lit faces from shadowing themselves.
    vLight = (uLightViewProj * vec4(world.xyz + n * 0.04, 1.0)).xyz * 0.5 + 0.5;
    gl_Position = uViewProj * world;
#ifdef PIXEL_LIGHTING
    vFromEye = fromEye;
    vNormal = n;
#else
    float emission = emissionAmount();
    float diffuse = sunDiffuse(n);
    float fog = fogFor(fromEye);
    float keep = (1.0 - emission) * (1.0 - fog);
    vAmbient = mix(ambientFor(n), vec3(1.0), emission) * (1.0 - fog);
    vSun = diffuse * uSunColor * keep;
    vHighlight = diffuse > 0.0 ? highlightFor(n, fromEye) * keep : 0.0;
    vFog = fog;
#endif
}
)";

// SHADOWS: 0 none, 1 one lookup (filtered 2x2 by the map's own filter), 2 four of them; 0 too for
// a mesh nothing shadows (the ground). TEXTURED: the material's texture is read (else its colour
// alone). EDGE_FRINGE: the corners' alpha runs from 1 on an edge to 0 across a strip outside it;
// what is left of it over its change in a pixel is the distance from the edge in pixels, and the
// strip covers the first pixel, fading, and nothing past it. All compiled in: the software
// rasteriser would run a branch's every side.
const char* const kMeshFragment = R"(
in vec3 vLight;
in vec2 vUv;
in vec4 vTint;
uniform sampler2DShadow uShadowMap;
uniform sampler2D uAlbedo;
#ifdef PIXEL_LIGHTING
in vec3 vFromEye;
in vec3 vNormal;
#else
in vec3 vAmbient;
in vec3 vSun;
in float vHighlight;
in float vFog;
#endif
out vec4 outColor;

float sunVisible() {
#if SHADOWS == 0
    return 1.0;
#else
    vec3 p = vLight;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    float ref = p.z - 0.00015; // about 7 cm over the light's 500 m of depth
#if SHADOWS == 1
    float lit = texture(uShadowMap, vec3(p.xy, ref));
#else
    // Four filtered lookups a texel apart, written out: a tent over 3 x 3 texels.
    float d = 0.75 / float(textureSize(uShadowMap, 0).x);
    float lit = (texture(uShadowMap, vec3(p.x - d, p.y - d, ref)) + texture(uShadowMap, vec3(p.x + d, p.y - d, ref)) +
                 texture(uShadowMap, vec3(p.x - d, p.y + d, ref)) + texture(uShadowMap, vec3(p.x + d, p.y + d, ref))) * 0.25;
#endif
    // Shadows fade out over the outer part of the box the map covers: its edge draws no line
    // across the road.
    vec2 fromMiddle = abs(p.xy - 0.5) * 2.0;
    return mix(lit, 1.0, smoothstep(0.8, 1.0, max(fromMiddle.x, fromMiddle.y)));
#endif
}

void main() {
#ifdef TEXTURED
    vec4 base = vTint * texture(uAlbedo, vUv);
#else
    vec4 base = vTint;
#endif
#ifdef EDGE_FRINGE
    float fromEdge = (1.0 - vTint.a) / max(fwidth(vTint.a), 1e-4);
    base.a = clamp(1.0 - fromEdge, 0.0, 1.0);
    if (base.a < 0.01) discard;
#endif
#ifdef PIXEL_LIGHTING
    vec3 n = normalize(vNormal);
    float diffuse = sunDiffuse(n);
    float visible = diffuse > 0.0 ? sunVisible() : 0.0;
    vec3 lit = base.rgb * (ambientFor(n) + uSunColor * diffuse * visible);
    lit += uSunColor * highlightFor(n, vFromEye) * visible;
    vec3 color = mix(lit, base.rgb, emissionAmount());
    outColor = vec4(mix(color, uFogColor, fogFor(vFromEye)), base.a);
#else
    float visible = sunVisible();
    vec3 color = base.rgb * (vAmbient + vSun * visible) + uSunColor * (vHighlight * visible) + uFogColor * vFog;
    outColor = vec4(color, base.a);
#endif
}
)";

// Uses the same uModel and uLightViewProj as the mesh vertex stage, so the depth written here can
// be compared with the vLight worked out there. In these shaders the offsets against
// self-shadowing sit on the reading side, 0.04 along the normal in kMeshVertex and 0.00015 of
// depth in sunVisible(); adding another here would count twice and pull shadows away from what
// casts them. Only attribute 0 is read, at the location the mesh program gives the position, so a
// mesh's vertex layout serves both.
const char* const kDepthVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * uModel * vec4(aPosition, 1.0); }
)";

// Empty because GL writes the depth by itself from the interpolated position, and there is no
// colour output for a target to receive. The stage is still needed: OpenGL ES 3 does not link a
// program without a fragment shader. No texture is read and nothing is discarded, so a see-through
// part of a texture casts the same shadow as a solid one.
const char* const kDepthFragment = R"(
void main() {}
)";

// Needs no vertex buffer, only a draw of three vertices: ids 0, 1 and 2 give (-1, -1), (3, -1) and
// (-1, 3), and the parts beyond 1 are clipped away. With z and w both 1 the depth lands exactly on
// 1.0, so against a depth buffer cleared to 1.0 the test must accept equal values. vRay is left
// unnormalised on purpose, since scaling it to length 1 at the corners would bend the directions
// between them. The middle of the screen gets uForward itself, and a square 90 degree view takes a
// uTanHalfFov of (1, 1).
const char* const kSkyVertex = R"(
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uForward;
uniform vec2 uTanHalfFov;
out vec3 vRay;
void main() {
    // One triangle that covers the screen, on the far plane; the ray is linear across it.
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vRay = uForward + p.x * uTanHalfFov.x * uRight + p.y * uTanHalfFov.y * uUp;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(
in vec3 vRay;
uniform vec3 uSunDirection;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform sampler2D uClouds;
out vec4 outColor;
// Far ranges on the horizon, clouds from a cover texture over a plane above, and the
// sun (the shadows' light) as a disc with a glow.
void main() {
    vec3 dir = normalize(vRay);
    float h = dir.y;
    vec3 color;
    if (h >= 0.0) {
        float up = sqrt(h) * (0.75 + 0.25 * h); // close to h to the power 0.6, and cheaper
        color = mix(uHorizon, uZenith, up);
        // The sun's disc and glow: powers 600 and 12, by squaring.
        float s = max(dot(dir, uSunDirection), 0.0);
        float s2 = s * s, s4 = s2 * s2, s8 = s4 * s4, s16 = s8 * s8, s32 = s16 * s16, s64 = s32 * s32;
        float s128 = s64 * s64, s256 = s128 * s128, s512 = s256 * s256;
        color += vec3(1.0, 0.9, 0.7) * (s512 * s64 * s16 * s8 * 1.5 + s8 * s4 * 0.12);
        if (h > 0.02) {
            // The cloud layer: a plane above, its cover read from the texture.
            float n = texture(uClouds, dir.xz / (h + 0.08) * 0.09).r * 1.9 - 0.45;
            float cloud = smoothstep(0.44, 0.66, n) * smoothstep(0.02, 0.18, h);
            vec3 cloudColor = mix(vec3(0.8, 0.84, 0.9), vec3(1.0), smoothstep(0.5, 0.8, n));
            color = mix(color, cloudColor, cloud * 0.9);
        }
        if (h < 0.1) {
            float az = atan(dir.x, dir.z);
            float ridge = 0.045 + 0.025 * sin(az * 3.0 + 1.3) + 0.018 * sin(az * 7.0 + 0.4) + 0.008 * sin(az * 19.0 + 2.1);
            float near = 0.02 + 0.014 * sin(az * 5.0 + 2.7) + 0.008 * sin(az * 13.0 + 0.9);
            // Edges a few texels of the sky map soft, so its rows do not show as steps.
            vec3 far = mix(vec3(0.52, 0.60, 0.70), uHorizon, 0.35 + 0.65 * smoothstep(0.0, ridge, h) * 0.5);
            color = mix(color, far, 1.0 - smoothstep(ridge - 0.004, ridge + 0.004, h));
            vec3 close = mix(vec3(0.42, 0.52, 0.52), uHorizon, 0.3 + 0.3 * h / max(near, 1e-3));
            color = mix(color, close, 1.0 - smoothstep(near - 0.004, near + 0.004, h));
        }
    } else {
        color = mix(uHorizon, uGround, min(-h * 6.0, 1.0));
    }
    outColor = vec4(color, 1.0);
}
)";

// The sky of a frame: one lookup in the baked sky along the ray.
const char* const kSkyViewFragment = R"(
in vec3 vRay;
uniform samplerCube uSky;
out vec4 outColor;
void main() { outColor = vec4(texture(uSky, vRay).rgb, 1.0); }
)";

// A picture drawn over the whole target as a strip of two triangles, read with the texture's
// filter: the world drawn at the render scale brought up to the window. Kept to a bare lookup over
// a rectangle, which Mesa's software rasteriser copies on its fast path.
const char* const kPresentVertex = R"(
out vec2 vUv;
void main() {
    vec2 p = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
    vUv = p;
    gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The picture has to be single-sampled, as a sampler2D cannot read a multisampled one;
// ColorTarget::texture() gives 0 for those, so they are resolved into another target first. No
// scale is passed in: vUv runs from 0 to 1 over whatever size the picture has. At a render scale
// of 0.6, a window 1280 pixels wide is filled from a picture 768 wide. The picture's alpha is
// copied too, and would show if blending were left on.
const char* const kPresentFragment = R"(
in vec2 vUv;
uniform sampler2D uPicture;
out vec4 outColor;
void main() { outColor = texture(uPicture, vUv); }
)";

// The interface's quads and the world's particles share everything but the projection.
const char* const kQuadVertexInputs = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aLocal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aShape;
out vec2 vLocal;
out vec4 vColor;
out vec4 vShape;
void passQuad() {
    vLocal = aLocal;
    vColor = aColor;
    vShape = aShape;
}
)";

// Turns window pixels, counted from the bottom left with y up, into clip space: in a 1280 x 720
// viewport the pixel (320, 180) becomes (0.25, 0.25) and then (-0.5, -0.5). uViewport is a
// divisor, so neither side may be 0. The vertex's z is dropped and every quad gets the same depth,
// which leaves the order of drawing to decide what lies on top. passQuad() comes from
// kQuadVertexInputs, which must be the piece before this one.
const char* const kQuadScreenVertex = R"(
uniform vec2 uViewport;
void main() {
    passQuad();
    gl_Position = vec4(aPosition.xy / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

// There is no model matrix: corners arrive already placed and turned in the world, so one batch
// can hold quads at many places and angles, and any turning towards the camera has to be done when
// they are added. It hands on the same outputs as the screen version, which is what lets both use
// kQuadFragment. Perspective makes a quad smaller with distance, but cover() measures its softness
// in pixels with fwidth, so shape edges stay about one pixel soft near and far. Neither lighting
// nor fog is applied to the colour.
const char* const kQuadWorldVertex = R"(
uniform mat4 uViewProj;
void main() {
    passQuad();
    gl_Position = uViewProj * vec4(aPosition, 1.0);
}
)";

// QUAD_MODE picks the shape (the numbers of QuadMode).
const char* const kQuadFragment = R"(
in vec2 vLocal;
in vec4 vColor;
in vec4 vShape;
uniform sampler2D uFont; // the font atlas, or the run's picture in mode 6
out vec4 outColor;

float roundRect(vec2 p, vec2 halfSize, float radius) {
    vec2 q = abs(p) - halfSize + vec2(radius);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

float star(vec2 p, float r) {
    const vec2 k1 = vec2(0.809016994375, -0.587785252292);
    const vec2 k2 = vec2(-k1.x, k1.y);
    p.x = abs(p.x);
    p -= 2.0 * max(dot(k1, p), 0.0) * k1;
    p -= 2.0 * max(dot(k2, p), 0.0) * k2;
    p.x = abs(p.x);
    p.y -= r;
    vec2 ba = 0.45 * vec2(-k1.y, k1.x) - vec2(0.0, 1.0);
    float h = clamp(dot(p, ba) / dot(ba, ba), 0.0, r);
    return length(p - ba * h) * sign(p.y * ba.x - p.x * ba.y);
}

// Antialiased inside of a distance field, one pixel soft whatever the units.
float cover(float d) {
    float w = max(fwidth(d), 1e-5);
    return clamp(0.5 - d / w, 0.0, 1.0);
}

#if QUAD_MODE == 7
float circle(vec2 p, vec2 c, float r) { return length(p - c) - r; }
float box(vec2 p, vec2 c, vec2 h, float r) { return roundRect(p - c, h, r); }
float segment(vec2 p, vec2 a, vec2 b, float r) {
    vec2 pa = p - a, ba = b - a;
    float h = clamp(dot(pa, ba) / dot(ba, ba), 0.0, 1.0);
    return length(pa - ba * h) - r;
}
float triangle(vec2 p, vec2 p0, vec2 p1, vec2 p2) {
    vec2 e0 = p1 - p0, e1 = p2 - p1, e2 = p0 - p2;
    vec2 v0 = p - p0, v1 = p - p1, v2 = p - p2;
    vec2 q0 = v0 - e0 * clamp(dot(v0, e0) / dot(e0, e0), 0.0, 1.0);
    vec2 q1 = v1 - e1 * clamp(dot(v1, e1) / dot(e1, e1), 0.0, 1.0);
    vec2 q2 = v2 - e2 * clamp(dot(v2, e2) / dot(e2, e2), 0.0, 1.0);
    float s = sign(e0.x * e2.y - e0.y * e2.x);
    vec2 d = min(min(vec2(dot(q0, q0), s * (v0.x * e0.y - v0.y * e0.x)), vec2(dot(q1, q1), s * (v1.x * e1.y - v1.y * e1.x))),
                 vec2(dot(q2, q2), s * (v2.x * e2.y - v2.y * e2.x)));
    return -sqrt(d.x) * sign(d.y);
}
float ring(vec2 p, vec2 c, float r, float w) { return abs(length(p - c) - r) - w; }
float speaker(vec2 p) {
    return min(box(p, vec2(-0.62, 0.0), vec2(0.16, 0.24), 0.05), triangle(p, vec2(-0.6, 0.0), vec2(-0.05, 0.62), vec2(-0.05, -0.62)));
}
// A wave of the speaker: a ring's piece within the speaker's cone.
float wave(vec2 p, float r) {
    vec2 q = p - vec2(-0.2, 0.0);
    return max(ring(p, vec2(-0.2, 0.0), r, 0.07), abs(q.y) - q.x * 1.1);
}
// The silhouette's distance in x, its darker detail's in y (large: none).
vec2 icon(int id, vec2 p) {
    const float none = 1e3;
    if (id == 0) { // coin: rim ring and a star mark
        float body = length(p) - 0.95;
        float detail = min(ring(p, vec2(0.0), 0.74, 0.06), star(p * 1.0 + vec2(0.0, 0.04), 0.42));
        return vec2(body, detail);
    }
    if (id == 1) return vec2(min(box(p, vec2(-0.34, 0.0), vec2(0.17, 0.72), 0.07), box(p, vec2(0.34, 0.0), vec2(0.17, 0.72), 0.07)), none);
    if (id == 2 || id == 3 || id == 15 || id == 16) { // chevrons
        vec2 q = id == 3 ? vec2(-p.x, p.y) : id == 15 ? vec2(-p.y, p.x) : id == 16 ? vec2(p.y, p.x) : p;
        q.x += 0.12;
        return vec2(min(segment(q, vec2(0.32, 0.66), vec2(-0.3, 0.0), 0.16), segment(q, vec2(-0.3, 0.0), vec2(0.32, -0.66), 0.16)), none);
    }
    if (id == 4) { // a lightning bolt
        float a = triangle(p, vec2(0.12, 0.98), vec2(-0.58, -0.08), vec2(0.2, -0.08));
        float b = triangle(p, vec2(-0.12, -0.98), vec2(0.58, 0.08), vec2(-0.2, 0.08));
        float mid = triangle(p, vec2(-0.58, -0.08), vec2(0.58, 0.08), vec2(0.2, -0.08));
        return vec2(min(min(a, b), min(mid, triangle(p, vec2(-0.58, -0.08), vec2(-0.2, 0.08), vec2(0.58, 0.08)))), none);
    }
    if (id == 5) { // steering wheel: rim, hub and three spokes
        float d = min(ring(p, vec2(0.0), 0.78, 0.13), circle(p, vec2(0.0), 0.22));
        d = min(d, segment(p, vec2(-0.75, 0.08), vec2(0.75, 0.08), 0.1));
        d = min(d, segment(p, vec2(0.0), vec2(0.0, -0.75), 0.1));
        return vec2(d, circle(p, vec2(0.0), 0.1));
    }
    if (id == 6) { // tilt: a phone leaning, with a swing arc over it
        float c = cos(0.45), s = sin(0.45);
        vec2 q = mat2(c, -s, s, c) * (p - vec2(0.0, -0.1));
        float phone = abs(roundRect(q, vec2(0.3, 0.6), 0.1)) - 0.07;
        float arc = max(ring(p, vec2(0.0, -0.1), 0.9, 0.06), 0.35 - p.y);
        return vec2(min(phone, arc), box(q, vec2(0.0, -0.45), vec2(0.08, 0.03), 0.02));
    }
    if (id == 7) return vec2(min(speaker(p), min(wave(p, 0.42), wave(p, 0.72))), none);
    if (id == 8) {
        float x = min(segment(p, vec2(0.25, 0.28), vec2(0.8, -0.28), 0.09), segment(p, vec2(0.25, -0.28), vec2(0.8, 0.28), 0.09));
        return vec2(min(speaker(p), x), none);
    }
    if (id == 9) { // padlock
        float body = box(p, vec2(0.0, -0.32), vec2(0.62, 0.48), 0.12);
        float shackle = max(ring(p, vec2(0.0, 0.2), 0.38, 0.1), -p.y + 0.1);
        shackle = min(shackle, min(box(p, vec2(-0.38, 0.12), vec2(0.1, 0.12), 0.0), box(p, vec2(0.38, 0.12), vec2(0.1, 0.12), 0.0)));
        float hole = min(circle(p, vec2(0.0, -0.22), 0.13), box(p, vec2(0.0, -0.42), vec2(0.05, 0.16), 0.03));
        return vec2(min(body, shackle), hole);
    }
    if (id == 10) return vec2(star(p + vec2(0.0, 0.06), 0.98), none);
    if (id == 11) { // house
        float roof = triangle(p, vec2(-0.92, 0.02), vec2(0.92, 0.02), vec2(0.0, 0.9));
        float walls = box(p, vec2(0.0, -0.4), vec2(0.6, 0.46), 0.04);
        float door = box(p, vec2(0.0, -0.56), vec2(0.15, 0.3), 0.04);
        return vec2(max(min(roof, walls), -door), none);
    }
    if (id == 12) { // restart: a ring open at the top right, with its arrowhead
        float r = max(ring(p, vec2(0.0), 0.62, 0.14), -max(-p.x, -p.y + 0.05));
        float head = triangle(p, vec2(-0.05, 0.98), vec2(-0.05, 0.26), vec2(0.45, 0.62));
        return vec2(min(r, head), none);
    }
    if (id == 13) return vec2(min(triangle(p, vec2(-0.62, 0.7), vec2(-0.62, -0.7), vec2(0.45, 0.0)), box(p, vec2(0.62, 0.0), vec2(0.13, 0.7), 0.05)), none);
    if (id == 14) return vec2(triangle(p, vec2(-0.5, 0.78), vec2(-0.5, -0.78), vec2(0.8, 0.0)), none);
    return vec2(none);
}
#endif

void main() {
    float a;
    vec3 rgb = vColor.rgb;
#if QUAD_MODE == 6
    vec4 texel = texture(uFont, vLocal);
    rgb *= texel.rgb;
    a = texel.a;
#elif QUAD_MODE == 1
    float d = texture(uFont, vLocal).r;
    float w = max(fwidth(d), 1e-3) * 0.75;
    a = smoothstep(0.5 - w, 0.5 + w, d);
#elif QUAD_MODE == 2
    float r = clamp(1.0 - length(vLocal / max(vShape.xy, vec2(1e-5))), 0.0, 1.0);
    a = r * r;
#elif QUAD_MODE == 3
    a = cover(star(vLocal, vShape.x * 0.95));
#elif QUAD_MODE == 4
    float d = roundRect(vLocal, vShape.xy, vShape.z);
    a = cover(abs(d + vShape.w * 0.5) - vShape.w * 0.5);
#elif QUAD_MODE == 7
    vec2 d = icon(int(vShape.w + 0.5), vLocal);
    a = cover(d.x);
    rgb *= mix(1.0, 0.62, cover(d.y));
#elif QUAD_MODE == 8
    float lip = abs(vShape.w);
    float face = roundRect(vLocal, vShape.xy, vShape.z);
    float under = roundRect(vLocal + vec2(0.0, lip), vShape.xy, vShape.z);
    a = cover(min(face, under));
    float onFace = cover(face);
    // The sheen over the top 45%, clear of the face's middle.
    float sheen = (vShape.w < 0.0 ? 0.05 : 0.12) * step(vShape.y * 0.1, vLocal.y) * onFace;
    rgb = mix(rgb * 0.55, rgb, onFace);
    rgb = mix(rgb, vec3(1.0), sheen);
#elif QUAD_MODE == 9
    a = 1.0;
#elif QUAD_MODE == 5
    float d = abs(length(vLocal) - vShape.x) - vShape.w * 0.5;
    a = cover(max(d, -vLocal.y));
#else
    a = cover(roundRect(vLocal, vShape.xy, vShape.z));
#endif
    float alpha = vColor.a * a;
    if (alpha <= 0.002) discard;
    outColor = vec4(rgb, alpha);
}
)";

} // namespace

// kLighting goes into both stages, and its uniforms, declared alike in each, are one set in the
// linked program and are set once. The PIXEL_LIGHTING branches are two forms of one formula: the
// corner form multiplies the light by (1 - emission) and (1 - fog) beforehand and adds the fog
// colour last, so a change to one belongs in the other. With EDGE_FRINGE, if alpha falls by 0.25 a
// pixel, an alpha of 0.875 is (1 - 0.875) / 0.25 = 0.5 pixels out and covers 0.5, while 0.75 is a
// whole pixel out and is discarded.
const ProgramSource kMesh{"mesh", {kLighting, kMeshVertex}, {kLighting, kMeshFragment}};
// Takes no defines, so one variant serves every caster. The uLightViewProj set here must be the
// one the mesh program gets when it reads the map, or the shadows shift away from their casters.
// ProgramCache finds a program by the address of its ProgramSource together with its defines, so
// pass these constants by reference: a copy would be built again as a program of its own.
const ProgramSource kDepth{"depth", {kDepthVertex}, {kDepthFragment}};
// Works the whole sky out per pixel, with an arc tangent and several sines near the horizon, which
// is why its result is kept in a cube map for kSkyView to read. Only the direction of the ray
// counts, not where the camera stands, so a baked sky stays right as the camera moves. It has to
// be drawn again when the sun's direction, one of the three sky colours or the cloud texture
// changes.
const ProgramSource kSky{"sky", {kSkyVertex}, {kSkyFragment}};
// Shares kSkyVertex with the bake, but here the axes and uTanHalfFov are the camera's: a 60 degree
// view height at 16:9 gives about (1.026, 0.577). The cube must have been filled by kSky
// beforehand. A cube lookup uses only the direction of vRay, so the ray needs no normalising. The
// sun and the sky colours are not uniforms of this program; location() gives -1 for them.
const ProgramSource kSkyView{"sky view", {kSkyVertex}, {kSkyViewFragment}};
// Drawn as a triangle strip of four vertices without any attributes: ids 0 to 3 give the corners
// (0, 0), (1, 0), (0, 1) and (1, 1). Core profile GL still wants a vertex array object bound for
// such a draw. The strip lies at z = 0, in the middle of the depth range, so a depth test left on
// could reject it.
const ProgramSource kPresent{"present", {kPresentVertex}, {kPresentFragment}};
// Each QuadMode is a variant of its own, picked by the line from quadModeDefines(); mode 0 takes
// the final #else, as would a number no branch names. For a rectangle of half size (50, 20) and
// radius 8, the point (50, 0) gives q = (8, -12) and a distance of 8 + 0 - 8 = 0, so it lies on
// the edge and is half covered. Colour is not multiplied by alpha in the shader, so blending has
// to use the source alpha as its factor.
const ProgramSource kInterfaceQuad{"interface", {kQuadVertexInputs, kQuadScreenVertex}, {kQuadFragment}};
// Takes the same QUAD_MODE values as the interface, but ProgramCache builds and keeps its variants
// separately, since the source is part of the key. A soft dot squares its falloff: halfway to the
// edge r is 0.5 and the cover 0.25, and a particle faded to an alpha of 0.5 comes out at 0.125.
// Pixels at or below 0.002 are discarded, so a quad's empty corners touch neither colour nor
// depth.
const ProgramSource kParticleQuad{"particle", {kQuadVertexInputs, kQuadWorldVertex}, {kQuadFragment}};

} // namespace stuntline::gl::shaders
