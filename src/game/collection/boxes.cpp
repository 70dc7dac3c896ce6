// Boxes and keys: the box panel, spending a key, the box opening and the reward panel.
#include <string>

#include "engine/animator.h"
#include "engine/random.h"
#include "engine/ui/ui.h"
#include "game/board/cell_components.h"
#include "game/board/game_manager.h"
#include "game/board/map_controller.h"
#include "game/collection/bag_manager.h"
#include "game/common/base_utils.h"
#include "game/persistence/config.h"
#include "game/player/player_manager.h"
#include "game/screens/audio_manager.h"
#include "game/screens/menu_manager.h"
#include "game/screens/ui_kit.h"

#include "game/collection/skin_manager.h"

namespace dw {

namespace {

constexpr double kPanelTime = 0.4;
constexpr double kPanelHide = 0.5;
constexpr double kOpenDelay = 0.5;
constexpr double kOpenLength = 0.75;
constexpr int kArticleSlots = 8;
constexpr int kSkinSlot = 7;

AudioManager* Sounds() {
    return AudioManager::Instance();
}

void Click() {
    if (auto* audio = Sounds()) audio->GetCheckSound();
}

void SetInputOpen(bool open) {
    if (auto* gm = GameManager::Instance()) gm->playerIsMove = open;
}

const std::string& SpriteAt(const std::vector<std::string>& sprites, int index) {
    static const std::string kNone;
    return index >= 0 && index < static_cast<int>(sprites.size()) ? sprites[static_cast<size_t>(index)]
                                                                  : kNone;
}

void SetIcon(Node* slot, const std::string& sprite) {
    if (Node* icon = slot->Find("Icon"))
        if (auto* image = icon->GetComponent<Image>()) image->sprite = sprite;
}

void AddToBag(ArticleType id, int quantity) {
    if (auto* bag = BagManager::Instance()) bag->UpdateItem(id, quantity);
}

}  // namespace

void MenuManager::After(double seconds, std::function<void()> fn) {
    DoScale(node(), node()->localScale(), seconds)->OnComplete(std::move(fn));
}

void MenuManager::BuildBoxAnims() {
    if (boxTip)
        boxTipAnim = DoAnchorPos(boxTip, Vec2(0, 0), kPanelTime)
                         ->SetEase(Ease::OutBack)
                         ->SetAutoKill(false)
                         ->SetAutoPlay(false);
    if (getBoxItem)
        getBoxItemAnim = DoAnchorPos(getBoxItem, Vec2(0, 0), kPanelTime)
                             ->SetEase(Ease::OutBack)
                             ->SetAutoKill(false)
                             ->SetAutoPlay(false)
                             ->OnComplete([] {
                                 if (auto* audio = Sounds()) audio->GetGetBoxItemsSound();
                             });
    if (boxTip)
        if (auto* button = boxTip->node()->GetComponent<Button>())
            button->onClick.AddListener([this] { CloseBoxTip(); });
}

void MenuManager::OpenUnusedBox(FloorInfo& floorInfo) {
    boxFloorInfo = &floorInfo;
    boxModel = floorInfo.Target ? floorInfo.Target->GetComponent<Animator>() : nullptr;
    if (const ArticleInfo* keys = BagManager::FindEntry(bagData, ArticleType::Key); keys && boxUnused) {
        if (Node* n = boxUnused->Find("KeyNum"))
            if (auto* text = n->GetComponent<Text>()) text->text = std::to_string(keys->held) + "/1";
        if (Node* n = boxUnused->Find("Open")) ui_kit::SetUsable(n->GetComponent<Button>(), keys->held > 0);
    }
    if (boxUnused) boxUnused->SetActive(true);
    if (boxUsed) boxUsed->SetActive(false);
    if (boxTip) boxTip->node()->SetActive(true);
    if (boxTipAnim) boxTipAnim->PlayForward();
}

void MenuManager::OpenUsedBox() {
    if (boxUnused) boxUnused->SetActive(false);
    if (boxUsed) boxUsed->SetActive(true);
    if (boxTip) boxTip->node()->SetActive(true);
    if (boxTipAnim) boxTipAnim->PlayForward();
}

void MenuManager::CloseBoxTip() {
    Click();
    SetInputOpen(true);
    if (boxTipAnim) boxTipAnim->PlayBackwards();
    After(kPanelHide, [this] {
        if (boxTip) boxTip->node()->SetActive(false);
    });
}

void MenuManager::UseKeyOpenBox() {
    PlayerManager* player = PlayerManager::Instance();
    const ArticleInfo* keys = BagManager::FindEntry(bagData, ArticleType::Key);
    // The open button is only enabled with a key in hand and a closed box in front.
    if (!player || !boxFloorInfo || boxFloorInfo->Type != FloorType::UnusedBox || !keys || keys->held <= 0)
        return;
    Click();
    player->SaveLevelAnim(0);
    boxFloorInfo->Type = FloorType::UsedBox;
    CloseBoxTip();
    if (MapController* map = player->nowMap; map && map->nowLevelData) {
        auto& rows = map->nowLevelData->allFloor;
        if (boxFloorInfo->X >= 0 && boxFloorInfo->X < static_cast<int>(rows.size())) {
            auto& row = rows[static_cast<size_t>(boxFloorInfo->X)].nowRow;
            if (boxFloorInfo->Y >= 0 && boxFloorInfo->Y < static_cast<int>(row.size())) {
                row[static_cast<size_t>(boxFloorInfo->Y)].floorType = FloorType::UsedBox;
                row[static_cast<size_t>(boxFloorInfo->Y)].defaultFloorType = FloorType::UsedBox;
            }
        }
    }
    player->SaveLevelAnim(0);
    SetInputOpen(false);
    AddToBag(ArticleType::Key, -1);

    Animator* box = boxModel;
    After(kOpenDelay, [this, box] {
        if (auto* audio = Sounds()) audio->GetOpenBoxSound();
        Node* glow = box ? box->node()->FindChild("pCylinder5") : nullptr;
        if (glow) glow->SetActive(true);
        if (box) box->SetTrigger("Open");
        After(kOpenLength, [this, glow] {
            if (glow) glow->SetActive(false);
            GetBoxItemList();
            ShowTip(bagTip, bagTipAnim);
        });
    });
}

void MenuManager::GetBoxItemList() {
    if (!getBoxItem) return;
    getBoxItem->node()->SetActive(true);
    if (getBoxItemAnim) getBoxItemAnim->PlayForward();
    Node* list = getBoxItem->node()->Find("Content/ArticleList");
    if (!list) return;
    for (int i = 0; i < kArticleSlots && i < list->childCount(); ++i) {
        Node* slot = list->GetChild(i);
        if (i == 0) {
            const auto* prize = boxModel ? boxModel->node()->GetComponent<ArticleController>() : nullptr;
            const ArticleType id = prize ? prize->id : ArticleType::Coin;
            SetIcon(slot, SpriteAt(articleIcon, BaseUtils::GetArticleInfo(id).imageIndex));
            AddToBag(id, 1);
        } else if (i < kSkinSlot) {
            const int count = Random::Range(1, 10);
            const auto* kind = slot->GetComponent<ArticleController>();
            const ArticleType id = kind ? kind->id : ArticleType::Coin;
            AddToBag(id, count);
            SetIcon(slot, SpriteAt(articleIcon, BaseUtils::GetArticleInfo(id).imageIndex));
            if (Node* num = slot->Find("Num"))
                if (auto* text = num->GetComponent<Text>())
                    text->text = std::string("X").append(std::to_string(count));
        } else {
            std::vector<SkinInfo*> locked;
            for (SkinInfo& skin : skinData.skinInfos)
                if (!skin.isUnlock) locked.push_back(&skin);
            if (locked.empty()) return;
            SkinInfo* drawn = locked[static_cast<size_t>(Random::Range(0, static_cast<int>(locked.size())))];
            SetIcon(slot, SpriteAt(skinIcon, drawn->imageIndex));
            drawn->isUnlock = true;
            Config::SaveSkinData(skinData);
            if (auto* skins = SkinManager::Instance()) skins->UnlockSkin(*drawn);
            ShowTip(skinTip, skinTipAnim);
        }
        slot->SetActive(true);
    }
}

void MenuManager::CloseGetBoxItemList() {
    Click();
    if (getBoxItemAnim) getBoxItemAnim->PlayBackwards();
    After(kPanelHide, [this] {
        if (getBoxItem) getBoxItem->node()->SetActive(false);
        SetInputOpen(true);
    });
}

}  // namespace dw
