#include "game/collection/skin_manager.h"

#include <string>

#include "engine/animator.h"
#include "engine/log.h"
#include "engine/timers.h"
#include "engine/ui/image.h"
#include "engine/ui/toggle.h"
#include "engine/world.h"
#include "game/persistence/config.h"
#include "game/persistence/local_data.h"
#include "game/player/player_manager.h"
#include "game/screens/audio_manager.h"
#include "game/screens/menu_manager.h"
#include "game/screens/screen_anim.h"

namespace dw {

namespace {

// The close animation has ended by then.
constexpr double kHideDelay = 0.5;

void Click() {
    if (auto* audio = AudioManager::Instance()) audio->GetCheckSound();
}

}  // namespace

void SkinManager::OnSingletonAwake() {
    // The skin in use, for the model the player is about to get. Reading it again where the
    // game starts changes nothing.
    LocalData::GetNowUseSkin();
}

void SkinManager::Start() {
    skinListAnim = BuildScreenAnim(node(), mask, content);
    if (content) content->SetActive(false);  // shut, its controls take no taps
    MenuManager* menu = MenuManager::Instance();
    if (!menu) return;
    const auto& skins = menu->skinData.skinInfos;
    for (int i = 0; i < static_cast<int>(skins.size()); ++i) {
        if (skins[i].isUnlock)
            if (Node* lock = RowPart(i, "Lock")) lock->SetActive(false);
        Toggle* toggle = RowToggle(i);
        if (!toggle) continue;
        // The lock covers a locked row; a locked toggle refuses taps that reach it anyway.
        toggle->SetInteractable(skins[i].isUnlock);
        // Set before the handler is attached, so choosing the saved skin saves nothing.
        if (skins[i].isUse) toggle->SetIsOn(true);
        toggle->onValueChanged.AddListener([this, i](bool on) { SwitchSkin(on, i); });
    }
}

Node* SkinManager::RowPart(int index, const char* part) const {
    Node* row = list && index >= 0 && index < list->childCount() ? list->GetChild(index) : nullptr;
    return row ? row->FindChild(part) : nullptr;
}

Toggle* SkinManager::RowToggle(int index) const {
    Node* toggle = RowPart(index, "Toggle");
    return toggle ? toggle->GetComponent<Toggle>() : nullptr;
}

void SkinManager::OpenSkinList() {
    Click();
    if (content) content->SetActive(true);
    if (skinListAnim) skinListAnim->PlayForward();
    MenuManager* menu = MenuManager::Instance();
    if (menu && menu->skinTip && menu->skinTip->activeSelf()) menu->skinTip->SetActive(false);
}

void SkinManager::CloseSkinList() {
    Click();
    if (skinListAnim) skinListAnim->PlayBackwards();
    Timers::Invoke(this, "HideContent", kHideDelay);
    PlayerManager* player = PlayerManager::Instance();
    if (!player) return;  // at home there is no player to dress
    if (Node* old = player->node()->FindChild("Model")) {
        // Renamed so that the new model is the player's "Model" at once; the old one goes at
        // the end of the frame.
        old->SetName("Model (removed)");
        World::Get().Destroy(old);
    }
    CreatePlayerModel();
}

bool SkinManager::InvokeMethod(std::string_view method) {
    if (method != "HideContent") return false;
    // Unless the screen opened again meanwhile.
    if (content && skinListAnim && skinListAnim->IsBackwards()) content->SetActive(false);
    return true;
}

void SkinManager::SwitchSkin(bool isOn, int index) {
    if (!isOn) return;  // the toggle that the group switched off
    MenuManager* menu = MenuManager::Instance();
    if (!menu) return;
    auto& skins = menu->skinData.skinInfos;
    if (index < 0 || index >= static_cast<int>(skins.size())) return;
    Click();
    // Exactly one skin is in use, even if the record and the stored index ever disagreed.
    for (int i = 0; i < static_cast<int>(skins.size()); ++i) skins[i].isUse = i == index;
    LocalData::SetNowUseSkin(index);
    Config::SaveSkinData(menu->skinData);
}

void SkinManager::UnlockSkin(const SkinInfo& target) {
    MenuManager* menu = MenuManager::Instance();
    if (!menu) return;
    const auto& skins = menu->skinData.skinInfos;
    for (int i = 0; i < static_cast<int>(skins.size()); ++i) {
        if (skins[i].id != target.id) continue;
        if (Node* lock = RowPart(i, "Lock")) lock->SetActive(false);
        if (Toggle* toggle = RowToggle(i)) toggle->SetInteractable(true);
        return;
    }
}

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
