#include "game/screens/story_screen.h"

#include <string>

#include "game/board/cell_components.h"
#include "game/collection/story_manager.h"
#include "game/persistence/config.h"
#include "game/screens/collection_texts.h"
#include "game/screens/language_data.h"
#include "game/screens/reading_side.h"
#include "game/screens/ui_kit.h"

namespace dw {

using namespace ui_kit;

namespace {

// Each story's picture is a 3 x 3 jigsaw of 768 px, read row by row from the top left; a
// piece's picture is its 256 px cell with a 64 px margin for the tabs on every side.
constexpr int kPiecesPerStory = 9;
constexpr float kPictureSide = 540.0f;
constexpr float kScale = kPictureSide / 768.0f;
constexpr float kPieceSide = 384.0f * kScale;
constexpr float kCellSide = 256.0f * kScale;

// The panel, left to right (mirrored for right-to-left reading): the tabs, the picture in its
// frame, the page. Every part keeps clear of the panel's rim.
constexpr Vec2 kPanelSize{1400, 880};
constexpr float kBodyY = -55.0f;  // the middle of the panel below its title band
constexpr float kTabsX = 165.0f, kTabWidth = 250.0f, kTabHeight = 164.0f, kTabStep = 184.0f;
constexpr float kFrameX = 600.0f, kFrameSide = kPictureSide + 40.0f;
constexpr float kPageX = 1135.0f;
constexpr Vec2 kPageSize{450, 700};

const Color kPictureGuide{0.36f, 0.30f, 0.26f, 0.22f};  // the faint picture behind missing pieces
const Color kFrame{0.80f, 0.70f, 0.56f, 1.0f};
const Vec2 kLeftMiddle{0.0f, 0.5f};

const char* const kTabNames[] = {"Horse", "Help", "Bread"};
const char* const kListNames[] = {"HorseFragmentList", "HelpFragmentList", "BreadFragmentList"};

std::string StorySprite(int story, const std::string& what) {
    return "stories/story_" + std::to_string(story) + "_" + what;
}

// A tab: "Open" is its selected look, "Close" the other; only the horse tab starts selected.
// Both are painted panels, the selected one in the sea colour of the action buttons.
Toggle* StoryTab(Node* tabs, ToggleGroup* group, int story, float y) {
    Node* tab = tabs->CreateChild(kTabNames[story]);
    Place(tab, kCentre, Vec2(0, y), Vec2(kTabWidth, kTabHeight));
    auto* toggle = tab->AddComponent<Toggle>();
    for (const char* look : {"Open", "Close"}) {
        const bool open = look[0] == 'O';
        Node* n = tab->CreateChild(look);
        Stretch(n);
        Panel(n, open ? kSea : kCard);
        Node* icon = n->CreateChild("Icon");
        Place(icon, kLeftMiddle, Vec2(62, 0), Vec2(92, 92));
        Glyph(icon, ("stories/story_" + std::to_string(story)).c_str(), Color(1.0f));
        MirrorsForReading(icon);
        Node* name = n->CreateChild("Name");
        Span(name, Vec2(0.44f, 0), Vec2(0.97f, 1));
        MirrorsForReading(name);
        Label(name, "Text", "", 24, open ? kInkLight : kInk);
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

// A part of the panel laid out from its left edge, on the other side in Arabic.
Node* Part(Node* content, const char* name, float x, Vec2 size) {
    Node* n = content->CreateChild(name);
    Place(n, kLeftMiddle, Vec2(x, kBodyY), size);
    MirrorsForReading(n);
    return n;
}

}  // namespace

StoryManager* BuildStoryScreen(Node* root) {
    ScreenFrame frame = BuildScreenFrame(root, "StoryList", kPanelSize);
    Node* content = frame.content;

    Node* tabs = Part(content, "Tabs", kTabsX, Vec2(kTabWidth, 3 * kTabStep));
    auto* group = tabs->AddComponent<ToggleGroup>();
    Toggle* tab[3];
    for (int story = 0; story < 3; ++story) tab[story] = StoryTab(tabs, group, story, (1 - story) * kTabStep);

    // The picture sits sunk in a wooden frame; its pieces are placed in the picture's own
    // square, which reads the same in every language.
    Well(Part(content, "Frame", kFrameX, Vec2(kFrameSide)), kFrame);
    Node* pictures = Part(content, "Pictures", kFrameX, Vec2(kPictureSide));
    Node* lists[3];
    for (int story = 0; story < 3; ++story) lists[story] = FragmentList(pictures, story);

    // The page takes the whole story once assembled; until then the button sits on its foot.
    Node* page = Part(content, "Page", kPageX, kPageSize);
    Well(page, kCard);
    Text* description = Label(page, "Description", "", 28, kInk, TextAnchor::UpperLeft);
    description->node()->GetComponent<RectTransform>()->SetSizeDelta(Vec2(-64));

    Node* assemble =
        TextButton(content, "SynthesisBtn", kLeftMiddle, Vec2(kPageX, kBodyY - kPageSize.y / 2 + 80),
                   Vec2(360, 104), "", 40, kSea, kInkLight);
    MirrorsForReading(assemble);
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
    LayOutForReading(screen);
    SetText(text("Content/TitleBand/Title"), CurrentLanguageData().story);
    SetText(text("Content/SynthesisBtn/Text"), CurrentLanguageData().synthesis);
    // A whole story fills the page: the longest Chinese one fits at 26, the longest English
    // and Arabic ones a size further down, and Arabic lines, which stand taller, only with a
    // closer spacing.
    if (Text* description = text("Content/Page/Description")) {
        description->fontSize = Config::language == 0 ? 26 : 24;
        description->lineSpacing = LanguageIsRightToLeft() ? 0.95f : 1.1f;
    }
    for (int story = 0; story < 3; ++story)
        for (const char* look : {"Open", "Close"})
            SetText(text(std::string("Content/Tabs/") + kTabNames[story] + "/" + look + "/Name/Text"),
                    texts.storyNames[story]);
}

}  // namespace dw
