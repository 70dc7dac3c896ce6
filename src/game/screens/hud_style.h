// The display's look: buttons as painted wooden panels with a soft shadow, an icon that says
// what they do, and a small squash when pressed. The pictures are in assets/ui/hud/, drawn by
// tools/art/hud/make_hud.py.
#pragma once

#include <string>
#include <vector>

#include "engine/math.h"
#include "engine/node.h"

namespace dw {

class Button;
class Image;

namespace hud_sprites {
inline constexpr const char* kPanelWood = "panel_wood";
inline constexpr const char* kPanelPainted = "panel_painted";
inline constexpr const char* kPanelRound = "panel_round";
inline constexpr const char* kPanelPlain = "panel_plain";  // pale, tinted by the widget's colour
inline constexpr const char* kPanelWell = "panel_well";    // pale and sunken, tinted likewise
inline constexpr const char* kRays = "rays";               // a soft burst of light
inline constexpr const char* kLock = "icon_lock";
inline constexpr const char* kCheck = "icon_check";
inline constexpr const char* kBag = "icon_bag";
inline constexpr const char* kBook = "icon_book";
inline constexpr const char* kShirt = "icon_shirt";
inline constexpr const char* kGear = "icon_gear";
inline constexpr const char* kReset = "icon_reset";
inline constexpr const char* kUndo = "icon_undo";
inline constexpr const char* kArrow = "icon_arrow";  // points up; turned for the other ways
inline constexpr const char* kHome = "icon_home";
inline constexpr const char* kClose = "icon_close";
}  // namespace hud_sprites

// Makes `node` a button: a "Face" child showing the panel (it takes the taps), and under it an
// "Icon" image in `iconColor`, turned by `iconTurn` degrees, filling `iconShare` of the face.
// The face squashes while a pointer holds it and springs back on every click.
Button* StyleButton(Node* node, const char* panel, const char* icon, Color iconColor, float iconTurn = 0.0f,
                    float iconShare = 0.62f);

// The face squash: the "Face" child scales down while a pointer is held over the button, and
// a click (a tap, a key, a script) plays a short spring back from a squash.
class PressFeedback : public ComponentOf<PressFeedback> {
  public:
    std::vector<Node*> faces;  // what squashes: the "Face", and labels that sit on it
    void Start() override;
    void OnCloned(const NodeMap& map) override {
        for (Node*& face : faces)
            if (auto it = map.find(face); it != map.end()) face = it->second;
    }
    void Update() override;
    // Scale of the face now: 1 at rest.
    float scale() const { return scale_; }

    static constexpr float kHeldScale = 0.9f;
    static constexpr float kSpringSeconds = 0.22f;

  private:
    bool PointerHolds() const;
    float scale_ = 1.0f;
    float spring_ = 0.0f;  // seconds left of the spring after a click
};

}  // namespace dw
