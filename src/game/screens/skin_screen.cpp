#include "game/screens/skin_screen.h"

#include <string>

#include "game/collection/skin_manager.h"
#include "game/persistence/config.h"
#include "game/screens/collection_texts.h"
#include "game/screens/language_data.h"
#include "game/screens/ui_kit.h"

namespace dw {

using namespace ui_kit;

namespace {

constexpr float kCardWidth = 270.0f;
constexpr float kCardGap = 24.0f;
constexpr float kCardHeight = 520.0f;
const Color kCheck{0.42f, 0.66f, 0.33f, 1.0f};
const Color kLockShade{0.10f, 0.12f, 0.16f, 0.72f};
const Color kLockBand{0.16f, 0.18f, 0.22f, 1.0f};

// A padlock drawn from shapes: the shackle's two posts and bar, then the body.
void Padlock(Node* parent) {
    Node* lock = parent->CreateChild("Padlock");
    Place(lock, kTop, Vec2(0, -60), Vec2(120, 150), kTop);  // over the icon
    const struct {
        const char* name;
        Vec2 position, size;
    } parts[] = {{"PostLeft", {-34, 35}, {16, 70}},
                 {"PostRight", {34, 35}, {16, 70}},
                 {"Bar", {0, 66}, {84, 16}},
                 {"Body", {0, -30}, {110, 90}}};
    for (const auto& part : parts) {
        Node* n = lock->CreateChild(part.name);
        Place(n, kCentre, part.position, part.size);
        Fill(n, kWood, false);
    }
    Node* hole = lock->CreateChild("Keyhole");
    Place(hole, kCentre, Vec2(0, -26), Vec2(18, 38));
    Fill(hole, kInk, false);
}

void ShowToggleText(Text* label, bool on) {
    const CollectionTexts& texts = CollectionTextsFor(Config::language);
    SetText(label, on ? texts.wearing : texts.wear);
}

void SkinCard(Node* list, int index, float x) {
    Node* row = list->CreateChild("Skin" + std::to_string(index));
    Place(row, kCentre, Vec2(x, 0), Vec2(kCardWidth, kCardHeight));
    Fill(row, kCard);

    Node* icon = row->CreateChild("Icon");
    Place(icon, kTop, Vec2(0, -20), Vec2(230, 230), kTop);
    auto* image = Fill(icon, Color(1.0f), false);
    image->sprite = "skins/skin_" + std::to_string(index);
    image->preserveAspect = true;

    Node* name = row->CreateChild("Name");
    Place(name, kCentre, Vec2(0, -45), Vec2(kCardWidth - 20, 70));
    Label(name, "Text", "", 34, kInk);

    Node* toggleNode = row->CreateChild("Toggle");
    Place(toggleNode, kBottom, Vec2(0, 30), Vec2(210, 90), kBottom);
    auto* toggle = toggleNode->AddComponent<Toggle>();
    toggle->targetGraphic = Fill(toggleNode, kWoodDark);
    Node* check = toggleNode->CreateChild("Checkmark");
    Stretch(check, 6);
    toggle->graphic = Fill(check, kCheck, false);
    toggle->graphic->SetEnabled(false);  // off until the screen marks the skin in use
    Label(toggleNode, "Text", "", 34, kInkLight);
    toggle->SetGroup(list->GetComponent<ToggleGroup>());
    Text* label = toggleNode->FindChild("Text")->GetComponent<Text>();
    toggle->onValueChanged.AddListener([label](bool on) { ShowToggleText(label, on); });

    // Last, so it covers the card and takes its taps while the skin is locked.
    Node* lock = row->CreateChild("Lock");
    Stretch(lock);
    Fill(lock, kLockShade);
    Padlock(lock);
    // Where the toggle would be: how to get the skin.
    Node* hint = lock->CreateChild("Hint");
    Place(hint, kBottom, Vec2(0, 30), Vec2(kCardWidth - 30, 90), kBottom);
    Fill(hint, kLockBand, false);
    Label(hint, "Text", "", 28, kInkLight);
}

}  // namespace

SkinManager* BuildSkinScreen(Node* root, int skinCount) {
    const float width = skinCount * kCardWidth + (skinCount - 1) * kCardGap;
    ScreenFrame frame = BuildScreenFrame(root, "SkinList", Vec2(width + 120, kCardHeight + 240));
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
    SetText(text(screen, "Content/TitleBand/Title"), CurrentLanguageData().skin);
    Node* list = screen ? screen->Find("Content/List") : nullptr;
    if (!list) return;
    for (int i = 0; i < list->childCount(); ++i) {
        Node* row = list->GetChild(i);
        const char* name = i < static_cast<int>(texts.skinNames.size()) ? texts.skinNames[i] : "";
        SetText(text(row, "Name/Text"), name);
        auto* toggle = row->Find("Toggle")->GetComponent<Toggle>();
        ShowToggleText(text(row, "Toggle/Text"), toggle && toggle->isOn());
        SetText(text(row, "Lock/Hint/Text"), texts.locked);
    }
}

}  // namespace dw
