#include "game/screens/settings_screen.h"

#include "engine/ui/button.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/toggle.h"
#include "game/screens/hud_layout.h"
#include "game/screens/language_controller.h"
#include "game/screens/language_data.h"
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
    Fill(row, kCard, false);
    Text* label = Label(row, "Label", "", 40, kInk, TextAnchor::MiddleLeft);
    Span(label->node(), Vec2(0.04f, 0), Vec2(0.6f, 1));
    return row;
}

// Keeps a switch's knob on the side that says on or off, however the toggle was set.
class SwitchKnob : public ComponentOf<SwitchKnob> {
  public:
    Toggle* toggle = nullptr;
    RectTransform* knob = nullptr;
    void Update() override {
        if (!toggle || !knob) return;
        const float side = toggle->isOn() ? 1.0f : 0.0f;
        knob->SetAnchors(Vec2(side, 0.5f), Vec2(side, 0.5f));
        knob->SetPivot(Vec2(side, 0.5f));
        knob->anchoredPosition = Vec2(toggle->isOn() ? -8.0f : 8.0f, 0.0f);
    }
};

// A switch: a dark track, green while it is on, with its knob on the on or off side.
Toggle* Switch(Node* row) {
    Node* n = row->CreateChild("Toggle");
    Place(n, Vec2(1, 0.5f), Vec2(-30, 0), Vec2(150, 70), Vec2(1, 0.5f));
    auto* toggle = n->AddComponent<Toggle>();
    toggle->targetGraphic = Fill(n, kWoodDark);
    Node* on = n->CreateChild("On");
    Stretch(on, 6);
    toggle->graphic = Fill(on, kOn, false);
    toggle->graphic->SetEnabled(false);  // off until the screen shows the stored value
    Node* knob = n->CreateChild("Knob");
    auto* knobRect = Place(knob, Vec2(0, 0.5f), Vec2(8, 0), Vec2(54, 54), Vec2(0, 0.5f));
    Fill(knob, kWood, false);
    auto* keeper = n->AddComponent<SwitchKnob>();
    keeper->toggle = toggle;
    keeper->knob = knobRect;
    return toggle;
}

// Arabic reads from the right: the rows put their label on the right and the control on the
// left.
void LayOutRows(Node* content, bool rightToLeft) {
    for (const char* name : {"Music", "Sound", "RightHand", "Language"}) {
        Node* row = content->FindChild(name);
        if (!row) continue;
        // The label keeps its left alignment: right-to-left text mirrors it to the right.
        if (auto* label = row->FindChild("Label")) {
            Span(label, rightToLeft ? Vec2(0.4f, 0) : Vec2(0.04f, 0),
                 rightToLeft ? Vec2(0.96f, 1) : Vec2(0.6f, 1));
        }
        for (const char* control : {"Toggle", "Field"}) {
            Node* n = row->FindChild(control);
            if (!n) continue;
            auto* rect = n->GetComponent<RectTransform>();
            const Vec2 side(rightToLeft ? 0.0f : 1.0f, 0.5f);
            rect->SetAnchors(side, side);
            rect->SetPivot(side);
            rect->anchoredPosition = Vec2(rightToLeft ? 30.0f : -30.0f, 0.0f);
        }
    }
    if (Node* list = content->FindChild("LanguageList")) {
        list->GetComponent<RectTransform>()->anchoredPosition = Vec2(rightToLeft ? -190.0f : 190.0f, -225.0f);
    }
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
    settings->language = field->FindChild("Text")->GetComponent<Text>();
    field->GetComponent<Button>()->onClick.AddListener([settings] { settings->OpenLanguageSwitch(); });

    // The list opens over the panel, below the field; last, so it is drawn and tapped first.
    Node* list = content->CreateChild("LanguageList");
    // It opens upwards from the field, over the switches, so it stays on the panel.
    Place(list, kTop, Vec2(190, -225), Vec2(360, 320), kTop);
    Fill(list, kWoodDark);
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
        LayOutRows(content, LanguageIsRightToLeft());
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
