// Advert unit and slot identifiers, and the name that selects the second provider. Settings in
// one place: the first provider has a release set and a test set, chosen by Config.adIsRelease.
#pragma once

#include <string>

namespace dw {

struct FirstProviderUnits {
    std::string rewarded;
    std::string interstitial;
};

struct AdSettings {
    static inline FirstProviderUnits firstRelease{"driftwood-release-rewarded-reset",
                                                  "driftwood-release-interstitial"};
    static inline FirstProviderUnits firstTest{"driftwood-test-rewarded", "driftwood-test-interstitial"};
    // The second provider's code identifiers, one per advert kind.
    static inline std::string secondRewardSlot = "driftwood-reward-video";
    static inline std::string secondFullScreenSlot = "driftwood-full-screen-video";
    // The brand name that SwitchAdType takes for the second provider.
    static inline std::string secondProviderName = "浮木广告";
    static inline std::string firstProviderName = "Driftwood House Ads";
    // Seconds before a failed load is tried again.
    static inline double retryDelay = 5.0;

    // The first provider's units as Config.adIsRelease chooses them.
    static const FirstProviderUnits& FirstUnits();
};

}  // namespace dw
