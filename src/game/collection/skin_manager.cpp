#include "game/collection/skin_manager.h"

#include <string>

#include "engine/animator.h"
#include "engine/log.h"
#include "game/persistence/local_data.h"
#include "game/player/player_manager.h"
#include "game/screens/menu_manager.h"

namespace dw {

void SkinManager::CreatePlayerModel() {
    PlayerManager* player = PlayerManager::Instance();
    MenuManager* menu = MenuManager::Instance();
    if (!player || !menu) {
        Log::Warning("No player or display to put a player model on");
        return;
    }
    const auto& models = menu->skinModels;
    int index = LocalData::nowUseSkin;
    // A stored skin number with no model (an older or edited save) falls back to the first.
    if (index < 0 || index >= static_cast<int>(models.size()) || !models[index]) {
        Log::Warning("No model for skin " + std::to_string(index) + "; using skin 0");
        index = 0;
        if (models.empty() || !models[0]) return;
    }

    Node* model = models[index]->Instantiate(player->node());
    model->SetName("Model");
    model->SetLocalPosition(Vec3(0.0f));
    model->SetLocalEulerAngles({0, 180, 0});
    model->SetLocalScale(Vec3(1.2f));

    player->anim = model->GetComponent<Animator>();
    if (player->isSitDown && player->anim) player->anim->Play("SitIdle", 0, 0);
}

}  // namespace dw
