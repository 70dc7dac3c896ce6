/*
 * Passes argument lists to ParseOptions and checks both parts of its result, the options and the
 * error text. A help request yields neither, so a caller has to look at both to tell it from a bad
 * flag.
 */
#include "app/options.h"

#include <gtest/gtest.h>

namespace dw {
namespace {

TEST(OptionsTest, EveryFlagIsParsed) {
    auto r = ParseOptions({"--headless", "--data", "/tmp/d", "--levels", "lv", "--scene", "Main", "--script",
                           "s.txt", "--seed", "42", "--fixed-step"});
    ASSERT_TRUE(r.options) << r.error;
    EXPECT_TRUE(r.options->headless);
    EXPECT_EQ(r.options->dataDir, "/tmp/d");
    EXPECT_EQ(r.options->levelsDir, "lv");
    EXPECT_EQ(r.options->scene, "Main");
    EXPECT_EQ(r.options->scriptFile, "s.txt");
    EXPECT_EQ(r.options->seed, 42u);
    EXPECT_TRUE(r.options->fixedStep);

    auto defaults = ParseOptions({});
    ASSERT_TRUE(defaults.options);
    EXPECT_FALSE(defaults.options->headless);
    EXPECT_EQ(defaults.options->scene, "Loading");
    // The seed has no default value, so "not given" stays distinct from a seed of 0.
    EXPECT_FALSE(defaults.options->seed);
    // The window follows the real clock unless asked otherwise.
    EXPECT_FALSE(defaults.options->fixedStep);
}

TEST(OptionsTest, BadFlagsAreRefusedWithAReason) {
    // Covers unknown flags, missing values, an unknown scene, seeds that are not wholly an
    // unsigned number, a bare word and the equals form.
    const std::vector<std::vector<std::string>> bad = {
        {"--fullscreen"},     {"--data"},      {"--levels"},       {"--script"},
        {"--scene", "Beach"}, {"--seed", "x"}, {"--seed", "-1"},   {"--seed", "12abc"},
        {"--seed"},           {"headless"},    {"--fixed-step=1"},
    };
    for (const auto& args : bad) {
        auto r = ParseOptions(args);
        EXPECT_FALSE(r.options) << args[0];
        EXPECT_FALSE(r.error.empty()) << args[0];
    }
    auto help = ParseOptions({"--help"});
    EXPECT_FALSE(help.options);
    EXPECT_TRUE(help.error.empty());
}

}  // namespace
}  // namespace dw
