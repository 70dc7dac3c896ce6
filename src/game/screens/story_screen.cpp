#include "game/screens/story_screen.h"

#include <string>

#include "game/board/cell_components.h"
#include "game/collection/story_manager.h"
#include "game/persistence/config.h"
#include "game/screens/collection_texts.h"
#include "game/screens/language_data.h"
#include "game/screens/ui_kit.h"

namespace dw {

using namespace ui_kit;

namespace {

// Each story's picture is a 3 x 3 jigsaw of 768 px, read row by row from the top left; a
// piece's picture is its 256 px cell with a 64 px margin for the tabs on every side.
constexpr int kPiecesPerStory = 9;
constexpr float kPictureSide = 600.0f;
constexpr float kScale = kPictureSide / 768.0f;
constexpr float kPieceSide = 384.0f * kScale;
constexpr float kCellSide = 256.0f * kScale;
const Color kPictureGuide{0.36f, 0.30f, 0.26f, 0.22f};  // the faint picture behind missing pieces
const Color kTabOn{0.22f, 0.55f, 0.62f, 1.0f};

const char* const kTabNames[] = {"Horse", "Help", "Bread"};
const char* const kListNames[] = {"HorseFragmentList", "HelpFragmentList", "BreadFragmentList"};

std::string StorySprite(int story, const std::string& what) {
    return "stories/story_" + std::to_string(story) + "_" + what;
}

// A tab: "Open" is its selected look, "Close" the other; only the horse tab starts selected.
Toggle* StoryTab(Node* tabs, ToggleGroup* group, int story, float y) {
    Node* tab = tabs->CreateChild(kTabNames[story]);
    Place(tab, kCentre, Vec2(0, y), Vec2(220, 150));
    auto* toggle = tab->AddComponent<Toggle>();
    for (const char* look : {"Open", "Close"}) {
        const bool open = look[0] == 'O';
        Node* n = tab->CreateChild(look);
        Stretch(n);
        Fill(n, open ? kTabOn : kCard);
        Node* icon = n->CreateChild("Icon");
        Place(icon, Vec2(0, 0.5f), Vec2(62, 0), Vec2(100, 100));
        auto* image = Fill(icon, Color(1.0f), false);
        image->sprite = "stories/story_" + std::to_string(story);
        image->preserveAspect = true;
        Node* name = n->CreateChild("Name");
        Span(name, Vec2(0.52f, 0), Vec2(0.97f, 1));
        Label(name, "Text", "", 26, open ? kInkLight : kInk);
        n->SetActive(open == (story == 0));
    }
    toggle->targetGraphic = tab->FindChild("Close")->GetComponent<Image>();
    toggle->SetIsOnWithoutNotify(story == 0);
    toggle->SetGroup(group);
    return toggle;
}

Node* FragmentList(Node* pictures, int story) {
    Node* list = pictures->CreateChild(kListNames[story]);
    Stretch(list);
    auto* picture = Fill(list, kPictureGuide, false);
    picture->sprite = StorySprite(story, "full");
    for (int id = 1; id <= kPiecesPerStory; ++id) {
        const int column = (id - 1) % 3, row = (id - 1) / 3;
        Node* piece = list->CreateChild("Piece" + std::to_string(id));
        Place(piece, kCentre, Vec2((column - 1) * kCellSide, (1 - row) * kCellSide), Vec2(kPieceSide));
        auto* image = Fill(piece, Color(1.0f));
        image->sprite = StorySprite(story, "piece_" + std::to_string(id));
        piece->AddComponent<Button>()->targetGraphic = image;
        auto* fragment = piece->AddComponent<DreamFragmentController>();
        fragment->fragmentId = id;
        fragment->fragmentType = static_cast<DreamFragmentType>(story);
        piece->SetActive(false);  // until its fragment is found
    }
    list->SetActive(story == 0);
    return list;
}

}  // namespace

StoryManager* BuildStoryScreen(Node* root) {
    ScreenFrame frame = BuildScreenFrame(root, "StoryList", Vec2(1640, 880));
    Node* content = frame.content;

    Node* tabs = content->CreateChild("Tabs");
    Place(tabs, Vec2(0, 0.5f), Vec2(150, -55), Vec2(220, 520));
    auto* group = tabs->AddComponent<ToggleGroup>();
    Toggle* tab[3];
    for (int story = 0; story < 3; ++story)
        tab[story] = StoryTab(tabs, group, story, 180.0f - story * 180.0f);

    Node* pictures = content->CreateChild("Pictures");
    Place(pictures, Vec2(0, 0.5f), Vec2(290 + kPictureSide / 2, -55), Vec2(kPictureSide));
    Node* lists[3];
    for (int story = 0; story < 3; ++story) lists[story] = FragmentList(pictures, story);

    Node* page = content->CreateChild("Page");
    // The page takes the whole story once assembled; until then the button sits on its foot.
    Place(page, Vec2(1, 0.5f), Vec2(-380, -55), Vec2(680, 700));
    Fill(page, kCard, false);
    Text* description = Label(page, "Description", "", 28, kInk, TextAnchor::UpperLeft);
    description->node()->GetComponent<RectTransform>()->SetSizeDelta(Vec2(-60));

    Node* assemble = TextButton(content, "SynthesisBtn", Vec2(1, 0.5f), Vec2(-380, -320), Vec2(380, 110), "",
                                40, kSea, kInkLight);
    assemble->SetActive(false);

    auto* stories = frame.screen->AddComponent<StoryManager>();
    stories->mask = frame.mask;
    stories->content = content;
    stories->description = description;
    stories->horseBtn = tab[0];
    stories->helpBtn = tab[1];
    stories->breadBtn = tab[2];
    stories->synthesisBtn = assemble->GetComponent<Button>();
    stories->synthesisBtnText = assemble->FindChild("Text")->GetComponent<Text>();
    stories->horseActiveImage = StorySprite(0, "full");
    stories->helpActiveImage = StorySprite(1, "full");
    stories->breadActiveImage = StorySprite(2, "full");
    stories->horseFragmentList = lists[0];
    stories->helpFragmentList = lists[1];
    stories->breadFragmentList = lists[2];
    frame.close->GetComponent<Button>()->onClick.AddListener([stories] { stories->CloseStoryList(); });
    ShowStoryScreenTexts(frame.screen);
    return stories;
}

void ShowStoryScreenTexts(Node* screen) {
    const CollectionTexts& texts = CollectionTextsFor(Config::language);
    auto text = [screen](const std::string& path) {
        Node* n = screen ? screen->Find(path) : nullptr;
        return n ? n->GetComponent<Text>() : nullptr;
    };
    SetText(text("Content/TitleBand/Title"), CurrentLanguageData().story);
    SetText(text("Content/SynthesisBtn/Text"), CurrentLanguageData().synthesis);
    // Arabic lines stand taller: a closer spacing keeps the longest story on the page.
    if (Text* description = text("Content/Page/Description")) {
        description->fontSize = 28;
        description->lineSpacing = LanguageIsRightToLeft() ? 0.95f : 1.1f;
    }
    for (int story = 0; story < 3; ++story)
        for (const char* look : {"Open", "Close"})
            SetText(text(std::string("Content/Tabs/") + kTabNames[story] + "/" + look + "/Name/Text"),
                    texts.storyNames[story]);
}

}  // namespace dw
