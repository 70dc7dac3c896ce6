// Whether the device can reach the internet (a carrier data network or a local network). The
// platform installs how it is read; without one the device counts as offline.
#pragma once

#include <functional>

namespace dw::Network {

using Provider = std::function<bool()>;

// Replaces how reachability is read; an empty provider goes back to "offline".
void SetProvider(Provider provider);

bool IsReachable();

}  // namespace dw::Network
