/*
 * Sets up the ending room and plays the ending once the furniture is complete. Awake loads the bag
 * that Start then reads: Start places the player's model, lights each piece owned and counts it,
 * and at four hands over to PlayEnding. The ending is several tween chains started together, their
 * delays measured from one moment and shifted by the same lead if clouds still cover the room.
 * GotoHome leaves through the clouds and has the display change its form behind them.
 */
#include "game/screens/plot_manager.h"

#include "engine/camera.h"
#include "engine/frame_clock.h"
#include "engine/renderer.h"
#include "engine/timers.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui.h"
#include "game/persistence/config.h"
#include "game/persistence/local_data.h"
#include "game/screens/cloud_anim_controller.h"
#include "game/screens/language_data.h"
#include "game/screens/menu_manager.h"

namespace dw {

namespace {

const Color kLit{1, 1, 1, 1};

// A wait: a scale tween of a node to the scale it has.
TweenPtr After(Node* n, double seconds) {
    return DoScale(n, n->localScale(), seconds)->SetEase(Ease::Linear);
}

}  // namespace

const char* PlotManager::EndingText() {
    switch (Config::language) {
        case 0:
            return "醒了 醒了 他醒了";
        case 2:
            return "استيقظ ، استيقظ ، استيقظ";
        default:
            return "Woke up, woke up, he woke up";
    }
}

void PlotManager::Awake() {
    // The room is seen whole: the display's home form belongs to the house.
    if (auto* menu = MenuManager::Instance()) menu->HideDisplay();
    Config::LoadBagData(bagData);
    Config::LoadSkinData(skinData);
    // The vertical view widens as the window narrows: 16:9 gives 45 degrees and 4:3 gives 60. The
    // width is checked first because it is the divisor.
    if (mainCamera && Screen::width() > 0)
        mainCamera->fieldOfView =
            static_cast<float>(Screen::height()) / static_cast<float>(Screen::width()) * 80.0f;
}

void PlotManager::Start() {
    CreatePlayerModel();
    for (const FurnitureInfo& piece : bagData.furnitureContents) {
        MeshRenderer* renderer = nullptr;
        switch (piece.id) {
            case ArticleType::Bed:
                renderer = bed;
                break;
            case ArticleType::Refrigerator:
                renderer = refrigerator;
                break;
            case ArticleType::Chair:
                renderer = chair;
                break;
            case ArticleType::Lamp:
                renderer = lamp;
                break;
            default:
                // Skips the rest of the loop body, so other kinds of furniture are neither lit nor
                // counted.
                continue;
        }
        if (renderer && renderer->material)
            DoMaterialColor(renderer->material, kLit, 0.3)->SetEase(Ease::Linear);
        // Counts the bag's entry even when the piece has no renderer set here, so the ending
        // depends on what is owned and not on what could be lit.
        ++unlockNum;
    }
    if (unlockNum < 4) return;
    PlayEnding();
}

void PlotManager::CreatePlayerModel() {
    const auto* menu = MenuManager::Instance();
    const std::vector<const Template*>& models = menu ? menu->skinModels : fallbackModels;
    const int skin = LocalData::nowUseSkin;
    // An index out of range gives null here, and so may an empty slot; either falls back to the
    // first model. With no usable first model the room simply has no player in it.
    const Template* model = skin >= 0 && skin < static_cast<int>(models.size()) ? models[skin] : nullptr;
    if (!model && !models.empty()) model = models.front();
    if (!model) return;
    Node* instance = model->Instantiate(node());
    instance->SetName("Model");
    instance->SetLocalPosition(kModelPosition);
    instance->SetLocalEulerAngles(kModelRotation);
    // Walks the model's whole tree with an explicit stack, since meshes may sit at any depth, and
    // turns shadow casting on for each.
    std::vector<Node*> open{instance};
    while (!open.empty()) {
        Node* n = open.back();
        open.pop_back();
        if (auto* r = n->GetComponent<MeshRenderer>()) r->castShadows = true;
        for (int i = 0; i < n->childCount(); ++i) open.push_back(n->GetChild(i));
    }
}

void PlotManager::PlayEnding() {
    if (gotoHomeBtn) gotoHomeBtn->SetActive(false);
    // Stored before the first tween starts, so the record does not depend on the animation running
    // to its end.
    LocalData::SetGameIsEnd();
    // Reached through the clouds, the ending waits until they have opened on the lit room.
    const auto* clouds = CloudAnimController::Instance();
    // Any alpha above zero counts as clouds still covering the room. The lead is added to every
    // delay below, which keeps the parts in step with each other.
    const double lead = clouds && clouds->canvasGroup && clouds->canvasGroup->alpha > 0.0f
                            ? CloudAnimController::kUncoverSeconds
                            : 0.0;
    // With no lead, the furniture shrinks from 1.0 to 1.5 s, the floor drops from 1.0 to 2.0 s and
    // the car drives in from 2.0 to 3.0 s.
    After(node(), lead + 1.0)->OnComplete([this] {
        for (MeshRenderer* piece : {bed, refrigerator, chair, lamp})
            if (piece && piece->node()->parent())
                DoScale(piece->node()->parent(), 0.0f, 0.5)->SetEase(Ease::Linear);
        // The car's move hangs on the floor's completion, so without a floor the car stays where
        // it is.
        if (!floor) return;
        DoLocalMoveY(floor, kFloorDrop, 1.0)->SetEase(Ease::Linear)->OnComplete([this] {
            if (car) DoLocalMove(car, kCarStop, 1.0)->SetEase(Ease::Linear);
        });
    });
    if (!canvas) return;
    // The card starts to fade in at 3.0 s, just as the car stops; the text follows from 3.5 to 4.0
    // s, which is when kExitShows brings the button back. Change one of these times and the others
    // need to follow.
    if (Node* bg = canvas->Find("Bg"))
        if (auto* image = bg->GetComponent<Image>())
            DoFade(image, 1.0f, 0.5)->SetEase(Ease::Linear)->SetDelay(lead + 3.0);
    if (Node* content = canvas->Find("Content"))
        if (auto* text = content->GetComponent<Text>()) {
            ShowText(text, EndingText());
            DoFade(text, 1.0f, 0.5)->SetEase(Ease::Linear)->SetDelay(lead + 3.5);
        }
    // Once the last words stand, the way home comes back over the card: the one way out.
    After(node(), lead + kExitShows)->OnComplete([this] {
        if (gotoHomeBtn) gotoHomeBtn->SetActive(true);
    });
}

void PlotManager::GotoHome() {
    if (auto* clouds = CloudAnimController::Instance()) clouds->GetCloudAnim("Home");
    // The display comes back in its home form once the clouds have closed.
    if (auto* menu = MenuManager::Instance()) Timers::Invoke(menu, "HideHandleBtn", 0.5);
}

}  // namespace dw
