/*
 * Feeds RouteTableHasDefault hand-written kernel route tables and compares its yes-or-no answer
 * with the expected one.
 */
#include <gtest/gtest.h>

#include "platform/network_route.h"

namespace dw {
namespace {

TEST(NetworkRouteTest, OnlyAnUpDefaultRouteOffLoopbackCountsAsOnline) {
    // Flags is a hexadecimal bit mask: 0003 holds up (1) and gateway (2), while 0002 lacks up, so
    // that default route counts as offline.
    const std::string header = "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\n";
    struct Case {
        const char* rows;
        bool online;
    } cases[] = {
        {"eth0\t00000000\t010200C0\t0003\t0\t0\t0\t00000000\n", true},
        {"eth0\t000200C0\t00000000\t0001\t0\t0\t0\t00FFFFFF\n", false},   // a local net only
        {"wlan0\t00000000\t0101A8C0\t0002\t0\t0\t0\t00000000\n", false},  // default route down
        {"lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\n", false},
        {"eth0\t00000000\tzz\tnothex\n", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(RouteTableHasDefault(header + c.rows), c.online) << c.rows;
    EXPECT_FALSE(RouteTableHasDefault(""));
}

}  // namespace
}  // namespace dw
