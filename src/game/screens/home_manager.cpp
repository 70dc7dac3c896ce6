/*
 * Sets up the house when its scene starts and handles the ways out of it. Start loads the skin and
 * bag data, builds the player's model from the skin number in LocalData, uses saved progress to
 * decide which story objects to switch on, then plays the furniture's entrance from the bag data.
 * GotoMain and GotoPlot leave through the cloud animation, which is handed the next scene's name.
 */
#include "game/screens/home_manager.h"

#include "engine/animator.h"
#include "engine/particles.h"
#include "engine/renderer.h"
#include "engine/timers.h"
#include "engine/tween/tweens.h"
#include "game/persistence/config.h"
#include "game/persistence/local_data.h"
#include "game/screens/audio_manager.h"
#include "game/screens/cloud_anim_controller.h"
#include "game/screens/language_data.h"
#include "game/screens/menu_manager.h"
#include "game/screens/mystery_man.h"
#include "game/screens/novice_guide.h"

namespace dw {

namespace {

void Click() {
    if (auto* audio = AudioManager::Instance()) audio->GetCheckSound();
}

void Travel(const std::string& scene) {
    if (auto* clouds = CloudAnimController::Instance()) clouds->GetCloudAnim(scene);
}

// Marks the whole subtree, since a model's meshes may sit at any depth; a null node ends the call.
void CastShadows(Node* n) {
    if (!n) return;
    if (auto* r = n->GetComponent<MeshRenderer>()) r->castShadows = true;
    for (int i = 0; i < n->childCount(); ++i) CastShadows(n->GetChild(i));
}

}  // namespace

std::string ArticleTypeName(ArticleType type) {
    // The order must follow ArticleType's values, because the value is the index: 8 gives "Bed".
    static constexpr const char* kNames[] = {
        "Coin",       "Key",      "OakWood",    "BirchWood",    "WhiteCrystal", "YellowCrystal",
        "RedCrystal", "Wool",     "Bed",        "Refrigerator", "Carpet",       "Potted",
        "Chair",      "Book",     "AlarmClock", "PenContainer", "Mirror",       "Lamp",
        "DuckToy",    "MouseToy", "BearToy"};
    const int i = static_cast<int>(type);
    if (i < 0 || i >= static_cast<int>(std::size(kNames))) return {};
    return kNames[i];
}

void HomeManager::Start() {
    if (auto* audio = AudioManager::Instance()) audio->SetBackground("Home");
    Config::LoadSkinData(skinData);
    Config::LoadBagData(bagData);
    CreatePlayerModel();

    // The getters refresh LocalData's static fields, so each has to run before its field is read
    // below.
    LocalData::GetGameIsInit();
    if (LocalData::gameInit) {
        if (noviceBtn) noviceBtn->SetActive(true);
        LocalData::GetIsGotoPlot();
        LocalData::GetGameIsEnd();
        if (LocalData::isGotoPlot == 2 && LocalData::gameEnd == 0) {
            if (plotTransmit) plotTransmit->SetActive(true);
            if (gotoPlot) gotoPlot->SetActive(true);
        }
        if (LocalData::isGotoPlot == 1 && mysteryMan) {
            // Set before activation, so that code run on waking already sees which part to play.
            mysteryMan->currentStatus = MysteryMan::Status::GotoPlot;
            mysteryMan->node()->SetActive(true);
        }
    } else if (mysteryMan) {
        mysteryMan->currentStatus = MysteryMan::Status::Init;
        mysteryMan->node()->SetActive(true);
    }
    ShowFurniture();
}

void HomeManager::CreatePlayerModel() {
    const int skin = LocalData::nowUseSkin;
    // A stored skin number with no model (an older or edited save) falls back to the first.
    const Template* model =
        skin >= 0 && skin < static_cast<int>(skinModels.size()) ? skinModels[skin] : nullptr;
    // Covers an empty slot as well as a number out of range: with four models, skin 7 gives null
    // and then model 0. With no models at all, anim stays as it was.
    if (!model && !skinModels.empty()) model = skinModels.front();
    if (!model) return;
    Node* instance = model->Instantiate(node());
    instance->SetName("PlayerModel");
    instance->SetLocalPosition(kModelPosition);
    instance->SetLocalEulerAngles(kModelRotation);
    CastShadows(instance->childCount() > 1 ? instance->GetChild(1) : nullptr);
    anim = instance->GetComponent<Animator>();
}

void HomeManager::ShowFurniture() {
    for (const FurnitureInfo& piece : bagData.furnitureContents) {
        // Pieces already flagged isCreate get neither burst nor growth.
        if (piece.isCreate) continue;
        const std::string name = ArticleTypeName(piece.id);
        if (name.empty()) continue;
        // Effect and model are looked up separately, so one can be absent. The burst starts at
        // once; the model waits 0.5 s and reaches full scale at 0.85 s.
        if (Node* effect = node()->Find(name + "/Effect"))
            if (auto* particles = effect->GetComponent<ParticleSystem>()) particles->Play();
        if (Node* model = node()->Find(name + "/Model"))
            DoScale(model, 1.0f, kGrowSeconds)->SetEase(Ease::Linear)->SetDelay(kGrowDelay);
    }
}

void HomeManager::GotoMain() {
    Click();
    NoviceGuidePanel::Report("GotoMain");
    if (guidePanel && guidePanel->parent()) guidePanel->parent()->SetActive(false);
    Travel("Main");
    // The display switches back to its main form once the clouds have closed.
    if (auto* menu = MenuManager::Instance()) Timers::Invoke(menu, "ShowHandleBtn", 0.5);
}

void HomeManager::ShowLabels() {
    // Chinese, English, Arabic: both tables keep the same order, as InLanguage picks from each by
    // the current language.
    static const char* const kOut[] = {"出门", "Go outside", "اخرج"};
    static const char* const kEnding[] = {"梦的尽头", "Dream's end", "نهاية الحلم"};
    ShowText(exitLabel, InLanguage(kOut));
    ShowText(gotoPlotLabel, InLanguage(kEnding));
}

void HomeManager::GotoPlot() {
    Click();
    Travel("Plot");
}

}  // namespace dw
