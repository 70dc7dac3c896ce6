/*
 * Keeps the bag screen in step with the player's bag, which lives in MenuManager, and turns
 * drawings into furniture. Bag entries hold the counts, while the detail view works on the
 * catalogue's records from BaseUtils. An entry's uiIndex ties it to its row, so rows are hidden
 * rather than removed and the numbers stay valid. UpdateItem saves after each change; crafting
 * changes several entries and saves once at the end.
 */
#include "game/collection/bag_manager.h"

#include <cstdio>
#include <string>

#include "engine/log.h"
#include "engine/timers.h"
#include "engine/ui/ui.h"
#include "game/common/base_utils.h"
#include "game/common/saturating.h"
#include "game/persistence/config.h"
#include "game/screens/audio_manager.h"
#include "game/screens/language_data.h"
#include "game/screens/menu_manager.h"
#include "game/screens/reading_side.h"
#include "game/screens/ui_kit.h"

namespace dw {

namespace {

constexpr ArticleType kFirstDrawing = ArticleType::Bed;
// Equals the length of the full screen animation, 0.1 s of scaling plus 0.4 s of fading, so the
// rows vanish when the closing animation ends.
constexpr double kHideDelay = 0.5;

void Click() {
    if (auto* audio = AudioManager::Instance()) audio->GetCheckSound();
}

// Returns a reference, so the fallback is a static string that outlives the call.
const std::string& Icon(int imageIndex) {
    static const std::string kNone;
    MenuManager* menu = MenuManager::Instance();
    if (!menu || imageIndex < 0 || imageIndex >= static_cast<int>(menu->articleIcon.size())) return kNone;
    return menu->articleIcon[static_cast<size_t>(imageIndex)];
}

template <class T>
T* Under(Node* n, const char* path) {
    Node* child = n ? n->Find(path) : nullptr;
    return child ? child->GetComponent<T>() : nullptr;
}

void SetSprite(Image* image, const std::string& sprite) {
    if (image) image->sprite = sprite;
}

BagData* Bag() {
    MenuManager* menu = MenuManager::Instance();
    return menu ? &menu->bagData : nullptr;
}

// "x5". Appended rather than added: GCC 12 warns wrongly about "x" + std::string.
std::string HeldText(int held) {
    std::string text = "x";
    return text.append(std::to_string(held));
}

}  // namespace

// Auto-kill is off because the same sequence is played forward to open and backwards to close. The
// mask fade starts at 0.1 s and ends at 0.5 s; the panel runs alongside from 0 to 0.4 s.
SequencePtr BuildScreenAnim(Node* screen, Image* mask, Node* content) {
    SequencePtr anim = NewSequence()->SetAutoKill(false)->SetAutoPlay(false)->SetTarget(screen);
    anim->Append(DoScale(screen, 1.0f, 0.1)->SetEase(Ease::Linear));
    if (mask) anim->Append(DoFade(mask, 0.5f, 0.4)->SetEase(Ease::Linear));
    if (content) anim->Insert(0, DoScale(content, 1.0f, 0.4)->SetEase(Ease::OutBack));
    return anim;
}

// The result points into the bag's vector, so adding or erasing an entry can invalidate it. Use it
// at once and look it up again afterwards.
ArticleInfo* BagManager::FindEntry(BagData& bag, ArticleType id) {
    for (ArticleInfo& entry : bag.bagContents)
        if (entry.id == id) return &entry;
    return nullptr;
}

void BagManager::Start() {
    InitAnim();
    if (makeBtn) makeBtn->onClick.AddListener([this] { OpenMakeDesignDrawing(); });
    // One full turn takes 5 seconds and repeats without end. The mode matters because -360 degrees
    // is the same orientation as 0, so a shortest-path rotation would not move.
    if (Node* light = makeDone ? makeDone->Find("Content/Light") : nullptr)
        lightAnim_ = DoLocalRotate(light, Vec3(0, 0, -360), 5.0, RotateMode::FastBeyond360)
                         ->SetEase(Ease::Linear)
                         ->SetLoops(-1, LoopType::Restart);
    InitItems();
}

void BagManager::InitAnim() {
    bagListAnim = BuildScreenAnim(node(), mask, content);
}

// Receives the delayed call that CloseBagList schedules by name; the two strings must match. It
// returns true for that name even when the hiding is skipped.
bool BagManager::InvokeMethod(std::string_view method) {
    if (method != "HideBagContent") return false;
    // Unless the screen opened again meanwhile.
    if (!bagListAnim || bagListAnim->IsBackwards()) HideBagContent();
    return true;
}

void BagManager::OpenBagList() {
    Click();
    if (bagListAnim) bagListAnim->PlayForward();
    if (MenuManager* menu = MenuManager::Instance()) {
        ShowDetail(BaseUtils::GetArticleInfo(ArticleType::Coin), 0);
        if (menu->bagTip && menu->bagTip->activeSelf()) menu->bagTip->SetActive(false);
    }
    if (contentItems) contentItems->SetActive(true);
    ShowEmptyState();
}

void BagManager::ShowEmptyState() {
    const BagData* bag = Bag();
    const bool empty = !bag || bag->bagContents.empty();
    if (emptyState) emptyState->SetActive(empty);
    // Without an empty-state node the detail view is left alone, since nothing could take its
    // place.
    if (detailView && emptyState) detailView->SetActive(!empty);
}

void BagManager::CloseBagList() {
    Click();
    if (bagListAnim) bagListAnim->PlayBackwards();
    Timers::Invoke(this, "HideBagContent", kHideDelay);
}

void BagManager::HideBagContent() {
    if (contentItems) contentItems->SetActive(false);
}

void BagManager::SwitchItem(ArticleInfo& info, int uiIndex) {
    Click();
    ShowDetail(info, uiIndex);
}

// Fills the detail view and, for a drawing, compares each recipe line with the bag. Needs of 3 and
// 2 against 5 and 1 held show "5/3" and "1/2" and leave the make button unusable.
void BagManager::ShowDetail(ArticleInfo& info, int uiIndex) {
    nowArticleInfo = &info;
    // Crafting reads this number back to find the row to hide.
    info.uiIndex = uiIndex;
    SetSprite(detailIcon, Icon(info.imageIndex));
    ShowText(detailTitle, info.itemName);
    ShowText(detailDescription, info.description);
    const bool drawing = info.itemType == BagItemType::DesignDrawing;
    if (detailDescription) detailDescription->node()->SetActive(!drawing);
    if (designDrawingDetail) designDrawingDetail->SetActive(drawing);
    if (makeBtn) makeBtn->node()->SetActive(drawing);
    if (!designDrawingDetail) return;
    // Hides the lines of the previous recipe first, as the next one may be shorter.
    for (auto& line : designDrawingDetail->children()) line->SetActive(false);
    if (!drawing) return;

    BagData* bag = Bag();
    bool makeable = true;
    for (size_t i = 0; i < info.materials.size(); ++i) {
        const MaterialInfo& need = info.materials[i];
        const ArticleInfo* entry = bag ? FindEntry(*bag, need.id) : nullptr;
        const int held = entry ? entry->held : 0;
        // Judged before the check for a free line, so a need that does not fit on the screen still
        // blocks crafting.
        makeable = makeable && held >= need.quantity;
        if (static_cast<int>(i) >= designDrawingDetail->childCount()) {
            Log::Warning("The recipe of " + info.itemName + " has more lines than the bag screen shows");
            continue;
        }
        Node* line = designDrawingDetail->GetChild(static_cast<int>(i));
        line->SetActive(true);
        SetSprite(Under<Image>(line, "Icon"), Icon(BaseUtils::GetArticleInfo(need.id).imageIndex));
        if (Text* text = Under<Text>(line, "Text"))
            text->text = std::to_string(held) + "/" + std::to_string(need.quantity);
    }
    ui_kit::SetUsable(makeBtn, makeable);
}

void BagManager::CreateItem(const ArticleInfo& info, int uiIndex) {
    if (!rowTemplate || !contentList) return;
    Node* row = rowTemplate->Instantiate(contentList);
    // Named by kind ("Item08"), so a script can tap the row of a kind.
    char name[16];
    std::snprintf(name, sizeof name, "Item%02d", static_cast<int>(info.id));
    row->SetName(name);
    LayOutForReading(row);
    SetSprite(Under<Image>(row, "Icon"), Icon(info.imageIndex));
    if (Text* held = Under<Text>(row, "Held")) held->text = HeldText(info.held);
    // The listener keeps the kind, not a reference to info: bag entries move when the vector
    // changes, and UpdateItem passes a local record that is gone by the time the row is pressed.
    const ArticleType id = info.id;
    if (auto* button = row->GetComponent<Button>())
        button->onClick.AddListener(
            [this, id, uiIndex] { SwitchItem(BaseUtils::GetArticleInfo(id), uiIndex); });
}

void BagManager::InitItems() {
    BagData* bag = Bag();
    if (!bag) return;
    for (size_t i = 0; i < bag->bagContents.size(); ++i) {
        ArticleInfo& entry = bag->bagContents[i];
        // Renumbers from 0, which closes the gaps left in the saved numbers by crafted drawings.
        entry.uiIndex = static_cast<int>(i);
        CreateItem(entry, entry.uiIndex);
        // The catalogue's record, which stays put while the bag's list grows.
        if (i == 0) ShowDetail(BaseUtils::GetArticleInfo(entry.id), 0);
    }
}

void BagManager::ShowHeld(const ArticleInfo& entry) {
    if (!contentList || entry.uiIndex < 0 || entry.uiIndex >= contentList->childCount()) return;
    if (Text* held = Under<Text>(contentList->GetChild(entry.uiIndex), "Held"))
        held->text = HeldText(entry.held);
}

void BagManager::UpdateItem(ArticleType id, int quantity) {
    BagData* bag = Bag();
    if (!bag) {
        Log::Warning("No bag to put items in");
        return;
    }
    if (ArticleInfo* entry = FindEntry(*bag, id)) {
        entry->held = SaturatingAdd(entry->held, quantity);
        ShowHeld(*entry);
    } else {
        // A new entry starts from the catalogue's record of the kind.
        ArticleInfo record = BaseUtils::GetArticleInfo(id);
        record.held = quantity;
        // Taken before CreateItem adds the row, so it is the new row's child index. It can exceed
        // the entry's place in the bag: with five rows, one of them hidden, the new row gets 5
        // while the bag holds four entries.
        record.uiIndex = contentList ? contentList->childCount() : 0;
        bag->bagContents.push_back(record);
        CreateItem(record, record.uiIndex);
        ShowEmptyState();
    }
    Config::SaveBagData(*bag);
}

// A kind missing from the bag is skipped silently. An entry that drops to 0 stays in the bag with
// its row.
void BagManager::ConsumeItem(const MaterialInfo& info) {
    BagData* bag = Bag();
    ArticleInfo* entry = bag ? FindEntry(*bag, info.id) : nullptr;
    if (!entry) return;
    entry->held = SaturatingSub(entry->held, info.quantity);
    ShowHeld(*entry);
}

// Spends the materials, removes the drawing from the bag and records the furniture. Quantities are
// not compared again here; that rests on the button state set by ShowDetail.
void BagManager::OpenMakeDesignDrawing() {
    BagData* bag = Bag();
    if (!nowArticleInfo || !bag) return;
    // The button is only enabled for a makeable drawing; a drawing no longer held (its row
    // pressed again after crafting) is not crafted twice.
    ArticleInfo* entry = FindEntry(*bag, nowArticleInfo->id);
    if (nowArticleInfo->itemType != BagItemType::DesignDrawing || !entry) return;
    Click();
    // A copy, so the recipe, name and row number stay fixed while bag entries change below.
    const ArticleInfo drawing = *nowArticleInfo;
    if (makeDone) {
        makeDone->SetActive(true);
        if (auto* doneMask = Under<Image>(makeDone, "Mask"))
            DoFade(doneMask, 0.5f, 0.4)->SetEase(Ease::Linear);
        if (Node* doneContent = makeDone->Find("Content"))
            DoScale(doneContent, 1.0f, 0.4)->SetEase(Ease::OutBack);
        // Furniture pictures start at the first drawing, number 8, so an imageIndex of 10 picks
        // picture 2.
        const int picture = drawing.imageIndex - static_cast<int>(kFirstDrawing);
        SetSprite(Under<Image>(makeDone, "Content/Icon"),
                  picture >= 0 && picture < static_cast<int>(furnitureImages.size())
                      ? furnitureImages[static_cast<size_t>(picture)]
                      : std::string());
        ShowText(Under<Text>(makeDone, "Content/Text"), drawing.description);
    }
    for (const MaterialInfo& need : drawing.materials) ConsumeItem(need);

    entry = FindEntry(*bag, drawing.id);
    Log::Info("crafted row " + std::to_string(drawing.uiIndex) + ", kind " +
              std::to_string(static_cast<int>(drawing.id)));
    // Hidden, not destroyed: removing the child would shift the later rows away from their
    // uiIndex.
    if (contentList && drawing.uiIndex >= 0 && drawing.uiIndex < contentList->childCount())
        contentList->GetChild(drawing.uiIndex)->SetActive(false);
    // Subtracting the start of the vector's data turns the pointer into an index. Entries behind
    // it move up one place but keep their uiIndex.
    if (entry) bag->bagContents.erase(bag->bagContents.begin() + (entry - bag->bagContents.data()));
    bag->furnitureContents.push_back(FurnitureInfo{drawing.id, drawing.itemName, false});
    // Moves nowArticleInfo off the drawing that has just been used up.
    ShowDetail(BaseUtils::GetArticleInfo(ArticleType::Coin), 0);
    ShowEmptyState();
    Config::SaveBagData(*bag);
}

// The popup is switched off only once its content has shrunk, by which time the equally long mask
// fade is over too. Without a content node there is nothing to wait for, so it goes at once.
void BagManager::CloseMakeDesignDrawing() {
    Click();
    if (!makeDone) return;
    if (auto* doneMask = Under<Image>(makeDone, "Mask")) DoFade(doneMask, 0.0f, 0.4)->SetEase(Ease::Linear);
    if (Node* doneContent = makeDone->Find("Content"))
        DoScale(doneContent, 0.0f, 0.4)->SetEase(Ease::InBack)->OnComplete([this] {
            makeDone->SetActive(false);
        });
    else
        makeDone->SetActive(false);
}

}  // namespace dw
