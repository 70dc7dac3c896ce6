/*
 * Keeps one replaceable callback in a function-local static and asks it afresh on each query, so
 * no answer is cached.
 */
#include "engine/network.h"

#include <utility>

namespace dw::Network {

namespace {
Provider& TheProvider() {
    static Provider provider;
    return provider;
}
}  // namespace

void SetProvider(Provider provider) {
    TheProvider() = std::move(provider);
}

bool IsReachable() {
    const Provider& provider = TheProvider();
    return provider ? provider() : false;
}

}  // namespace dw::Network
