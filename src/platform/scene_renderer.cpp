#include "platform/scene_renderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/camera.h"
#include "engine/fog_texture.h"
#include "engine/frame_clock.h"
#include "engine/log.h"
#include "engine/particles.h"
#include "engine/renderer.h"
#include "engine/world.h"
#include "platform/cloud_noise.h"
#include "platform/fog_cells.h"
#include "platform/gl_util.h"
#include "platform/log_look.h"
#include "platform/mesh_library.h"
#include "platform/world_shaders.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace dw {

namespace {

constexpr float kWaterLevel = 0.25f;
constexpr int kShadowSize = 1024;
constexpr int kWaterGrid = 96;
constexpr float kWaveHeight = 0.08f;                   // the waves' reach above and below the water level
constexpr float kLowestReceiver = kWaterLevel - 1.0f;  // nothing lower is drawn to take a shadow

// Sun from the upper left, slightly in front of the view, so shadows fall right and away.
const Vec3 kToLight = glm::normalize(Vec3(-0.55f, 0.9f, -0.35f));
const Vec3 kLightColor(1.0f, 0.95f, 0.85f);
const Vec3 kSkyColor(0.5f, 0.55f, 0.63f);
const Vec3 kGroundColor(0.3f, 0.29f, 0.27f);

// The meshes are flat-shaded, so a face's light is the same at every pixel of it: it is worked
// out once a vertex, split into the part the sun's shadow dims and the part it leaves alone,
// and a pixel only looks up its shadow.
const char* kLitVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
layout(location = 7) in vec4 iColor;
layout(location = 8) in vec4 iParams;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform float uEmissive;
out vec3 vBase;
out vec3 vSun;
out float vAlpha;
out vec3 vShadowPos;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 world = m * vec4(aPos, 1.0);
    // Rotation times inverse scale: right for any rotated, non-uniformly scaled node.
    vec3 s2 = vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz));
    vec3 n = normalize(mat3(m) * (aNormal / max(s2, vec3(1e-8))));
    vec3 albedo = mix(aColor.rgb, aColor.rgb * iColor.rgb, aColor.a);
    // Hemisphere ambient, and the sun: 30 % of it still reaches a face in shadow.
    vec3 sun = albedo * uLightColor * (max(dot(n, uToLight), 0.0) * 0.62);
    vec3 hemi = albedo * mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    float receive = iParams.x;
    vBase = mix(hemi + sun * mix(1.0, 0.3, receive), albedo * 1.25, uEmissive);
    vSun = sun * (0.7 * receive * (1.0 - uEmissive));
    vAlpha = iColor.a;
    vShadowPos = (uShadowMatrix * world).xyz;
    gl_Position = uViewProj * world;
}
)";

// The sun's shadow at a point already in the shadow map's [0, 1] space, the depth bias
// included: one filtered tap, 2 x 2 texels blended by the sampler.
const char* kShadowFunction = R"(
uniform sampler2DShadow uShadow;
float ShadowAt(vec3 p) {
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    return texture(uShadow, p);
}
)";

const char* kLitFragmentMain = R"(
in vec3 vBase;
in vec3 vSun;
in float vAlpha;
in vec3 vShadowPos;
out vec4 fragColor;
void main() {
    fragColor = vec4(vBase + vSun * ShadowAt(vShadowPos), vAlpha);
}
)";

const char* kDepthVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 3) in vec4 iM0;
layout(location = 4) in vec4 iM1;
layout(location = 5) in vec4 iM2;
layout(location = 6) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() {
    gl_Position = uLightViewProj * (mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0));
}
)";

const char* kDepthFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// Low-poly water: a square grid in [-0.5, 0.5]², placed under the view each frame, six
// vertices a cell and no vertex buffer: each vertex finds its cell, its triangle and that
// triangle's other two corners from its index, so the facet's light and glint are worked out
// once a vertex instead of once a pixel; the colour between the vertices is blended, and a
// pixel only looks up its shadow.
const char* kWaterVertex = R"(
uniform int uCells;
uniform vec2 uCenter;
uniform float uSize;
uniform float uTime;
uniform float uLevel;
uniform mat4 uViewProj;
uniform mat4 uShadowMatrix;
uniform vec3 uToLight;
uniform vec3 uViewDir;
uniform vec3 uHorizon;
// The lit program's outputs, alpha included, so that both share the rasteriser's set-up code.
out vec3 vBase;
out vec3 vSun;
out float vAlpha;
out vec3 vShadowPos;
vec3 Surface(vec2 grid) {
    vec2 xz = uCenter + grid * uSize;
    float h = 0.035 * sin(xz.x * 1.3 + uTime * 1.2) + 0.025 * sin(xz.y * 1.7 - uTime * 0.9 + xz.x * 0.4)
            + 0.015 * sin((xz.x + xz.y) * 2.9 + uTime * 2.1);
    return vec3(xz.x, uLevel + h, xz.y);
}
void main() {
    int cell = gl_VertexID / 6, corner = gl_VertexID % 6;
    ivec2 xz = ivec2(cell % uCells, cell / uCells);
    ivec2 a0 = xz, b0 = xz + ivec2(1, 0), c0 = xz + ivec2(0, 1), e0 = xz + ivec2(1, 1);
    // The diagonal alternates, so the facets do not line up in stripes.
    bool even = (xz.x + xz.y) % 2 == 0;
    ivec2 t0 = corner < 3 ? a0 : (even ? a0 : b0);
    ivec2 t1 = corner < 3 ? b0 : e0;
    ivec2 t2 = corner < 3 ? (even ? e0 : c0) : c0;
    // This vertex's own corner first, then the other two in turn.
    int k = corner % 3;
    vec2 aGrid = vec2(k == 0 ? t0 : (k == 1 ? t1 : t2)) / float(uCells) - 0.5;
    vec2 aCornerB = vec2(k == 0 ? t1 : (k == 1 ? t2 : t0)) / float(uCells) - 0.5;
    vec2 aCornerC = vec2(k == 0 ? t2 : (k == 1 ? t0 : t1)) / float(uCells) - 0.5;
    // Towards the grid's border the sea melts into the sky colour, so it has no edge.
    float far = smoothstep(0.3, 0.5, max(abs(aGrid.x), abs(aGrid.y)));
    vec3 a = Surface(aGrid);
    vec3 n = normalize(cross(Surface(aCornerB) - a, Surface(aCornerC) - a));
    if (n.y < 0.0) n = -n;
    vec3 r = reflect(-uToLight, n);
    float facetSun = max(dot(n, uToLight), 0.0);
    float glint = pow(max(dot(r, -uViewDir), 0.0), 60.0);
    float shimmer = 0.5 + 0.5 * sin(a.x * 0.7 + a.z * 0.5 + uTime * 0.6);
    float crest = clamp((a.y - uLevel) * 12.0 + 0.5, 0.0, 1.0);
    vec3 albedo = mix(vec3(0.16, 0.5, 0.7), vec3(0.3, 0.7, 0.82), crest * 0.7 + shimmer * 0.2);
    // Shadow keeps 45 % of the facet's sun and none of its glint.
    vec3 lit = albedo * (0.62 + 0.45 * 0.45 * facetSun);
    vec3 sun = albedo * (0.45 * 0.55 * facetSun) + vec3(0.9, 0.95, 1.0) * (glint * 0.55);
    vBase = mix(lit, uHorizon, far);
    vSun = sun * (1.0 - far);
    // Opaque: 1 from the vertex's height, which is always above -1, because a constant here
    // would be folded into the fragment stage and give the water set-up code of its own.
    vAlpha = step(-1.0, a.y);
    vec4 world = vec4(a, 1.0);
    vShadowPos = (uShadowMatrix * world).xyz;
    gl_Position = uViewProj * world;
}
)";

const char* kWaterFragmentMain = R"(
in vec3 vBase;
in vec3 vSun;
in float vAlpha;
in vec3 vShadowPos;
out vec4 fragColor;
void main() {
    fragColor = vec4(vBase + vSun * ShadowAt(vShadowPos), vAlpha);
}
)";

const char* kParticleVertex = R"(
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPosSize;
layout(location = 2) in vec4 iColor;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec4 vColor;
out vec2 vCorner;
void main() {
    vec3 p = iPosSize.xyz + (uRight * (aCorner.x - 0.5) + uUp * (aCorner.y - 0.5)) * iPosSize.w;
    vColor = iColor;
    vCorner = aCorner - 0.5;
    gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* kParticleFragment = R"(
in vec4 vColor;
in vec2 vCorner;
out vec4 fragColor;
void main() {
    // Soft round puffs.
    float d = dot(vCorner, vCorner) * 4.0;
    if (d > 1.0) discard;
    fragColor = vec4(vColor.rgb, vColor.a * (1.0 - d * d));
}
)";

struct Instance {
    float model[16];
    float color[4];
    float params[4];  // x: receives shadows
};
static_assert(sizeof(Instance) == 24 * sizeof(float));

struct GpuMesh {
    std::string name;
    GLuint vao = 0;
    GLuint vbo = 0;
    GLsizei count = 0;
    float emissive = 0.0f;
    bool log = false;         // a trunk: drawn resting on the ground or afloat (log_look.h)
    bool twoSided = false;    // open shapes whose inside or back shows; the rest hide their back faces
    Vec3 boundsCenter{0.0f};  // a sphere around every vertex, in the mesh's own space
    float boundsRadius = 0.0f;
};

// The instances of one mesh this frame: those the camera sees, and the shadow casters the
// light's view holds. Kept per mesh handle and reused frame to frame.
struct Batch {
    std::vector<Instance> seen;
    std::vector<Instance> casting;
    size_t seenOffset = 0;  // in instances, inside the frame's instance buffer
    size_t castingOffset = 0;
};

// Six planes (xyz normal, w distance) of what a view-projection matrix keeps.
struct Frustum {
    Vec4 planes[6];

    explicit Frustum(const Mat4& m) {
        const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
        const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
        const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
        const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
        const Vec4 raw[6] = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
        for (int i = 0; i < 6; ++i) planes[i] = raw[i] / glm::length(Vec3(raw[i]));
    }

    bool Holds(const Vec3& center, float radius) const {
        for (const Vec4& p : planes)
            if (glm::dot(Vec3(p), center) + p.w < -radius) return false;
        return true;
    }

    // Whether a sphere moved along `sweep` touches the volume on its way.
    bool HoldsSwept(const Vec3& center, float radius, const Vec3& sweep) const {
        for (const Vec4& p : planes) {
            const float from = glm::dot(Vec3(p), center) + p.w, to = from + glm::dot(Vec3(p), sweep);
            if (std::max(from, to) < -radius) return false;
        }
        return true;
    }
};

// Uniform locations, looked up once when the programs are linked.
struct LightingUniforms {
    GLint viewProj = -1, shadowMatrix = -1, toLight = -1, lightColor = -1, skyColor = -1, groundColor = -1,
          shadow = -1;
    void Find(GLuint program) {
        viewProj = glGetUniformLocation(program, "uViewProj");
        shadowMatrix = glGetUniformLocation(program, "uShadowMatrix");
        toLight = glGetUniformLocation(program, "uToLight");
        lightColor = glGetUniformLocation(program, "uLightColor");
        skyColor = glGetUniformLocation(program, "uSkyColor");
        groundColor = glGetUniformLocation(program, "uGroundColor");
        shadow = glGetUniformLocation(program, "uShadow");
    }
};

struct CloudUniforms {
    GLint viewProj = -1, min = -1, max = -1, height = -1, fog = -1, time = -1, noise = -1;
    void Find(GLuint program) {
        viewProj = glGetUniformLocation(program, "uViewProj");
        min = glGetUniformLocation(program, "uMin");
        max = glGetUniformLocation(program, "uMax");
        height = glGetUniformLocation(program, "uHeight");
        fog = glGetUniformLocation(program, "uFog");
        time = glGetUniformLocation(program, "uTime");
        noise = glGetUniformLocation(program, "uNoise");
    }
};

// Where the view meets the sea: the (x, z) box round every point of the view's volume within
// the waves' reach of the water level.
struct WaterFootprint {
    bool any = false;
    Vec2 min{0.0f}, max{0.0f};
};

WaterFootprint WaterCellsInView(const Mat4& viewProj, float level, float waves) {
    const Mat4 inverse = glm::inverse(viewProj);
    Vec3 corners[8];
    for (int i = 0; i < 8; ++i) {
        const Vec4 p = inverse * Vec4(i & 1 ? 1.0f : -1.0f, i & 2 ? 1.0f : -1.0f, i & 4 ? 1.0f : -1.0f, 1.0f);
        corners[i] = Vec3(p) / p.w;
    }
    WaterFootprint f;
    auto add = [&](const Vec3& p) {
        const Vec2 xz(p.x, p.z);
        f.min = f.any ? glm::min(f.min, xz) : xz;
        f.max = f.any ? glm::max(f.max, xz) : xz;
        f.any = true;
    };
    const float lo = level - waves, hi = level + waves;
    // The volume's corners inside the slab, and where its twelve edges cross the slab's faces.
    for (int i = 0; i < 8; ++i) {
        if (corners[i].y >= lo && corners[i].y <= hi) add(corners[i]);
        for (int bit = 1; bit < 8; bit <<= 1) {
            if (i & bit) continue;
            const Vec3 a = corners[i], b = corners[i | bit];
            for (float y : {lo, hi})
                if ((a.y - y) * (b.y - y) < 0.0f) add(glm::mix(a, b, (y - a.y) / (b.y - a.y)));
        }
    }
    return f;
}

// The meshes that are not closed solids: a shell open at the front, single blades and the
// effects' flakes. Every other mesh is drawn front faces only, so a software rasteriser never
// sets up or shades the far half of a tree, a rock or a tile.
bool IsOpenMesh(const std::string& name) {
    return name == "player_hood" || name == "player_leaf" || name == "leaf_burst" || name == "dust" ||
           name == "splash" || name == "ripple" || name == "tile_float";
}

// Back-face culling on or off. The meshes wind counter-clockwise seen from outside, which the
// left-handed views (the camera's and the sun's) turn clockwise.
void CullBackFaces(bool on) {
    if (on) {
        glEnable(GL_CULL_FACE);
        glFrontFace(GL_CW);
        glCullFace(GL_BACK);
    } else {
        glDisable(GL_CULL_FACE);
        glFrontFace(GL_CCW);
    }
}

// What every pass of one frame needs to know about the camera and the sun.
struct FrameView {
    int width = 0, height = 0;
    Mat4 view{1.0f}, viewProj{1.0f}, lightViewProj{1.0f};
    Mat4 shadowMatrix{1.0f};  // world to the shadow map's [0, 1] space, less the depth bias
    Vec3 forward{0.0f, 0.0f, 1.0f};
    Vec3 focus{0.0f};
    float reach = 0.0f;  // half the width of ground the view covers, roughly
    bool orthographic = false;
    Color horizon{0.33f, 0.62f, 0.78f, 1.0f};  // the clear colour, where the sea fades to
};

}  // namespace

struct SceneRenderer::Impl {
    GLuint litProgram = 0, depthProgram = 0, waterProgram = 0, fogProgram = 0, solidFogProgram = 0,
           lowFogProgram = 0, upscaleFogProgram = 0, particleProgram = 0, silhouetteProgram = 0;
    LightingUniforms litLighting, waterLighting;
    GLint litEmissive = -1, depthLightViewProj = -1;
    GLint waterCells = -1, waterCenter = -1, waterSize = -1, waterTime = -1, waterLevel = -1,
          waterViewDir = -1, waterHorizon = -1;
    CloudUniforms fogUniforms, solidFogUniforms, lowFogUniforms, upscaleFogUniforms;
    GLint upscaleCloud = -1, upscaleInvSize = -1;
    GLint silhouetteViewProj = -1, silhouetteToCamera = -1, silhouettePull = -1, silhouetteColor = -1;
    GLint particleViewProj = -1, particleRight = -1, particleUp = -1;

    GLuint shadowFbo = 0, shadowTex = 0;
    GLuint instanceVbo = 0;
    size_t instanceCapacity = 0;
    GLuint waterVao = 0;  // no attributes: the water's vertices come from their index
    GLuint quadVbo = 0;
    GLuint particleVao = 0, particleVbo = 0;
    size_t particleCapacity = 0;
    GLuint fogTex = 0;
    GLuint cloudNoiseTex = 0;
    int fogW = 0, fogH = 0;
    uint64_t fogVersion = 0;
    FogCells fogCells;  // rebuilt with the texture
    GLuint fogCellsVao = 0, fogCellsVbo = 0;
    size_t fogCellsCapacity = 0;  // in floats
    // The cloud's edge at a quarter of the resolution; given up on if the driver refuses the
    // target.
    GLuint cloudFbo = 0, cloudTex = 0;
    int cloudW = 0, cloudH = 0;
    bool cloudShown = false;          // this frame, with its cells up to date
    const FrameView* view = nullptr;  // the frame being collected
    bool cloudTargetFailed = false;
    bool fogProgramFailed = false;

    // Meshes by handle (MeshRenderer::meshHandle), and the name index used to resolve one.
    std::vector<std::unique_ptr<GpuMesh>> meshes;
    std::unordered_map<std::string, int> meshIndex;
    std::unordered_set<std::string> warned;
    // Per mesh handle; opaque and translucent apart.
    std::vector<Batch> opaque, translucent;
    std::vector<Instance> frameInstances;
    std::vector<float> particleData;
    std::vector<const ParticleSystem*> particleSystems;
    double time = 0.0;  // the frame's clock, for the motion that is only drawn
    int rippleHandle = -1;
    // The player's shadow-casting parts in view, per mesh handle, drawn again as a silhouette
    // where something hides them; their runs inside the frame's instance buffer.
    std::vector<std::vector<Instance>> silhouette;
    struct Run {
        int handle;
        size_t offset;
        size_t count;
    };
    std::vector<Run> silhouetteRuns;

    bool CompilePrograms(std::string* error);
    bool CreateShadowMap(std::string* error);
    void CreateQuads();

    int MeshHandle(const std::string& name);
    GpuMesh* Resolve(const MeshRenderer& r);
    void Collect(Node* node, const Mat4& parent, const Frustum& seen, const Frustum& lit, bool inPlayer);
    void AddInstance(int handle, const Mat4& world, const Color& color, bool castShadows, bool receiveShadows,
                     const Frustum& seen, const Frustum& lit, bool inPlayer);
    void CollectInstances(const FrameView& v, RenderStats& stats);
    void UploadInstances();
    void BindInstances(const GpuMesh& mesh, size_t offset);
    void SetLighting(GLuint program, const LightingUniforms& u, const FrameView& v);
    void DrawSeen(std::vector<Batch>& batches, bool cull, RenderStats& stats);

    void ShadowPass(const FrameView& v, RenderStats& stats);
    void OpaquePass(const FrameView& v, RenderStats& stats);
    void WaterPass(const FrameView& v, RenderStats& stats);
    void TranslucentPass(const FrameView& v, RenderStats& stats);
    void ParticlePass(const FrameView& v, RenderStats& stats);
    bool UpdateFog();
    void UseCloud(GLuint program, const CloudUniforms& u, const FrameView& v);
    void DrawCloudCells(int first, int count, RenderStats& stats);
    bool CloudTarget(int width, int height);
    bool FullResolutionCloud();
    bool HiddenByCloud(const FrameView& v, Vec2 lo, Vec2 hi, float yLow, float yHigh) const;
    void SolidCloudPass(const FrameView& v, RenderStats& stats);
    void CloudPass(const FrameView& v, RenderStats& stats);
    void SilhouettePass(const FrameView& v, RenderStats& stats);
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
SceneRenderer::~SceneRenderer() = default;

int SceneRenderer::Impl::MeshHandle(const std::string& name) {
    if (auto it = meshIndex.find(name); it != meshIndex.end()) return it->second;
    MeshData data = BuildMesh(name);
    if (!data.known && warned.insert(name).second)
        Log::Warning("No mesh named '" + name + "'; drawing it as a grey cube");
    auto mesh = std::make_unique<GpuMesh>();
    mesh->name = name;
    mesh->emissive = data.emissive;
    mesh->log = name == "trunk";
    mesh->twoSided = IsOpenMesh(name);
    mesh->count = static_cast<GLsizei>(data.vertices.size());
    if (!data.vertices.empty()) {
        Vec3 lo = data.vertices[0].position, hi = lo;
        for (const MeshVertex& v : data.vertices) {
            lo = glm::min(lo, v.position);
            hi = glm::max(hi, v.position);
        }
        mesh->boundsCenter = (lo + hi) * 0.5f;
        for (const MeshVertex& v : data.vertices)
            mesh->boundsRadius = std::max(mesh->boundsRadius, glm::length(v.position - mesh->boundsCenter));
    }
    glGenVertexArrays(1, &mesh->vao);
    glBindVertexArray(mesh->vao);
    mesh->vbo =
        CreateBuffer(GL_ARRAY_BUFFER, data.vertices.data(), data.vertices.size() * sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<void*>(offsetof(MeshVertex, color)));
    for (GLuint a = 3; a <= 8; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    const int handle = static_cast<int>(meshes.size());
    meshes.push_back(std::move(mesh));
    meshIndex.emplace(name, handle);
    opaque.resize(meshes.size());
    translucent.resize(meshes.size());
    silhouette.resize(meshes.size());
    return handle;
}

GpuMesh* SceneRenderer::Impl::Resolve(const MeshRenderer& r) {
    // The handle stays right while the name does; a renamed mesh is looked up again.
    const int h = r.meshHandle;
    if (h < 0 || h >= static_cast<int>(meshes.size()) || meshes[h]->name != r.mesh)
        r.meshHandle = MeshHandle(r.mesh);
    return meshes[r.meshHandle].get();
}

void SceneRenderer::Impl::AddInstance(int handle, const Mat4& world, const Color& color, bool castShadows,
                                      bool receiveShadows, const Frustum& seen, const Frustum& lit,
                                      bool inPlayer) {
    const GpuMesh& mesh = *meshes[handle];
    const Vec3 center = Vec3(world * Vec4(mesh.boundsCenter, 1.0f));
    const float scale =
        std::max({glm::length(Vec3(world[0])), glm::length(Vec3(world[1])), glm::length(Vec3(world[2]))});
    const float radius = mesh.boundsRadius * scale;
    // Whether the opaque cloud hides all of the sphere moved along `sweep`.
    auto hidden = [&](const Vec3& sweep) {
        const Vec3 lo = glm::min(center, center + sweep) - radius,
                   hi = glm::max(center, center + sweep) + radius;
        return HiddenByCloud(*view, Vec2(lo.x, lo.z), Vec2(hi.x, hi.z), lo.y, hi.y);
    };
    const bool inView = seen.Holds(center, radius) && !hidden(Vec3(0.0f));
    const bool opaqueMesh = color.w >= 0.995f;
    // A caster counts when the sun's map holds it and its shadow, cast down to below the
    // lowest ground, can fall inside the view and not all of it under the opaque cloud.
    const Vec3 shadowReach = -kToLight * ((center.y + radius - kLowestReceiver) / kToLight.y);
    const bool casts = opaqueMesh && castShadows && lit.Holds(center, radius) &&
                       seen.HoldsSwept(center, radius, shadowReach) && !hidden(shadowReach);
    if (!inView && !casts) return;
    Instance inst;
    std::memcpy(inst.model, &world[0][0], sizeof inst.model);
    inst.color[0] = color.x;
    inst.color[1] = color.y;
    inst.color[2] = color.z;
    inst.color[3] = color.w;
    inst.params[0] = receiveShadows ? 1.0f : 0.0f;
    inst.params[1] = inst.params[2] = inst.params[3] = 0.0f;
    Batch& batch = (opaqueMesh ? opaque : translucent)[handle];
    if (inView) batch.seen.push_back(inst);
    if (casts) batch.casting.push_back(inst);
    if (inPlayer && castShadows && inView) silhouette[handle].push_back(inst);
}

void SceneRenderer::Impl::Collect(Node* node, const Mat4& parent, const Frustum& seen, const Frustum& lit,
                                  bool inPlayer) {
    if (!node->activeSelf() || node->isDestroyed()) return;
    const Mat4 world = parent * glm::translate(Mat4(1.0f), node->localPosition()) *
                       glm::mat4_cast(node->localRotation()) * glm::scale(Mat4(1.0f), node->localScale());
    for (const auto& c : node->components()) {
        if (!c->enabled() || c->destroyed()) continue;
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) {
            if (r->mesh.empty()) continue;
            const Color color = r->material ? r->material->color : Color(1.0f);
            if (color.w < 0.004f) continue;
            const GpuMesh* mesh = Resolve(*r);
            if (!mesh->log) {
                AddInstance(r->meshHandle, world, color, r->castShadows, r->receiveShadows, seen, lit,
                            inPlayer);
                continue;
            }
            AddInstance(r->meshHandle, log_look::DrawnPose(world, time), color, r->castShadows,
                        r->receiveShadows, seen, lit, inPlayer);
            Mat4 rings[log_look::kMaxRipples];
            float alpha[log_look::kMaxRipples];
            const int n = log_look::Ripples(world, time, rings, alpha);
            for (int i = 0; i < n; ++i)
                if (alpha[i] > 0.004f)
                    AddInstance(rippleHandle, rings[i], Color(1, 1, 1, alpha[i]), false, false, seen, lit,
                                false);
        } else if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) {
            if (p->particleCount() > 0) particleSystems.push_back(p);
        }
    }
    for (const auto& child : node->children()) Collect(child.get(), world, seen, lit, inPlayer);
}

void SceneRenderer::Impl::CollectInstances(const FrameView& v, RenderStats& stats) {
    for (auto* batches : {&opaque, &translucent})
        for (Batch& batch : *batches) {
            batch.seen.clear();
            batch.casting.clear();
        }
    for (auto& list : silhouette) list.clear();
    particleSystems.clear();
    time = Time::time();
    const Frustum seen(v.viewProj), lit(v.lightViewProj);
    view = &v;
    World::Get().ForEachRoot(
        [&](Node* root) { Collect(root, Mat4(1.0f), seen, lit, root->name() == "Player"); });
    frameInstances.clear();
    for (auto* batches : {&opaque, &translucent})
        for (Batch& batch : *batches) {
            batch.seenOffset = frameInstances.size();
            frameInstances.insert(frameInstances.end(), batch.seen.begin(), batch.seen.end());
            batch.castingOffset = frameInstances.size();
            frameInstances.insert(frameInstances.end(), batch.casting.begin(), batch.casting.end());
            stats.instances += static_cast<int>(batch.seen.size());
        }
    silhouetteRuns.clear();
    for (size_t h = 0; h < silhouette.size(); ++h) {
        if (silhouette[h].empty()) continue;
        silhouetteRuns.push_back({static_cast<int>(h), frameInstances.size(), silhouette[h].size()});
        frameInstances.insert(frameInstances.end(), silhouette[h].begin(), silhouette[h].end());
    }
}

void SceneRenderer::Impl::UploadInstances() {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    if (frameInstances.size() > instanceCapacity) {
        instanceCapacity = frameInstances.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, instanceCapacity * sizeof(Instance), nullptr, GL_DYNAMIC_DRAW);
    }
    if (!frameInstances.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, frameInstances.size() * sizeof(Instance), frameInstances.data());
}

void SceneRenderer::Impl::BindInstances(const GpuMesh& mesh, size_t offset) {
    glBindVertexArray(mesh.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const size_t base = offset * sizeof(Instance);
    for (GLuint a = 0; a < 6; ++a)
        glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + a * 4 * sizeof(float)));
}

void SceneRenderer::Impl::SetLighting(GLuint program, const LightingUniforms& u, const FrameView& v) {
    glUseProgram(program);
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &v.viewProj[0][0]);
    glUniformMatrix4fv(u.shadowMatrix, 1, GL_FALSE, &v.shadowMatrix[0][0]);
    glUniform3fv(u.toLight, 1, &kToLight[0]);
    glUniform3fv(u.lightColor, 1, &kLightColor[0]);
    glUniform3fv(u.skyColor, 1, &kSkyColor[0]);
    glUniform3fv(u.groundColor, 1, &kGroundColor[0]);
    glUniform1i(u.shadow, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
}

void SceneRenderer::Impl::DrawSeen(std::vector<Batch>& batches, bool cull, RenderStats& stats) {
    for (size_t h = 0; h < batches.size(); ++h) {
        const Batch& batch = batches[h];
        if (batch.seen.empty()) continue;
        const GpuMesh& mesh = *meshes[h];
        if (cull) CullBackFaces(!mesh.twoSided);
        glUniform1f(litEmissive, mesh.emissive);
        BindInstances(mesh, batch.seenOffset);
        glDrawArraysInstanced(GL_TRIANGLES, 0, mesh.count, static_cast<GLsizei>(batch.seen.size()));
        ++stats.drawCalls;
    }
}

bool SceneRenderer::Impl::CompilePrograms(std::string* error) {
    const std::string litFragment = std::string(kShadowFunction) + kLitFragmentMain;
    const std::string waterFragment = std::string(kShadowFunction) + kWaterFragmentMain;
    const std::string solidFogFragment =
        std::string("#define CLOUD_SOLID\n") + world_shaders::kCloudFogFragment;
    const std::string lowFogFragment =
        std::string("#define CLOUD_PREMULTIPLIED\n") + world_shaders::kCloudFogFragment;
    struct {
        GLuint* out;
        const char* vs;
        const char* fs;
        const char* what;
    } programs[] = {{&litProgram, kLitVertex, litFragment.c_str(), "lit"},
                    {&depthProgram, kDepthVertex, kDepthFragment, "shadow"},
                    {&waterProgram, kWaterVertex, waterFragment.c_str(), "water"},
                    {&solidFogProgram, world_shaders::kCloudFogVertex, solidFogFragment.c_str(), "solid fog"},
                    {&lowFogProgram, world_shaders::kCloudFogVertex, lowFogFragment.c_str(), "fog edge"},
                    {&upscaleFogProgram, world_shaders::kCloudFogVertex, world_shaders::kCloudUpscaleFragment,
                     "fog upscale"},
                    {&silhouetteProgram, world_shaders::kSilhouetteVertex, world_shaders::kSilhouetteFragment,
                     "silhouette"},
                    {&particleProgram, kParticleVertex, kParticleFragment, "particle"}};
    for (auto& p : programs) {
        std::string log;
        *p.out = CompileProgram(p.vs, p.fs, &log);
        if (!*p.out) {
            if (error) *error = std::string(p.what) + " program: " + log;
            return false;
        }
    }
    litLighting.Find(litProgram);
    waterLighting.Find(waterProgram);
    litEmissive = glGetUniformLocation(litProgram, "uEmissive");
    depthLightViewProj = glGetUniformLocation(depthProgram, "uLightViewProj");
    waterCells = glGetUniformLocation(waterProgram, "uCells");
    waterCenter = glGetUniformLocation(waterProgram, "uCenter");
    waterSize = glGetUniformLocation(waterProgram, "uSize");
    waterTime = glGetUniformLocation(waterProgram, "uTime");
    waterLevel = glGetUniformLocation(waterProgram, "uLevel");
    waterViewDir = glGetUniformLocation(waterProgram, "uViewDir");
    waterHorizon = glGetUniformLocation(waterProgram, "uHorizon");
    solidFogUniforms.Find(solidFogProgram);
    lowFogUniforms.Find(lowFogProgram);
    upscaleFogUniforms.Find(upscaleFogProgram);
    upscaleCloud = glGetUniformLocation(upscaleFogProgram, "uCloud");
    upscaleInvSize = glGetUniformLocation(upscaleFogProgram, "uInvSize");
    silhouetteViewProj = glGetUniformLocation(silhouetteProgram, "uViewProj");
    silhouetteToCamera = glGetUniformLocation(silhouetteProgram, "uToCamera");
    silhouettePull = glGetUniformLocation(silhouetteProgram, "uPull");
    silhouetteColor = glGetUniformLocation(silhouetteProgram, "uColor");
    particleViewProj = glGetUniformLocation(particleProgram, "uViewProj");
    particleRight = glGetUniformLocation(particleProgram, "uRight");
    particleUp = glGetUniformLocation(particleProgram, "uUp");
    return true;
}

bool SceneRenderer::Impl::CreateShadowMap(std::string* error) {
    // A depth texture compared in the shader, filtered for soft edges.
    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        if (error) *error = "the shadow framebuffer is incomplete";
        return false;
    }
    return true;
}

void SceneRenderer::Impl::CreateQuads() {
    // A particle is a unit quad, one instance a particle.
    const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    glGenVertexArrays(1, &particleVao);
    glBindVertexArray(particleVao);
    quadVbo = CreateBuffer(GL_ARRAY_BUFFER, corners, sizeof corners);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &particleVbo);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);
    // The fog's cells, filled when the fog changes.
    glGenVertexArrays(1, &fogCellsVao);
    glBindVertexArray(fogCellsVao);
    glGenBuffers(1, &fogCellsVbo);
    glBindBuffer(GL_ARRAY_BUFFER, fogCellsVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glBindVertexArray(0);
}

bool SceneRenderer::Init(std::string* error) {
    Impl& d = *impl_;
    if (!d.CompilePrograms(error) || !d.CreateShadowMap(error)) return false;
    glGenBuffers(1, &d.instanceVbo);
    glGenVertexArrays(1, &d.waterVao);
    d.CreateQuads();
    for (const std::string& name : KnownMeshNames()) d.MeshHandle(name);
    d.rippleHandle = d.MeshHandle("ripple");
    constexpr int kNoiseSize = 128;
    d.cloudNoiseTex = CreateTextureRgba(kNoiseSize, kNoiseSize, CloudNoisePixels(kNoiseSize).data());
    glBindTexture(GL_TEXTURE_2D, d.cloudNoiseTex);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    return !CheckGlError("SceneRenderer::Init");
}

namespace {

// The camera's matrices, the ground it covers and the sun's view of that ground.
FrameView MakeFrameView(const Camera& camera, int width, int height) {
    FrameView v;
    v.width = width;
    v.height = height;
    const float aspect = static_cast<float>(width) / height;
    v.view = camera.ViewMatrix();
    v.viewProj = camera.ProjectionMatrix(aspect) * v.view;
    const Vec3 eye = camera.node()->position();
    v.forward = glm::normalize(camera.node()->rotation() * Vec3(0, 0, 1));
    v.focus = eye + v.forward * 12.0f;
    if (v.forward.y < -0.05f) v.focus = eye + v.forward * ((0.5f - eye.y) / v.forward.y);
    v.orthographic = camera.orthographic;
    if (camera.orthographic) {
        const float pitchSin = std::max(0.3f, -v.forward.y);
        const float halfHeight = camera.OrthographicHalfHeight(aspect);
        v.reach = std::sqrt(std::pow(halfHeight * aspect, 2.0f) + std::pow(halfHeight / pitchSin, 2.0f));
    } else {
        v.reach =
            std::min(60.0f, glm::length(v.focus - eye) * std::tan(glm::radians(camera.fieldOfView)) * aspect);
    }
    const float shadowRadius = std::min(v.reach + 2.0f, 48.0f);
    const Mat4 lightView = glm::lookAtLH(kToLight * 50.0f, Vec3(0.0f), Vec3(0, 1, 0));
    Vec3 lc = Vec3(lightView * Vec4(v.focus, 1.0f));
    // Snap the shadow window to whole texels so shadow edges do not crawl when the view pans.
    const float texelWorld = 2.0f * shadowRadius / kShadowSize;
    lc.x = std::floor(lc.x / texelWorld) * texelWorld;
    lc.y = std::floor(lc.y / texelWorld) * texelWorld;
    const Mat4 lightProj = glm::orthoLH_NO(lc.x - shadowRadius, lc.x + shadowRadius, lc.y - shadowRadius,
                                           lc.y + shadowRadius, lc.z - 40.0f, lc.z + 40.0f);
    v.lightViewProj = lightProj * lightView;
    constexpr float kDepthBias = 0.0015f;
    v.shadowMatrix = glm::translate(Mat4(1.0f), Vec3(0.5f, 0.5f, 0.5f - kDepthBias)) *
                     glm::scale(Mat4(1.0f), Vec3(0.5f)) * v.lightViewProj;
    return v;
}

}  // namespace

void SceneRenderer::Impl::ShadowPass(const FrameView& v, RenderStats& stats) {
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(depthProgram);
    glUniformMatrix4fv(depthLightViewProj, 1, GL_FALSE, &v.lightViewProj[0][0]);
    for (size_t h = 0; h < opaque.size(); ++h) {
        const Batch& batch = opaque[h];
        if (batch.casting.empty()) continue;
        CullBackFaces(!meshes[h]->twoSided);
        BindInstances(*meshes[h], batch.castingOffset);
        glDrawArraysInstanced(GL_TRIANGLES, 0, meshes[h]->count, static_cast<GLsizei>(batch.casting.size()));
        ++stats.drawCalls;
    }
    CullBackFaces(false);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, v.width, v.height);
}

void SceneRenderer::Impl::OpaquePass(const FrameView& v, RenderStats& stats) {
    SetLighting(litProgram, litLighting, v);
    DrawSeen(opaque, true, stats);
    CullBackFaces(false);
}

void SceneRenderer::Impl::WaterPass(const FrameView& v, RenderStats& stats) {
    // Under everything that stands above it: only the uncovered pixels are shaded.
    SetLighting(waterProgram, waterLighting, v);
    const float size = std::ceil(v.reach * 2.6f + 8.0f);
    const float step = size / kWaterGrid;
    const Vec2 center(std::round(v.focus.x / step) * step, std::round(v.focus.z / step) * step);
    glUniform1i(waterCells, kWaterGrid);
    glUniform2f(waterCenter, center.x, center.y);
    glUniform1f(waterSize, size);
    glUniform1f(waterTime, static_cast<float>(Time::time()));
    glUniform1f(waterLevel, kWaterLevel);
    glUniform3fv(waterViewDir, 1, &v.forward[0]);
    glUniform3f(waterHorizon, v.horizon.x, v.horizon.y, v.horizon.z);
    glBindVertexArray(waterVao);
    // Only the cells the view can see: row by row, the run under the view's footprint on the
    // sea, so the triangles off screen are never set up.
    const WaterFootprint cells = WaterCellsInView(v.viewProj, kWaterLevel, kWaveHeight);
    if (!cells.any) return;
    auto cell = [&](float world, float c) {
        return static_cast<int>(std::floor((world - c) / step + kWaterGrid * 0.5f));
    };
    const int x0 = std::max(0, cell(cells.min.x, center.x) - 1);
    const int x1 = std::min(kWaterGrid - 1, cell(cells.max.x, center.x) + 1);
    const int z0 = std::max(0, cell(cells.min.y, center.y) - 1);
    const int z1 = std::min(kWaterGrid - 1, cell(cells.max.y, center.y) + 1);
    if (x0 > x1) return;
    constexpr int kCellVertices = 6;
    // And of those, the runs the opaque cloud leaves in sight.
    auto hidden = [&](int x, int z) {
        const Vec2 lo = center + (Vec2(x, z) / static_cast<float>(kWaterGrid) - 0.5f) * size;
        return HiddenByCloud(v, lo, lo + step, kWaterLevel - kWaveHeight, kWaterLevel + kWaveHeight);
    };
    for (int z = z0; z <= z1; ++z)
        for (int x = x0; x <= x1;) {
            if (hidden(x, z)) {
                ++x;
                continue;
            }
            int end = x + 1;
            while (end <= x1 && !hidden(end, z)) ++end;
            glDrawArrays(GL_TRIANGLES, (z * kWaterGrid + x) * kCellVertices, (end - x) * kCellVertices);
            ++stats.drawCalls;
            x = end;
        }
}

void SceneRenderer::Impl::TranslucentPass(const FrameView& v, RenderStats& stats) {
    // Ripples and fading things over the water, without writing depth.
    SetLighting(litProgram, litLighting, v);
    DrawSeen(translucent, false, stats);
}

void SceneRenderer::Impl::ParticlePass(const FrameView& v, RenderStats& stats) {
    particleData.clear();
    for (const ParticleSystem* ps : particleSystems)
        for (const Particle& p : ps->particles()) {
            const Color c = ParticleSystem::ColorAt(p);
            particleData.insert(particleData.end(), {p.position.x, p.position.y, p.position.z,
                                                     ParticleSystem::SizeAt(p), c.x, c.y, c.z, c.w});
        }
    if (particleData.empty()) return;
    const size_t count = particleData.size() / 8;
    stats.particles = static_cast<int>(count);
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    if (count > particleCapacity) {
        particleCapacity = count * 2;
        glBufferData(GL_ARRAY_BUFFER, particleCapacity * 8 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, particleData.size() * sizeof(float), particleData.data());
    glUseProgram(particleProgram);
    const Vec3 right(v.view[0][0], v.view[1][0], v.view[2][0]);
    const Vec3 up(v.view[0][1], v.view[1][1], v.view[2][1]);
    glUniformMatrix4fv(particleViewProj, 1, GL_FALSE, &v.viewProj[0][0]);
    glUniform3fv(particleRight, 1, &right[0]);
    glUniform3fv(particleUp, 1, &up[0]);
    glBindVertexArray(particleVao);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(count));
    ++stats.drawCalls;
}

bool SceneRenderer::Impl::UpdateFog() {
    // Uploaded, and cut into cells, only when the game changed it.
    FogTexture* fog = FogTexture::Get();
    if (!fog->visible()) return false;
    if (fog->version() == fogVersion && fogTex) return true;
    if (!fogTex || fogW != fog->width() || fogH != fog->height()) {
        if (fogTex) glDeleteTextures(1, &fogTex);
        fogTex = CreateTextureRgba(fog->width(), fog->height(), fog->pixels().data());
        fogW = fog->width();
        fogH = fog->height();
    } else {
        UploadTextureRgba(fogTex, fogW, fogH, fog->pixels().data());
    }
    fogVersion = fog->version();
    BuildFogCells(fog->pixels(), fogW, fogH, world_shaders::kCloudBorderFade, &fogCells);
    glBindBuffer(GL_ARRAY_BUFFER, fogCellsVbo);
    if (fogCells.corners.size() > fogCellsCapacity) {
        fogCellsCapacity = fogCells.corners.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, fogCellsCapacity * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
    }
    if (!fogCells.corners.empty())
        glBufferSubData(GL_ARRAY_BUFFER, 0, fogCells.corners.size() * sizeof(float), fogCells.corners.data());
    return true;
}

void SceneRenderer::Impl::UseCloud(GLuint program, const CloudUniforms& u, const FrameView& v) {
    const FogTexture* fog = FogTexture::Get();
    glUseProgram(program);
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, &v.viewProj[0][0]);
    glUniform2f(u.min, fog->worldMin().x, fog->worldMin().y);
    glUniform2f(u.max, fog->worldMax().x, fog->worldMax().y);
    glUniform1f(u.height, fog->planeHeight());
    glUniform1f(u.time, static_cast<float>(time));
    glUniform1i(u.noise, 1);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, cloudNoiseTex);
    glUniform1i(u.fog, 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, fogTex);
    glBindVertexArray(fogCellsVao);
}

void SceneRenderer::Impl::DrawCloudCells(int first, int count, RenderStats& stats) {
    if (count <= 0) return;
    glDrawArrays(GL_TRIANGLES, first, count);
    ++stats.drawCalls;
}

bool SceneRenderer::Impl::CloudTarget(int width, int height) {
    if (cloudTargetFailed) return false;
    const int w = (width + 3) / 4, h = (height + 3) / 4;
    if (cloudFbo && w == cloudW && h == cloudH) return true;
    if (!cloudFbo) glGenFramebuffers(1, &cloudFbo);
    if (cloudTex) glDeleteTextures(1, &cloudTex);
    cloudTex = CreateTextureRgba(w, h, nullptr);
    cloudW = w;
    cloudH = h;
    glBindFramebuffer(GL_FRAMEBUFFER, cloudFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, cloudTex, 0);
    cloudTargetFailed = glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (cloudTargetFailed) Log::Warning("The cloud's edge is drawn at full resolution: no target for it");
    return !cloudTargetFailed;
}

// The cloud's edge at full resolution, for a driver without the lower-resolution target: built
// the first time it is needed, so the usual start-up compiles one program less.
bool SceneRenderer::Impl::FullResolutionCloud() {
    if (fogProgram || fogProgramFailed) return fogProgram != 0;
    std::string error;
    fogProgram = CompileProgram(world_shaders::kCloudFogVertex, world_shaders::kCloudFogFragment, &error);
    if (!fogProgram) {
        fogProgramFailed = true;  // logged once; the edge is left out from then on
        Log::Error("fog program: " + error);
        return false;
    }
    fogUniforms.Find(fogProgram);
    return true;
}

// Whether the opaque cloud covers, on screen, everything inside the world box [lo, hi] (x, z)
// between heights yLow and yHigh: what it hides would be set up and then fail the depth test,
// so it is left out. Only for an orthographic view, which sees the whole world along one
// direction: a point at height y meets the cloud's plane shifted by the same amount.
bool SceneRenderer::Impl::HiddenByCloud(const FrameView& v, Vec2 lo, Vec2 hi, float yLow, float yHigh) const {
    if (!cloudShown || !v.orthographic || v.forward.y > -0.05f || fogCells.width <= 0) return false;
    const FogTexture* fog = FogTexture::Get();
    const Vec2 size = fog->worldMax() - fog->worldMin();
    if (size.x <= 0.0f || size.y <= 0.0f) return false;
    const Vec2 along(v.forward.x / v.forward.y, v.forward.z / v.forward.y);
    const Vec2 a = along * (fog->planeHeight() - yLow), b = along * (fog->planeHeight() - yHigh);
    const Vec2 texels(static_cast<float>(fogCells.width), static_cast<float>(fogCells.height));
    const Vec2 t0 = (lo + glm::min(a, b) - fog->worldMin()) / size * texels;
    const Vec2 t1 = (hi + glm::max(a, b) - fog->worldMin()) / size * texels;
    if (!(t0.x >= 0.0f && t0.y >= 0.0f && t1.x < texels.x && t1.y < texels.y)) return false;
    return fogCells.AllOpaque(static_cast<int>(t0.x), static_cast<int>(t0.y), static_cast<int>(t1.x),
                              static_cast<int>(t1.y));
}

// The cloud lies over everything, at depth 0. Where it is solid it is drawn first, so the
// world beneath fails the depth test instead of being shaded and covered; its edge, over
// other texels, is blended over the world at the end.
void SceneRenderer::Impl::SolidCloudPass(const FrameView& v, RenderStats& stats) {
    if (!cloudShown) return;
    glDepthRangef(0.0f, 0.0f);
    UseCloud(solidFogProgram, solidFogUniforms, v);
    DrawCloudCells(0, fogCells.solidVertices, stats);
    glDepthRangef(0.0f, 1.0f);
}

void SceneRenderer::Impl::CloudPass(const FrameView& v, RenderStats& stats) {
    if (!FogTexture::Get()->visible() || !fogTex) return;
    glDepthRangef(0.0f, 0.0f);
    const int edgeFirst = fogCells.solidVertices;
    if (fogCells.edgeVertices > 0 && CloudTarget(v.width, v.height)) {
        // The edge's soft cloud and mist at a quarter of the resolution each way (soft as it
        // is, a sixteenth of the pixels shaded looks the same), with the rim round it so the
        // filter finds cloud beyond the edge's own pixels, then laid over the picture.
        glBindFramebuffer(GL_FRAMEBUFFER, cloudFbo);
        glViewport(0, 0, cloudW, cloudH);
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glDisable(GL_BLEND);
        glDisable(GL_DEPTH_TEST);
        UseCloud(lowFogProgram, lowFogUniforms, v);
        DrawCloudCells(edgeFirst - fogCells.rimVertices, fogCells.rimVertices + fogCells.edgeVertices, stats);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, v.width, v.height);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
        UseCloud(upscaleFogProgram, upscaleFogUniforms, v);
        glUniform1i(upscaleCloud, 2);
        glUniform2f(upscaleInvSize, 1.0f / v.width, 1.0f / v.height);
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, cloudTex);
        glActiveTexture(GL_TEXTURE0);
        DrawCloudCells(edgeFirst, fogCells.edgeVertices, stats);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    } else if (FullResolutionCloud()) {
        UseCloud(fogProgram, fogUniforms, v);
        DrawCloudCells(edgeFirst, fogCells.edgeVertices, stats);
    }
    glDepthRangef(0.0f, 1.0f);
}

void SceneRenderer::Impl::SilhouettePass(const FrameView& v, RenderStats& stats) {
    if (silhouetteRuns.empty()) return;
    // Only where the player lies behind what is already drawn; blended, depth left alone.
    // Front faces only, or the far side of the body would show through.
    glDepthFunc(GL_GREATER);
    CullBackFaces(true);
    glUseProgram(silhouetteProgram);
    glUniformMatrix4fv(silhouetteViewProj, 1, GL_FALSE, &v.viewProj[0][0]);
    const Vec3 toCamera = -v.forward;
    glUniform3fv(silhouetteToCamera, 1, &toCamera[0]);
    glUniform1f(silhouettePull, 0.5f);
    glUniform4f(silhouetteColor, 1.0f, 0.93f, 0.62f, 0.6f);
    for (const Run& run : silhouetteRuns) {
        BindInstances(*meshes[run.handle], run.offset);
        glDrawArraysInstanced(GL_TRIANGLES, 0, meshes[run.handle]->count, static_cast<GLsizei>(run.count));
        ++stats.drawCalls;
    }
    CullBackFaces(false);
    glDepthFunc(GL_LEQUAL);
}

void SceneRenderer::Draw(int width, int height) {
    Impl& d = *impl_;
    stats_ = RenderStats{};
    Camera* camera = Camera::main();
    const Color bg = camera ? camera->backgroundColor : Color(0.33f, 0.62f, 0.78f, 1.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(bg.x, bg.y, bg.z, 1.0f);
    glClearDepthf(1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera || width <= 0 || height <= 0) return;

    FrameView v = MakeFrameView(*camera, width, height);
    v.horizon = bg;
    d.cloudShown = d.UpdateFog();
    d.CollectInstances(v, stats_);
    d.UploadInstances();

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    d.ShadowPass(v, stats_);
    d.SolidCloudPass(v, stats_);
    d.OpaquePass(v, stats_);
    d.WaterPass(v, stats_);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    d.TranslucentPass(v, stats_);
    d.SilhouettePass(v, stats_);
    d.ParticlePass(v, stats_);
    d.CloudPass(v, stats_);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

void SceneRenderer::Shutdown() {
    Impl& d = *impl_;
    for (auto& mesh : d.meshes) {
        glDeleteVertexArrays(1, &mesh->vao);
        glDeleteBuffers(1, &mesh->vbo);
    }
    for (GLuint p : {d.litProgram, d.depthProgram, d.waterProgram, d.fogProgram, d.solidFogProgram,
                     d.lowFogProgram, d.upscaleFogProgram, d.particleProgram, d.silhouetteProgram})
        if (p) glDeleteProgram(p);
    GLuint buffers[] = {d.instanceVbo, d.quadVbo, d.particleVbo, d.fogCellsVbo};
    glDeleteBuffers(4, buffers);
    GLuint arrays[] = {d.waterVao, d.particleVao, d.fogCellsVao};
    glDeleteVertexArrays(3, arrays);
    for (GLuint fbo : {d.shadowFbo, d.cloudFbo})
        if (fbo) glDeleteFramebuffers(1, &fbo);
    GLuint textures[] = {d.shadowTex, d.fogTex, d.cloudNoiseTex, d.cloudTex};
    glDeleteTextures(4, textures);
    *impl_ = Impl{};
}

std::string SaveFramebufferPng(const std::string& path, int width, int height) {
    if (width <= 0 || height <= 0) return "the window has no pixels";
    std::vector<unsigned char> pixels(static_cast<size_t>(width) * height * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // GL's rows start at the bottom; PNG's at the top.
    const size_t row = static_cast<size_t>(width) * 4;
    std::vector<unsigned char> flipped(pixels.size());
    for (int y = 0; y < height; ++y)
        std::memcpy(&flipped[static_cast<size_t>(y) * row],
                    &pixels[static_cast<size_t>(height - 1 - y) * row], row);
    for (size_t i = 3; i < flipped.size(); i += 4) flipped[i] = 255;
    if (!stbi_write_png(path.c_str(), width, height, 4, flipped.data(), static_cast<int>(row)))
        return "cannot write '" + path + "'";
    return "";
}

}  // namespace dw
