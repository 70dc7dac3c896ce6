// The skin screen's manager, part of the heads-up display: one row per skin, locked until a
// box grants it, and a toggle in one group to choose the skin in use. It also builds the
// player model of the skin in use.
#pragma once

#include "engine/tween/tweens.h"
#include "game/collection/skin_data.h"
#include "game/common/singleton.h"

namespace dw {

class Image;
class Toggle;

class SkinManager : public Singleton<SkinManager> {
  public:
    Image* mask = nullptr;    // the dimmed backdrop
    Node* content = nullptr;  // the panel
    // Child i is the row of skin i, with the children "Lock" (the overlay of a locked skin)
    // and "Toggle" (the choosing toggle; the rows' toggles share one group).
    Node* list = nullptr;
    SequencePtr skinListAnim;

    void Start() override;

    // The display's skin button and the screen's close control.
    void OpenSkinList();
    // Rebuilds the player model, whether the skin changed or not.
    void CloseSkinList();

    // A row's toggle changed: the skin at `index` becomes the one in use, in the record and
    // the preferences, and is saved.
    void SwitchSkin(bool isOn, int index);
    // Shows a skin that a box has just unlocked as unlocked.
    void UnlockSkin(const SkinInfo& target);

    // Puts the model of the skin in use under the player node as "Model" and makes its
    // animator the player's; a seated player stays seated on the new model.
    void CreatePlayerModel();

    bool InvokeMethod(std::string_view method) override;

  protected:
    void OnSingletonAwake() override;

  private:
    Node* RowPart(int index, const char* part) const;
    Toggle* RowToggle(int index) const;
};

}  // namespace dw
