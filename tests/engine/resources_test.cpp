/*
 * Checks how assets are found by bare file name under a root folder, turned into typed objects by
 * registered loaders, and cached by name. The root, the loaders, the cache and the log sink are
 * shared by the whole process, so the fixture builds a temporary folder and points Resources at it
 * before each test, then sets the root and sink back. Log lines are collected to count messages.
 */
#include "engine/resources.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/log.h"

namespace dw {
namespace {

namespace fs = std::filesystem;

// Catalogue and Story have the same contents on purpose: only their type separates them, which is
// what the wrong-type checks need.
struct Catalogue {
    std::string text;
};
struct Story {
    std::string text;
};
struct NeverLoaded {};

class ResourcesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the final name over the
        // X characters.
        char pattern[] = "/tmp/driftwood_assets_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
        Write("texts/Article_CN.json", "catalogue cn");
        Write("texts/deep/PlotData_EN.json", "story en");
        Write("a/Dup.txt", "first");
        Write("b/Dup.json", "second");
        Write("texts/Broken.json", "");
        // Set before the root, so messages logged from SetRoot onwards are collected.
        Log::SetSink([this](std::string_view, std::string_view message) { lines.emplace_back(message); });
        Resources::SetRoot(root.string());
        Resources::RegisterLoader<Catalogue>([](const std::string& text) -> std::shared_ptr<Catalogue> {
            if (text.empty()) return nullptr;
            return std::make_shared<Catalogue>(Catalogue{text});
        });
    }
    void TearDown() override {
        // The sink holds a pointer to this fixture, so it has to go before the fixture is
        // destroyed.
        Log::SetSink({});
        Resources::SetRoot("assets");
        fs::remove_all(root);
    }
    void Write(const std::string& rel, const std::string& text) {
        fs::create_directories((root / rel).parent_path());
        // The temporary stream closes at the end of the statement, so the text is in the file
        // before anything loads it.
        std::ofstream(root / rel) << text;
    }

    fs::path root;
    std::vector<std::string> lines;
};

TEST_F(ResourcesTest, TextIsFoundByNameAnywhereUnderTheRoot) {
    EXPECT_EQ(Resources::LoadText("Article_CN"), "catalogue cn");
    EXPECT_EQ(Resources::LoadText("PlotData_EN"), "story en");
    EXPECT_EQ(Resources::LoadText("Article_EN"), std::nullopt);
    EXPECT_EQ(Resources::LoadText("Article_CN.json"), std::nullopt);  // names carry no extension
    // A name used twice: the first file in path order wins, and the clash is logged once.
    EXPECT_EQ(Resources::LoadText("Dup"), "first");
    EXPECT_EQ(Resources::LoadText("Dup"), "first");
    int clashes = 0;
    for (const auto& line : lines)
        clashes += line.find("asset name Dup is used by both") != std::string::npos;
    EXPECT_EQ(clashes, 1);
}

TEST_F(ResourcesTest, TypedAssetsAreMadeOnceAndCachedByName) {
    auto first = Resources::Load<Catalogue>("Article_CN");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text, "catalogue cn");
    // Comparing shared pointers compares addresses, so this proves the same object came back and
    // not an equal copy.
    EXPECT_EQ(Resources::Load<Catalogue>("Article_CN"), first);
    // The cache survives the file changing on disk until it is cleared.
    Write("texts/Article_CN.json", "changed");
    EXPECT_EQ(Resources::Load<Catalogue>("Article_CN"), first);
    Resources::ClearCache();
    EXPECT_EQ(Resources::Load<Catalogue>("Article_CN")->text, "changed");
}

TEST_F(ResourcesTest, NullWhenMissingFailedOrOfAnotherType) {
    EXPECT_EQ(Resources::Load<Catalogue>("Nowhere"), nullptr);
    EXPECT_EQ(Resources::Load<Catalogue>("Broken"), nullptr);         // the loader refuses an empty text
    EXPECT_EQ(Resources::Load<NeverLoaded>("PlotData_EN"), nullptr);  // no loader for the type
    // This load puts the name in the cache as a Catalogue, which the Story request below depends
    // on. A name holds one asset of one type, and asking for another type gives null without
    // replacing it.
    ASSERT_NE(Resources::Load<Catalogue>("PlotData_EN"), nullptr);
    Resources::RegisterLoader<Story>([](const std::string& t) { return std::make_shared<Story>(Story{t}); });
    EXPECT_EQ(Resources::Load<Story>("PlotData_EN"), nullptr);  // already cached as a Catalogue
    EXPECT_EQ(Resources::Load<Story>("Dup")->text, "first");
    EXPECT_FALSE(lines.empty());
}

TEST_F(ResourcesTest, RegisteredAssetsNeedNoFile) {
    auto story = std::make_shared<Story>(Story{"in memory"});
    Resources::Register<Story>("PlotData_CN", story);
    EXPECT_EQ(Resources::Load<Story>("PlotData_CN"), story);
    // The name is taken by a Story, so the mismatch gives null even though a Catalogue loader is
    // registered.
    EXPECT_EQ(Resources::Load<Catalogue>("PlotData_CN"), nullptr);
    // Registering over a file-backed name replaces it.
    auto replacement = std::make_shared<Catalogue>(Catalogue{"replacement"});
    Resources::Register<Catalogue>("Article_CN", replacement);
    EXPECT_EQ(Resources::Load<Catalogue>("Article_CN"), replacement);
    // A new root forgets what was cached.
    Resources::SetRoot(root.string());
    // The root is the same folder as before, yet setting it still empties the cache. The
    // registered story had no file behind it, so it cannot be loaded again.
    EXPECT_EQ(Resources::Load<Story>("PlotData_CN"), nullptr);
}

}  // namespace
}  // namespace dw
