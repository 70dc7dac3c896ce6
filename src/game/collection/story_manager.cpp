/*
 * Runs the story screen, where fragments found in the game appear as puzzle pieces under three
 * tabs and a full set can be assembled into a picture with its text. Progress is not kept here: it
 * is read from and written to the bag data of the menu manager, while the story texts come from
 * its plot data. nowStory says which tab is in front, and SynthesisBtnIsHandle redraws the button,
 * the text and the pieces from it, so it must run after every change of tab. Assembling a story
 * marks it complete and saves the bag.
 */
#include "game/collection/story_manager.h"

#include "engine/timers.h"
#include "engine/ui/ui.h"
#include "game/board/cell_components.h"
#include "game/collection/bag_data.h"
#include "game/collection/catalogue.h"
#include "game/common/base_utils.h"
#include "game/persistence/config.h"
#include "game/persistence/local_data.h"
#include "game/screens/audio_manager.h"
#include "game/screens/language_data.h"
#include "game/screens/menu_manager.h"
#include "game/screens/screen_anim.h"
#include "game/screens/ui_kit.h"

namespace dw {

namespace {

constexpr float kPieceHitAlpha = 0.5f;  // pieces overlap by their tabs
const DreamFragmentType kStories[] = {DreamFragmentType::Horse, DreamFragmentType::Help,
                                      DreamFragmentType::Bread};

// The close animation has ended by then.
constexpr double kHideDelay = 0.5;

void Click() {
    if (auto* audio = AudioManager::Instance()) audio->GetCheckSound();
}

// Points into the display's live bag data, so a write through it changes the record that gets
// saved. Null when there is no display.
BagFragmentInfo* Progress(DreamFragmentType type) {
    MenuManager* menu = MenuManager::Instance();
    if (!menu) return nullptr;
    switch (type) {
        case DreamFragmentType::Horse:
            return &menu->bagData.horseFragmentContent;
        case DreamFragmentType::Help:
            return &menu->bagData.helpFragmentContent;
        case DreamFragmentType::Bread:
            return &menu->bagData.breadFragmentContent;
    }
    return nullptr;
}

// Null without a display or when no story data is loaded; callers must check. The story belongs to
// the plot data and is only borrowed.
const Story* StoryOf(DreamFragmentType type) {
    MenuManager* menu = MenuManager::Instance();
    const PlotData* plot = menu ? menu->plotData.get() : nullptr;
    if (!plot) return nullptr;
    switch (type) {
        case DreamFragmentType::Horse:
            return &plot->horseStory;
        case DreamFragmentType::Help:
            return &plot->helpStory;
        case DreamFragmentType::Bread:
            return &plot->breadStory;
    }
    return nullptr;
}

// The bag holds at least as many fragments of the story as the story has. A story set that
// failed to load, or a story without fragments, has nothing to assemble.
bool HoldsEveryFragment(DreamFragmentType type) {
    const BagFragmentInfo* progress = Progress(type);
    const Story* story = StoryOf(type);
    // The empty check is needed because 0 held out of 0 would otherwise count as a full set. With
    // five fragments in the story, four held are too few and five are enough.
    return progress && story && !story->dreamFragmentInfos.empty() &&
           progress->list.size() >= story->dreamFragmentInfos.size();
}

// Taps on the parts of a piece more transparent than the threshold pass through it, so they can
// reach the piece beneath.
void SetPieceHitTest(Node* list) {
    if (!list) return;
    for (const auto& piece : list->children())
        if (auto* image = piece->GetComponent<Image>()) image->alphaHitThreshold = kPieceHitAlpha;
}

}  // namespace

void StoryManager::Start() {
    storyListAnim = BuildScreenAnim(node(), mask, content);
    if (content) content->SetActive(false);  // shut, its controls take no taps
    // The first change of tab resets the marks of this one.
    lastSwitchBtn = horseBtn ? horseBtn->node() : nullptr;
    const struct {
        Toggle* tab;
        DreamFragmentType type;
    } tabs[] = {{horseBtn, DreamFragmentType::Horse},
                {helpBtn, DreamFragmentType::Help},
                {breadBtn, DreamFragmentType::Bread}};
    for (const auto& [tab, type] : tabs) {
        if (!tab) continue;
        Node* tabNode = tab->node();
        // `type` is captured through an initialiser because it is a structured binding, which a
        // C++17 lambda cannot capture by name alone.
        tab->onValueChanged.AddListener(
            [this, type = type, tabNode](bool on) { SwitchStoryList(on, type, tabNode); });
    }
    if (synthesisBtn) synthesisBtn->onClick.AddListener([this] { SynthesisCompleteStory(); });
    for (DreamFragmentType type : kStories) {
        SetPieceHitTest(FragmentList(type));
        const BagFragmentInfo* progress = Progress(type);
        // Brings back the pictures of stories assembled in an earlier session.
        if (progress && progress->isComplete) ShowWholePicture(type);
    }
    ShowFragmentList(nowStory);
}

Node* StoryManager::FragmentList(DreamFragmentType type) const {
    switch (type) {
        case DreamFragmentType::Horse:
            return horseFragmentList;
        case DreamFragmentType::Help:
            return helpFragmentList;
        case DreamFragmentType::Bread:
            return breadFragmentList;
    }
    return nullptr;
}

// Returns a reference, so every value needs an answer; an unexpected one gets the horse picture.
const std::string& StoryManager::ActiveImage(DreamFragmentType type) const {
    switch (type) {
        case DreamFragmentType::Help:
            return helpActiveImage;
        case DreamFragmentType::Bread:
            return breadActiveImage;
        case DreamFragmentType::Horse:
        default:
            return horseActiveImage;
    }
}

void StoryManager::ShowFragmentList(DreamFragmentType type) {
    for (DreamFragmentType t : kStories)
        if (Node* list = FragmentList(t)) list->SetActive(t == type);
}

// The picture is drawn by the list node's own image, behind its pieces. The white tint lets the
// sprite show in its own colours.
void StoryManager::ShowWholePicture(DreamFragmentType type) {
    Node* list = FragmentList(type);
    auto* image = list ? list->GetComponent<Image>() : nullptr;
    if (!image) return;
    image->sprite = ActiveImage(type);
    image->color = Color(1.0f);
}

void StoryManager::OpenStoryList() {
    Click();
    if (content) content->SetActive(true);
    if (storyListAnim) storyListAnim->PlayForward();
    MenuManager* menu = MenuManager::Instance();
    if (menu && menu->storyTip && menu->storyTip->activeSelf()) menu->storyTip->SetActive(false);
    // Noted only if the guide was really showing, so that closing the screen does not bring up a
    // guide that was not there before.
    if (menu && menu->guidePanel && menu->guidePanel->activeSelf()) {
        menu->guidePanel->SetActive(false);
        guideHidden_ = true;
    }
    SynthesisBtnIsHandle();
}

void StoryManager::CloseStoryList() {
    Click();
    if (storyListAnim) storyListAnim->PlayBackwards();
    // The panel is switched off only after the slide back, by name through InvokeMethod.
    Timers::Invoke(this, "HideContent", kHideDelay);
    MenuManager* menu = MenuManager::Instance();
    if (guideHidden_ && menu && menu->guidePanel) menu->guidePanel->SetActive(true);
    // Cleared in any case, so one opening cannot affect the next.
    guideHidden_ = false;
}

bool StoryManager::InvokeMethod(std::string_view method) {
    if (method != "HideContent") return false;
    // Unless the screen opened again meanwhile.
    if (content && storyListAnim && storyListAnim->IsBackwards()) content->SetActive(false);
    return true;
}

// Moves the open mark from the last tab to the new one, then redraws the screen for the new story.
void StoryManager::SwitchStoryList(bool isOn, DreamFragmentType type, Node* nowBtn) {
    if (!isOn) return;  // the tab that the group switched off
    Click();
    nowStory = type;
    // The old tab is reset before the new one is marked. If both are the same node, as when the
    // first tab is chosen first, it still ends up open.
    if (lastSwitchBtn) {
        if (Node* open = lastSwitchBtn->FindChild("Open")) open->SetActive(false);
        if (Node* close = lastSwitchBtn->FindChild("Close")) close->SetActive(true);
    }
    if (nowBtn) {
        if (Node* open = nowBtn->FindChild("Open")) open->SetActive(true);
        if (Node* close = nowBtn->FindChild("Close")) close->SetActive(false);
    }
    lastSwitchBtn = nowBtn;
    ShowFragmentList(type);
    SynthesisBtnIsHandle();
}

// Draws one of three states for the story in front: complete shows the whole text without the
// button, no fragments shows the default text, and anything between asks the player to choose a
// piece and reveals those held.
void StoryManager::SynthesisBtnIsHandle() {
    BagFragmentInfo* progress = Progress(nowStory);
    if (!progress) return;
    const Story* story = StoryOf(nowStory);
    // Goes by the number of fragments alone, so a story already assembled would show the button
    // too; the branch below hides it again.
    if (synthesisBtn) synthesisBtn->node()->SetActive(HoldsEveryFragment(nowStory));
    if (synthesisBtnText) ui_kit::SetText(synthesisBtnText, CurrentLanguageData().synthesis);

    if (progress->isComplete) {
        if (synthesisBtn) synthesisBtn->node()->SetActive(false);
        ui_kit::SetText(description, story ? StoryText(story->completeStory) : "");
        // Leaves before the reveal loop, which would put the pieces back over the finished
        // picture.
        return;
    }
    if (progress->list.empty()) {
        ui_kit::SetText(description, CurrentLanguageData().storyDefaultDescription);
        return;
    }
    ui_kit::SetText(description, CurrentLanguageData().selectFragmentDescription);
    // Copied: a reveal never changes the list, but the loop must not depend on that.
    const std::vector<DreamFragmentInfo> held = progress->list;
    for (const DreamFragmentInfo& fragment : held) UpdateStory(fragment.id, nowStory);
}

// Reveals the piece with this id and makes a tap on it show its text. It can run many times for
// one piece, at the pickup and again at each redraw. An id without a piece does nothing.
void StoryManager::UpdateStory(int fragmentId, DreamFragmentType fragmentType) {
    Node* list = FragmentList(fragmentType);
    if (!list) return;
    // Fetched at the reveal and copied into the handler, so a later tap does not look it up again.
    const std::string text = BaseUtils::GetFragmentInfo(fragmentType, fragmentId).content;
    for (const auto& child : list->children()) {
        auto* fragment = child->GetComponent<DreamFragmentController>();
        if (!fragment || fragment->fragmentId != fragmentId) continue;
        child->SetActive(true);
        if (auto* button = child->GetComponent<Button>()) {
            // A piece revealed again keeps one reaction: one tap, one sound.
            button->onClick.RemoveAllListeners();
            button->onClick.AddListener([this, text] {
                Click();
                ui_kit::SetText(description, text);
            });
        }
        return;
    }
}

bool StoryManager::CanAssemble() const {
    const BagFragmentInfo* progress = Progress(nowStory);
    return progress && !progress->isComplete && HoldsEveryFragment(nowStory);
}

void StoryManager::SynthesisCompleteStory() {
    // Only the assemble button calls this, and it shows only when the story can be assembled.
    if (!CanAssemble()) return;
    Click();
    if (synthesisBtn) synthesisBtn->node()->SetActive(false);
    // CanAssemble has already found the progress record, which also proves that the display
    // exists, so neither pointer is checked below.
    BagFragmentInfo* progress = Progress(nowStory);
    MenuManager* menu = MenuManager::Instance();
    progress->isComplete = true;
    const Story* story = StoryOf(nowStory);
    ui_kit::SetText(description, story ? StoryText(story->completeStory) : "");
    ShowWholePicture(nowStory);
    // The pieces lie over the list's own image and would cover the whole picture.
    if (Node* list = FragmentList(nowStory))
        for (const auto& piece : list->children()) piece->SetActive(false);
    Config::SaveBagData(menu->bagData);

    const BagData& bag = menu->bagData;
    // Holds only when the last of the three stories is assembled: with two complete and one open,
    // the flag is left as it was.
    if (bag.horseFragmentContent.isComplete && bag.helpFragmentContent.isComplete &&
        bag.breadFragmentContent.isComplete)
        LocalData::SetIsGotoPlot(1);
}

}  // namespace dw
