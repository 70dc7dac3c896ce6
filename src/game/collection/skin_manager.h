// The skin screen's manager, part of the heads-up display. For now it only builds the player
// model of the skin in use.
#pragma once

#include "game/common/singleton.h"

namespace dw {

class SkinManager : public Singleton<SkinManager> {
  public:
    // Puts the model of the skin in use under the player node as "Model" and makes its
    // animator the player's; a seated player stays seated on the new model.
    void CreatePlayerModel();
};

}  // namespace dw
