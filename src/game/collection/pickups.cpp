// What a pickup shows: the banner sliding in with the content's icon and slide-out after a
// short stay, and the tip mark on the bag or story button.
#include "engine/ui/ui.h"
#include "game/board/cell_components.h"
#include "game/collection/bag_manager.h"
#include "game/collection/story_manager.h"
#include "game/common/base_utils.h"
#include "game/persistence/config.h"
#include "game/screens/language_data.h"
#include "game/screens/menu_manager.h"
#include "game/screens/ui_kit.h"

namespace dw {

namespace {

const Vec2 kBannerShown{0, -420};
const Vec2 kBannerHidden{0, 300};
// The stay tween starts 0.3 s in, so the sequence ends at 0.3 + 2.0 = 2.3 s. The slide takes the
// first 0.5 s of that, which leaves the banner at rest for about 1.8 s.
constexpr double kBannerStay = 2.0;
// Past the slide-in's end (2.3 s), so a skip completes it.
constexpr double kSkipTo = 5.0;

const std::string& SpriteAt(const std::vector<std::string>& sprites, int index) {
    static const std::string kNone;
    return index >= 0 && index < static_cast<int>(sprites.size()) ? sprites[static_cast<size_t>(index)]
                                                                  : kNone;
}

// The icon and the text are filled independently: a banner that lacks one child still gets the
// other.
void FillBanner(Node* banner, const std::string& icon, const std::string& text) {
    if (!banner) return;
    if (Node* n = banner->Find("Icon"))
        if (auto* image = n->GetComponent<Image>()) image->sprite = icon;
    if (Node* n = banner->Find("Text")) ShowText(n->GetComponent<Text>(), text);
}

}  // namespace

// Only lights the mark. It stays on until the screen it points to is opened and switches it off,
// as StoryManager does for the story tip.
void MenuManager::ShowTip(Node* tip, const SequencePtr& anim) {
    if (tip) tip->SetActive(true);
    if (anim) anim->Play();
}

// A fragment was picked up: its piece is revealed on the story screen, its record goes into the
// bag and is saved, and the banner slides in. Without story data nothing is recorded, though the
// banner still runs.
void MenuManager::OpenGetItems(DreamFragmentController& fragmentController) {
    const int id = fragmentController.fragmentId;
    const DreamFragmentType type = fragmentController.fragmentType;
    if (auto* stories = StoryManager::Instance()) stories->UpdateStory(id, type);
    if (plotData) {
        // Each case must pair a story with the bag list of the same story, since fragment ids are
        // looked up within that one story.
        switch (type) {
            case DreamFragmentType::Bread:
                SetNowDreamFragmentInfo(plotData->breadStory, bagData.breadFragmentContent.list, id);
                break;
            case DreamFragmentType::Help:
                SetNowDreamFragmentInfo(plotData->helpStory, bagData.helpFragmentContent.list, id);
                break;
            case DreamFragmentType::Horse:
                SetNowDreamFragmentInfo(plotData->horseStory, bagData.horseFragmentContent.list, id);
                break;
        }
    }
    if (getItems) getItems->SetActive(true);
    // Both sequences move the same banner, so a slide-out still running from the last pickup is
    // stopped first. The restart then gives the new pickup its full stay.
    if (closeGetItemAnim) closeGetItemAnim->Pause();
    if (openGetItemAnim) openGetItemAnim->Restart();
    ShowTip(storyTip, storyTipAnim);
}

// Looks the fragment up by id, fills the banner and adds a copy of the record to the bag. The list
// passed in must belong to bagData, because bagData is what gets saved. An id the story does not
// have changes nothing.
void MenuManager::SetNowDreamFragmentInfo(const Story& nowStory,
                                          std::vector<DreamFragmentInfo>& bagFragmentList, int fragmentId) {
    for (const DreamFragmentInfo& fragment : nowStory.dreamFragmentInfos) {
        if (fragment.id != fragmentId) continue;
        FillBanner(getItems, SpriteAt(fragmentIcon, nowStory.imageIndex), CurrentLanguageData().getFragment);
        bagFragmentList.push_back(fragment);
        Config::SaveBagData(bagData);
        return;
    }
}

// An article was picked up. Here the bag manager does the counting, so the helper below only fills
// the banner.
void MenuManager::OpenGetItems(ArticleController& articleController) {
    if (auto* bag = BagManager::Instance()) bag->UpdateItem(articleController.id, articleController.quantity);
    SetNowDreamFragmentInfo(articleController.id);
    if (getItems) getItems->SetActive(true);
    if (closeGetItemAnim) closeGetItemAnim->Pause();
    if (openGetItemAnim) openGetItemAnim->Restart();
    ShowTip(bagTip, bagTipAnim);
}

// Unlike the fragment version, this one leaves the bag alone.
void MenuManager::SetNowDreamFragmentInfo(ArticleType type) {
    FillBanner(getItems, SpriteAt(articleIcon, BaseUtils::GetArticleInfo(type).imageIndex),
               CurrentLanguageData().getArticle);
}

void MenuManager::CloseGetItems() {
    if (getItems) getItems->SetActive(false);
}

// Jumping past the end completes the sequence, and its completion starts the slide-out, so a
// skipped banner leaves at once instead of vanishing.
void MenuManager::SkipAnim() {
    // Only a banner on its way in or staying has anything to cut short.
    if (openGetItemAnim && openGetItemAnim->IsPlaying()) openGetItemAnim->Goto(kSkipTo);
}

// Builds the two banner sequences once, to be restarted for each pickup. They form a chain: the
// slide-in and stay end by starting the slide-out, which ends by switching the banner off. Without
// a banner neither exists, and the callers' null checks pass over them.
void MenuManager::BuildPanelAnims() {
    if (auto* rect = getItems ? getItems->GetComponent<RectTransform>() : nullptr) {
        closeGetItemAnim = NewSequence()
                               ->Insert(0, DoAnchorPos(rect, kBannerHidden, 0.4)->SetEase(Ease::InBack))
                               ->Insert(0, DoLocalRotate(getItems, Vec3(0, 0, 5), 0.2)->SetEase(Ease::InBack))
                               ->SetAutoKill(false)
                               ->SetAutoPlay(false)
                               ->OnComplete([this] { CloseGetItems(); });
        // The stay is a scale tween of the display's own node to the scale it already has.
        openGetItemAnim =
            NewSequence()
                ->Insert(0, DoAnchorPos(rect, kBannerShown, 0.5)->SetEase(Ease::OutBack))
                ->Insert(0, DoLocalRotate(getItems, Vec3(0, 0, -5), 0.2)->SetEase(Ease::OutBack))
                ->Insert(0.3, DoLocalRotate(getItems, Vec3(0, 0, 0), 0.2)->SetEase(Ease::OutBack))
                ->Insert(0.3, DoScale(node(), node()->localScale(), kBannerStay))
                ->SetAutoKill(false)
                ->SetAutoPlay(false)
                ->OnComplete([this] {
                    // Restarted rather than resumed, because a pickup may have paused the
                    // slide-out halfway.
                    if (closeGetItemAnim) closeGetItemAnim->Restart();
                });
    }
    BuildBoxAnims();
}

}  // namespace dw
