// Reads the device's internet reachability from the platform: on Linux, whether the kernel's
// routing table holds a default route through an interface other than loopback.
#pragma once

#include <string_view>

namespace dw {

// Makes Network::IsReachable() ask the platform.
void InstallPlatformNetwork();

// Whether a /proc/net/route table names a usable default route (destination 0, flag "up").
bool RouteTableHasDefault(std::string_view table);

}  // namespace dw
