/*
 * Throws bursts of particles into a cone around the node's up and ages them by the frame time.
 * Emit reads the node's pose once and stores world positions, so particles in flight do not follow
 * a node that moves.
 */
#include "engine/particles.h"

#include <algorithm>
#include <cmath>

#include "engine/frame_clock.h"
#include "engine/world.h"

namespace dw {

float ParticleSystem::Random01() {
    // xorshift: the effects must not draw from the game's seeded random numbers.
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(rng_ >> 8) / static_cast<float>(1u << 24);
}

void ParticleSystem::Emit(int count) {
    if (!node() || count <= 0) return;
    played_ = true;
    const Vec3 origin = node()->position();
    const Quat rot = node()->rotation();
    const float cosSpread = std::cos(glm::radians(std::clamp(spread, 0.0f, 180.0f)));
    for (int i = 0; i < count; ++i) {
        // A direction uniform over the cone's cap, around local +y.
        const float cz = 1.0f - Random01() * (1.0f - cosSpread);
        const float sz = std::sqrt(std::max(0.0f, 1.0f - cz * cz));
        const float phi = Random01() * 6.2831853f;
        const Vec3 dir = rot * Vec3(sz * std::cos(phi), cz, sz * std::sin(phi));
        Particle p;
        p.position = origin + dir * (radius * Random01());
        p.velocity = dir * (speed * (0.6f + 0.4f * Random01()));
        p.lifetime = lifetime * (0.7f + 0.3f * Random01());
        p.size = size * (0.75f + 0.5f * Random01());
        p.color = color;
        particles_.push_back(p);
    }
}

Color ParticleSystem::ColorAt(const Particle& p) {
    const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    Color c = p.color;
    // Alpha falls slowly at first: at half the lifetime it is still 1 - 0.25 = 0.75 of the start
    // value, and at the end 0.
    c.w *= 1.0f - t * t;
    return c;
}

float ParticleSystem::SizeAt(const Particle& p) {
    const float t = p.lifetime > 0 ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
    return p.size * (1.0f - 0.6f * t);
}

void ParticleSystem::Start() {
    // Copies of one template must not all throw the same burst.
    static uint32_t started = 0;
    rng_ ^= (++started) * 2654435761u;
    // Xorshift never leaves zero, so a zero state would make each draw 0.
    if (rng_ == 0) rng_ = 1;
    if (playOnStart) Play();
}

void ParticleSystem::Update() {
    Simulate(static_cast<float>(Time::deltaTime()));
    // played_ keeps a system that has not emitted yet from destroying its node merely because it
    // holds no particles.
    if (destroyWhenDone && played_ && particles_.empty() && node() && node()->world())
        node()->world()->Destroy(node());
}

void ParticleSystem::Simulate(float dt) {
    if (dt <= 0) return;
    // The floor matters on long frames: drag 1.5 with dt 1 would give -0.5 and turn the velocity
    // round.
    const float keep = std::max(0.0f, 1.0f - drag * dt);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity.y -= gravity * dt;
        p.velocity *= keep;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
}

}  // namespace dw
