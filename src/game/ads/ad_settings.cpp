/*
 * Returns the first provider's units, reading Config::adIsRelease anew on each call.
 */
#include "game/ads/ad_settings.h"

#include "game/persistence/config.h"

namespace dw {

const FirstProviderUnits& AdSettings::FirstUnits() {
    return Config::adIsRelease ? firstRelease : firstTest;
}

}  // namespace dw
