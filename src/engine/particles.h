// Small burst effects (push puffs, dust, splashes): a component that emits a burst of
// particles and moves them every frame of the engine's loop, so headless runs count the same
// particles a window draws. The platform draws them as camera-facing squares.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "engine/node.h"

namespace dw {

struct Particle {
    Vec3 position{0.0f};  // world space
    Vec3 velocity{0.0f};
    float age = 0.0f;
    float lifetime = 1.0f;
    float size = 0.1f;
    Color color{1.0f};
};

class ParticleSystem : public ComponentOf<ParticleSystem> {
  public:
    int burstCount = 12;    // particles emitted by Play()
    float lifetime = 0.6f;  // seconds each particle lives
    float speed = 1.5f;     // initial speed, world units per second
    float spread = 60.0f;   // half-angle in degrees of the cone around the node's up
    float gravity = 3.0f;   // downward acceleration
    float drag = 1.5f;      // fraction of velocity lost per second
    float size = 0.12f;     // edge length at birth; shrinks to nothing at the end
    float radius = 0.1f;    // emission sphere around the node's position
    Color color{1.0f};
    bool playOnStart = true;       // burst when the component starts
    bool destroyWhenDone = false;  // destroy the node once a played burst has died out

    void Play() { Emit(burstCount); }
    void Emit(int count);
    void Clear() { particles_.clear(); }

    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Colour of a particle at its age: the system's colour fading out.
    static Color ColorAt(const Particle& p);
    static float SizeAt(const Particle& p);

    void Start() override;
    void Update() override;
    // Moves every particle by dt seconds and drops the dead ones.
    void Simulate(float dt);

  private:
    float Random01();

    std::vector<Particle> particles_;
    uint32_t rng_ = 0x9e3779b9u;
    bool played_ = false;
};

}  // namespace dw
