#include "game/screens/skin_screen.h"

#include <string>

#include "game/collection/skin_manager.h"
#include "game/persistence/config.h"
#include "game/screens/collection_texts.h"
#include "game/screens/hud_style.h"
#include "game/screens/language_data.h"
#include "game/screens/reading_side.h"
#include "game/screens/ui_kit.h"

namespace dw {

using namespace ui_kit;

namespace {

constexpr float kCardWidth = 240.0f;
constexpr float kCardGap = 22.0f;
constexpr float kCardHeight = 520.0f;
const Color kCheck{0.42f, 0.66f, 0.33f, 1.0f};
const Color kLockShade{0.10f, 0.12f, 0.16f, 0.66f};
const Color kLockBand{0.16f, 0.18f, 0.22f, 1.0f};

// The toggle's word and the card's tick follow whether the skin is in use.
void ShowToggleState(Node* row, bool on) {
    const CollectionTexts& texts = CollectionTextsFor(Config::language);
    if (Node* label = row->Find("Toggle/Text"))
        SetText(label->GetComponent<Text>(), on ? texts.wearing : texts.wear);
    if (Node* badge = row->FindChild("InUse")) badge->SetActive(on);
}

void SkinCard(Node* list, int index, float x) {
    Node* row = list->CreateChild("Skin" + std::to_string(index));
    Place(row, kCentre, Vec2(x, 0), Vec2(kCardWidth, kCardHeight));
    // The first skin stands on the reading side: the cards run from the right in Arabic.
    MirrorsForReading(row);
    Panel(row, kCard);

    Node* icon = row->CreateChild("Icon");
    Place(icon, kTop, Vec2(0, -24), Vec2(210, 210), kTop);
    Glyph(icon, ("skins/skin_" + std::to_string(index)).c_str(), Color(1.0f));

    Node* name = row->CreateChild("Name");
    Place(name, kCentre, Vec2(0, -45), Vec2(kCardWidth - 24, 70));
    Label(name, "Text", "", 32, kInk);

    Node* toggleNode = row->CreateChild("Toggle");
    Place(toggleNode, kBottom, Vec2(0, 30), Vec2(200, 90), kBottom);
    auto* toggle = toggleNode->AddComponent<Toggle>();
    toggle->targetGraphic = Panel(toggleNode, kWoodDark);
    Node* check = toggleNode->CreateChild("Checkmark");
    Stretch(check);
    toggle->graphic = Panel(check, kCheck, false);
    toggle->graphic->SetEnabled(false);  // off until the screen marks the skin in use
    Label(toggleNode, "Text", "", 32, kInkLight);
    toggle->SetGroup(list->GetComponent<ToggleGroup>());
    toggle->onValueChanged.AddListener([row](bool on) { ShowToggleState(row, on); });

    // The skin in use wears a green tick in the corner of its card.
    Node* badge = row->CreateChild("InUse");
    Place(badge, kTopRight, Vec2(-14, -14), Vec2(64, 64), kTopRight);
    MirrorsForReading(badge);
    Fill(badge, kCheck, false)->sprite = hud_sprites::kPanelRound;
    Node* tick = badge->CreateChild("Tick");
    Stretch(tick, 14);
    Glyph(tick, hud_sprites::kCheck, kInkLight);
    badge->SetActive(false);

    // Last, so it covers the card and takes its taps while the skin is locked.
    Node* lock = row->CreateChild("Lock");
    Stretch(lock);
    Panel(lock, kLockShade);
    Node* padlock = lock->CreateChild("Padlock");
    Place(padlock, kTop, Vec2(0, -70), Vec2(130, 130), kTop);  // over the icon
    Glyph(padlock, hud_sprites::kLock, kWood);
    // Where the toggle would be: how to get the skin.
    Node* hint = lock->CreateChild("Hint");
    Place(hint, kBottom, Vec2(0, 30), Vec2(kCardWidth - 28, 90), kBottom);
    Panel(hint, kLockBand, false);
    // Kept off the band's rounded ends: the longest hint (Arabic) would touch them.
    Label(hint, "Text", "", 24, kInkLight)->node()->GetComponent<RectTransform>()->SetSizeDelta(Vec2(-24, 0));
}

}  // namespace

SkinManager* BuildSkinScreen(Node* root, int skinCount) {
    const float width = skinCount * kCardWidth + (skinCount - 1) * kCardGap;
    ScreenFrame frame = BuildScreenFrame(root, "SkinList", Vec2(width + 100, kCardHeight + 240));
    Node* list = frame.content->CreateChild("List");
    Place(list, kCentre, Vec2(0, -45), Vec2(width, kCardHeight));
    list->AddComponent<ToggleGroup>();
    for (int i = 0; i < skinCount; ++i)
        SkinCard(list, i, (i - (skinCount - 1) * 0.5f) * (kCardWidth + kCardGap));

    auto* skins = frame.screen->AddComponent<SkinManager>();
    skins->mask = frame.mask;
    skins->content = frame.content;
    skins->list = list;
    frame.close->GetComponent<Button>()->onClick.AddListener([skins] { skins->CloseSkinList(); });
    ShowSkinScreenTexts(frame.screen);
    return skins;
}

void ShowSkinScreenTexts(Node* screen) {
    const CollectionTexts& texts = CollectionTextsFor(Config::language);
    auto text = [](Node* at, const char* path) {
        Node* n = at ? at->Find(path) : nullptr;
        return n ? n->GetComponent<Text>() : nullptr;
    };
    LayOutForReading(screen);
    SetText(text(screen, "Content/TitleBand/Title"), CurrentLanguageData().skin);
    Node* list = screen ? screen->Find("Content/List") : nullptr;
    if (!list) return;
    for (int i = 0; i < list->childCount(); ++i) {
        Node* row = list->GetChild(i);
        const char* name = i < static_cast<int>(texts.skinNames.size()) ? texts.skinNames[i] : "";
        SetText(text(row, "Name/Text"), name);
        auto* toggle = row->Find("Toggle")->GetComponent<Toggle>();
        ShowToggleState(row, toggle && toggle->isOn());
        SetText(text(row, "Lock/Hint/Text"), texts.locked);
    }
}

}  // namespace dw
