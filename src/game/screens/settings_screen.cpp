#include "game/screens/settings_screen.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/screens/hud_layout.h"
#include "game/screens/hud_style.h"
#include "game/screens/language_controller.h"
#include "game/screens/language_data.h"
#include "game/screens/reading_side.h"
#include "game/screens/settings_manager.h"
#include "game/screens/ui_kit.h"

namespace dw {

using namespace ui_kit;

namespace {

constexpr float kRowWidth = 760.0f;
constexpr float kRowHeight = 110.0f;
const Color kOn{0.42f, 0.66f, 0.33f, 1.0f};

// A row of the panel: its label on the reading side, its control on the other.
Node* Row(Node* content, const char* name, float y) {
    Node* row = content->CreateChild(name);
    Place(row, kTop, Vec2(0, y), Vec2(kRowWidth, kRowHeight), kTop);
    Panel(row, kCard, false);
    Text* label = Label(row, "Label", "", 40, kInk, TextAnchor::MiddleLeft);
    Span(label->node(), Vec2(0.04f, 0), Vec2(0.6f, 1));
    // Arabic reads from the right: the label goes right and the control left. The label keeps
    // its left alignment; right-to-left text mirrors that to the right.
    MirrorsForReading(label->node());
    return row;
}

// Keeps a switch's knob on the side that says on or off, however the toggle was set: on is
// the far end of the reading direction (the left in Arabic).
class SwitchKnob : public ComponentOf<SwitchKnob> {
  public:
    Toggle* toggle = nullptr;
    RectTransform* knob = nullptr;
    void Update() override {
        if (!toggle || !knob) return;
        const bool right = toggle->isOn() != LanguageIsRightToLeft();
        const float side = right ? 1.0f : 0.0f;
        knob->SetAnchors(Vec2(side, 0.5f), Vec2(side, 0.5f));
        knob->SetPivot(Vec2(side, 0.5f));
        knob->anchoredPosition = Vec2(right ? -8.0f : 8.0f, 0.0f);
    }
};

// A rounded bar, as round at its ends as its height allows.
Image* Pill(Node* n, Color color, bool catchesPointer = true) {
    Image* image = Fill(n, color, catchesPointer);
    image->sprite = hud_sprites::kPanelRound;
    image->sliceBorder = 80.0f;  // half the sprite: only the ends' curves, the middle stretches
    return image;
}

// A switch: a dark track, green while it is on, with its knob on the on or off side.
Toggle* Switch(Node* row) {
    Node* n = row->CreateChild("Toggle");
    Place(n, Vec2(1, 0.5f), Vec2(-30, 0), Vec2(150, 70), Vec2(1, 0.5f));
    MirrorsForReading(n);
    auto* toggle = n->AddComponent<Toggle>();
    toggle->targetGraphic = Pill(n, kWoodDark);
    Node* on = n->CreateChild("On");
    Stretch(on, 4);
    toggle->graphic = Pill(on, kOn, false);
    toggle->graphic->SetEnabled(false);  // off until the screen shows the stored value
    Node* knob = n->CreateChild("Knob");
    auto* knobRect = Place(knob, Vec2(0, 0.5f), Vec2(8, 0), Vec2(58, 58), Vec2(0, 0.5f));
    Image* knobImage = Fill(knob, Color(1.0f), false);
    knobImage->sprite = hud_sprites::kPanelRound;
    auto* keeper = n->AddComponent<SwitchKnob>();
    keeper->toggle = toggle;
    keeper->knob = knobRect;
    return toggle;
}

Button* LanguageChoice(Node* list, const char* name, int index, const char* text) {
    Node* n =
        TextButton(list, name, kTop, Vec2(0, -10 - index * 100.0f), Vec2(340, 90), text, 38, kWood, kInk);
    n->GetComponent<RectTransform>()->SetPivot(kTop);
    return n->GetComponent<Button>();
}

}  // namespace

SettingsManager* BuildSettingsScreen(Node* root) {
    ScreenFrame frame = BuildScreenFrame(root, "SettingsList", Vec2(kRowWidth + 120, 720));
    Node* content = frame.content;

    auto* settings = frame.screen->AddComponent<SettingsManager>();
    settings->mask = frame.mask;
    settings->content = content;
    settings->musicBtn = Switch(Row(content, "Music", -150));
    settings->soundBtn = Switch(Row(content, "Sound", -280));
    settings->rightHandBtn = Switch(Row(content, "RightHand", -410));

    Node* languageRow = Row(content, "Language", -540);
    Node* field =
        TextButton(languageRow, "Field", Vec2(1, 0.5f), Vec2(-30, 0), Vec2(340, 80), "", 38, kWood, kInk);
    field->GetComponent<RectTransform>()->SetPivot(Vec2(1, 0.5f));
    MirrorsForReading(field);
    settings->language = field->FindChild("Text")->GetComponent<Text>();
    field->GetComponent<Button>()->onClick.AddListener([settings] { settings->OpenLanguageSwitch(); });

    // The list opens over the panel, below the field; last, so it is drawn and tapped first.
    Node* list = content->CreateChild("LanguageList");
    // It opens upwards from the field, over the switches, so it stays on the panel.
    Place(list, kTop, Vec2(190, -225), Vec2(360, 320), kTop);
    MirrorsForReading(list);
    Panel(list, kWoodDark);
    settings->languageDropdownList = list->AddComponent<CanvasGroup>();
    settings->chineseBtn = LanguageChoice(list, "Chinese", 0, "简体中文");
    settings->englishBtn = LanguageChoice(list, "English", 1, "English");
    settings->arabicBtn = LanguageChoice(list, "Arabic", 2, "عربى");
    // Each name in its own script's direction, whatever the interface language.
    settings->arabicBtn->node()->FindChild("Text")->GetComponent<Text>()->rightToLeft = true;

    frame.close->GetComponent<Button>()->onClick.AddListener([settings] { settings->CloseContent(); });

    auto* controller = root->AddComponent<LanguageController>();
    controller->Bind(root);
    controller->others.push_back([title = frame.title, content] {
        ShowText(title, CurrentLanguageData().settings);
        LayOutForReading(content);
    });
    settings->languageController = controller;

    if (Node* open = root->Find(hud_paths::kSettingsButton)) {
        auto* button = open->GetComponent<Button>();
        button->onClick.RemoveAllListeners();  // the screen's opening clicks
        button->onClick.AddListener([settings] { settings->OpenContent(); });
    }
    return settings;
}

}  // namespace dw
