#include "game/screens/hud_layout.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>

#include "engine/ui/ui.h"
#include "engine/world.h"
#include "game/collection/skin_manager.h"
#include "game/collection/story_manager.h"
#include "game/scenes/template_store.h"
#include "game/screens/audio_manager.h"
#include "game/screens/collection_layout.h"
#include "game/screens/grid_layout.h"
#include "game/screens/hud_style.h"
#include "game/screens/language_controller.h"
#include "game/screens/language_data.h"
#include "game/screens/menu_manager.h"
#include "game/screens/novice_guide_layout.h"
#include "game/screens/reading_side.h"
#include "game/screens/settings_screen.h"
#include "game/screens/skin_screen.h"
#include "game/screens/story_screen.h"

#include "game/scenes/player_models.h"

namespace dw {

namespace {

// Driftwood and sea: pale wood buttons with dark bark glyphs, a red mark for news.
const Color kButtonDark{0.55f, 0.38f, 0.22f, 0.92f};
const Color kGlyph{0.33f, 0.21f, 0.11f, 1.0f};
const Color kGlyphLight{0.99f, 0.96f, 0.90f, 1.0f};
const Color kPadBase{1.0f, 1.0f, 1.0f, 0.14f};
const Color kTipColor{0.90f, 0.24f, 0.20f, 1.0f};
const Color kBubble{0.12f, 0.16f, 0.22f, 0.82f};

const Vec2 kBottomLeft{0, 0};
const Vec2 kBottomRight{1, 0};
const Vec2 kTopLeft{0, 1};
const Vec2 kTopRight{1, 1};
const Vec2 kCentre{0.5f, 0.5f};
const Vec2 kTop{0.5f, 1.0f};

// The arrow back to the islands points out of its corner: left, or right when mirrored.
constexpr float kBackArrowTurn = 90.0f;

RectTransform* Place(Node* n, Vec2 anchor, Vec2 position, Vec2 size, Vec2 pivot = kCentre) {
    auto* rect = n->AddComponent<RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetPivot(pivot);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return rect;
}

RectTransform* Stretch(Node* n) {
    auto* rect = n->AddComponent<RectTransform>();
    rect->SetAnchors(Vec2(0), Vec2(1));
    rect->SetSizeDelta(Vec2(0));
    return rect;
}

Image* Fill(Node* n, Color color, bool catchesPointer = true) {
    auto* image = n->AddComponent<Image>();
    image->color = color;
    image->raycastTarget = catchesPointer;
    return image;
}

// A label filling its parent; labels never take taps from the control under them.
Text* Label(Node* parent, const char* name, std::string text, int fontSize, Color color,
            TextAnchor alignment = TextAnchor::MiddleCenter) {
    Node* n = parent->CreateChild(name);
    Stretch(n);
    auto* label = n->AddComponent<Text>();
    label->text = std::move(text);
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = alignment;
    label->raycastTarget = false;
    return label;
}

Node* IconButton(Node* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size, const char* icon,
                 float iconTurn = 0.0f, const char* panel = hud_sprites::kPanelWood,
                 Color iconColor = kGlyph) {
    Node* n = parent->CreateChild(name);
    Place(n, anchor, position, size);
    StyleButton(n, panel, icon, iconColor, iconTurn);
    return n;
}

void ClickOnly(Node* buttonNode) {
    buttonNode->GetComponent<Button>()->onClick.AddListener([] {
        if (auto* audio = AudioManager::Instance()) audio->GetCheckSound();
    });
}

// Eight dots round a circle, fading towards the tail; the whole node turns.
Node* Spinner(Node* parent) {
    Node* n = parent->CreateChild("Loading");
    Place(n, kTopRight, Vec2(-6, -6), Vec2(64, 64));
    constexpr int kDots = 8;
    constexpr float kRadius = 23.0f;
    for (int i = 0; i < kDots; ++i) {
        const float a = static_cast<float>(i) * 6.2831853f / kDots;
        Node* dot = n->CreateChild("Dot" + std::to_string(i));
        Place(dot, kCentre, Vec2(std::cos(a), std::sin(a)) * kRadius, Vec2(13, 13));
        Fill(dot, Color(kButtonDark.x, kButtonDark.y, kButtonDark.z, 0.2f + 0.8f * i / (kDots - 1)), false);
    }
    return n;
}

Node* Tip(Node* button) {
    Node* tip = button->CreateChild(hud_paths::kTip);
    Place(tip, kTopRight, Vec2(-14, -14), Vec2(48, 48));
    MirrorsForReading(tip);
    Fill(tip, kTipColor, false)->sprite = hud_sprites::kPanelRound;
    Label(tip, "Mark", "!", 30, kGlyphLight);
    tip->SetActive(false);
    return tip;
}

// A button of the screen row; the row places it.
Node* ScreenButton(Node* content, const char* name, const char* icon, const char* text) {
    Node* n = IconButton(content, name, Vec2(0, 0.5f), Vec2(0), Vec2(150, 150), icon);
    // The icon sits in the upper part; the name (set per language) below it, squashing with it.
    Node* face = n->FindChild("Face");
    auto* iconRect = face->FindChild("Icon")->GetComponent<RectTransform>();
    iconRect->SetAnchors(Vec2(0.3f, 0.42f), Vec2(0.7f, 0.84f));
    Node* label = Label(n, "Text", text, 26, kGlyph)->node();
    n->GetComponent<PressFeedback>()->faces.push_back(label);
    label->GetComponent<RectTransform>()->SetAnchors(Vec2(0, 0.12f), Vec2(1, 0.42f));
    ClickOnly(n);
    return n;
}

// One hint per novice step, next to what it explains. A hint shown while the guide dims the
// screen is drawn above the guide; one shown during free play stays under the screens.
Node* NoviceHint(Node* handle, const char* name, Vec2 anchor, Vec2 position, Vec2 size, const char* text,
                 bool overGuide = true) {
    Node* n = handle->CreateChild(name);
    Stretch(n);
    if (overGuide) {
        auto* canvas = n->AddComponent<Canvas>();
        canvas->overrideSorting = true;
        canvas->sortingOrder = 60;
    }
    Node* bubble = n->CreateChild("Bubble");
    Place(bubble, anchor, position, size);
    Fill(bubble, kBubble, false);
    Label(bubble, "Text", text, 34, kGlyphLight);
    n->SetActive(false);
    return n;
}

void PointBackArrow(Node* root) {
    Node* icon = root->Find(std::string(hud_paths::kMainButton) + "/Face/Icon");
    if (icon)
        icon->SetLocalEulerAngles(Vec3(0, 0, LanguageIsRightToLeft() ? -kBackArrowTurn : kBackArrowTurn));
}

void BuildMoveHandle(Node* root, MenuManager* menu) {
    Node* handle = root->CreateChild(hud_paths::kMoveHandle);
    Stretch(handle);
    menu->playerMoveHandle = handle;

    // The pad under the left thumb.
    Node* pad = handle->CreateChild("Direction");
    Place(pad, kBottomLeft, Vec2(300, 290), Vec2(460, 460));
    Node* base = pad->CreateChild("Base");
    Stretch(base);
    Fill(base, kPadBase, false)->sprite = hud_sprites::kPanelRound;
    IconButton(pad, "Top", kCentre, Vec2(0, 150), Vec2(150, 150), hud_sprites::kArrow, 0);
    IconButton(pad, "Down", kCentre, Vec2(0, -150), Vec2(150, 150), hud_sprites::kArrow, 180);
    IconButton(pad, "Left", kCentre, Vec2(-150, 0), Vec2(150, 150), hud_sprites::kArrow, 90);
    IconButton(pad, "Right", kCentre, Vec2(150, 0), Vec2(150, 150), hud_sprites::kArrow, -90);

    // Undo on the outer edge, reset further in, under the right thumb.
    Node* actions = handle->CreateChild("Handle");
    Place(actions, kBottomRight, Vec2(-330, 200), Vec2(640, 280));
    IconButton(actions, "Revoke", kCentre, Vec2(193, 2), Vec2(190, 190), hud_sprites::kUndo);
    Node* reset = IconButton(actions, "Reset", kCentre, Vec2(-227, -30), Vec2(160, 160), hud_sprites::kReset,
                             0, hud_sprites::kPanelPainted, kGlyphLight);
    menu->resetAdBtn = reset->GetComponent<Button>();
    menu->resetAdLoading = Spinner(reset);

    // From child 2 on: the novice hints, in guide order.
    NoviceHint(handle, "NoviceMove", kBottomLeft, Vec2(300, 610), Vec2(560, 110), "Tap the arrows to walk");
    NoviceHint(handle, "NoviceRevoke", kBottomRight, Vec2(-280, 420), Vec2(500, 110), "Undo your last move");
    NoviceHint(handle, "NoviceReset", kBottomRight, Vec2(-560, 380), Vec2(520, 110),
               "Start this island again");
    // The fragment is looked for in free play: its hint stays under the top row, out of the way.
    NoviceHint(handle, "NoviceFragment", kTop, Vec2(-120, -290), Vec2(860, 110),
               "Dream fragments tell stories: find them all", false);
}

void BuildSceneButtons(Node* root, MenuManager* menu) {
    // The way between the house and the islands in the corner where reading starts, the
    // screen buttons in the other one: both trade corners for right-to-left reading.
    Node* home = root->CreateChild(hud_paths::kHomeButton);
    Place(home, kTopLeft, Vec2(115, -105), Vec2(150, 150));
    StyleButton(home, hud_sprites::kPanelWood, hud_sprites::kHome, kGlyph);
    home->GetComponent<Button>()->onClick.AddListener([menu] { menu->GotoHome(); });
    MirrorsForReading(home);
    menu->homeBtn = home;

    Node* back = IconButton(root, hud_paths::kMainButton, kTopLeft, Vec2(115, -105), Vec2(150, 150),
                            hud_sprites::kArrow, kBackArrowTurn);
    back->GetComponent<Button>()->onClick.AddListener([menu] { menu->GotoMain(); });
    MirrorsForReading(back);
    back->SetActive(false);
    menu->mainBtn = back;

    // The screen buttons: a scroll list in the top-right corner.
    Node* list = root->CreateChild("HandleBtn");
    Place(list, kTopRight, Vec2(-30, -30), Vec2(720, 170), kTopRight);
    MirrorsForReading(list);
    auto* scroll = list->AddComponent<ScrollRect>();
    scroll->vertical = false;
    Node* viewport = list->CreateChild("Viewport");
    Stretch(viewport);
    viewport->AddComponent<RectMask>();
    Fill(viewport, Color(1, 1, 1, 0));  // catches drags between the buttons
    Node* content = viewport->CreateChild("Content");
    constexpr float kStep = 175.0f;
    auto* contentRect = Place(content, Vec2(1, 0.5f), Vec2(0, 0), Vec2(4 * kStep + 20, 170), Vec2(1, 0.5f));
    MirrorsForReading(content);
    scroll->viewport = viewport->GetComponent<RectTransform>();
    scroll->content = contentRect;
    // The row ends in the corner; the skin button, hidden at home, leaves no gap in it.
    auto* row = content->AddComponent<CornerRow>();
    row->step = kStep;
    row->margin = 25;

    // The screens bind their open operations here when they come; until then a tap only clicks.
    Node* bag = ScreenButton(content, "Bag", hud_sprites::kBag, "Bag");
    Node* story = ScreenButton(content, "Story", hud_sprites::kBook, "Story");
    Node* skin = ScreenButton(content, "Skin", hud_sprites::kShirt, "Skin");
    ScreenButton(content, "Settings", hud_sprites::kGear, "Settings");
    row->Arrange();
    menu->bagTip = Tip(bag);
    menu->storyTip = Tip(story);
    menu->skinTip = Tip(skin);
}

// The story and skin screens over everything else, opened by their buttons.
void BuildCollectionScreens(Node* root, MenuManager* menu) {
    StoryManager* stories = BuildStoryScreen(root);
    SkinManager* skins = BuildSkinScreen(root, static_cast<int>(menu->skinData.skinInfos.size()));
    auto bind = [root](const char* path, std::function<void()> open) {
        auto* button = root->Find(path)->GetComponent<Button>();
        button->onClick.RemoveAllListeners();  // the screen's opening clicks
        button->onClick.AddListener(std::move(open));
    };
    bind(hud_paths::kStoryButton, [stories] {
        ShowStoryScreenTexts(stories->node());
        stories->OpenStoryList();
    });
    bind(hud_paths::kSkinButton, [skins] {
        ShowSkinScreenTexts(skins->node());
        skins->OpenSkinList();
    });
}

}  // namespace

SkinData StartingSkinData(int count) {
    SkinData data;
    for (int i = 0; i < count; ++i) {
        SkinInfo skin;
        skin.id = i;
        skin.isUnlock = i == 0;
        skin.isUse = i == 0;
        skin.imageIndex = i;
        data.skinInfos.push_back(skin);
    }
    return data;
}

MenuManager* BuildHud() {
    World& world = World::Get();
    // Built inactive and woken at the end, as a loaded scene is: the manager finds its
    // controls and its starting records in place when it becomes the instance.
    Node* root = world.CreateRoot(hud_paths::kRoot);
    root->SetActive(false);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->referenceResolution = Vec2(1920, 1080);
    // Landscape: the controls keep their size with the screen's height.
    canvas->matchWidthOrHeight = 1.0f;
    canvas->minimumWidth = kHudMinimumWidth;
    canvas->sortingOrder = 10;
    root->AddComponent<RectTransform>();
    // The display's own templates live with it, across scene loads.
    auto* store = root->AddComponent<TemplateStore>();

    auto* menu = root->AddComponent<MenuManager>();
    BuildMoveHandle(root, menu);
    BuildSceneButtons(root, menu);
    BuildCollectionPanels(root, menu, *store);

    AuthorSkinModels(*store, menu->skinModels);
    menu->skinData = StartingSkinData(std::max(4, static_cast<int>(menu->skinModels.size())));
    for (size_t i = 0; i < menu->skinModels.size(); ++i)
        menu->skinData.skinInfos[i].model = menu->skinModels[i] ? menu->skinModels[i]->root() : nullptr;
    BuildCollectionScreens(root, menu);
    BuildSettingsScreen(root);
    BuildNoviceGuide(root, menu);
    // A change of language relabels the panels and turns them to its reading direction.
    if (auto* controller = root->GetComponent<LanguageController>())
        controller->others.push_back([root] {
            ShowCollectionPanelTexts(root);
            LayOutForReading(root);
            PointBackArrow(root);
        });
    LayOutForReading(root);
    PointBackArrow(root);

    root->SetActive(true);
    return MenuManager::Instance();
}

}  // namespace dw
