#include "random_draws.h"

#include <algorithm>

#include "engine/random.h"

namespace dw {

namespace {

// A float draw takes exactly one number from the generator; the integer draws may take more.
float Draw() {
    return Random::Range(0.0f, 1.0f);
}

// Three numbers in a row tell a place in the stream apart from any other in practice.
constexpr size_t kProbe = 3;

}  // namespace

void RandomDraws::Restore(uint64_t count) const {
    Random::InitState(seed_);
    for (uint64_t k = 0; k < count; ++k) Draw();
}

void RandomDraws::Extend(size_t size) {
    if (stream_.size() >= size) return;
    const size_t target = std::max(size, stream_.size() * 2);
    Random::InitState(seed_);
    stream_.resize(target);
    for (float& value : stream_) value = Draw();
}

bool RandomDraws::Count(uint64_t from, uint64_t most, uint64_t& count) {
    float probe[kProbe];
    for (float& value : probe) value = Draw();
    Extend(static_cast<size_t>(from + kProbe));
    count = from;
    bool found = false;
    for (uint64_t at = from; at <= from + most; ++at) {
        if (stream_.size() < at + kProbe) Extend(static_cast<size_t>(at + kProbe));
        if (std::equal(probe, probe + kProbe, stream_.begin() + static_cast<std::ptrdiff_t>(at))) {
            count = at;
            found = true;
            break;
        }
    }
    Restore(count);
    return found;
}

}  // namespace dw
