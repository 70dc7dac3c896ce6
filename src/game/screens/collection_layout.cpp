#include "game/screens/collection_layout.h"

#include <cstdio>
#include <string>

#include "engine/ui/ui.h"
#include "game/board/cell_components.h"
#include "game/collection/bag_manager.h"
#include "game/scenes/template_store.h"
#include "game/screens/grid_layout.h"
#include "game/screens/hud_layout.h"
#include "game/screens/language_data.h"
#include "game/screens/menu_manager.h"

namespace dw {

namespace collection_sprites {

namespace {
std::string Numbered(const char* format, int n) {
    char buf[64];
    std::snprintf(buf, sizeof buf, format, n);
    return buf;
}
}  // namespace

std::string Item(int imageIndex) {
    return Numbered("items/item_%02d", imageIndex);
}
std::string Furniture(int index) {
    return Numbered("furniture/furniture_%02d", index);
}
std::string Skin(int imageIndex) {
    return Numbered("skins/skin_%d", imageIndex);
}
std::string Story(int imageIndex) {
    return Numbered("stories/story_%d", imageIndex);
}

}  // namespace collection_sprites

namespace {

constexpr int kItemKinds = 21;
constexpr int kDrawings = 13;
constexpr int kSkins = 5;
constexpr int kStories = 3;
constexpr int kRecipeLines = 4;  // the longest recipe has three
constexpr int kRewardSlots = 8;

// Paper and driftwood: cream panels with bark-brown text, a sea-green action button.
const Color kPaper{0.99f, 0.95f, 0.86f, 0.98f};
const Color kPaperDark{0.93f, 0.85f, 0.70f, 1.0f};
const Color kInk{0.33f, 0.21f, 0.11f, 1.0f};
const Color kInkSoft{0.45f, 0.33f, 0.22f, 1.0f};
const Color kAction{0.22f, 0.58f, 0.52f, 1.0f};
const Color kActionText{0.99f, 0.97f, 0.92f, 1.0f};
const Color kShade{0.05f, 0.07f, 0.10f, 0.0f};  // faded in to half by the screens
const Color kBannerBack{0.12f, 0.16f, 0.22f, 0.90f};
const Color kGlow{1.0f, 0.86f, 0.45f, 0.55f};
const Color kClear{1, 1, 1, 0};

const Vec2 kCentre{0.5f, 0.5f};
const Vec2 kTop{0.5f, 1.0f};

Color Faded(Color c, float alpha) {
    c.w = alpha;
    return c;
}

// A child whose rectangle sits at `position` from `anchor` of its parent.
Node* At(Node* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
    Node* n = parent->CreateChild(name);
    auto* rect = n->AddComponent<RectTransform>();
    rect->SetAnchors(anchor, anchor);
    rect->SetAnchoredPosition(position);
    rect->SetSizeDelta(size);
    return n;
}

// A child covering its parent.
Node* Cover(Node* parent, const char* name) {
    Node* n = parent->CreateChild(name);
    auto* rect = n->AddComponent<RectTransform>();
    rect->SetAnchors(Vec2(0), Vec2(1));
    rect->SetSizeDelta(Vec2(0));
    return n;
}

Image* Paint(Node* n, Color color, std::string sprite = {}, bool catchesPointer = false) {
    auto* image = n->AddComponent<Image>();
    image->color = color;
    image->sprite = std::move(sprite);
    image->preserveAspect = !image->sprite.empty();
    image->raycastTarget = catchesPointer;
    return image;
}

Text* Write(Node* n, std::string text, int size, Color color,
            TextAnchor alignment = TextAnchor::MiddleCenter) {
    auto* label = n->AddComponent<Text>();
    label->fontSize = size;
    label->color = color;
    label->alignment = alignment;
    label->raycastTarget = false;
    ShowText(label, std::move(text));
    return label;
}

Button* Press(Node* n, Graphic* look) {
    auto* button = n->AddComponent<Button>();
    button->targetGraphic = look;
    return button;
}

// A filled button with a label.
Button* ActionButton(Node* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size,
                     const std::string& label, Color color = kAction) {
    Node* n = At(parent, name, anchor, position, size);
    Button* button = Press(n, Paint(n, color, {}, true));
    Write(Cover(n, "Text"), label, 40, kActionText);
    return button;
}

Button* CloseButton(Node* parent) {
    Node* n = At(parent, "Close", Vec2(1, 1), Vec2(-50, -50), Vec2(84, 84));
    Button* button = Press(n, Paint(n, kPaperDark, {}, true));
    Write(Cover(n, "Text"), "✕", 44, kInk);
    return button;
}

void FillIconLists(MenuManager* menu) {
    menu->articleIcon.clear();
    for (int i = 0; i < kItemKinds; ++i) menu->articleIcon.push_back(collection_sprites::Item(i));
    menu->fragmentIcon.clear();
    for (int i = 0; i < kStories; ++i) menu->fragmentIcon.push_back(collection_sprites::Story(i));
    menu->skinIcon.clear();
    for (int i = 0; i < kSkins; ++i) menu->skinIcon.push_back(collection_sprites::Skin(i));
}

// The banner rests above the top edge; the display slides it down and back up.
void BuildBanner(Node* root, MenuManager* menu) {
    Node* banner = At(root, collection_paths::kBanner, kTop, Vec2(0, 300), Vec2(760, 150));
    Button* skip = Press(banner, Paint(banner, kBannerBack, {}, true));
    skip->onClick.AddListener([menu] { menu->SkipAnim(); });
    Paint(At(banner, "Icon", Vec2(0, 0.5f), Vec2(95, 0), Vec2(124, 124)), Color(1.0f));
    Node* text = banner->CreateChild("Text");
    auto* rect = text->AddComponent<RectTransform>();
    rect->SetAnchors(Vec2(0, 0), Vec2(1, 1));
    // 180 in from the left (past the icon), 30 from the right.
    rect->SetSizeDelta(Vec2(-210, -20));
    rect->SetAnchoredPosition(Vec2(75, 0));
    Write(text, "", 38, kActionText);
    banner->SetActive(false);
    menu->getItems = banner;
}

// The box panel rests below the screen and slides up to the middle; a tap on it closes it.
void BuildBoxTip(Node* root, MenuManager* menu, const LanguageData& texts) {
    Node* panel = At(root, collection_paths::kBoxTip, kCentre, Vec2(0, -1100), Vec2(780, 560));
    Press(panel, Paint(panel, kPaper, {}, true));
    Write(At(panel, "Title", kTop, Vec2(0, -70), Vec2(700, 80)), texts.boxTitle, 48, kInk);

    Node* unused = Cover(panel, "Unused");
    Paint(At(unused, "KeyIcon", kCentre, Vec2(-90, 20), Vec2(150, 150)), Color(1.0f),
          collection_sprites::Item(1));
    Write(At(unused, "KeyNum", kCentre, Vec2(70, 20), Vec2(200, 110)), "0/1", 64, kInk);
    Button* open = ActionButton(unused, "Open", Vec2(0.5f, 0), Vec2(0, 95), Vec2(340, 110), texts.open);
    open->SetInteractable(false);
    open->onClick.AddListener([menu] { menu->UseKeyOpenBox(); });

    Node* used = Cover(panel, "Used");
    Node* usedText = At(used, "Text", kCentre, Vec2(0, -20), Vec2(660, 260));
    Write(usedText, texts.boxUsedTip, 42, kInkSoft);
    used->SetActive(false);

    panel->SetActive(false);
    menu->boxTip = panel->GetComponent<RectTransform>();
    menu->boxUnused = unused;
    menu->boxUsed = used;
}

// The reward panel: the prize, the six material stacks, and a skin when one is drawn.
void BuildReward(Node* root, MenuManager* menu, const LanguageData& texts) {
    Node* panel = At(root, collection_paths::kReward, kCentre, Vec2(0, -1200), Vec2(1920, 1080));
    Paint(panel, Color(0.05f, 0.07f, 0.10f, 0.45f), {}, true);  // holds taps off the world
    Node* content = At(panel, "Content", kCentre, Vec2(0, 0), Vec2(1400, 620));
    Paint(content, kPaper);
    Write(At(content, "Title", kTop, Vec2(0, -70), Vec2(1200, 80)), texts.boxTitle, 48, kInk);

    Node* list = At(content, "ArticleList", kCentre, Vec2(0, 20), Vec2(1296, 330));
    auto* grid = list->AddComponent<GridLayout>();
    grid->cellSize = Vec2(150, 150);
    grid->spacing = Vec2(14, 20);
    grid->columns = kRewardSlots;
    static constexpr ArticleType kMaterials[] = {ArticleType::OakWood,      ArticleType::BirchWood,
                                                 ArticleType::WhiteCrystal, ArticleType::YellowCrystal,
                                                 ArticleType::RedCrystal,   ArticleType::Wool};
    for (int i = 0; i < kRewardSlots; ++i) {
        Node* slot = At(list, ("Slot" + std::to_string(i)).c_str(), Vec2(0, 1), Vec2(0), Vec2(150, 150));
        // The prize and the skin stand out on a warm ground.
        Paint(slot, i == 0 || i == kRewardSlots - 1 ? kGlow : kPaperDark);
        Paint(At(slot, "Icon", kCentre, Vec2(0, 8), Vec2(120, 120)), Color(1.0f));
        if (i >= 1 && i <= 6) {
            Write(At(slot, "Num", Vec2(1, 0), Vec2(-34, 22), Vec2(90, 44)), "", 32, kInk,
                  TextAnchor::MiddleRight);
            slot->AddComponent<ArticleController>()->id = kMaterials[i - 1];
        }
        slot->SetActive(false);
    }
    Button* accept =
        ActionButton(content, "Accept", Vec2(0.5f, 0), Vec2(0, 85), Vec2(340, 110), texts.accept);
    accept->onClick.AddListener([menu] { menu->CloseGetBoxItemList(); });

    panel->SetActive(false);
    menu->getBoxItem = panel->GetComponent<RectTransform>();
}

// One bag row: a tile with the kind's icon and the count in its corner.
const Template* AuthorRowTemplate(TemplateStore& store) {
    Template* row = store.Add("BagRow");
    Node* n = row->root();
    n->AddComponent<RectTransform>()->SetSizeDelta(Vec2(130, 130));
    Press(n, Paint(n, kPaperDark, {}, true));
    Paint(At(n, "Icon", kCentre, Vec2(0, 6), Vec2(104, 104)), Color(1.0f));
    Write(At(n, "Held", Vec2(1, 0), Vec2(-36, 20), Vec2(80, 40)), "x0", 28, kInk, TextAnchor::MiddleRight);
    return row;
}

void BuildMakeDone(Node* screen, BagManager* bag, const LanguageData& texts) {
    Node* done = Cover(screen, "MakeDone");
    Paint(Cover(done, "Mask"), kShade, {}, true);
    Node* content = At(done, "Content", kCentre, Vec2(0), Vec2(900, 860));
    content->SetLocalScale(Vec3(0.0f));
    // Rays behind the picture: four long bars crossed, turned as one.
    Node* light = At(content, "Light", kCentre, Vec2(0, 90), Vec2(10, 10));
    for (int i = 0; i < 4; ++i) {
        Node* ray = At(light, ("Ray" + std::to_string(i)).c_str(), kCentre, Vec2(0), Vec2(760, 90));
        ray->SetLocalEulerAngles(Vec3(0, 0, 45.0f * i));
        Paint(ray, kGlow);
    }
    Paint(At(content, "Icon", kCentre, Vec2(0, 90), Vec2(480, 480)), Color(1.0f));
    Node* text = At(content, "Text", kCentre, Vec2(0, -250), Vec2(860, 150));
    Paint(At(content, "TextBack", kCentre, Vec2(0, -250), Vec2(880, 170)), kPaper);
    text->SetSiblingIndex(content->childCount() - 1);
    Write(text, "", 34, kInk);
    Button* confirm =
        ActionButton(content, "Confirm", Vec2(0.5f, 0), Vec2(0, 20), Vec2(320, 100), texts.confirm);
    confirm->onClick.AddListener([bag] { bag->CloseMakeDesignDrawing(); });
    done->SetActive(false);
    bag->makeDone = done;
}

// The bag screen: its rows on the left, the detail of the selected kind on the right.
void BuildBag(Node* root, MenuManager* menu, TemplateStore& store, const LanguageData& texts) {
    Node* screen = Cover(root, collection_paths::kBag);
    screen->SetLocalScale(Vec3(0.0f));
    auto* bag = screen->AddComponent<BagManager>();
    bag->rowTemplate = AuthorRowTemplate(store);
    bag->mask = Paint(Cover(screen, "Mask"), kShade, {}, true);

    Node* content = At(screen, "Content", kCentre, Vec2(0, -20), Vec2(1560, 900));
    content->SetLocalScale(Vec3(0.0f));
    Paint(content, kPaper, {}, true);
    bag->content = content;
    Write(At(content, "Title", kTop, Vec2(0, -60), Vec2(600, 80)), texts.bag, 50, kInk);
    CloseButton(content)->onClick.AddListener([bag] { bag->CloseBagList(); });

    Node* items = At(content, "Items", Vec2(0, 0.5f), Vec2(470, -40), Vec2(860, 740));
    Paint(items, Faded(kPaperDark, 0.35f));
    Node* list = At(items, "List", kCentre, Vec2(0), Vec2(830, 710));
    auto* grid = list->AddComponent<GridLayout>();
    grid->cellSize = Vec2(130, 130);
    grid->spacing = Vec2(10, 12);
    grid->columns = 6;
    items->SetActive(false);
    bag->contentItems = items;
    bag->contentList = list;

    Node* detail = At(content, "Detail", Vec2(1, 0.5f), Vec2(-345, -40), Vec2(600, 740));
    bag->detailIcon = Paint(At(detail, "Icon", kTop, Vec2(0, -130), Vec2(220, 220)), Color(1.0f));
    bag->detailTitle = Write(At(detail, "Title", kTop, Vec2(0, -285), Vec2(580, 70)), "", 44, kInk);
    bag->detailDescription = Write(At(detail, "Description", kTop, Vec2(0, -470), Vec2(560, 280)), "", 32,
                                   kInkSoft, TextAnchor::UpperCenter);
    Node* recipe = At(detail, "Recipe", kTop, Vec2(0, -450), Vec2(560, 220));
    auto* lines = recipe->AddComponent<GridLayout>();
    lines->cellSize = Vec2(270, 100);
    lines->spacing = Vec2(20, 10);
    lines->columns = 2;
    for (int i = 0; i < kRecipeLines; ++i) {
        Node* line = At(recipe, ("Line" + std::to_string(i)).c_str(), Vec2(0, 1), Vec2(0), Vec2(270, 100));
        Paint(line, Faded(kPaperDark, 0.6f));
        Paint(At(line, "Icon", Vec2(0, 0.5f), Vec2(55, 0), Vec2(86, 86)), Color(1.0f));
        Write(At(line, "Text", Vec2(1, 0.5f), Vec2(-80, 0), Vec2(150, 80)), "", 40, kInk);
        line->SetActive(false);
    }
    bag->designDrawingDetail = recipe;
    bag->makeBtn = ActionButton(detail, "Make", Vec2(0.5f, 0), Vec2(0, 70), Vec2(340, 110), texts.make);
    for (int i = 0; i < kDrawings; ++i) bag->furnitureImages.push_back(collection_sprites::Furniture(i));

    BuildMakeDone(screen, bag, texts);

    if (Node* button = root->Find(hud_paths::kBagButton))
        if (auto* press = button->GetComponent<Button>()) {
            // Opening the bag clicks by itself.
            press->onClick.RemoveAllListeners();
            press->onClick.AddListener([bag] { bag->OpenBagList(); });
        }
    (void)menu;
}

}  // namespace

void BuildCollectionPanels(Node* root, MenuManager* menu, TemplateStore& store) {
    const LanguageData& texts = CurrentLanguageData();
    FillIconLists(menu);
    BuildBag(root, menu, store, texts);
    BuildBoxTip(root, menu, texts);
    BuildReward(root, menu, texts);
    BuildBanner(root, menu);
}

}  // namespace dw
