// Shader bodies of the world's finishing touches, kept apart from the renderer's core passes:
// the fog drawn as drifting cloud over the sea, and the player's silhouette seen through
// whatever stands between it and the camera.
#pragma once

namespace dw::world_shaders {

// The fog plane: the fog texture's alpha says where the fog lies; drifting noise gives it
// billowing, ragged edges and soft shading, and it thins out towards the plane's border so
// the sea runs on beyond it. Drawn over the rectangles of fog_cells.h: compiled with
// CLOUD_SOLID, the solid cloud, which needs no fog lookup, opaque before the world; without,
// the cloud's edge, blended after it.
inline constexpr const char* kCloudFogVertex = R"(
layout(location = 0) in vec2 aCorner;
uniform vec2 uMin;
uniform vec2 uMax;
uniform float uHeight;
uniform mat4 uViewProj;
out vec2 vUv;
void main() {
    vUv = aCorner;
    vec2 xz = mix(uMin, uMax, aCorner);
    gl_Position = uViewProj * vec4(xz.x, uHeight, xz.y, 1.0);
}
)";

inline constexpr const char* kCloudFogFragment = R"(
in vec2 vUv;
uniform vec2 uMin;
uniform vec2 uMax;
uniform sampler2D uFog;
uniform sampler2D uNoise;
uniform float uTime;
out vec4 fragColor;
void main() {
    // The world point from the plane's own coordinates: one varying, so that the solid cloud
    // and its edge share the rasteriser's set-up code.
    vec2 world = mix(uMin, uMax, vUv);
    // The noise tiles every 8 world units / 0.21 (about 38), far wider than a view's detail.
    vec2 p = world * 0.21 + vec2(uTime * 0.025, uTime * 0.015);
    float n = texture(uNoise, p * 0.125).r;
    float n2 = texture(uNoise, p * 0.39 + vec2(0.37, 0.61) - uTime * 0.006).r;
    // Heaped cloud, lit from above: bright crowns, blue-grey hollows.
    float light = smoothstep(0.25, 0.85, n * 0.75 + n2 * 0.25);
    vec3 col = mix(vec3(0.74, 0.81, 0.89), vec3(1.0, 1.0, 0.99), light);
#ifdef CLOUD_SOLID
    // Full fog all round and far from the plane's border: the alpha below is whole but where
    // the noise is lowest (a quarter of a percent of the pixels), and even there above 0.8,
    // so the cloud is drawn opaque throughout.
    fragColor = vec4(col, 1.0);
#else
    // The fog's texels are large: warping the lookup by the noise turns their straight
    // borders into rolling cloud banks.
    vec2 warp = vec2(n, n2) - 0.5;
    vec2 uv = vUv + warp * 1.0 / vec2(textureSize(uFog, 0));
    float fog = texture(uFog, uv).a;
    if (fog < 0.01) discard;
    vec2 e = min(vUv, 1.0 - vUv);
    // Cloud where the texture says fog, its edge rolling with the noise, and a thin mist
    // before it over the sea; both kept inside the texels' own blend, so a cleared island and
    // the water round it stay clear.
    float density = fog + (n - 0.5) * 0.5;
    float a = max(smoothstep(0.62, 0.8, density), 0.35 * smoothstep(0.25, 0.6, density));
    // Towards the border of the fog plane the cloud breaks up into the open sea.
    a *= smoothstep(0.0, 0.07, min(e.x, e.y) + (n - 0.5) * 0.05);
    // Opaque where it is thick: an unvisited island must not show through.
#ifdef CLOUD_PREMULTIPLIED
    fragColor = vec4(col * a, a);
#else
    fragColor = vec4(col, a);
#endif
#endif
}
)";

// The cloud's edge, shaded at a lower resolution (with CLOUD_PREMULTIPLIED, so filtering it
// up does not darken its border), laid over the picture.
inline constexpr const char* kCloudUpscaleFragment = R"(
uniform sampler2D uCloud;
uniform vec2 uInvSize;
out vec4 fragColor;
void main() { fragColor = texture(uCloud, gl_FragCoord.xy * uInvSize); }
)";

// Where the cloud's edge may begin, as a share of the plane from each border: the border
// fade's width plus the noise's reach in it.
inline constexpr float kCloudBorderFade = 0.07f + 0.025f;

// The player drawn again where something nearer hides it. Its vertices are pulled a little
// towards the camera, so the player's own parts never show through each other; only a tree,
// a rock or a log in front lets the silhouette through.
inline constexpr const char* kSilhouetteVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform mat4 uViewProj;
uniform vec3 uToCamera;
uniform float uPull;
void main() {
    vec4 world = mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0);
    gl_Position = uViewProj * vec4(world.xyz + uToCamera * uPull, 1.0);
}
)";

inline constexpr const char* kSilhouetteFragment = R"(
uniform vec4 uColor;
out vec4 fragColor;
void main() { fragColor = uColor; }
)";

}  // namespace dw::world_shaders
