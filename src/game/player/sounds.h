// Sound effects as the rules ask for them; silent when the scene has no audio manager.
#pragma once

namespace dw {

enum class Sound {
    Check,
    Article,
    Cloud,
    PushTree,
    FallWater,
    FallFloor,
    Kick,
    MoveTrunk,
    PlayerMove,
    OpenBox,
    GetBoxItems,
};

void PlaySound(Sound sound);

}  // namespace dw
