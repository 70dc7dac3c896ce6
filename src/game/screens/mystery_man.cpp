/*
 * Speaks one line in a bubble and then acts on the status. Activation scales the canvas up, fills
 * in the text, waits, and scales the canvas down again; each phase is started by the completion of
 * the tween before it. What follows depends on the status when the bubble has closed: after the
 * Init line the house's guide starts and the first-run flags are stored, otherwise the plot flag
 * is written.
 */
#include "game/screens/mystery_man.h"

#include "engine/animator.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui.h"
#include "game/persistence/config.h"
#include "game/persistence/local_data.h"
#include "game/screens/language_data.h"
#include "game/screens/novice_guide.h"

namespace dw {

const std::vector<std::string>& MysteryMan::CurrentLines() const {
    const bool init = currentStatus == Status::Init;
    switch (Config::language) {
        case 2:
            return init ? initDialogue_AR : gotoPlotDialogue_AR;
        case 0:
            return init ? initDialogue_CN : gotoPlotDialogue_CN;
        default:
            return init ? initDialogue_EN : gotoPlotDialogue_EN;
    }
}

void MysteryMan::OnEnable() {
    Speak();
}

void MysteryMan::Speak() {
    Node* canvas = node()->Find("Canvas");
    if (Node* text = node()->Find("Canvas/Text")) dialogueText = text->GetComponent<Text>();
    if (!canvas) return;
    // He turns to the player while he talks; his animator settles back by itself.
    if (auto* animator = node()->GetComponent<Animator>()) animator->SetInteger("Status", 1);
    DoScale(canvas, kBubbleScale, kBubbleSeconds)->SetEase(Ease::Linear)->OnComplete([this] {
        std::string line;
        // A line break goes in only once there is text before it, so parts "a" and "b" give two
        // lines with no blank one at the start.
        for (const std::string& part : CurrentLines()) line += (line.empty() ? "" : "\n") + part;
        ShowText(dialogueText, line);
        // The node is scaled to the scale it already has, so nothing moves: the tween is only a
        // five-second timer whose end closes the bubble.
        DoScale(node(), node()->localScale(), kLineSeconds)
            ->SetEase(Ease::Linear)
            ->SetId(kWaitId)
            ->OnComplete([this] { EndSpeech(); });
    });
}

void MysteryMan::SkipDialogue() {
    // The position asked for is the wait's whole length. While the bubble is still growing, this
    // speech has not made its wait yet.
    TweenManager::Goto(kWaitId, kLineSeconds);
}

void MysteryMan::EndSpeech() {
    Node* canvas = node()->Find("Canvas");
    if (!canvas) return;
    DoScale(canvas, 0.0f, kBubbleSeconds)->SetEase(Ease::Linear)->OnComplete([this] {
        if (currentStatus == Status::Init) {
            if (noviceBtn) noviceBtn->SetActive(true);
            if (auto* guide = guidePanel ? guidePanel->GetComponent<NoviceGuidePanel>() : nullptr)
                guide->ExcuteStep(0);
            // Owed before the flag that sends later starts straight to the islands.
            LocalData::SetNoviceIslands(1);
            LocalData::SetGameIsInit();
        } else {
            LocalData::SetIsGotoPlot(2);
        }
    });
}

}  // namespace dw
