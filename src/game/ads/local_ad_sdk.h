// The two SDK interfaces served by the house adverts on this machine, where the mobile SDKs
// are not available.
#pragma once

#include <memory>

#include "game/ads/first_provider_sdk.h"
#include "game/ads/second_provider_sdk.h"

namespace dw {

std::shared_ptr<FirstProviderSdk> MakeLocalFirstProviderSdk();
std::shared_ptr<SecondProviderSdk> MakeLocalSecondProviderSdk();

}  // namespace dw
