#include "game/screens/collection_layout.h"

#include <cstdio>
#include <string>

#include "engine/ui/ui.h"
#include "game/board/cell_components.h"
#include "game/collection/bag_manager.h"
#include "game/scenes/template_store.h"
#include "game/screens/grid_layout.h"
#include "game/screens/hud_layout.h"
#include "game/screens/hud_style.h"
#include "game/screens/language_data.h"
#include "game/screens/menu_manager.h"
#include "game/screens/reading_side.h"
#include "game/screens/screen_slide.h"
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
// The widest panel: a 4:3 screen is 1440 canvas units wide.
constexpr float kRewardWidth = 1320.0f;

using namespace ui_kit;

const Color kAction = kSea;
const Color kGlow{1.0f, 0.86f, 0.45f, 1.0f};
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

// Like At, on the mirrored side for right-to-left reading.
Node* AtReadingSide(Node* parent, const char* name, Vec2 anchor, Vec2 position, Vec2 size) {
    Node* n = At(parent, name, anchor, position, size);
    MirrorsForReading(n);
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
    Picture(AtReadingSide(banner, "Icon", Vec2(0, 0.5f), Vec2(95, 0), Vec2(124, 124)));
    // 180 in from the left (past the icon), 30 from the right.
    Node* text = Cover(banner, "Text");
    text->GetComponent<RectTransform>()->SetSizeDelta(Vec2(-210, -20));
    text->GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(75, 0));
    MirrorsForReading(text);
    Write(text, "", 38, kInkLight);
    banner->SetActive(false);
    menu->getItems = banner;
}

// The box panel rests below the screen, however tall, and slides up to the middle. Its close control, or a
// tap anywhere on it, closes it.
void BuildBoxTip(Node* root, MenuManager* menu, const LanguageData& texts) {
    Node* panel = At(root, collection_paths::kBoxTip, kCentre, Vec2(0, -1100), Vec2(780, 560));
    SlidesWithScreenHeight(panel->GetComponent<RectTransform>());
    MakeButton(panel, kPanel);
    Node* band = At(panel, "TitleBand", kTop, Vec2(0, -55), Vec2(780, 110));
    Panel(band, kWoodDark, false);
    Label(band, "Title", texts.boxTitle, 48, kInkLight);
    CloseButton(panel)->GetComponent<Button>()->onClick.AddListener([menu] { menu->CloseBoxTip(); });

    Node* unused = Cover(panel, "Unused");
    Well(At(unused, "Well", kCentre, Vec2(0, 20), Vec2(520, 190)), kCard);
    Picture(AtReadingSide(unused, "KeyIcon", kCentre, Vec2(-90, 20), Vec2(150, 150)),
            collection_sprites::Item(1));
    Count(AtReadingSide(unused, "KeyNum", kCentre, Vec2(70, 20), Vec2(200, 110)), "0/1", 64);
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

// The reward panel: the prize, the six material stacks, and a skin when one is drawn. It rests
// a screen below, however tall, and slides up over the world.
void BuildReward(Node* root, MenuManager* menu, const LanguageData& texts) {
    // The backdrop covers the whole screen, whatever its shape, and holds taps off the world.
    Node* panel = Cover(root, collection_paths::kReward);
    panel->GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(0, -1200));
    SlidesWithScreenHeight(panel->GetComponent<RectTransform>());
    Fill(panel, Color(0.05f, 0.07f, 0.10f, 0.45f));
    Node* content = At(panel, "Content", kCentre, Vec2(0, 0), Vec2(kRewardWidth, 620));
    Panel(content, kPanel);
    Node* band = At(content, "TitleBand", kTop, Vec2(0, -55), Vec2(kRewardWidth, 110));
    Panel(band, kWoodDark, false);
    Label(band, "Title", texts.boxTitle, 48, kInkLight);

    constexpr float kSlot = 140.0f, kGap = 14.0f;
    Well(At(content, "Well", kCentre, Vec2(0, 10), Vec2(kRewardSlots * (kSlot + kGap) + 30, kSlot + 44)),
         kCard);
    Node* list = At(content, "ArticleList", kCentre, Vec2(0, 10),
                    Vec2(kRewardSlots * kSlot + (kRewardSlots - 1) * kGap, kSlot));
    auto* grid = list->AddComponent<GridLayout>();
    grid->cellSize = Vec2(kSlot, kSlot);
    grid->spacing = Vec2(kGap, 20);
    grid->columns = kRewardSlots;
    grid->centresShortRow = true;  // a box with no skin left to give shows seven, centred
    static constexpr ArticleType kMaterials[] = {ArticleType::OakWood,      ArticleType::BirchWood,
                                                 ArticleType::WhiteCrystal, ArticleType::YellowCrystal,
                                                 ArticleType::RedCrystal,   ArticleType::Wool};
    for (int i = 0; i < kRewardSlots; ++i) {
        Node* slot = At(list, ("Slot" + std::to_string(i)).c_str(), Vec2(0, 1), Vec2(0), Vec2(kSlot, kSlot));
        // The prize and the skin stand out on a warm ground.
        Panel(slot, i == 0 || i == kRewardSlots - 1 ? kGlow : kCard, false);
        Picture(At(slot, "Icon", kCentre, Vec2(0, 6), Vec2(110, 110)));
        if (i >= 1 && i <= 6) {
            Node* num = At(slot, "Num", Vec2(1, 0), Vec2(-34, 24), Vec2(90, 44));
            Count(num, "", 32, TextAnchor::MiddleRight);
            MirrorsForReading(num, true);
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
    Node* held = At(n, "Held", Vec2(1, 0), Vec2(-36, 20), Vec2(80, 40));
    Count(held, "x0", 28, TextAnchor::MiddleRight);
    MirrorsForReading(held, true);
    return row;
}

void BuildMakeDone(Node* screen, BagManager* bag, const LanguageData& texts) {
    Node* done = Cover(screen, "MakeDone");
    Fill(Cover(done, "Mask"), kBackdrop);
    Node* content = At(done, "Content", kCentre, Vec2(0), Vec2(900, 860));
    content->SetLocalScale(Vec3(0.0f));
    // A soft burst of light behind the picture, turned as one.
    Node* light = At(content, "Light", kCentre, Vec2(0, 90), Vec2(820, 820));
    Glyph(light, hud_sprites::kRays, Color(1.0f));
    Picture(At(content, "Icon", kCentre, Vec2(0, 90), Vec2(480, 480)));
    Panel(At(content, "TextBack", kCentre, Vec2(0, -250), Vec2(900, 190)), kPanel, false);
    Write(At(content, "Text", kCentre, Vec2(0, -250), Vec2(860, 150)), "", 34, kInk);
    ActionButton(content, "Confirm", Vec2(0, 20), texts.confirm)->onClick.AddListener([bag] {
        bag->CloseMakeDesignDrawing();
    });
    done->SetActive(false);
    bag->makeDone = done;
}

// The bag screen: its rows on the left, the detail of the selected kind on the right (the
// other way round for right-to-left reading), or the word that it is empty over both.
void BuildBag(Node* root, TemplateStore& store, const LanguageData& texts) {
    constexpr float kBodyY = -55.0f;  // the middle of the panel below its title band
    ScreenFrame frame = BuildScreenFrame(root, collection_paths::kBag, Vec2(1400, 900));
    auto* bag = frame.screen->AddComponent<BagManager>();
    bag->rowTemplate = AuthorRowTemplate(store);
    bag->mask = frame.mask;
    bag->content = frame.content;
    ShowText(frame.title, texts.bag);
    frame.close->GetComponent<Button>()->onClick.AddListener([bag] { bag->CloseBagList(); });
    Node* content = frame.content;

    // Five rows of five hold every kind there is.
    Node* items = AtReadingSide(content, "Items", Vec2(0, 0.5f), Vec2(400, kBodyY), Vec2(720, 740));
    Well(items, kCard);
    Node* list = At(items, "List", kCentre, Vec2(0), Vec2(690, 710));
    auto* grid = list->AddComponent<GridLayout>();
    grid->cellSize = Vec2(130, 130);
    grid->spacing = Vec2(10, 12);
    grid->columns = 5;
    items->SetActive(false);
    bag->contentItems = items;
    bag->contentList = list;

    Node* detail = AtReadingSide(content, "Detail", Vec2(1, 0.5f), Vec2(-325, kBodyY), Vec2(570, 740));
    bag->detailView = detail;
    Well(At(detail, "IconWell", kTop, Vec2(0, -135), Vec2(250, 250)), kCard);
    bag->detailIcon = Picture(At(detail, "Icon", kTop, Vec2(0, -135), Vec2(210, 210)));
    bag->detailTitle = Write(At(detail, "Title", kTop, Vec2(0, -305), Vec2(560, 70)), "", 44, kInk);
    bag->detailDescription = Write(At(detail, "Description", kTop, Vec2(0, -490), Vec2(550, 280)), "", 32,
                                   kInkSoft, TextAnchor::UpperCenter);
    Node* recipe = At(detail, "Recipe", kTop, Vec2(0, -465), Vec2(546, 210));
    auto* lines = recipe->AddComponent<GridLayout>();
    lines->cellSize = Vec2(265, 100);
    lines->spacing = Vec2(16, 10);
    lines->columns = 2;
    for (int i = 0; i < kRecipeLines; ++i) {
        Node* line = At(recipe, ("Line" + std::to_string(i)).c_str(), Vec2(0, 1), Vec2(0), Vec2(265, 100));
        Panel(line, kCard, false);
        Picture(AtReadingSide(line, "Icon", Vec2(0, 0.5f), Vec2(58, 0), Vec2(80, 80)));
        Count(AtReadingSide(line, "Text", Vec2(1, 0.5f), Vec2(-78, 0), Vec2(140, 80)), "", 40);
        line->SetActive(false);
    }
    bag->designDrawingDetail = recipe;
    bag->makeBtn = ActionButton(detail, "Make", Vec2(0, 60), texts.make);
    for (int i = 0; i < kDrawings; ++i) bag->furnitureImages.push_back(collection_sprites::Furniture(i));

    Node* empty = At(content, "Empty", kCentre, Vec2(0, kBodyY), Vec2(1320, 740));
    Well(empty, kCard);
    Glyph(At(empty, "Icon", kCentre, Vec2(0, 110), Vec2(220, 220)), hud_sprites::kBag,
          Faded(kInkSoft, 0.35f));
    Write(At(empty, "Text", kCentre, Vec2(0, -110), Vec2(900, 160)), texts.emptyBag, 38, kInkSoft);
    empty->SetActive(false);
    bag->emptyState = empty;

    BuildMakeDone(frame.screen, bag, texts);

    if (Node* button = root->Find(hud_paths::kBagButton))
        if (auto* press = button->GetComponent<Button>()) {
            // Opening the bag clicks by itself.
            press->onClick.RemoveAllListeners();
            press->onClick.AddListener([bag] { bag->OpenBagList(); });
        }
}

}  // namespace

void ShowCollectionPanelTexts(Node* root) {
    const LanguageData& texts = CurrentLanguageData();
    auto show = [root](const std::string& path, const std::string& text) {
        Node* n = root ? root->Find(path) : nullptr;
        ShowText(n ? n->GetComponent<Text>() : nullptr, text);
    };
    show(std::string(collection_paths::kBag) + "/Content/TitleBand/Title", texts.bag);
    show(std::string(collection_paths::kBag) + "/Content/Empty/Text", texts.emptyBag);
    show(std::string(collection_paths::kReward) + "/Content/TitleBand/Title", texts.boxTitle);
}

void BuildCollectionPanels(Node* root, MenuManager* menu, TemplateStore& store) {
    const LanguageData& texts = CurrentLanguageData();
    FillIconLists(menu);
    BuildBag(root, store, texts);
    BuildBoxTip(root, menu, texts);
    BuildReward(root, menu, texts);
    BuildBanner(root, menu);
}

}  // namespace dw
