/*
 * Turns a sound named by the game rules into the matching call on the audio manager, which is
 * looked up afresh on every request, so no pointer to it is kept here between calls.
 */
#include "game/player/sounds.h"

#include "game/screens/audio_manager.h"

namespace dw {

void PlaySound(Sound sound) {
    AudioManager* audio = AudioManager::Instance();
    if (!audio) return;
    // There is no default case: an enumerator added to Sound without a case here would compile but
    // play nothing, though compilers that check switches over enums can warn about it.
    switch (sound) {
        case Sound::Check:
            audio->GetCheckSound();
            break;
        case Sound::Article:
            audio->GetArticleSound();
            break;
        case Sound::Cloud:
            audio->GetCloudSound();
            break;
        case Sound::PushTree:
            audio->GetPushTreeSound();
            break;
        case Sound::FallWater:
            audio->GetFallWaterSound();
            break;
        case Sound::FallFloor:
            audio->GetFallFloorSound();
            break;
        case Sound::Kick:
            audio->GetKickSound();
            break;
        case Sound::MoveTrunk:
            audio->GetMoveTrunkSound();
            break;
        case Sound::PlayerMove:
            audio->GetPlayerMoveSound();
            break;
        case Sound::OpenBox:
            audio->GetOpenBoxSound();
            break;
        case Sound::GetBoxItems:
            audio->GetGetBoxItemsSound();
            break;
    }
}

}  // namespace dw
