#include "platform/mesh_library.h"

#include <cmath>
#include <cstdint>

#include <glm/gtc/matrix_transform.hpp>

namespace dw {

namespace {

constexpr float kPi = 3.14159265f;

Vec3 Rgb(int hex) {
    return Vec3(((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f);
}

// Collects flat-shaded triangles. Faces are oriented away from a reference point (the centre
// of the solid being built), so callers never worry about winding; the renderer draws both
// sides anyway.
class Builder {
  public:
    explicit Builder(MeshData& out) : out_(out) {}

    // Fixed colour (tint 0) or a multiplier of the material colour (tint 1).
    void Paint(Vec3 rgb, float tint) { color_ = Vec4(rgb, tint); }
    void Tinted(float shade = 1.0f) { Paint(Vec3(shade), 1.0f); }
    void Fixed(int hex) { Paint(Rgb(hex), 0.0f); }

    // Places what follows (positions and the reference centre) through this matrix.
    void SetPlacement(const Mat4& m) { place_ = m; }
    void ResetPlacement() { place_ = Mat4(1.0f); }

    void Tri(Vec3 a, Vec3 b, Vec3 c, Vec3 centre) {
        a = P(a);
        b = P(b);
        c = P(c);
        centre = P(centre);
        Vec3 n = glm::cross(b - a, c - a);
        const float len = glm::length(n);
        if (len < 1e-9f) return;
        n /= len;
        if (glm::dot(n, (a + b + c) / 3.0f - centre) < 0) {
            n = -n;
            std::swap(b, c);
        }
        for (const Vec3& p : {a, b, c}) out_.vertices.push_back({p, n, color_});
    }
    void Quad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 centre) {
        Tri(a, b, c, centre);
        Tri(a, c, d, centre);
    }

    // An axis-aligned box from lo to hi; `top` paints the upper face differently when given.
    void Box(Vec3 lo, Vec3 hi) {
        const Vec3 c = (lo + hi) * 0.5f;
        const Vec3 v[8] = {{lo.x, lo.y, lo.z}, {hi.x, lo.y, lo.z}, {hi.x, hi.y, lo.z}, {lo.x, hi.y, lo.z},
                           {lo.x, lo.y, hi.z}, {hi.x, lo.y, hi.z}, {hi.x, hi.y, hi.z}, {lo.x, hi.y, hi.z}};
        Quad(v[0], v[1], v[2], v[3], c);
        Quad(v[4], v[5], v[6], v[7], c);
        Quad(v[0], v[1], v[5], v[4], c);
        Quad(v[3], v[2], v[6], v[7], c);
        Quad(v[0], v[3], v[7], v[4], c);
        Quad(v[1], v[2], v[6], v[5], c);
    }

    // A prism along y from y0 to y1 with `sides` faces; radii may differ at the two ends.
    // jitter moves the rim points a little, for a hand-made look.
    void Prism(float y0, float y1, float r0, float r1, int sides, bool cap0, bool cap1, float turn = 0.0f,
               float jitter = 0.0f, int seed = 1) {
        const Vec3 centre(0, (y0 + y1) * 0.5f, 0);
        for (int i = 0; i < sides; ++i) {
            const float a0 = turn + 2 * kPi * i / sides, a1 = turn + 2 * kPi * (i + 1) / sides;
            const float j0 = 1 + jitter * Noise(seed, i % sides),
                        j1 = 1 + jitter * Noise(seed, (i + 1) % sides);
            const Vec3 p00(std::cos(a0) * r0 * j0, y0, std::sin(a0) * r0 * j0);
            const Vec3 p01(std::cos(a1) * r0 * j1, y0, std::sin(a1) * r0 * j1);
            const Vec3 p10(std::cos(a0) * r1 * j0, y1, std::sin(a0) * r1 * j0);
            const Vec3 p11(std::cos(a1) * r1 * j1, y1, std::sin(a1) * r1 * j1);
            if (r1 > 1e-5f)
                Quad(p00, p01, p11, p10, centre);
            else
                Tri(p00, p01, Vec3(0, y1, 0), centre);
            if (cap0) Tri(Vec3(0, y0, 0), p00, p01, centre + Vec3(0, 1e-3f, 0));
            if (cap1 && r1 > 1e-5f) Tri(Vec3(0, y1, 0), p10, p11, centre - Vec3(0, 1e-3f, 0));
        }
    }

    // A flat ring (annulus) on y with normal +y.
    void Ring(float y, float inner, float outer, int sides) {
        for (int i = 0; i < sides; ++i) {
            const float a0 = 2 * kPi * i / sides, a1 = 2 * kPi * (i + 1) / sides;
            const Vec3 i0(std::cos(a0) * inner, y, std::sin(a0) * inner);
            const Vec3 i1(std::cos(a1) * inner, y, std::sin(a1) * inner);
            const Vec3 o0(std::cos(a0) * outer, y, std::sin(a0) * outer);
            const Vec3 o1(std::cos(a1) * outer, y, std::sin(a1) * outer);
            Quad(i0, o0, o1, i1, Vec3(0, y - 1, 0));
        }
    }

    // A faceted blob: an icosahedron pushed about by noise, centred at c with radii r.
    void Blob(Vec3 c, Vec3 r, float jitter, int seed, bool flatBottom = false) {
        const float t = (1.0f + std::sqrt(5.0f)) / 2.0f;
        Vec3 v[12] = {{-1, t, 0},  {1, t, 0},  {-1, -t, 0}, {1, -t, 0}, {0, -1, t},  {0, 1, t},
                      {0, -1, -t}, {0, 1, -t}, {t, 0, -1},  {t, 0, 1},  {-t, 0, -1}, {-t, 0, 1}};
        static const int f[20][3] = {{0, 11, 5}, {0, 5, 1},  {0, 1, 7},   {0, 7, 10}, {0, 10, 11},
                                     {1, 5, 9},  {5, 11, 4}, {11, 10, 2}, {10, 7, 6}, {7, 1, 8},
                                     {3, 9, 4},  {3, 4, 2},  {3, 2, 6},   {3, 6, 8},  {3, 8, 9},
                                     {4, 9, 5},  {2, 4, 11}, {6, 2, 10},  {8, 6, 7},  {9, 8, 1}};
        for (int i = 0; i < 12; ++i) {
            Vec3 p = glm::normalize(v[i]) * (1.0f + jitter * Noise(seed, i));
            if (flatBottom) p.y = std::max(p.y, -0.55f);
            v[i] = c + p * r;
        }
        for (auto& face : f) Tri(v[face[0]], v[face[1]], v[face[2]], c);
    }

    // A stretched octahedron: a crystal shard along y.
    void Shard(Vec3 c, float radius, float below, float above, float turn) {
        Vec3 ring[4];
        for (int i = 0; i < 4; ++i) {
            const float a = turn + kPi * 0.5f * i;
            ring[i] = c + Vec3(std::cos(a) * radius, 0, std::sin(a) * radius);
        }
        const Vec3 top = c + Vec3(0, above, 0), bottom = c - Vec3(0, below, 0);
        for (int i = 0; i < 4; ++i) {
            Tri(ring[i], ring[(i + 1) % 4], top, c);
            Tri(ring[i], ring[(i + 1) % 4], bottom, c);
        }
    }

    // Deterministic noise in [-1, 1].
    static float Noise(int seed, int i) {
        uint32_t h = static_cast<uint32_t>(seed) * 374761393u + static_cast<uint32_t>(i) * 668265263u;
        h = (h ^ (h >> 13)) * 1274126177u;
        h ^= h >> 16;
        return (h & 0xffff) / 32767.5f - 1.0f;
    }

  private:
    Vec3 P(const Vec3& p) const { return Vec3(place_ * Vec4(p, 1.0f)); }

    MeshData& out_;
    Vec4 color_{1, 1, 1, 1};
    Mat4 place_{1.0f};
};

Mat4 At(Vec3 p, float yawDeg = 0, float pitchDeg = 0, float rollDeg = 0) {
    Mat4 m = glm::translate(Mat4(1.0f), p);
    m = glm::rotate(m, glm::radians(yawDeg), Vec3(0, 1, 0));
    m = glm::rotate(m, glm::radians(pitchDeg), Vec3(1, 0, 0));
    m = glm::rotate(m, glm::radians(rollDeg), Vec3(0, 0, 1));
    return m;
}

// Grass on top (tinted by the cell's material), earth on the sides with a grass lip.
void Tile(Builder& b, int variant) {
    b.Tinted(1.0f);
    b.Quad({-0.5f, 0, -0.5f}, {0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}, {-0.5f, 0, 0.5f}, {0, -1, 0});
    const float lip = -0.07f;
    const float mid = -0.3f;
    auto sides = [&](float y0, float y1) {
        const Vec3 c(0, (y0 + y1) / 2, 0);
        b.Quad({-0.5f, y0, -0.5f}, {0.5f, y0, -0.5f}, {0.5f, y1, -0.5f}, {-0.5f, y1, -0.5f}, c);
        b.Quad({-0.5f, y0, 0.5f}, {0.5f, y0, 0.5f}, {0.5f, y1, 0.5f}, {-0.5f, y1, 0.5f}, c);
        b.Quad({-0.5f, y0, -0.5f}, {-0.5f, y0, 0.5f}, {-0.5f, y1, 0.5f}, {-0.5f, y1, -0.5f}, c);
        b.Quad({0.5f, y0, -0.5f}, {0.5f, y0, 0.5f}, {0.5f, y1, 0.5f}, {0.5f, y1, -0.5f}, c);
    };
    b.Tinted(0.82f);
    sides(lip, 0.0f);
    b.Fixed(0x9a6b43);
    sides(mid, lip);
    b.Fixed(0x7a5236);
    sides(-0.5f, mid);
    b.Fixed(0x6b4a33);
    b.Quad({-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, 0.5f}, {-0.5f, -0.5f, 0.5f}, {0, 1, 0});

    // Foam where the block meets the water; inside a neighbouring block it stays hidden.
    b.Fixed(0xe4f4f4);
    {
        const float y = -0.245f, o = 0.57f, i = 0.5f;
        const Vec3 below(0, y - 1, 0);
        b.Quad({-o, y, -o}, {o, y, -o}, {o, y, -i}, {-o, y, -i}, below);
        b.Quad({-o, y, i}, {o, y, i}, {o, y, o}, {-o, y, o}, below);
        b.Quad({-o, y, -i}, {-i, y, -i}, {-i, y, i}, {-o, y, i}, below);
        b.Quad({i, y, -i}, {o, y, -i}, {o, y, i}, {i, y, i}, below);
    }

    // Small touches so that neighbouring cells differ; kept to the corners, clear of what
    // stands in the middle of a cell.
    switch (variant) {
        case 2:  // grass tufts
            b.Tinted(0.7f);
            for (int i = 0; i < 3; ++i) {
                b.SetPlacement(At({-0.33f + 0.08f * i, 0, 0.3f - 0.05f * (i % 2)}, 30.0f * i));
                b.Prism(0, 0.12f + 0.03f * (i % 2), 0.035f, 0, 3, false, false);
            }
            break;
        case 3:  // two flowers
            for (int i = 0; i < 2; ++i) {
                const Vec3 p(0.3f - 0.12f * i, 0, -0.32f + 0.1f * i);
                b.Fixed(0x3f8a3a);
                b.Box(p + Vec3(-0.01f, 0, -0.01f), p + Vec3(0.01f, 0.08f, 0.01f));
                b.Fixed(i == 0 ? 0xfff3f0 : 0xffd54a);
                b.Box(p + Vec3(-0.04f, 0.08f, -0.04f), p + Vec3(0.04f, 0.11f, 0.04f));
                b.Fixed(0xf2a81d);
                b.Box(p + Vec3(-0.015f, 0.11f, -0.015f), p + Vec3(0.015f, 0.12f, 0.015f));
            }
            break;
        case 4:  // a pebble
            b.Fixed(0x9ea3a8);
            b.Blob({0.32f, 0.02f, 0.3f}, {0.07f, 0.045f, 0.06f}, 0.2f, 7, true);
            b.Fixed(0x8a9096);
            b.Blob({0.22f, 0.01f, 0.36f}, {0.04f, 0.03f, 0.035f}, 0.2f, 9, true);
            break;
        default:
            break;
    }
    b.ResetPlacement();
}

void Trunk(Builder& b) {
    const float h = 0.46f, r = 0.19f, bevel = 0.04f;
    constexpr int kSides = 11;
    auto rim = [&](int i, float radius, float y) {
        const float a = 0.2f + 2 * kPi * (i % kSides) / kSides;
        const float j = 1 + 0.05f * Builder::Noise(3, i % kSides);
        return Vec3(std::cos(a) * radius * j, y, std::sin(a) * radius * j);
    };
    // Bark in three shades round the log, so a log lying at any turn reads as round; its ends
    // turn in a little, so both cut ends show as ends and not as sharp edges.
    static const float kShade[] = {1.0f, 0.84f, 0.93f};
    for (int i = 0; i < kSides; ++i) {
        b.Tinted(kShade[i % 3]);
        b.Quad(rim(i, r, -h + bevel), rim(i + 1, r, -h + bevel), rim(i + 1, r, h - bevel),
               rim(i, r, h - bevel), Vec3(0.0f));
        b.Tinted(kShade[i % 3] * 0.9f);
        for (float s : {-1.0f, 1.0f})
            b.Quad(rim(i, r * 0.88f, s * h), rim(i + 1, r * 0.88f, s * h), rim(i + 1, r, s * (h - bevel)),
                   rim(i, r, s * (h - bevel)), Vec3(0.0f));
    }
    // Cut ends, facing outwards: pale wood, one growth ring and a darker heart.
    for (float s : {-1.0f, 1.0f}) {
        const Vec3 c(0, s * h, 0);
        b.Fixed(0xe8c48a);
        for (int i = 0; i < kSides; ++i)
            b.Tri(c, rim(i, r * 0.88f, s * h), rim(i + 1, r * 0.88f, s * h), Vec3(0.0f));
        auto band = [&](float inner, float outer) {
            const float y = s * (h + 0.002f);
            for (int i = 0; i < kSides; ++i)
                b.Quad(rim(i, inner, y), rim(i + 1, inner, y), rim(i + 1, outer, y), rim(i, outer, y),
                       Vec3(0.0f));
        };
        b.Fixed(0xd2a46a);
        band(r * 0.5f, r * 0.58f);
        b.Fixed(0xb9844c);
        band(r * 0.14f, r * 0.26f);
    }
    // A knot, so a rolling log shows that it turns.
    b.Tinted(0.7f);
    b.SetPlacement(At({r * 0.95f, 0.12f, 0}, 0, 0, 90));
    b.Prism(0, 0.04f, 0.05f, 0.035f, 5, false, true);
    b.ResetPlacement();
}

void Stump(Builder& b) {
    const float r = 0.19f;
    b.Tinted(1.0f);
    b.Prism(0, 0.22f, r * 1.15f, r, 7, false, false, 0.2f, 0.06f, 3);
    // Roots flaring into the grass.
    b.Tinted(0.85f);
    for (int i = 0; i < 4; ++i) {
        b.SetPlacement(At({0, 0, 0}, 45.0f + 90.0f * i));
        b.Quad({r * 0.8f, 0.12f, -0.04f}, {r * 0.8f, 0.12f, 0.04f}, {r * 1.9f, 0.0f, 0.03f},
               {r * 1.9f, 0.0f, -0.03f}, {r, -0.1f, 0});
        b.Tri({r * 0.8f, 0.12f, -0.04f}, {r * 1.9f, 0.0f, -0.03f}, {r * 0.8f, 0.0f, -0.06f},
              {r, 0.05f, 0.1f});
        b.Tri({r * 0.8f, 0.12f, 0.04f}, {r * 1.9f, 0.0f, 0.03f}, {r * 0.8f, 0.0f, 0.06f}, {r, 0.05f, -0.1f});
    }
    b.ResetPlacement();
    b.Fixed(0xe8c48a);
    b.Prism(0.22f, 0.2205f, r * 0.8f, r * 0.8f, 7, false, true, 0.2f);
    b.Tinted(0.8f);
    b.Ring(0.22f, r * 0.8f, r, 7);
    b.Fixed(0xc9955a);
    b.Ring(0.222f, r * 0.28f, r * 0.4f, 7);
    b.Ring(0.222f, r * 0.55f, r * 0.6f, 7);
}

void FoliageSmall(Builder& b) {
    // A round crown of blobs, lighter on top, reaching down over the top of the log.
    b.Tinted(0.88f);
    b.Blob({0, -0.12f, 0}, {0.47f, 0.38f, 0.47f}, 0.1f, 11);
    b.Tinted(1.05f);
    b.Blob({0.08f, 0.14f, -0.06f}, {0.32f, 0.3f, 0.32f}, 0.14f, 12);
    b.Tinted(0.95f);
    b.Blob({-0.2f, 0.02f, 0.1f}, {0.27f, 0.25f, 0.27f}, 0.14f, 13);
    b.Tinted(0.98f);
    b.Blob({0.22f, -0.05f, 0.15f}, {0.22f, 0.2f, 0.22f}, 0.14f, 14);
}

void FoliageBig(Builder& b) {
    // A tall pine: three cones narrowing upwards.
    const float tiers[3][3] = {{-0.75f, 0.5f, 0.85f}, {-0.3f, 0.42f, 0.75f}, {0.1f, 0.32f, 0.65f}};
    for (int i = 0; i < 3; ++i) {
        b.Tinted(0.85f + 0.1f * i);
        b.SetPlacement(At({0, tiers[i][0], 0}, 25.0f * i));
        b.Prism(0, tiers[i][2], tiers[i][1], 0, 8, true, false, 0, 0.08f, 20 + i);
    }
    b.ResetPlacement();
}

void Rock(Builder& b) {
    b.Tinted(1.0f);
    b.Blob({0, -0.28f, 0}, {0.4f, 0.36f, 0.36f}, 0.22f, 31, true);
    b.Tinted(0.85f);
    b.Blob({0.22f, -0.38f, -0.16f}, {0.17f, 0.14f, 0.16f}, 0.25f, 32, true);
    b.Tinted(1.1f);
    b.Blob({-0.05f, -0.1f, 0.02f}, {0.22f, 0.16f, 0.2f}, 0.2f, 33);
    // Moss on the shoulder.
    b.Fixed(0x6f9a45);
    b.Blob({-0.12f, -0.02f, -0.05f}, {0.12f, 0.05f, 0.1f}, 0.2f, 34);
}

void BoxBody(Builder& b) {
    const float x = 0.3f, y0 = -0.32f, y1 = 0.18f, z = 0.2f;
    b.Tinted(1.0f);
    b.Box({-x, y0, -z}, {x, y1, z});
    // Dark corner posts and gold bands.
    b.Fixed(0x5b3a1f);
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            b.Box({sx * x - 0.03f, y0, sz * z - 0.03f}, {sx * x + 0.03f, y1 + 0.005f, sz * z + 0.03f});
    b.Fixed(0xe0b23a);
    b.Box({-x - 0.012f, y1 - 0.05f, -z - 0.012f}, {x + 0.012f, y1 - 0.02f, z + 0.012f});
    b.Box({-x - 0.012f, y0 + 0.04f, -z - 0.012f}, {x + 0.012f, y0 + 0.07f, z + 0.012f});
    // Inside, seen once the lid is open.
    b.Fixed(0x3a2410);
    b.Quad({-x + 0.03f, y1 - 0.02f, -z + 0.03f}, {x - 0.03f, y1 - 0.02f, -z + 0.03f},
           {x - 0.03f, y1 - 0.02f, z - 0.03f}, {-x + 0.03f, y1 - 0.02f, z - 0.03f}, {0, y1 - 1, 0});
}

void BoxLid(Builder& b) {
    // A rounded lid: a half prism along x, hinged at its back edge (the origin).
    const float x = 0.31f, depth = 0.4f, rise = 0.13f;
    const int segs = 4;
    b.Tinted(1.0f);
    for (int i = 0; i < segs; ++i) {
        const float a0 = kPi * i / segs, a1 = kPi * (i + 1) / segs;
        const Vec3 p0(0, std::sin(a0) * rise, depth * 0.5f - std::cos(a0) * depth * 0.5f);
        const Vec3 p1(0, std::sin(a1) * rise, depth * 0.5f - std::cos(a1) * depth * 0.5f);
        const Vec3 c(0, 0, depth * 0.5f);
        b.Quad(p0 + Vec3(-x, 0, 0), p1 + Vec3(-x, 0, 0), p1 + Vec3(x, 0, 0), p0 + Vec3(x, 0, 0), c);
        b.Tri(Vec3(-x, 0, depth * 0.5f), p0 + Vec3(-x, 0, 0), p1 + Vec3(-x, 0, 0), c + Vec3(0.1f, 0, 0));
        b.Tri(Vec3(x, 0, depth * 0.5f), p0 + Vec3(x, 0, 0), p1 + Vec3(x, 0, 0), c - Vec3(0.1f, 0, 0));
    }
    b.Fixed(0x3a2410);
    b.Quad({-x, 0, 0}, {x, 0, 0}, {x, 0, depth}, {-x, 0, depth}, {0, 1, depth * 0.5f});
    // Gold straps over the lid and the clasp at the front edge.
    b.Fixed(0xe0b23a);
    for (float sx : {-0.18f, 0.18f})
        for (int i = 0; i < segs; ++i) {
            const float a0 = kPi * i / segs, a1 = kPi * (i + 1) / segs;
            const float r0 = 1.03f, r1 = 1.03f;
            const Vec3 p0(0, std::sin(a0) * rise * r0 + 0.004f,
                          depth * 0.5f - std::cos(a0) * depth * 0.5f * r1);
            const Vec3 p1(0, std::sin(a1) * rise * r0 + 0.004f,
                          depth * 0.5f - std::cos(a1) * depth * 0.5f * r1);
            b.Quad(p0 + Vec3(sx - 0.03f, 0, 0), p1 + Vec3(sx - 0.03f, 0, 0), p1 + Vec3(sx + 0.03f, 0, 0),
                   p0 + Vec3(sx + 0.03f, 0, 0), Vec3(sx, 0, depth * 0.5f));
        }
    b.Box({-0.05f, -0.08f, depth - 0.005f}, {0.05f, 0.03f, depth + 0.025f});
}

void KeyMesh(Builder& b) {
    // Upright in the xy plane, facing the camera side (-z): bow on top, bit at the bottom.
    b.Tinted(1.0f);
    const int n = 8;
    const float ro = 0.11f, ri = 0.06f, t = 0.025f, cy = 0.1f;
    for (int i = 0; i < n; ++i) {
        const float a0 = 2 * kPi * i / n, a1 = 2 * kPi * (i + 1) / n;
        const Vec3 o0(std::cos(a0) * ro, cy + std::sin(a0) * ro, 0),
            o1(std::cos(a1) * ro, cy + std::sin(a1) * ro, 0);
        const Vec3 i0(std::cos(a0) * ri, cy + std::sin(a0) * ri, 0),
            i1(std::cos(a1) * ri, cy + std::sin(a1) * ri, 0);
        const Vec3 dz(0, 0, t);
        const Vec3 mid = (o0 + o1 + i0 + i1) * 0.25f;
        b.Quad(o0 - dz, o1 - dz, i1 - dz, i0 - dz, mid);
        b.Quad(o0 + dz, o1 + dz, i1 + dz, i0 + dz, mid);
        b.Quad(o0 - dz, o1 - dz, o1 + dz, o0 + dz, Vec3(0, cy, 0));
        b.Quad(i0 - dz, i1 - dz, i1 + dz, i0 + dz, (o0 + o1) * 0.5f * 2.0f - Vec3(0, cy, 0));
    }
    b.Box({-0.025f, -0.22f, -t}, {0.025f, cy - ro + 0.01f, t});
    b.Tinted(0.92f);
    b.Box({0.025f, -0.22f, -t}, {0.09f, -0.18f, t});
    b.Box({0.025f, -0.14f, -t}, {0.075f, -0.1f, t});
}

void Coin(Builder& b) {
    // A disc facing -z with a raised rim and a square hole like old trade coins.
    b.Tinted(1.0f);
    b.SetPlacement(At({0, 0, 0}, 0, 90));
    b.Prism(-0.03f, 0.03f, 0.19f, 0.19f, 12, true, true, 0.13f);
    b.Tinted(0.82f);
    b.Ring(0.031f, 0.13f, 0.16f, 12);
    b.Ring(-0.031f, 0.13f, 0.16f, 12);
    b.ResetPlacement();
    b.Fixed(0x7a5a12);
    b.Quad({-0.035f, -0.035f, -0.032f}, {0.035f, -0.035f, -0.032f}, {0.035f, 0.035f, -0.032f},
           {-0.035f, 0.035f, -0.032f}, {0, 0, 1});
    b.Quad({-0.035f, -0.035f, 0.032f}, {0.035f, -0.035f, 0.032f}, {0.035f, 0.035f, 0.032f},
           {-0.035f, 0.035f, 0.032f}, {0, 0, -1});
}

void DreamFragment(Builder& b) {
    b.Tinted(1.0f);
    b.Shard({0, 0, 0}, 0.09f, 0.18f, 0.26f, 0.3f);
    b.Tinted(0.85f);
    b.SetPlacement(At({0.11f, -0.06f, 0.02f}, 20, 0, -25));
    b.Shard({0, 0, 0}, 0.05f, 0.08f, 0.15f, 0.1f);
    b.Tinted(1.15f);
    b.SetPlacement(At({-0.1f, -0.04f, -0.03f}, -30, 10, 30));
    b.Shard({0, 0, 0}, 0.045f, 0.07f, 0.13f, 0.5f);
    b.ResetPlacement();
}

void TeleportPad(Builder& b) {
    const float base = -0.125f;
    b.Fixed(0xb9c3cc);
    b.Prism(base, base + 0.05f, 0.44f, 0.42f, 12, false, true, 0.13f);
    b.Tinted(1.0f);
    b.Prism(base + 0.05f, base + 0.07f, 0.36f, 0.34f, 12, false, true, 0.13f);
    b.Tinted(1.4f);
    b.Ring(base + 0.072f, 0.2f, 0.25f, 12);
    b.Ring(base + 0.072f, 0.05f, 0.09f, 12);
    // Four marker stones around the rim.
    b.Fixed(0x8fd8ff);
    for (int i = 0; i < 4; ++i) {
        const float a = kPi * 0.25f + kPi * 0.5f * i;
        const Vec3 p(std::cos(a) * 0.39f, base + 0.05f, std::sin(a) * 0.39f);
        b.Box(p - Vec3(0.03f, 0, 0.03f), p + Vec3(0.03f, 0.05f, 0.03f));
    }
}

void Ripple(Builder& b) {
    b.Tinted(1.0f);
    b.Ring(0, 0.5f, 0.58f, 16);
    b.Tinted(0.9f);
    b.Ring(0, 0.66f, 0.7f, 16);
}

// Effect pieces: small bursts that the effect templates scale and fade.
void LeafBurst(Builder& b) {
    for (int i = 0; i < 7; ++i) {
        const float a = 2 * kPi * i / 7;
        b.Tinted(i % 2 ? 0.8f : 1.0f);
        b.SetPlacement(
            At({std::cos(a) * 0.28f, 0.05f + 0.12f * (i % 3), std::sin(a) * 0.28f}, glm::degrees(a), 35, 20));
        b.Quad({0, 0, -0.07f}, {0.04f, 0.01f, 0}, {0, 0, 0.07f}, {-0.04f, 0.01f, 0}, {0, -1, 0});
    }
    b.ResetPlacement();
}

void Dust(Builder& b) {
    for (int i = 0; i < 5; ++i) {
        const float a = 2 * kPi * i / 5 + 0.4f;
        b.Tinted(0.9f + 0.05f * (i % 3));
        b.Blob({std::cos(a) * 0.2f, 0.06f + 0.04f * (i % 2), std::sin(a) * 0.2f},
               Vec3(0.09f + 0.02f * (i % 2)), 0.15f, 40 + i);
    }
}

void Splash(Builder& b) {
    b.Tinted(0.9f);
    b.Ring(0, 0.22f, 0.3f, 12);
    b.Tinted(1.0f);
    for (int i = 0; i < 8; ++i) {
        const float a = 2 * kPi * i / 8;
        b.SetPlacement(At({std::cos(a) * 0.24f, 0, std::sin(a) * 0.24f}, 0, 0, 0) *
                       glm::rotate(Mat4(1.0f), 0.5f, Vec3(std::sin(a), 0, -std::cos(a))));
        b.Shard({0, 0.1f, 0}, 0.03f, 0.08f, 0.14f + 0.04f * (i % 2), a);
    }
    b.ResetPlacement();
}

void Grey(Builder& b) {
    b.Fixed(0x8c8c8c);
    b.Box(Vec3(-0.15f), Vec3(0.15f));
}

// Player parts: unit shapes centred on the origin, filling [-0.5, 0.5] on each axis; the
// model's nodes scale them into chests, sleeves and eyes. Tinted all over by their material.

// A latitude-longitude surface: `at` maps a unit direction to a point on the shape. Faces
// whose centre direction `keep` refuses are left out (the hood's opening).
template <class At, class Keep>
void LatLong(Builder& b, int rings, int segments, At at, Keep keep, bool inward = false) {
    auto dir = [&](int i, int j) {
        const float lat = kPi * i / rings - kPi / 2, lon = 2 * kPi * j / segments;
        return Vec3(std::cos(lat) * std::sin(lon), std::sin(lat), std::cos(lat) * std::cos(lon));
    };
    for (int i = 0; i < rings; ++i)
        for (int j = 0; j < segments; ++j) {
            const Vec3 d00 = dir(i, j), d01 = dir(i, j + 1), d10 = dir(i + 1, j), d11 = dir(i + 1, j + 1);
            if (!keep(glm::normalize(d00 + d01 + d10 + d11))) continue;
            const Vec3 p00 = at(d00), p01 = at(d01), p10 = at(d10), p11 = at(d11);
            // Orient against a point just inside (or outside, for an inner wall) the face.
            const Vec3 mid = (p00 + p01 + p10 + p11) * 0.25f;
            const Vec3 ref = inward ? mid * 1.5f : mid * 0.5f;
            if (i > 0) b.Tri(p00, p01, p11, ref);
            if (i < rings - 1) b.Tri(p00, p11, p10, ref);
        }
}

auto All = [](const Vec3&) { return true; };

// A box of half-size 0.5 with its edges rounded by r (as a fraction of the box).
Vec3 RoundedBoxPoint(const Vec3& d, float r) {
    const float core = 0.5f - r;
    const Vec3 c = glm::clamp(d * 4.0f, Vec3(-1.0f), Vec3(1.0f)) * core;
    return c + d * r;
}

void PlayerShape(Builder& b, std::string_view part) {
    b.Tinted(1.0f);
    if (part == "body") {
        LatLong(
            b, 6, 12, [](const Vec3& d) { return RoundedBoxPoint(d, 0.15f); }, All);
    } else if (part == "head") {
        LatLong(
            b, 8, 12, [](const Vec3& d) { return RoundedBoxPoint(d, 0.35f); }, All);
    } else if (part == "hair") {
        // The head's shape with tufts: a wavy surface reads as hair, not as a second skull.
        LatLong(
            b, 8, 14,
            [](const Vec3& d) {
                const float tuft = 1.0f + 0.06f * std::sin(7.0f * std::atan2(d.x, d.z)) * (0.6f + 0.4f * d.y);
                return RoundedBoxPoint(d, 0.35f) * tuft;
            },
            All);
    } else if (part == "arm" || part == "leg") {
        // A capsule along y: hemispheres of radius 0.5 in x and z, squashed into the box.
        const float squash = part == "leg" ? 0.25f : 0.0f;
        LatLong(
            b, 8, 8,
            [squash](const Vec3& d) {
                Vec3 p = d * 0.5f;
                p.y = d.y * 0.25f + (d.y > 0 ? 0.25f : -0.25f);
                const Vec3 flat = glm::clamp(Vec3(d.x, 0, d.z) * 3.0f, Vec3(-1), Vec3(1)) * 0.5f;
                p.x = glm::mix(p.x, flat.x * std::sqrt(1 - d.y * d.y), squash);
                p.z = glm::mix(p.z, flat.z * std::sqrt(1 - d.y * d.y), squash);
                return p;
            },
            All);
    } else if (part == "foot") {
        LatLong(
            b, 6, 10,
            [](const Vec3& d) {
                Vec3 p = RoundedBoxPoint(d, 0.3f);
                p.y = std::max(p.y, -0.5f);
                if (d.y < -0.3f) p.y = -0.5f;  // flat sole
                return p;
            },
            All);
    } else if (part == "ball" || part == "glow") {
        LatLong(
            b, 6, 10, [](const Vec3& d) { return d * 0.5f; }, All);
    } else if (part == "disc") {
        b.Prism(-0.5f, 0.5f, 0.5f, 0.5f, 12, true, true);
    } else if (part == "cone") {
        b.Prism(-0.5f, 0.5f, 0.5f, 0, 10, true, false);
    } else if (part == "hood") {
        auto outside = [](const Vec3& d) {
            // The opening on +z, a little below the middle.
            const float ox = d.x / 0.3f, oy = (d.y + 0.08f) / 0.275f;
            return !(d.z > 0.3f && ox * ox + oy * oy < 1.0f);
        };
        LatLong(
            b, 8, 12, [](const Vec3& d) { return d * 0.5f; }, outside);
        b.Tinted(0.75f);
        LatLong(
            b, 8, 12, [](const Vec3& d) { return d * 0.44f; }, outside, true);
    } else if (part == "leaf") {
        // A blade pointed at both ends along z, with curled tips and a midrib.
        const int n = 6;
        auto half = [&](int i) { return std::sin(kPi * i / n) * 0.5f; };
        auto curl = [&](int i) {
            const float t = 2.0f * i / n - 1.0f;
            return 0.35f * t * t;
        };
        for (int i = 0; i < n; ++i) {
            const float z0 = -0.5f + static_cast<float>(i) / n, z1 = -0.5f + static_cast<float>(i + 1) / n;
            for (float side : {-1.0f, 1.0f}) {
                const Vec3 a(0, 0.15f + curl(i), z0), bb(0, 0.15f + curl(i + 1), z1);
                const Vec3 c(side * half(i + 1), curl(i + 1) - 0.1f, z1),
                    d(side * half(i), curl(i) - 0.1f, z0);
                b.Tinted(1.0f);
                b.Quad(a, bb, c, d, Vec3(0, -2, (z0 + z1) / 2));
                b.Tinted(0.8f);
                b.Quad(a - Vec3(0, 0.3f, 0), bb - Vec3(0, 0.3f, 0), c - Vec3(0, 0.2f, 0),
                       d - Vec3(0, 0.2f, 0), Vec3(0, 2, (z0 + z1) / 2));
            }
        }
    } else {
        // player_hat_cap and any other hat: a half ellipsoid, flat face down.
        LatLong(
            b, 6, 12,
            [](const Vec3& d) {
                Vec3 p = d * 0.5f;
                p.y = std::max(d.y, 0.0f) - 0.5f;
                return p;
            },
            All);
        b.Prism(-0.5f, -0.4999f, 0.5f, 0.5f, 12, true, false);
    }
}

}  // namespace

MeshData BuildMesh(std::string_view name) {
    MeshData mesh;
    Builder b(mesh);
    if (name.size() == 6 && name.substr(0, 5) == "tile_" && name[5] >= '1' && name[5] <= '4')
        Tile(b, name[5] - '0');
    else if (name == "tile_float") {
        // Floating cells show nothing of their own: a raft plank outline at water level.
        b.Tinted(1.0f);
        b.Quad({-0.5f, -0.25f, -0.5f}, {0.5f, -0.25f, -0.5f}, {0.5f, -0.25f, 0.5f}, {-0.5f, -0.25f, 0.5f},
               {0, -1, 0});
    } else if (name == "trunk")
        Trunk(b);
    else if (name == "stump")
        Stump(b);
    else if (name == "leaf_burst")
        LeafBurst(b);
    else if (name == "dust")
        Dust(b);
    else if (name == "splash")
        Splash(b);
    else if (name == "foliage_small")
        FoliageSmall(b);
    else if (name == "foliage_big")
        FoliageBig(b);
    else if (name == "rock")
        Rock(b);
    else if (name == "box_body")
        BoxBody(b);
    else if (name == "box_lid")
        BoxLid(b);
    else if (name == "key")
        KeyMesh(b);
    else if (name == "coin")
        Coin(b);
    else if (name == "dream_fragment") {
        DreamFragment(b);
        mesh.emissive = 0.55f;
    } else if (name == "teleport_pad") {
        TeleportPad(b);
        mesh.emissive = 0.15f;
    } else if (name == "ripple") {
        Ripple(b);
        mesh.emissive = 0.6f;
    } else if (name.substr(0, 7) == "player_" && name.size() > 7) {
        const std::string_view part = name.substr(7);
        static const std::string_view kParts[] = {"body", "head", "hair", "arm",  "leg",  "foot",
                                                  "ball", "glow", "disc", "cone", "hood", "leaf"};
        bool known = part.substr(0, 4) == "hat_";
        for (std::string_view p : kParts) known |= part == p;
        if (known) {
            PlayerShape(b, part);
            if (part == "glow") mesh.emissive = 1.0f;
        } else {
            Grey(b);
            mesh.known = false;
        }
    } else {
        Grey(b);
        mesh.known = false;
    }
    return mesh;
}

std::vector<std::string> KnownMeshNames() {
    return {"tile_1",      "tile_2",        "tile_3",         "tile_4",         "tile_float",  "trunk",
            "stump",       "foliage_small", "foliage_big",    "rock",           "box_body",    "box_lid",
            "key",         "coin",          "dream_fragment", "teleport_pad",   "ripple",      "player_body",
            "player_head", "player_arm",    "player_leg",     "player_foot",    "player_ball", "player_disc",
            "player_cone", "player_hood",   "player_leaf",    "player_hat_cap", "player_hair", "player_glow"};
}

}  // namespace dw
