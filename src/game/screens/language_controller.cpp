/*
 * A single table ties each label member to the text member it shows and to the path of its node,
 * and both methods walk that table. Bind turns the paths into Text pointers; Init then writes the
 * current language's strings through those pointers and runs the callbacks in `others`. Bind has
 * to come first for a label to change, because ShowText passes over null pointers. Init can be run
 * again after a language change, since it looks the texts up afresh.
 */
#include "game/screens/language_controller.h"

#include <string>

#include "engine/ui/text.h"
#include "game/screens/language_data.h"

namespace dw {

namespace {

// Where each label stands under the display's root, and the text it shows.
struct LabelPlace {
    // Pointers to members name a slot, not an object, so the constant table serves any controller
    // and any language's record.
    Text* LanguageController::*label;
    std::string LanguageData::*text;
    const char* path;
};

constexpr LabelPlace kPlaces[] = {
    {&LanguageController::bag, &LanguageData::bag, "HandleBtn/Viewport/Content/Bag/Text"},
    {&LanguageController::story, &LanguageData::story, "HandleBtn/Viewport/Content/Story/Text"},
    {&LanguageController::skin, &LanguageData::skin, "HandleBtn/Viewport/Content/Skin/Text"},
    {&LanguageController::settings, &LanguageData::settings, "HandleBtn/Viewport/Content/Settings/Text"},
    {&LanguageController::music, &LanguageData::music, "SettingsList/Content/Music/Label"},
    {&LanguageController::sound, &LanguageData::sound, "SettingsList/Content/Sound/Label"},
    {&LanguageController::rightHand, &LanguageData::rightHand, "SettingsList/Content/RightHand/Label"},
    {&LanguageController::language, &LanguageData::language, "SettingsList/Content/Language/Label"},
    {&LanguageController::synthesis, &LanguageData::synthesis, "StoryList/Content/SynthesisBtn/Text"},
    {&LanguageController::open, &LanguageData::open, "BoxTip/Unused/Open/Text"},
    {&LanguageController::boxTitle, &LanguageData::boxTitle, "BoxTip/TitleBand/Title"},
    {&LanguageController::make, &LanguageData::make, "BagScreen/Content/Detail/Make/Text"},
    {&LanguageController::accept, &LanguageData::accept, "GetBoxItem/Content/Accept/Text"},
    {&LanguageController::boxUsedTip, &LanguageData::boxUsedTip, "BoxTip/Used/Text"},
    {&LanguageController::confirm, &LanguageData::confirm, "BagScreen/MakeDone/Content/Confirm/Text"},
    {&LanguageController::noviceMove, &LanguageData::noviceMove, "PlayerMoveHandle/NoviceMove/Bubble/Text"},
    {&LanguageController::noviceRevoke, &LanguageData::noviceRevoke,
     "PlayerMoveHandle/NoviceRevoke/Bubble/Text"},
    {&LanguageController::noviceReset, &LanguageData::noviceReset,
     "PlayerMoveHandle/NoviceReset/Bubble/Text"},
    {&LanguageController::noviceFragment, &LanguageData::noviceFragment,
     "PlayerMoveHandle/NoviceFragment/Bubble/Text"},
};

}  // namespace

void LanguageController::Bind(Node* displayRoot) {
    for (const LabelPlace& place : kPlaces) {
        // A null root, a missing node and a missing component all end in null, and that null is
        // assigned too, so binding to another display leaves no pointer into the old one.
        Node* n = displayRoot ? displayRoot->Find(place.path) : nullptr;
        this->*place.label = n ? n->GetComponent<Text>() : nullptr;
    }
}

void LanguageController::Init() {
    const LanguageData& texts = CurrentLanguageData();
    for (const LabelPlace& place : kPlaces) ShowText(this->*place.label, texts.*place.text);
    // An empty std::function throws when called, hence the test.
    for (const auto& refresh : others)
        if (refresh) refresh();
}

}  // namespace dw
