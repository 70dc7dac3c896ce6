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
#include "game/screens/ui_kit.h"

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

using namespace ui_kit;

const Color kAction = kSea;
const Color kGlow{1.0f, 0.86f, 0.45f, 0.55f};
const Color kBannerBack{0.12f, 0.16f, 0.22f, 0.90f};
const Color kInkSoft{0.45f, 0.33f, 0.22f, 1.0f};

Color Faded(Color c, float alpha) {
    c.w = alpha;
    return c;
}

// A child whose rectangle sits at `position` from `anchor` of its parent.
Node* At(Node* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
    Node* n = parent->CreateChild(name);
    Place(n, anchor, position, size);
    return n;
}

// A child covering its parent.
Node* Cover(Node* parent, const char* name) {
    Node* n = parent->CreateChild(name);
    Stretch(n);
    return n;
}

// A picture that lets taps through.
Image* Picture(Node* n, std::string sprite = {}) {
    Image* image = Fill(n, Color(1.0f), false);
    image->sprite = std::move(sprite);
    image->preserveAspect = true;
    return image;
}

// A text on the node itself, in the interface language's direction.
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

// A count ("x5", "2/1"): digits read left to right in every language.
Text* Count(Node* n, std::string text, int size, TextAnchor alignment = TextAnchor::MiddleCenter) {
    Text* label = Write(n, std::move(text), size, kInk, alignment);
    label->rightToLeft = false;
    return label;
}

Button* ActionButton(Node* parent, const char* name, Vec2 position, const std::string& label) {
    Node* n = TextButton(parent, name, kBottom, position, Vec2(340, 110), label, 40, kAction, kInkLight);
    return n->GetComponent<Button>();
}

void FillIconLists(MenuManager* menu) {
    menu->articleIcon.clear();
    for (int i = 0; i < kItemKinds; ++i) menu->articleIcon.push_back(collection_sprites::Item(i));
    menu->fragmentIcon.clear();
    for (int i = 0; i < kStories; ++i) menu->fragmentIcon.push_back(collection_sprites::Story(i));
    menu->skinIcon.clear();
    for (int i = 0; i < kSkins; ++i) menu->skinIcon.push_back(collection_sprites::Skin(i));
}

// The banner rests above the top edge; the display slides it down and back up. A tap on it
// sends it away.
void BuildBanner(Node* root, MenuManager* menu) {
    Node* banner = At(root, collection_paths::kBanner, kTop, Vec2(0, 300), Vec2(760, 150));
    MakeButton(banner, kBannerBack)->onClick.AddListener([menu] { menu->SkipAnim(); });
    Picture(At(banner, "Icon", Vec2(0, 0.5f), Vec2(95, 0), Vec2(124, 124)));
    // 180 in from the left (past the icon), 30 from the right.
    Node* text = Cover(banner, "Text");
    text->GetComponent<RectTransform>()->SetSizeDelta(Vec2(-210, -20));
    text->GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(75, 0));
    Write(text, "", 38, kInkLight);
    banner->SetActive(false);
    menu->getItems = banner;
}

// The box panel rests below the screen and slides up to the middle; a tap on it closes it.
void BuildBoxTip(Node* root, MenuManager* menu, const LanguageData& texts) {
    Node* panel = At(root, collection_paths::kBoxTip, kCentre, Vec2(0, -1100), Vec2(780, 560));
    MakeButton(panel, kPanel);
    Node* band = At(panel, "TitleBand", kTop, Vec2(0, -55), Vec2(780, 110));
    Panel(band, kWoodDark, false);
    Label(band, "Title", texts.boxTitle, 48, kInkLight);

    Node* unused = Cover(panel, "Unused");
    Picture(At(unused, "KeyIcon", kCentre, Vec2(-90, 20), Vec2(150, 150)), collection_sprites::Item(1));
    Count(At(unused, "KeyNum", kCentre, Vec2(70, 20), Vec2(200, 110)), "0/1", 64);
    Button* open = ActionButton(unused, "Open", Vec2(0, 95), texts.open);
    SetUsable(open, false);
    open->onClick.AddListener([menu] { menu->UseKeyOpenBox(); });

    Node* used = Cover(panel, "Used");
    Write(At(used, "Text", kCentre, Vec2(0, -30), Vec2(660, 260)), texts.boxUsedTip, 42, kInkSoft);
    used->SetActive(false);

    panel->SetActive(false);
    menu->boxTip = panel->GetComponent<RectTransform>();
    menu->boxUnused = unused;
    menu->boxUsed = used;
}

// The reward panel: the prize, the six material stacks, and a skin when one is drawn.
void BuildReward(Node* root, MenuManager* menu, const LanguageData& texts) {
    Node* panel = At(root, collection_paths::kReward, kCentre, Vec2(0, -1200), Vec2(1920, 1080));
    Fill(panel, Color(0.05f, 0.07f, 0.10f, 0.45f));  // holds taps off the world
    Node* content = At(panel, "Content", kCentre, Vec2(0, 0), Vec2(1400, 620));
    Panel(content, kPanel);
    Node* band = At(content, "TitleBand", kTop, Vec2(0, -55), Vec2(1400, 110));
    Panel(band, kWoodDark, false);
    Label(band, "Title", texts.boxTitle, 48, kInkLight);

    Node* list = At(content, "ArticleList", kCentre, Vec2(0, 10), Vec2(1296, 150));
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
        Fill(slot, i == 0 || i == kRewardSlots - 1 ? kGlow : kCard, false);
        Picture(At(slot, "Icon", kCentre, Vec2(0, 8), Vec2(120, 120)));
        if (i >= 1 && i <= 6) {
            Count(At(slot, "Num", Vec2(1, 0), Vec2(-34, 22), Vec2(90, 44)), "", 32, TextAnchor::MiddleRight);
            slot->AddComponent<ArticleController>()->id = kMaterials[i - 1];
        }
        slot->SetActive(false);
    }
    ActionButton(content, "Accept", Vec2(0, 85), texts.accept)->onClick.AddListener([menu] {
        menu->CloseGetBoxItemList();
    });

    panel->SetActive(false);
    menu->getBoxItem = panel->GetComponent<RectTransform>();
}

// One bag row: a tile with the kind's icon and the count in its corner.
const Template* AuthorRowTemplate(TemplateStore& store) {
    Template* row = store.Add("BagRow");
    Node* n = row->root();
    n->AddComponent<RectTransform>()->SetSizeDelta(Vec2(130, 130));
    MakeButton(n, kCard);
    Picture(At(n, "Icon", kCentre, Vec2(0, 6), Vec2(104, 104)));
    Count(At(n, "Held", Vec2(1, 0), Vec2(-36, 20), Vec2(80, 40)), "x0", 28, TextAnchor::MiddleRight);
    return row;
}

void BuildMakeDone(Node* screen, BagManager* bag, const LanguageData& texts) {
    Node* done = Cover(screen, "MakeDone");
    Fill(Cover(done, "Mask"), kBackdrop);
    Node* content = At(done, "Content", kCentre, Vec2(0), Vec2(900, 860));
    content->SetLocalScale(Vec3(0.0f));
    // Rays behind the picture: four long bars crossed, turned as one.
    Node* light = At(content, "Light", kCentre, Vec2(0, 90), Vec2(10, 10));
    for (int i = 0; i < 4; ++i) {
        Node* ray = At(light, ("Ray" + std::to_string(i)).c_str(), kCentre, Vec2(0), Vec2(760, 90));
        ray->SetLocalEulerAngles(Vec3(0, 0, 45.0f * i));
        Fill(ray, kGlow, false);
    }
    Picture(At(content, "Icon", kCentre, Vec2(0, 90), Vec2(480, 480)));
    Fill(At(content, "TextBack", kCentre, Vec2(0, -250), Vec2(880, 170)), kPanel, false);
    Write(At(content, "Text", kCentre, Vec2(0, -250), Vec2(860, 150)), "", 34, kInk);
    ActionButton(content, "Confirm", Vec2(0, 20), texts.confirm)->onClick.AddListener([bag] {
        bag->CloseMakeDesignDrawing();
    });
    done->SetActive(false);
    bag->makeDone = done;
}

// The bag screen: its rows on the left, the detail of the selected kind on the right.
void BuildBag(Node* root, TemplateStore& store, const LanguageData& texts) {
    ScreenFrame frame = BuildScreenFrame(root, collection_paths::kBag, Vec2(1560, 900));
    auto* bag = frame.screen->AddComponent<BagManager>();
    bag->rowTemplate = AuthorRowTemplate(store);
    bag->mask = frame.mask;
    bag->content = frame.content;
    ShowText(frame.title, texts.bag);
    frame.close->GetComponent<Button>()->onClick.AddListener([bag] { bag->CloseBagList(); });
    Node* content = frame.content;

    Node* items = At(content, "Items", Vec2(0, 0.5f), Vec2(470, -50), Vec2(860, 740));
    Fill(items, Faded(kCard, 0.45f), false);
    Node* list = At(items, "List", kCentre, Vec2(0), Vec2(830, 710));
    auto* grid = list->AddComponent<GridLayout>();
    grid->cellSize = Vec2(130, 130);
    grid->spacing = Vec2(10, 12);
    grid->columns = 6;
    items->SetActive(false);
    bag->contentItems = items;
    bag->contentList = list;

    Node* detail = At(content, "Detail", Vec2(1, 0.5f), Vec2(-345, -50), Vec2(600, 740));
    bag->detailIcon = Picture(At(detail, "Icon", kTop, Vec2(0, -130), Vec2(220, 220)));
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
        Fill(line, Faded(kCard, 0.8f), false);
        Picture(At(line, "Icon", Vec2(0, 0.5f), Vec2(55, 0), Vec2(86, 86)));
        Count(At(line, "Text", Vec2(1, 0.5f), Vec2(-80, 0), Vec2(150, 80)), "", 40);
        line->SetActive(false);
    }
    bag->designDrawingDetail = recipe;
    bag->makeBtn = ActionButton(detail, "Make", Vec2(0, 70), texts.make);
    for (int i = 0; i < kDrawings; ++i) bag->furnitureImages.push_back(collection_sprites::Furniture(i));

    BuildMakeDone(frame.screen, bag, texts);

    if (Node* button = root->Find(hud_paths::kBagButton))
        if (auto* press = button->GetComponent<Button>()) {
            // Opening the bag clicks by itself.
            press->onClick.RemoveAllListeners();
            press->onClick.AddListener([bag] { bag->OpenBagList(); });
        }
}

}  // namespace

void BuildCollectionPanels(Node* root, MenuManager* menu, TemplateStore& store) {
    const LanguageData& texts = CurrentLanguageData();
    FillIconLists(menu);
    BuildBag(root, store, texts);
    BuildBoxTip(root, menu, texts);
    BuildReward(root, menu, texts);
    BuildBanner(root, menu);
}

}  // namespace dw
