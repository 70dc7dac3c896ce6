/*
 * Writes the state of the running scene as one JSON object, read from live nodes and components
 * without changing them. DumpScene writes the scene name, language, LocalData flags and cloud
 * cover every time, then adds the loading, home and plot parts for whichever of those managers it
 * finds. DumpHome and DumpPlot return text that starts with a comma and holds one complete nested
 * object, so the parts can be appended in sequence and a single brace closes the whole.
 */
#include "app/scene_dump.h"

#include "app/json_text.h"
#include "engine/renderer.h"
#include "engine/scene_manager.h"
#include "engine/ui/ui.h"
#include "engine/world.h"
#include "game/persistence/config.h"
#include "game/persistence/local_data.h"
#include "game/screens/cloud_anim_controller.h"
#include "game/screens/home_manager.h"
#include "game/screens/loading_manager.h"
#include "game/screens/mystery_man.h"
#include "game/screens/plot_manager.h"

namespace dw {

namespace {

using json_text::Bool;
using json_text::Quote;

// std::to_string writes six decimals whatever the value, so 0.5 comes out as 0.500000.
std::string Number(float v) {
    return std::to_string(v);
}

// A null node counts as hidden, so callers can pass the result of a failed lookup directly.
bool Shown(const Node* n) {
    return n && n->activeInHierarchy();
}

std::string DumpHome(const HomeManager& home) {
    std::string furniture = "[";
    // The last type is part of the range, hence <=.
    for (int k = static_cast<int>(kFirstFurniture); k <= static_cast<int>(kLastFurniture); ++k) {
        const std::string name = ArticleTypeName(static_cast<ArticleType>(k));
        const Node* model = home.node()->Find(name + "/Model");
        // A piece is listed only while its model has a positive x scale; one scaled down to zero
        // is left out even though its node exists.
        if (!model || model->localScale().x <= 0.0f) continue;
        // The string holds just "[" before the first name, so a size above 1 means a separator is
        // needed.
        furniture += (furniture.size() > 1 ? ", " : "") + Quote(name);
    }
    furniture += "]";
    const MysteryMan* man = home.mysteryMan;
    std::string out = ", \"home\": {\"mysteryMan\": " + Bool(man && Shown(man->node()));
    out += ", \"status\": " + std::to_string(man ? static_cast<int>(man->currentStatus) : 0);
    out += ", \"dialogue\": " + Quote(man && man->dialogueText ? man->dialogueText->text : "");
    const Node* bubble = man ? man->node()->Find("Canvas") : nullptr;
    // Shown comes first because it also rejects a null bubble before the scale is read. An active
    // bubble scaled to zero does not count as speaking.
    out += ", \"speaking\": " + Bool(Shown(bubble) && bubble->localScale().x > 0.0f);
    out += ", \"plotTransmit\": " + Bool(Shown(home.plotTransmit));
    out += ", \"gotoPlot\": " + Bool(Shown(home.gotoPlot));
    out += ", \"noviceBtn\": " + Bool(Shown(home.noviceBtn));
    out += ", \"furniture\": " + furniture + "}";
    return out;
}

std::string DumpPlot(const PlotManager& plot) {
    std::string lit = "[";
    const std::pair<const char*, MeshRenderer*> pieces[] = {
        {"Bed", plot.bed}, {"Refrigerator", plot.refrigerator}, {"Chair", plot.chair}, {"Lamp", plot.lamp}};
    // A piece is lit when the red channel of its material is practically full: 1.0 is listed, 0.6
    // is not. Pieces without a renderer or material are passed over.
    for (const auto& [name, renderer] : pieces)
        if (renderer && renderer->material && renderer->material->color.x > 0.99f)
            lit += (lit.size() > 1 ? ", \"" : "\"") + std::string(name) + "\"";
    lit += "]";
    std::string out = ", \"plot\": {\"unlockNum\": " + std::to_string(plot.unlockNum);
    out += ", \"lit\": " + lit;
    out += ", \"gotoHomeBtn\": " + Bool(Shown(plot.gotoHomeBtn));
    out += ", \"floorY\": " + Number(plot.floor ? plot.floor->localPosition().y : 0.0f);
    // Each step of this lookup may fail; the text is then written as empty and its alpha as 0, so
    // both keys are present either way.
    const Node* content = plot.canvas ? plot.canvas->Find("Content") : nullptr;
    const Text* text = content ? content->GetComponent<Text>() : nullptr;
    out += ", \"text\": " + Quote(text ? text->text : "");
    out += ", \"textAlpha\": " + Number(text ? text->color.w : 0.0f) + "}";
    return out;
}

}  // namespace

std::string DumpScene() {
    std::string out = "{\"scene\": " + Quote(SceneManager::activeSceneName());
    out += ", \"language\": " + std::to_string(Config::language);
    out += ", \"flags\": {\"gameInit\": " + std::to_string(LocalData::gameInit);
    out += ", \"gameEnd\": " + std::to_string(LocalData::gameEnd);
    out += ", \"isGotoPlot\": " + std::to_string(LocalData::isGotoPlot);
    out += ", \"nowUseSkin\": " + std::to_string(LocalData::nowUseSkin);
    out += ", \"gameCount\": " + std::to_string(LocalData::gameCount);
    out += ", \"gameRevokeCount\": " + std::to_string(LocalData::gameRevokeCount) + "}";
    const auto* clouds = CloudAnimController::Instance();
    out += ", \"clouds\": " + Number(clouds ? clouds->Cover() : 0.0f);
    const Node* loadingRoot = World::Get().FindByPath("LoadingCanvas");
    // The key is left out when there is no LoadingManager, while a manager without a progress bar
    // still reports 0.
    if (const auto* loading = loadingRoot ? loadingRoot->GetComponent<LoadingManager>() : nullptr)
        out +=
            ", \"loading\": " + Number(loading->loadingProgress ? loading->loadingProgress->value() : 0.0f);
    if (const auto* home = HomeManager::Instance()) out += DumpHome(*home);
    const Node* plotRoot = World::Get().FindByPath("Plot");
    if (const auto* plot = plotRoot ? plotRoot->GetComponent<PlotManager>() : nullptr) out += DumpPlot(*plot);
    return out + "}";
}

}  // namespace dw
