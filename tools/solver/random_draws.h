// The game's random numbers as a count. The engine's generator can be seeded but not read, so
// the solver tells its states apart by how many numbers have been drawn since the seed, and
// puts one back by seeding again and drawing that many. Box rewards draw from it: with the
// count carried by every state, a state's bag is the one its own path gives, whatever other
// paths the search tried first.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace dw {

class RandomDraws {
  public:
    explicit RandomDraws(uint64_t seed) : seed_(seed) {}

    // How many numbers have been drawn since the seed, at least `from`; the generator is left
    // where it was found. False when no count up to `from` + `most` matches (the generator was
    // seeded with another number): the count is then taken as `from`.
    bool Count(uint64_t from, uint64_t most, uint64_t& count);
    // The generator as after `count` numbers drawn since the seed.
    void Restore(uint64_t count) const;

  private:
    // The numbers of the stream from the seed, at least up to `size`.
    void Extend(size_t size);

    uint64_t seed_;
    std::vector<float> stream_;
};

}  // namespace dw
