// The story screen's manager, part of the heads-up display: one tab per story, each story a
// picture cut into puzzle pieces, one piece per dream fragment. A piece shows once its fragment
// is picked up and tells the fragment's text when tapped; with every fragment held the story
// can be assembled into its whole picture and full text.
#pragma once

#include <string>

#include "engine/tween/tweens.h"
#include "game/collection/article_types.h"
#include "game/common/singleton.h"

namespace dw {

class Button;
class Image;
class Text;
class Toggle;
struct BagFragmentInfo;

class StoryManager : public Singleton<StoryManager> {
  public:
    Image* mask = nullptr;    // the dimmed backdrop
    Node* content = nullptr;  // the panel
    Text* description = nullptr;
    // The story tabs; each tab's node has the children "Open" (selected look) and "Close".
    Toggle* horseBtn = nullptr;
    Toggle* helpBtn = nullptr;
    Toggle* breadBtn = nullptr;
    Button* synthesisBtn = nullptr;
    Text* synthesisBtnText = nullptr;
    Node* lastSwitchBtn = nullptr;  // the tab shown as selected
    // Each story's whole picture (sprite names).
    std::string horseActiveImage;
    std::string helpActiveImage;
    std::string breadActiveImage;
    // Each story's picture area: its own image shows the whole picture once the story is
    // assembled; its children are the pieces, each with an image, a button and a
    // DreamFragmentController naming its fragment.
    Node* horseFragmentList = nullptr;
    Node* helpFragmentList = nullptr;
    Node* breadFragmentList = nullptr;
    SequencePtr storyListAnim;
    DreamFragmentType nowStory = DreamFragmentType::Horse;

    void Start() override;

    // The display's story button and the screen's close control.
    void OpenStoryList();
    void CloseStoryList();

    // A tab's value changed; `nowBtn` is the tab's node.
    void SwitchStoryList(bool isOn, DreamFragmentType type, Node* nowBtn);
    // Brings the text and the assemble button in line with the current story.
    void SynthesisBtnIsHandle();
    // Shows the piece of one fragment; called at every fragment pickup too.
    void UpdateStory(int fragmentId, DreamFragmentType fragmentType);
    // Assembles the current story.
    void SynthesisCompleteStory();

    Node* FragmentList(DreamFragmentType type) const;

    bool InvokeMethod(std::string_view method) override;

  private:
    // Shows only the picture area of `type`.
    void ShowFragmentList(DreamFragmentType type);
    void ShowWholePicture(DreamFragmentType type);
    const std::string& ActiveImage(DreamFragmentType type) const;
    // Whether the current story can be assembled now: loaded, every fragment held, not yet done.
    bool CanAssemble() const;
    // The novice guide was on screen when the list opened; it comes back when the list closes.
    bool guideHidden_ = false;
};

}  // namespace dw
