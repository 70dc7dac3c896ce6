// The house: the player's model, the crafted furniture, the mystery man, the way out to the
// islands and, once the stories are told, the way to the ending.
#pragma once

#include <string>
#include <vector>

#include "engine/template.h"
#include "game/collection/article_types.h"
#include "game/collection/bag_data.h"
#include "game/collection/skin_data.h"
#include "game/common/singleton.h"

namespace dw {

class Animator;
class MysteryMan;
class Text;

class HomeManager : public Singleton<HomeManager> {
  public:
    Node* plotTransmit = nullptr;  // the way to the ending, in the room
    MysteryMan* mysteryMan = nullptr;
    SkinData skinData;
    BagData bagData;
    Animator* anim = nullptr;                 // the player model's, at home
    Node* guidePanel = nullptr;               // the novice guide panel's node; null until the guide exists
    Node* noviceBtn = nullptr;                // the novice guide's button
    Node* gotoPlot = nullptr;                 // the button to the ending
    Text* exitLabel = nullptr;                // the door's text
    Text* gotoPlotLabel = nullptr;            // the ending button's text
    std::vector<const Template*> skinModels;  // player model templates by skin number

    void Start() override;

    // The house's exit: back to the islands.
    void GotoMain();
    // The way to the ending.
    void GotoPlot();
    // The house's own button texts in the current language: at building and at a language change.
    void ShowLabels();

    // Where the player's model stands at home.
    static constexpr Vec3 kModelPosition{-1.35f, 0.271f, 0.056f};
    static constexpr Vec3 kModelRotation{0.0f, -30.0f, 0.0f};
    // The furniture's entrance: the effect bursts and the piece grows after this delay.
    static constexpr double kGrowDelay = 0.5;
    static constexpr double kGrowSeconds = 0.35;

  private:
    void CreatePlayerModel();
    void ShowFurniture();
};

// The name of an item kind as the scenes name its nodes ("Bed", "AlarmClock"); empty for a
// value outside the catalogue.
std::string ArticleTypeName(ArticleType type);

// The first and last furniture kinds.
inline constexpr ArticleType kFirstFurniture = ArticleType::Bed;
inline constexpr ArticleType kLastFurniture = ArticleType::BearToy;

}  // namespace dw
