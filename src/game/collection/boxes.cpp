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
#include "game/screens/screen_slide.h"
#include "game/screens/ui_kit.h"

#include "game/collection/skin_manager.h"

namespace dw {

namespace {

constexpr double kPanelTime = 0.4;
constexpr double kPanelHide = 0.5;
constexpr double kOpenDelay = 0.5;
// Equal to BoxLid::kOpenTime, so the reward panel comes up as the lid ends its swing. Change the
// two together.
constexpr double kOpenLength = 0.75;
constexpr int kArticleSlots = 8;
// Slot 0 shows the prize, slots 1 to 6 the materials and slot 7 the skin.
constexpr int kSkinSlot = 7;

AudioManager* Sounds() {
    return AudioManager::Instance();
}

void Click() {
    if (auto* audio = Sounds()) audio->GetCheckSound();
}

// The flag works as a gate: true lets the player act, false holds input while a box opens.
void SetInputOpen(bool open) {
    if (auto* gm = GameManager::Instance()) gm->playerIsMove = open;
}

// An index outside the list, such as -1 or 3 in a list of three, gives the empty name. That name
// is static because the function returns a reference, which must outlive the call.
const std::string& SpriteAt(const std::vector<std::string>& sprites, int index) {
    static const std::string kNone;
    return index >= 0 && index < static_cast<int>(sprites.size()) ? sprites[static_cast<size_t>(index)]
                                                                  : kNone;
}

void SetIcon(Node* slot, const std::string& sprite) {
    if (Node* icon = slot->Find("Icon"))
        if (auto* image = icon->GetComponent<Image>()) image->sprite = sprite;
}

const std::string& ArticleSprite(const std::vector<std::string>& icons, ArticleType id) {
    return SpriteAt(icons, BaseUtils::GetArticleInfo(id).imageIndex);
}

void ShowStack(Node* slot, const MaterialInfo& stack, const std::vector<std::string>& icons) {
    SetIcon(slot, ArticleSprite(icons, stack.id));
    if (Node* num = slot->Find("Num"))
        if (auto* text = num->GetComponent<Text>())
            text->text = std::string("X").append(std::to_string(stack.quantity));
}

void AddToBag(ArticleType id, int quantity) {
    if (auto* bag = BagManager::Instance()) bag->UpdateItem(id, quantity);
}

}  // namespace

// A timer made from a tween: the node is scaled to the scale it already has, so nothing moves and
// only the completion matters.
void MenuManager::After(double seconds, std::function<void()> fn) {
    DoScale(node(), node()->localScale(), seconds)->OnComplete(std::move(fn));
}

// The slides are built once and kept after they finish (no auto-kill), because the same tween is
// played forwards to open a panel and backwards to close it. Neither starts by itself.
void MenuManager::BuildBoxAnims() {
    if (boxTip)
        boxTipAnim = DoSlide(boxTip, Vec2(0, 0), kPanelTime)
                         ->SetEase(Ease::OutBack)
                         ->SetAutoKill(false)
                         ->SetAutoPlay(false);
    if (getBoxItem)
        getBoxItemAnim = DoSlide(getBoxItem, Vec2(0, 0), kPanelTime)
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

// Finds the box again by map name and grid position. The stored cell pointer is not followed here,
// only tested for null, since the map that owned it may be gone. Once the map is not found, both
// pointers are cleared, so later calls also give null until OpenUnusedBox records a box again.
FloorInfo* MenuManager::BoxCell() {
    auto* gm = GameManager::Instance();
    MapController* map = gm && boxFloorInfo ? gm->FindMap(boxMapName_) : nullptr;
    if (!map) {
        boxFloorInfo = nullptr;
        boxModel = nullptr;
        return nullptr;
    }
    if (!map->InGrid(boxX_, boxY_)) return nullptr;
    boxFloorInfo = &map->At(boxX_, boxY_);
    return boxFloorInfo;
}

// Records the box by map name and position as well as by pointer, which is what lets BoxCell find
// it later, then fills in and slides in the panel.
void MenuManager::OpenUnusedBox(FloorInfo& floorInfo) {
    boxFloorInfo = &floorInfo;
    PlayerManager* player = PlayerManager::Instance();
    boxMapName_ = player && player->nowMap ? player->nowMap->mapName() : std::string();
    boxX_ = floorInfo.X;
    boxY_ = floorInfo.Y;
    boxModel = floorInfo.Target ? floorInfo.Target->GetComponent<Animator>() : nullptr;
    // The text reads keys held over keys needed: two keys give "2/1". With no key entry in the
    // bag, the text and the button stay as they were.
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
    // A panel on its way out takes no second tap: input is already back with the player.
    if (boxTipAnim && boxTipAnim->IsBackwards()) return;
    Click();
    SetInputOpen(true);
    if (boxTipAnim) boxTipAnim->PlayBackwards();
    // Hidden once it has slid away, unless a box opened it again meanwhile.
    After(kPanelHide, [this] {
        if (boxTip && (!boxTipAnim || boxTipAnim->IsBackwards())) boxTip->node()->SetActive(false);
    });
}

// Everything that lasts is done at once: the cell becomes a used box, the key is spent and the
// rewards go into the bag. The two waits after that only play the opening and show what was drawn,
// so a scene change during them costs the player nothing.
void MenuManager::UseKeyOpenBox() {
    PlayerManager* player = PlayerManager::Instance();
    const ArticleInfo* keys = BagManager::FindEntry(bagData, ArticleType::Key);
    FloorInfo* box = BoxCell();
    // The open button is only enabled with a key in hand and a closed box in front.
    if (!player || !box || box->Type != FloorType::UnusedBox || !keys || keys->held <= 0) return;
    if (boxTipAnim && boxTipAnim->IsBackwards()) return;  // the panel is already closing
    Click();
    player->SaveLevelAnim(0);
    // The default follows, as the saved map's does, so that a reset or a restart shows the box
    // open as it is now.
    box->Type = FloorType::UsedBox;
    box->DefaultType = FloorType::UsedBox;
    CloseBoxTip();
    // BoxCell has just returned a cell, which it can only do through the game manager, so the
    // instance needs no check here.
    MapController* map = GameManager::Instance()->FindMap(boxMapName_);
    // The level data gets the same change as the live cell. It is indexed by X, then Y: a box at X
    // 2, Y 5 is allFloor[2].nowRow[5]. Both indexes are checked against the data's own sizes,
    // which need not match the grid.
    if (LevelAsset* level = map ? map->nowLevelData : nullptr) {
        auto& rows = level->allFloor;
        if (box->X >= 0 && box->X < static_cast<int>(rows.size())) {
            auto& row = rows[static_cast<size_t>(box->X)].nowRow;
            if (box->Y >= 0 && box->Y < static_cast<int>(row.size())) {
                row[static_cast<size_t>(box->Y)].floorType = FloorType::UsedBox;
                row[static_cast<size_t>(box->Y)].defaultFloorType = FloorType::UsedBox;
            }
        }
    }
    player->SaveLevelAnim(0);
    // Must follow CloseBoxTip, which gives input back to the player; the other way round, the
    // player could walk off during the opening.
    SetInputOpen(false);
    AddToBag(ArticleType::Key, -1);
    DrawBoxRewards();
    boxOpening_ = true;
    // Without its box (the scene went meanwhile) the opening ends here, its rewards already
    // given, and the input comes back.
    auto abandon = [this] {
        boxOpening_ = false;
        SetInputOpen(true);
    };

    // The box is looked up again after each wait: the scene may have gone meanwhile.
    After(kOpenDelay, [this, abandon] {
        FloorInfo* cell = BoxCell();
        boxModel = cell && cell->Target ? cell->Target->GetComponent<Animator>() : nullptr;
        if (auto* audio = Sounds()) audio->GetOpenBoxSound();
        if (!boxModel) return abandon();
        // The glow is lit for the swing only; the second wait puts it out.
        if (Node* glow = boxModel->node()->FindChild("pCylinder5")) glow->SetActive(true);
        boxModel->SetTrigger("Open");
        // Counted from the trigger, so the rewards appear about 0.5 + 0.75 = 1.25 s after the tap.
        After(kOpenLength, [this, abandon] {
            FloorInfo* cell = BoxCell();
            boxModel = cell && cell->Target ? cell->Target->GetComponent<Animator>() : nullptr;
            if (!boxModel) return abandon();
            if (Node* glow = boxModel->node()->FindChild("pCylinder5")) glow->SetActive(false);
            boxOpening_ = false;  // the reward panel waits from here
            // Input is still held here. CloseGetBoxItemList returns it once the player has
            // dismissed the panel.
            GetBoxItemList();
            ShowTip(bagTip, bagTipAnim);
        });
    });
}

// Draws the rewards and puts each into the bag as it is drawn. boxRewards_ keeps a record of them
// only so that GetBoxItemList can show the same ones later. It starts afresh, so that stacks from
// an earlier box do not remain.
void MenuManager::DrawBoxRewards() {
    boxRewards_ = {};
    FloorInfo* cell = BoxCell();
    const auto* prize = cell && cell->Target ? cell->Target->GetComponent<ArticleController>() : nullptr;
    // The prize is the article on the box's own node; a box without one gives a coin.
    boxRewards_.prize = prize ? prize->id : ArticleType::Coin;
    AddToBag(boxRewards_.prize, 1);
    // The panel's slots name the six material kinds; the draws go in slot order.
    Node* list = getBoxItem ? getBoxItem->node()->Find("Content/ArticleList") : nullptr;
    for (int i = 1; list && i < kSkinSlot && i < list->childCount(); ++i) {
        const auto* kind = list->GetChild(i)->GetComponent<ArticleController>();
        // The integer Range leaves out its upper end, as the skin draw below also relies on, so a
        // stack holds 1 to 9.
        const MaterialInfo stack{kind ? kind->id : ArticleType::Coin, Random::Range(1, 10)};
        AddToBag(stack.id, stack.quantity);
        boxRewards_.stacks.push_back(stack);
    }
    // Pointers into the skin list, so the unlock below changes the record itself. The list must
    // not grow or shrink while they are in use.
    std::vector<SkinInfo*> locked;
    for (SkinInfo& skin : skinData.skinInfos)
        if (!skin.isUnlock) locked.push_back(&skin);
    // Leaves before the draw, which would have nothing to index when every skin is unlocked.
    if (locked.empty()) return;
    SkinInfo* drawn = locked[static_cast<size_t>(Random::Range(0, static_cast<int>(locked.size())))];
    drawn->isUnlock = true;
    boxRewards_.skinImage = drawn->imageIndex;
    Config::SaveSkinData(skinData);
    // The record is already changed and saved; this only lifts the lock from the skin's row on the
    // screen.
    if (auto* skins = SkinManager::Instance()) skins->UnlockSkin(*drawn);
}

// Grants nothing: it only shows what DrawBoxRewards recorded, so the two must agree on which slot
// holds what.
void MenuManager::GetBoxItemList() {
    if (!getBoxItem) return;
    getBoxItem->node()->SetActive(true);
    if (getBoxItemAnim) getBoxItemAnim->PlayForward();
    Node* list = getBoxItem->node()->Find("Content/ArticleList");
    if (!list) return;
    for (int i = 0; i < kArticleSlots && i < list->childCount(); ++i) {
        Node* slot = list->GetChild(i);
        bool shown = true;
        if (i == 0) {
            SetIcon(slot, ArticleSprite(articleIcon, boxRewards_.prize));
        } else if (i < kSkinSlot) {
            // Stacks count from 0 and their slots from 1: slot 1 shows stacks[0], slot 6
            // stacks[5]. A slot without a stack is hidden.
            const size_t at = static_cast<size_t>(i - 1);
            shown = at < boxRewards_.stacks.size();
            if (shown) ShowStack(slot, boxRewards_.stacks[at], articleIcon);
        } else {
            // With every skin unlocked already this box gives none: the slot must not show the
            // skin of an earlier box.
            shown = boxRewards_.skinImage >= 0;
            if (shown) {
                SetIcon(slot, SpriteAt(skinIcon, boxRewards_.skinImage));
                ShowTip(skinTip, skinTipAnim);
            }
        }
        slot->SetActive(shown);
    }
}

void MenuManager::CloseGetBoxItemList() {
    if (getBoxItemAnim && getBoxItemAnim->IsBackwards()) return;  // already on its way out
    Click();
    if (getBoxItemAnim) getBoxItemAnim->PlayBackwards();
    // Input waits for the panel to be gone, unlike CloseBoxTip, which returns it at the tap.
    After(kPanelHide, [this] {
        if (getBoxItem && (!getBoxItemAnim || getBoxItemAnim->IsBackwards()))
            getBoxItem->node()->SetActive(false);
        SetInputOpen(true);
    });
}

}  // namespace dw
