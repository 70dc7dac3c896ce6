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

// Sun from the upper left, slightly in front of the view, so shadows fall right and away.
const Vec3 kToLight = glm::normalize(Vec3(-0.55f, 0.9f, -0.35f));
const Vec3 kLightColor(1.0f, 0.95f, 0.85f);
const Vec3 kSkyColor(0.5f, 0.55f, 0.63f);
const Vec3 kGroundColor(0.3f, 0.29f, 0.27f);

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
uniform mat4 uLightViewProj;
out vec3 vNormal;
out vec3 vAlbedo;
out float vAlpha;
out vec4 vLightPos;
out float vReceive;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 world = m * vec4(aPos, 1.0);
    // Rotation times inverse scale: right for any rotated, non-uniformly scaled node.
    vec3 s2 = vec3(dot(iM0.xyz, iM0.xyz), dot(iM1.xyz, iM1.xyz), dot(iM2.xyz, iM2.xyz));
    vNormal = mat3(m) * (aNormal / max(s2, vec3(1e-8)));
    vAlbedo = mix(aColor.rgb, aColor.rgb * iColor.rgb, aColor.a);
    vAlpha = iColor.a;
    vLightPos = uLightViewProj * world;
    vReceive = iParams.x;
    gl_Position = uViewProj * world;
}
)";

// Shared lighting: hemisphere ambient, sun with a filtered shadow.
const char* kLightingFunctions = R"(
uniform sampler2DShadow uShadow;
uniform vec3 uToLight;
uniform vec3 uLightColor;
uniform vec3 uSkyColor;
uniform vec3 uGroundColor;
uniform float uShadowTexel;
float ShadowAt(vec4 lightPos) {
    vec3 p = lightPos.xyz / lightPos.w * 0.5 + 0.5;
    if (p.x < 0.0 || p.x > 1.0 || p.y < 0.0 || p.y > 1.0 || p.z > 1.0) return 1.0;
    // Four filtered taps half a texel apart: soft edges at a quarter of a 3 x 3 filter's cost.
    float s = 0.0;
    float z = p.z - 0.0015;
    s += texture(uShadow, vec3(p.xy + vec2(-0.5, -0.5) * uShadowTexel, z));
    s += texture(uShadow, vec3(p.xy + vec2(0.5, -0.5) * uShadowTexel, z));
    s += texture(uShadow, vec3(p.xy + vec2(-0.5, 0.5) * uShadowTexel, z));
    s += texture(uShadow, vec3(p.xy + vec2(0.5, 0.5) * uShadowTexel, z));
    return s * 0.25;
}
vec3 Light(vec3 albedo, vec3 n, float shadow) {
    float ndl = max(dot(n, uToLight), 0.0);
    vec3 hemi = mix(uGroundColor, uSkyColor, n.y * 0.5 + 0.5);
    return albedo * (hemi + uLightColor * ndl * mix(0.3, 1.0, shadow) * 0.62);
}
)";

const char* kLitFragmentMain = R"(
in vec3 vNormal;
in vec3 vAlbedo;
in float vAlpha;
in vec4 vLightPos;
in float vReceive;
uniform float uEmissive;
out vec4 fragColor;
void main() {
    vec3 n = normalize(vNormal);
    float shadow = mix(1.0, ShadowAt(vLightPos), vReceive);
    vec3 c = Light(vAlbedo, n, shadow);
    c = mix(c, vAlbedo * 1.25, uEmissive);
    fragColor = vec4(c, vAlpha);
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

const char* kWaterVertex = R"(
layout(location = 0) in vec2 aGrid;
uniform vec2 uCenter;
uniform float uSize;
uniform float uTime;
uniform float uLevel;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec4 vLightPos;
out float vFar;
void main() {
    vec2 xz = uCenter + aGrid * uSize;
    // Towards the grid's border the sea melts into the sky colour, so it has no edge.
    vFar = smoothstep(0.3, 0.5, max(abs(aGrid.x), abs(aGrid.y)));
    float h = 0.035 * sin(xz.x * 1.3 + uTime * 1.2) + 0.025 * sin(xz.y * 1.7 - uTime * 0.9 + xz.x * 0.4)
            + 0.015 * sin((xz.x + xz.y) * 2.9 + uTime * 2.1);
    vec4 world = vec4(xz.x, uLevel + h, xz.y, 1.0);
    vWorld = world.xyz;
    vLightPos = uLightViewProj * world;
    gl_Position = uViewProj * world;
}
)";

const char* kWaterFragmentMain = R"(
in vec3 vWorld;
in vec4 vLightPos;
in float vFar;
uniform vec3 uViewDir;
uniform vec3 uHorizon;
uniform float uTime;
uniform float uLevel;
out vec4 fragColor;
void main() {
    // Facets from the screen-space slope: low-poly water without per-face vertices.
    vec3 n = normalize(cross(dFdx(vWorld), dFdy(vWorld)));
    if (n.y < 0.0) n = -n;
    float shadow = ShadowAt(vLightPos);
    float crest = clamp((vWorld.y - uLevel) * 12.0 + 0.5, 0.0, 1.0);
    float shimmer = 0.5 + 0.5 * sin(vWorld.x * 0.7 + vWorld.z * 0.5 + uTime * 0.6);
    vec3 deep = vec3(0.16, 0.5, 0.7);
    vec3 light = vec3(0.3, 0.7, 0.82);
    vec3 albedo = mix(deep, light, crest * 0.7 + shimmer * 0.2);
    float ndl = max(dot(n, uToLight), 0.0);
    vec3 c = albedo * (0.62 + 0.45 * ndl * mix(0.45, 1.0, shadow));
    vec3 r = reflect(-uToLight, n);
    float glint = pow(max(dot(r, -uViewDir), 0.0), 60.0) * shadow;
    c += vec3(0.9, 0.95, 1.0) * glint * 0.55;
    fragColor = vec4(mix(c, uHorizon, vFar), 1.0);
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
    GLuint vao = 0;
    GLuint vbo = 0;
    GLsizei count = 0;
    float emissive = 0.0f;
    bool log = false;  // a trunk: drawn resting on the ground or afloat (log_look.h)
};

struct Batch {
    GpuMesh* mesh = nullptr;
    std::vector<Instance> casters;
    std::vector<Instance> others;
    size_t castersOffset = 0;  // in instances, inside the frame's instance buffer
    size_t othersOffset = 0;
};

}  // namespace

struct SceneRenderer::Impl {
    GLuint litProgram = 0, depthProgram = 0, waterProgram = 0, fogProgram = 0, particleProgram = 0,
           silhouetteProgram = 0;
    GLuint shadowFbo = 0, shadowTex = 0;
    GLuint instanceVbo = 0;
    size_t instanceCapacity = 0;
    GLuint waterVao = 0, waterVbo = 0, waterIbo = 0;
    GLsizei waterIndexCount = 0;
    GLuint quadVao = 0, quadVbo = 0;
    GLuint particleVao = 0, particleVbo = 0;
    size_t particleCapacity = 0;
    GLuint fogTex = 0;
    int fogW = 0, fogH = 0;
    uint64_t fogVersion = 0;

    std::unordered_map<std::string, std::unique_ptr<GpuMesh>> meshes;
    std::unordered_set<std::string> warned;
    // Batches by mesh, reused frame to frame; opaque and translucent apart.
    std::unordered_map<GpuMesh*, Batch> opaque, translucent;
    std::vector<Instance> frameInstances;
    std::vector<float> particleData;
    double time = 0.0;  // the frame's clock, for the drawn-only motion
    GpuMesh* rippleMesh = nullptr;
    // The player's shadow-casting parts, drawn again as a silhouette where something hides
    // them; runs by mesh inside the frame's instance buffer.
    std::unordered_map<GpuMesh*, std::vector<Instance>> silhouette;
    struct Run {
        GpuMesh* mesh;
        size_t offset;
        size_t count;
    };
    std::vector<Run> silhouetteRuns;

    GpuMesh* Mesh(const std::string& name);
    void Collect(Node* node, const Mat4& parent, bool inPlayer);
    void AddInstance(GpuMesh* mesh, const Mat4& world, const Color& color, const MeshRenderer& r,
                     bool inPlayer);
    void DrawSilhouette(const Mat4& viewProj, const Vec3& forward, RenderStats& stats);
    void BindInstances(GpuMesh* mesh, size_t offset);
    void DrawBatches(std::unordered_map<GpuMesh*, Batch>& batches, bool castersOnly, GLint emissiveLoc,
                     RenderStats& stats);
    std::vector<const ParticleSystem*> particleSystems;
};

SceneRenderer::SceneRenderer() : impl_(std::make_unique<Impl>()) {}
SceneRenderer::~SceneRenderer() = default;

GpuMesh* SceneRenderer::Impl::Mesh(const std::string& name) {
    auto it = meshes.find(name);
    if (it != meshes.end()) return it->second.get();
    MeshData data = BuildMesh(name);
    if (!data.known && warned.insert(name).second)
        Log::Warning("No mesh named '" + name + "'; drawing it as a grey cube");
    auto mesh = std::make_unique<GpuMesh>();
    mesh->emissive = data.emissive;
    mesh->log = name == "trunk";
    mesh->count = static_cast<GLsizei>(data.vertices.size());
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
    GpuMesh* raw = mesh.get();
    meshes.emplace(name, std::move(mesh));
    return raw;
}

void SceneRenderer::Impl::AddInstance(GpuMesh* mesh, const Mat4& world, const Color& color,
                                      const MeshRenderer& r, bool inPlayer) {
    Instance inst;
    std::memcpy(inst.model, &world[0][0], sizeof inst.model);
    inst.color[0] = color.x;
    inst.color[1] = color.y;
    inst.color[2] = color.z;
    inst.color[3] = color.w;
    inst.params[0] = r.receiveShadows ? 1.0f : 0.0f;
    inst.params[1] = inst.params[2] = inst.params[3] = 0.0f;
    Batch& batch = (color.w < 0.995f ? translucent : opaque)[mesh];
    batch.mesh = mesh;
    (r.castShadows ? batch.casters : batch.others).push_back(inst);
    if (inPlayer && r.castShadows) silhouette[mesh].push_back(inst);
}

void SceneRenderer::Impl::Collect(Node* node, const Mat4& parent, bool inPlayer) {
    if (!node->activeSelf() || node->isDestroyed()) return;
    const Mat4 world = parent * glm::translate(Mat4(1.0f), node->localPosition()) *
                       glm::mat4_cast(node->localRotation()) * glm::scale(Mat4(1.0f), node->localScale());
    for (const auto& c : node->components()) {
        if (!c->enabled() || c->destroyed()) continue;
        if (auto* r = dynamic_cast<MeshRenderer*>(c.get())) {
            if (r->mesh.empty()) continue;
            const Color color = r->material ? r->material->color : Color(1.0f);
            if (color.w < 0.004f) continue;
            GpuMesh* mesh = Mesh(r->mesh);
            if (!mesh->log) {
                AddInstance(mesh, world, color, *r, inPlayer);
                continue;
            }
            AddInstance(mesh, log_look::DrawnPose(world, time), color, *r, inPlayer);
            Mat4 rings[log_look::kMaxRipples];
            float alpha[log_look::kMaxRipples];
            const int n = log_look::Ripples(world, time, rings, alpha);
            MeshRenderer ring;
            ring.castShadows = ring.receiveShadows = false;
            for (int i = 0; i < n; ++i)
                if (alpha[i] > 0.004f)
                    AddInstance(rippleMesh, rings[i], Color(1, 1, 1, alpha[i]), ring, false);
        } else if (auto* p = dynamic_cast<ParticleSystem*>(c.get())) {
            if (p->particleCount() > 0) particleSystems.push_back(p);
        }
    }
    for (const auto& child : node->children()) Collect(child.get(), world, inPlayer);
}

void SceneRenderer::Impl::BindInstances(GpuMesh* mesh, size_t offset) {
    glBindVertexArray(mesh->vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const size_t base = offset * sizeof(Instance);
    for (GLuint a = 0; a < 6; ++a)
        glVertexAttribPointer(3 + a, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                              reinterpret_cast<void*>(base + a * 4 * sizeof(float)));
}

void SceneRenderer::Impl::DrawBatches(std::unordered_map<GpuMesh*, Batch>& batches, bool castersOnly,
                                      GLint emissiveLoc, RenderStats& stats) {
    for (auto& [mesh, batch] : batches) {
        if (emissiveLoc >= 0) glUniform1f(emissiveLoc, mesh->emissive);
        if (!batch.casters.empty()) {
            BindInstances(mesh, batch.castersOffset);
            glDrawArraysInstanced(GL_TRIANGLES, 0, mesh->count, static_cast<GLsizei>(batch.casters.size()));
            ++stats.drawCalls;
        }
        if (!castersOnly && !batch.others.empty()) {
            BindInstances(mesh, batch.othersOffset);
            glDrawArraysInstanced(GL_TRIANGLES, 0, mesh->count, static_cast<GLsizei>(batch.others.size()));
            ++stats.drawCalls;
        }
    }
}

void SceneRenderer::Impl::DrawSilhouette(const Mat4& viewProj, const Vec3& forward, RenderStats& stats) {
    if (silhouetteRuns.empty()) return;
    // Only where the player lies behind what is already drawn; blended, depth left alone.
    // Front faces only (the meshes wind counter-clockwise seen from outside, which the
    // left-handed view turns clockwise), or the far side of the body would show through.
    glDepthFunc(GL_GREATER);
    glEnable(GL_CULL_FACE);
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glUseProgram(silhouetteProgram);
    glUniformMatrix4fv(glGetUniformLocation(silhouetteProgram, "uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
    const Vec3 toCamera = -forward;
    glUniform3fv(glGetUniformLocation(silhouetteProgram, "uToCamera"), 1, &toCamera[0]);
    glUniform1f(glGetUniformLocation(silhouetteProgram, "uPull"), 0.5f);
    glUniform4f(glGetUniformLocation(silhouetteProgram, "uColor"), 1.0f, 0.93f, 0.62f, 0.6f);
    for (const Run& run : silhouetteRuns) {
        BindInstances(run.mesh, run.offset);
        glDrawArraysInstanced(GL_TRIANGLES, 0, run.mesh->count, static_cast<GLsizei>(run.count));
        ++stats.drawCalls;
    }
    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glDepthFunc(GL_LEQUAL);
}

bool SceneRenderer::Init(std::string* error) {
    Impl& d = *impl_;
    const std::string litFragment = std::string(kLightingFunctions) + kLitFragmentMain;
    const std::string waterFragment = std::string(kLightingFunctions) + kWaterFragmentMain;
    struct {
        GLuint* out;
        const char* vs;
        const char* fs;
        const char* what;
    } programs[] = {{&d.litProgram, kLitVertex, litFragment.c_str(), "lit"},
                    {&d.depthProgram, kDepthVertex, kDepthFragment, "shadow"},
                    {&d.waterProgram, kWaterVertex, waterFragment.c_str(), "water"},
                    {&d.fogProgram, world_shaders::kCloudFogVertex, world_shaders::kCloudFogFragment, "fog"},
                    {&d.silhouetteProgram, world_shaders::kSilhouetteVertex,
                     world_shaders::kSilhouetteFragment, "silhouette"},
                    {&d.particleProgram, kParticleVertex, kParticleFragment, "particle"}};
    for (auto& p : programs) {
        std::string log;
        *p.out = CompileProgram(p.vs, p.fs, &log);
        if (!*p.out) {
            if (error) *error = std::string(p.what) + " program: " + log;
            return false;
        }
    }

    // Shadow map: a depth texture compared in the shader, filtered for soft edges.
    glGenTextures(1, &d.shadowTex);
    glBindTexture(GL_TEXTURE_2D, d.shadowTex);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowSize, kShadowSize, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &d.shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, d.shadowTex, 0);
    const GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    if (status != GL_FRAMEBUFFER_COMPLETE) {
        if (error) *error = "the shadow framebuffer is incomplete";
        return false;
    }

    glGenBuffers(1, &d.instanceVbo);

    // Water: a square grid in [-0.5, 0.5]², placed under the view each frame.
    std::vector<float> grid;
    for (int z = 0; z <= kWaterGrid; ++z)
        for (int x = 0; x <= kWaterGrid; ++x) {
            grid.push_back(static_cast<float>(x) / kWaterGrid - 0.5f);
            grid.push_back(static_cast<float>(z) / kWaterGrid - 0.5f);
        }
    std::vector<uint32_t> indices;
    for (int z = 0; z < kWaterGrid; ++z)
        for (int x = 0; x < kWaterGrid; ++x) {
            const uint32_t a = z * (kWaterGrid + 1) + x, b = a + 1, c = a + kWaterGrid + 1, e = c + 1;
            // Alternate the diagonal, so the facets do not line up in stripes.
            if ((x + z) % 2 == 0)
                indices.insert(indices.end(), {a, b, e, a, e, c});
            else
                indices.insert(indices.end(), {a, b, c, b, e, c});
        }
    d.waterIndexCount = static_cast<GLsizei>(indices.size());
    glGenVertexArrays(1, &d.waterVao);
    glBindVertexArray(d.waterVao);
    d.waterVbo = CreateBuffer(GL_ARRAY_BUFFER, grid.data(), grid.size() * sizeof(float));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    d.waterIbo = CreateBuffer(GL_ELEMENT_ARRAY_BUFFER, indices.data(), indices.size() * sizeof(uint32_t));
    glBindVertexArray(0);

    // A unit quad for the fog; the particle VAO shares its corners.
    const float corners[] = {0, 0, 1, 0, 1, 1, 0, 0, 1, 1, 0, 1};
    glGenVertexArrays(1, &d.quadVao);
    glBindVertexArray(d.quadVao);
    d.quadVbo = CreateBuffer(GL_ARRAY_BUFFER, corners, sizeof corners);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenVertexArrays(1, &d.particleVao);
    glBindVertexArray(d.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.quadVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 2 * sizeof(float), nullptr);
    glGenBuffers(1, &d.particleVbo);
    glBindBuffer(GL_ARRAY_BUFFER, d.particleVbo);
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), nullptr);
    glVertexAttribDivisor(1, 1);
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float),
                          reinterpret_cast<void*>(4 * sizeof(float)));
    glVertexAttribDivisor(2, 1);
    glBindVertexArray(0);

    for (const std::string& name : KnownMeshNames()) d.Mesh(name);
    d.rippleMesh = d.Mesh("ripple");
    return !CheckGlError("SceneRenderer::Init");
}

void SceneRenderer::Draw(int width, int height) {
    Impl& d = *impl_;
    stats_ = RenderStats{};
    Camera* camera = Camera::main();
    const Color bg = camera ? camera->backgroundColor : Color(0.33f, 0.62f, 0.78f, 1.0f);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);
    glClearColor(bg.x, bg.y, bg.z, 1.0f);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (!camera || width <= 0 || height <= 0) return;

    // Gather this frame's instances.
    for (auto* batches : {&d.opaque, &d.translucent})
        for (auto& [mesh, batch] : *batches) {
            batch.casters.clear();
            batch.others.clear();
        }
    for (auto& [mesh, list] : d.silhouette) list.clear();
    d.particleSystems.clear();
    d.time = Time::time();
    for (Node* root : World::Get().Roots()) d.Collect(root, Mat4(1.0f), root->name() == "Player");
    d.frameInstances.clear();
    for (auto* batches : {&d.opaque, &d.translucent})
        for (auto& [mesh, batch] : *batches) {
            batch.castersOffset = d.frameInstances.size();
            d.frameInstances.insert(d.frameInstances.end(), batch.casters.begin(), batch.casters.end());
            batch.othersOffset = d.frameInstances.size();
            d.frameInstances.insert(d.frameInstances.end(), batch.others.begin(), batch.others.end());
        }
    stats_.instances = static_cast<int>(d.frameInstances.size());
    d.silhouetteRuns.clear();
    for (auto& [mesh, list] : d.silhouette) {
        if (list.empty()) continue;
        d.silhouetteRuns.push_back({mesh, d.frameInstances.size(), list.size()});
        d.frameInstances.insert(d.frameInstances.end(), list.begin(), list.end());
    }
    glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
    const size_t bytes = d.frameInstances.size() * sizeof(Instance);
    if (d.frameInstances.size() > d.instanceCapacity) {
        d.instanceCapacity = d.frameInstances.size() * 2;
        glBufferData(GL_ARRAY_BUFFER, d.instanceCapacity * sizeof(Instance), nullptr, GL_DYNAMIC_DRAW);
    }
    if (bytes) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, d.frameInstances.data());

    // Camera and light.
    const float aspect = static_cast<float>(width) / height;
    const Mat4 view = camera->ViewMatrix();
    const Mat4 viewProj = camera->ProjectionMatrix(aspect) * view;
    const Vec3 eye = camera->node()->position();
    const Vec3 forward = glm::normalize(camera->node()->rotation() * Vec3(0, 0, 1));
    Vec3 focus = eye + forward * 12.0f;
    if (forward.y < -0.05f) focus = eye + forward * ((0.5f - eye.y) / forward.y);
    float reach;  // half the width of ground the view covers, roughly
    if (camera->orthographic) {
        const float pitchSin = std::max(0.3f, -forward.y);
        reach = std::sqrt(std::pow(camera->orthographicSize * aspect, 2.0f) +
                          std::pow(camera->orthographicSize / pitchSin, 2.0f));
    } else {
        reach =
            std::min(60.0f, glm::length(focus - eye) * std::tan(glm::radians(camera->fieldOfView)) * aspect);
    }
    const float shadowRadius = std::min(reach + 2.0f, 48.0f);
    const Mat4 lightView = glm::lookAtLH(kToLight * 50.0f, Vec3(0.0f), Vec3(0, 1, 0));
    Vec3 lc = Vec3(lightView * Vec4(focus, 1.0f));
    // Snap the shadow window to whole texels so shadow edges do not crawl when the view pans.
    const float texelWorld = 2.0f * shadowRadius / kShadowSize;
    lc.x = std::floor(lc.x / texelWorld) * texelWorld;
    lc.y = std::floor(lc.y / texelWorld) * texelWorld;
    const Mat4 lightProj = glm::orthoLH_NO(lc.x - shadowRadius, lc.x + shadowRadius, lc.y - shadowRadius,
                                           lc.y + shadowRadius, lc.z - 40.0f, lc.z + 40.0f);
    const Mat4 lightViewProj = lightProj * lightView;

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_CULL_FACE);
    glDisable(GL_BLEND);

    // Shadow pass.
    glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
    glViewport(0, 0, kShadowSize, kShadowSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glUseProgram(d.depthProgram);
    glUniformMatrix4fv(glGetUniformLocation(d.depthProgram, "uLightViewProj"), 1, GL_FALSE,
                       &lightViewProj[0][0]);
    d.DrawBatches(d.opaque, true, -1, stats_);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, width, height);

    auto setLighting = [&](GLuint program) {
        glUseProgram(program);
        glUniformMatrix4fv(glGetUniformLocation(program, "uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
        glUniformMatrix4fv(glGetUniformLocation(program, "uLightViewProj"), 1, GL_FALSE,
                           &lightViewProj[0][0]);
        glUniform3fv(glGetUniformLocation(program, "uToLight"), 1, &kToLight[0]);
        glUniform3fv(glGetUniformLocation(program, "uLightColor"), 1, &kLightColor[0]);
        glUniform3fv(glGetUniformLocation(program, "uSkyColor"), 1, &kSkyColor[0]);
        glUniform3fv(glGetUniformLocation(program, "uGroundColor"), 1, &kGroundColor[0]);
        glUniform1f(glGetUniformLocation(program, "uShadowTexel"), 1.0f / kShadowSize);
        glUniform1i(glGetUniformLocation(program, "uShadow"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, d.shadowTex);
    };

    // Opaque meshes.
    setLighting(d.litProgram);
    const GLint emissiveLoc = glGetUniformLocation(d.litProgram, "uEmissive");
    d.DrawBatches(d.opaque, false, emissiveLoc, stats_);

    // Water under everything that stands above it.
    setLighting(d.waterProgram);
    const float waterSize = std::ceil(reach * 2.6f + 8.0f);
    const float step = waterSize / kWaterGrid;
    const Vec2 waterCenter(std::round(focus.x / step) * step, std::round(focus.z / step) * step);
    glUniform2f(glGetUniformLocation(d.waterProgram, "uCenter"), waterCenter.x, waterCenter.y);
    glUniform1f(glGetUniformLocation(d.waterProgram, "uSize"), waterSize);
    glUniform1f(glGetUniformLocation(d.waterProgram, "uTime"), static_cast<float>(Time::time()));
    glUniform1f(glGetUniformLocation(d.waterProgram, "uLevel"), kWaterLevel);
    glUniform3fv(glGetUniformLocation(d.waterProgram, "uViewDir"), 1, &forward[0]);
    glUniform3f(glGetUniformLocation(d.waterProgram, "uHorizon"), bg.x, bg.y, bg.z);
    glBindVertexArray(d.waterVao);
    glDrawElements(GL_TRIANGLES, d.waterIndexCount, GL_UNSIGNED_INT, nullptr);
    ++stats_.drawCalls;

    // Translucent meshes (ripples, fading things) over the water, without writing depth.
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    setLighting(d.litProgram);
    d.DrawBatches(d.translucent, false, emissiveLoc, stats_);
    d.DrawSilhouette(viewProj, forward, stats_);

    // Particles.
    d.particleData.clear();
    for (const ParticleSystem* ps : d.particleSystems)
        for (const Particle& p : ps->particles()) {
            const Color c = ParticleSystem::ColorAt(p);
            d.particleData.insert(d.particleData.end(), {p.position.x, p.position.y, p.position.z,
                                                         ParticleSystem::SizeAt(p), c.x, c.y, c.z, c.w});
        }
    if (!d.particleData.empty()) {
        const size_t count = d.particleData.size() / 8;
        stats_.particles = static_cast<int>(count);
        glBindBuffer(GL_ARRAY_BUFFER, d.particleVbo);
        if (count > d.particleCapacity) {
            d.particleCapacity = count * 2;
            glBufferData(GL_ARRAY_BUFFER, d.particleCapacity * 8 * sizeof(float), nullptr, GL_DYNAMIC_DRAW);
        }
        glBufferSubData(GL_ARRAY_BUFFER, 0, d.particleData.size() * sizeof(float), d.particleData.data());
        glUseProgram(d.particleProgram);
        const Vec3 right(view[0][0], view[1][0], view[2][0]);
        const Vec3 up(view[0][1], view[1][1], view[2][1]);
        glUniformMatrix4fv(glGetUniformLocation(d.particleProgram, "uViewProj"), 1, GL_FALSE,
                           &viewProj[0][0]);
        glUniform3fv(glGetUniformLocation(d.particleProgram, "uRight"), 1, &right[0]);
        glUniform3fv(glGetUniformLocation(d.particleProgram, "uUp"), 1, &up[0]);
        glBindVertexArray(d.particleVao);
        glDrawArraysInstanced(GL_TRIANGLES, 0, 6, static_cast<GLsizei>(count));
        ++stats_.drawCalls;
    }

    // Fog over the world plane, uploaded only when the game asked for it.
    FogTexture* fog = FogTexture::Get();
    if (fog->visible()) {
        if (fog->version() != d.fogVersion || !d.fogTex) {
            if (!d.fogTex || d.fogW != fog->width() || d.fogH != fog->height()) {
                if (d.fogTex) glDeleteTextures(1, &d.fogTex);
                d.fogTex = CreateTextureRgba(fog->width(), fog->height(), fog->pixels().data());
                d.fogW = fog->width();
                d.fogH = fog->height();
            } else {
                UploadTextureRgba(d.fogTex, d.fogW, d.fogH, fog->pixels().data());
            }
            d.fogVersion = fog->version();
        }
        glUseProgram(d.fogProgram);
        glUniformMatrix4fv(glGetUniformLocation(d.fogProgram, "uViewProj"), 1, GL_FALSE, &viewProj[0][0]);
        glUniform2f(glGetUniformLocation(d.fogProgram, "uMin"), fog->worldMin().x, fog->worldMin().y);
        glUniform2f(glGetUniformLocation(d.fogProgram, "uMax"), fog->worldMax().x, fog->worldMax().y);
        glUniform1f(glGetUniformLocation(d.fogProgram, "uHeight"), fog->planeHeight());
        glUniform1f(glGetUniformLocation(d.fogProgram, "uTime"), static_cast<float>(d.time));
        glUniform1i(glGetUniformLocation(d.fogProgram, "uFog"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, d.fogTex);
        glDisable(GL_DEPTH_TEST);
        glBindVertexArray(d.quadVao);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++stats_.drawCalls;
        glEnable(GL_DEPTH_TEST);
    }

    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
    glUseProgram(0);
}

void SceneRenderer::Shutdown() {
    Impl& d = *impl_;
    for (auto& [name, mesh] : d.meshes) {
        glDeleteVertexArrays(1, &mesh->vao);
        glDeleteBuffers(1, &mesh->vbo);
    }
    d.meshes.clear();
    d.opaque.clear();
    d.translucent.clear();
    for (GLuint p :
         {d.litProgram, d.depthProgram, d.waterProgram, d.fogProgram, d.particleProgram, d.silhouetteProgram})
        if (p) glDeleteProgram(p);
    GLuint buffers[] = {d.instanceVbo, d.waterVbo, d.waterIbo, d.quadVbo, d.particleVbo};
    glDeleteBuffers(5, buffers);
    GLuint arrays[] = {d.waterVao, d.quadVao, d.particleVao};
    glDeleteVertexArrays(3, arrays);
    if (d.shadowFbo) glDeleteFramebuffers(1, &d.shadowFbo);
    GLuint textures[] = {d.shadowTex, d.fogTex};
    glDeleteTextures(2, textures);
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
