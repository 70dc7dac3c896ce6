// The mystery man at home: he speaks one line when the player first wakes, and another once
// the three stories are told.
#pragma once

#include <string>
#include <vector>

#include "engine/node.h"

namespace dw {

class Text;

class MysteryMan : public ComponentOf<MysteryMan> {
  public:
    enum class Status { Init = 0, GotoPlot = 1 };

    Text* dialogueText = nullptr;
    Node* guidePanel = nullptr;
    Node* noviceBtn = nullptr;
    std::vector<std::string> initDialogue_CN{"你醒了，这里可不是你该来的，去外面看看有什么在等着你吧"};
    std::vector<std::string> initDialogue_EN{
        "You wake up, this is not your place to come, go outside and see what's waiting for you"};
    std::vector<std::string> initDialogue_AR{
        "تستيقظ ، هذا ليس مكانك لتأتي إليه ، اذهب للخارج وشاهد ما ينتظرك"};
    std::vector<std::string> gotoPlotDialogue_CN{"故事已经听完了但是你的故事还要继续，抓紧时间了"};
    std::vector<std::string> gotoPlotDialogue_EN{
        "The stories have all been told, but your own story goes on. Hurry, time is short"};
    std::vector<std::string> gotoPlotDialogue_AR{
        "لقد سمعت القصص كلها، لكن قصتك أنت ما زالت مستمرة. أسرع، فالوقت يداهمك"};
    Status currentStatus = Status::Init;

    // Each activation speaks the current line once.
    void OnEnable() override;
    // Ends the line being spoken at once.
    void SkipDialogue();

    // The line of the current status in the current language.
    const std::vector<std::string>& CurrentLines() const;

    // The wait while a line shows; tweens with this id are the wait.
    static constexpr int kWaitId = 1;
    static constexpr double kLineSeconds = 5.0;
    static constexpr double kBubbleSeconds = 0.35;
    static constexpr float kBubbleScale = 0.003f;

  private:
    void Speak();
    void EndSpeech();
};

}  // namespace dw
