// The music and the sound effects: one source per effect, one for the music, each request
// gated by the player's music and sound switches.
#pragma once

#include <string>

#include "engine/audio.h"
#include "game/common/singleton.h"

namespace dw {

// The music and sound switches as the settings screen holds them. The screen registers itself
// in AudioManager::settingsScreen while it exists; until then both switches count as on.
class AudioSwitches {
  public:
    virtual ~AudioSwitches() = default;
    virtual bool MusicOn() const = 0;  // the settings record's `music`
    virtual bool SoundOn() const = 0;  // the settings record's `sound`
};

class AudioManager : public Singleton<AudioManager> {
  public:
    AudioClipPtr homeBack;  // music of the home scene
    AudioClipPtr mainBack;  // music of every other scene
    AudioSource* background = nullptr;
    AudioSource* check = nullptr;        // click of a screen button
    AudioSource* article = nullptr;      // stepping onto an item
    AudioSource* cloud = nullptr;        // the cloud transition
    AudioSource* pushTree = nullptr;     // pushing an upright tree or trunk
    AudioSource* fallWater = nullptr;    // something falling into water
    AudioSource* fallFloor = nullptr;    // something falling onto ground
    AudioSource* kick = nullptr;         // walking into an obstacle
    AudioSource* moveTrunk = nullptr;    // walking into a lying trunk
    AudioSource* playerMove = nullptr;   // a player step
    AudioSource* openBox = nullptr;      // a box opening
    AudioSource* getBoxItems = nullptr;  // the list of items taken from a box

    // The settings screen, while one exists.
    static inline const AudioSwitches* settingsScreen = nullptr;

    bool GetBackAudio() const;
    bool GetSoundAudio() const;

    // Chooses the music of the scene ("Home" or any other) and starts it if music is on.
    void SetBackground(const std::string& scene);
    // Starts or stops the music to match the music switch.
    void GetBackground();
    void StopBackground();

    void GetCheckSound();
    void GetArticleSound();
    void GetCloudSound();
    void GetPushTreeSound();
    void GetFallWaterSound();
    void GetFallFloorSound();
    void GetKickSound();
    void GetMoveTrunkSound();
    void GetPlayerMoveSound();
    void GetOpenBoxSound();
    void GetGetBoxItemsSound();

    void OnCloned(const NodeMap& map) override;

  protected:
    void OnSingletonAwake() override;

  private:
    void PlayEffect(AudioSource* source);
};

// Authors the audio manager's node as the scene holds it: a child per source with its clip and
// volume, the two music clips. Made in the first scene that needs sound; it lives on from then.
AudioManager* CreateAudioManager();

// The clip names under assets/audio.
namespace audio_clips {
inline constexpr const char* kHomeBack = "homeBack";
inline constexpr const char* kMainBack = "mainBack";
}  // namespace audio_clips

}  // namespace dw
