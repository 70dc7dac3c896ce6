// A main scene with the collection's catalogue loaded from the game's own assets, in English.
#pragma once

#include <filesystem>
#include <string>

#include "engine/resources.h"
#include "engine/ui/ui.h"
#include "game/collection/bag_manager.h"
#include "game/persistence/config.h"
#include "game/persistence/data.h"
#include "game/screens/menu_manager.h"
#include "world_fixture.h"

namespace dw::testing {

// The assets folder of the source tree, wherever the build folder is.
inline std::string SourceAssets() {
    return DRIFTWOOD_ASSETS;
}

class CollectionFixture : public WorldFixture {
  protected:
    void SetUp() override {
        WorldFixture::SetUp();
        Resources::SetRoot(SourceAssets());
        Config::language = 1;
    }
    void TearDown() override {
        WorldFixture::TearDown();
        Config::language = 0;
        Resources::SetRoot("assets");
    }

    MenuManager* Menu() const { return MenuManager::Instance(); }
    BagManager* Bag() const { return BagManager::Instance(); }
    Node* Hud(const std::string& path) const { return Menu()->node()->Find(path); }
    Text* HudText(const std::string& path) const {
        Node* n = Hud(path);
        return n ? n->GetComponent<Text>() : nullptr;
    }
    // The bag as its save file holds it.
    BagData SavedBag() const {
        BagData bag;
        return Config::LoadBagData(bag);
    }
    bool BagFileExists() const { return std::filesystem::exists(Data::bagDataTotalPath()); }
    bool SkinFileExists() const { return std::filesystem::exists(Data::skinDataPath() + "/skinData.text"); }
    // A bag file the next display will load.
    static void SaveBag(std::initializer_list<std::pair<ArticleType, int>> held) {
        BagData bag;
        for (auto [id, count] : held) {
            ArticleInfo entry;
            entry.id = id;
            entry.held = count;
            entry.imageIndex = static_cast<int>(id);
            entry.itemType = static_cast<int>(id) >= 8 ? BagItemType::DesignDrawing : BagItemType::Material;
            bag.bagContents.push_back(entry);
        }
        Config::SaveBagData(bag);
    }
    static int Held(const BagData& bag, ArticleType id) {
        for (const ArticleInfo& e : bag.bagContents)
            if (e.id == id) return e.held;
        return 0;
    }
    void Step(PlayerDirection d, int frames = 30) {
        pm->RoleMove(d);
        Frames(frames);
    }
};

}  // namespace dw::testing
