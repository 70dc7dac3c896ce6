/*
 * Decides whether the device is online by looking in the text of the kernel's routing table for a
 * default route that is up. InstallPlatformNetwork hands Network a function that rereads the
 * table, and the parsing is kept apart from the reading, so it works on any table text.
 */
#include "platform/network_route.h"

#include <fstream>
#include <sstream>
#include <string>

#include "engine/network.h"

namespace dw {

namespace {

constexpr unsigned kRouteUp = 0x1;

bool DefaultRouteUp() {
    std::ifstream file("/proc/net/route");
    if (!file) return false;
    std::stringstream text;
    text << file.rdbuf();
    return RouteTableHasDefault(text.str());
}

}  // namespace

bool RouteTableHasDefault(std::string_view table) {
    std::istringstream lines{std::string(table)};
    std::string line;
    std::getline(lines, line);  // the column names
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string iface, destination, gateway, flags;
        if (!(fields >> iface >> destination >> gateway >> flags)) continue;
        if (iface == "lo" || destination != "00000000") continue;
        unsigned long value = 0;
        try {
            // The flags are hexadecimal without a prefix: "0003" gives 3, and 3 & 1 is not zero,
            // so that route counts as up.
            value = std::stoul(flags, nullptr, 16);
        } catch (...) {
            continue;
        }
        if (value & kRouteUp) return true;
    }
    return false;
}

void InstallPlatformNetwork() {
    // Read on each question: a phone goes on and off line while the game runs.
    Network::SetProvider(DefaultRouteUp);
}

}  // namespace dw
