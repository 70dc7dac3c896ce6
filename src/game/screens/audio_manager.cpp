/*
 * Plays the music and the effects through audio sources on child nodes of one manager that
 * outlives scene changes. Requests read the settings switches at the moment they are made, and
 * nothing is cached here. SetBackground picks the clip for a scene, while GetBackground only
 * brings playback in line with the switch, so it must be called again after the switch changes. An
 * effect that has already started is not stopped by turning sound off.
 */
#include "game/screens/audio_manager.h"

#include "engine/ui/selectable.h"
#include "engine/world.h"

namespace dw {

bool AudioManager::GetBackAudio() const {
    return !settingsScreen || settingsScreen->MusicOn();
}

bool AudioManager::GetSoundAudio() const {
    return !settingsScreen || settingsScreen->SoundOn();
}

void AudioManager::SetBackground(const std::string& scene) {
    // The old track stops before the clip is swapped. The clip is chosen even with music off:
    // entering "Home" muted sets homeBack silently, and a later GetBackground starts the right
    // track.
    StopBackground();
    if (background) background->clip = scene == "Home" ? homeBack : mainBack;
    GetBackground();
}

void AudioManager::GetBackground() {
    if (!background) return;
    if (GetBackAudio())
        background->Play();
    else if (background->isPlaying())
        background->Stop();
}

void AudioManager::StopBackground() {
    if (background && background->isPlaying()) background->Stop();
}

// Every effect request ends here, so a source that was never set is skipped silently, just as when
// sound is off.
void AudioManager::PlayEffect(AudioSource* source) {
    if (source && GetSoundAudio()) source->Play();
}

void AudioManager::GetCheckSound() {
    PlayEffect(check);
}
void AudioManager::GetArticleSound() {
    PlayEffect(article);
}
void AudioManager::GetCloudSound() {
    PlayEffect(cloud);
}
void AudioManager::GetPushTreeSound() {
    PlayEffect(pushTree);
}
void AudioManager::GetFallWaterSound() {
    PlayEffect(fallWater);
}
void AudioManager::GetFallFloorSound() {
    PlayEffect(fallFloor);
}
void AudioManager::GetKickSound() {
    PlayEffect(kick);
}
void AudioManager::GetMoveTrunkSound() {
    PlayEffect(moveTrunk);
}
void AudioManager::GetPlayerMoveSound() {
    PlayEffect(playerMove);
}
void AudioManager::GetOpenBoxSound() {
    PlayEffect(openBox);
}
void AudioManager::GetGetBoxItemsSound() {
    PlayEffect(getBoxItems);
}

// Passes each source pointer through the node map so that a copy uses its own children instead of
// the original's. The list holds the addresses of the fields, so the loop rewrites them in place.
// A new source field must be added here as well.
void AudioManager::OnCloned(const NodeMap& map) {
    for (AudioSource** s : {&background, &check, &article, &cloud, &pushTree, &fallWater, &fallFloor, &kick,
                            &moveTrunk, &playerMove, &openBox, &getBoxItems})
        *s = ui_detail::Remap(*s, map);
}

void AudioManager::OnSingletonAwake() {
    World::Get().DontDestroyOnLoad(node());
}

namespace {

// Ties a manager field to its child node and volume through a pointer to member, so one loop can
// set up all the effects. The name also selects the clip: "kick" loads "sfx_kick".
struct EffectSlot {
    AudioSource* AudioManager::*field;
    const char* name;
    float volume;
};

// Steps are frequent and sit under everything else; the music stays behind the effects.
constexpr EffectSlot kEffects[] = {
    {&AudioManager::check, "check", 0.7f},
    {&AudioManager::article, "article", 0.8f},
    {&AudioManager::cloud, "cloud", 0.7f},
    {&AudioManager::pushTree, "pushTree", 0.9f},
    {&AudioManager::fallWater, "fallWater", 0.8f},
    {&AudioManager::fallFloor, "fallFloor", 0.9f},
    {&AudioManager::kick, "kick", 0.8f},
    {&AudioManager::moveTrunk, "moveTrunk", 0.8f},
    {&AudioManager::playerMove, "playerMove", 0.5f},
    {&AudioManager::openBox, "openBox", 0.9f},
    {&AudioManager::getBoxItems, "getBoxItems", 0.8f},
};

}  // namespace

AudioManager* CreateAudioManager() {
    // Built inactive and switched on at the end, as a loaded scene wakes up: the manager sees
    // its sources already in place when it becomes the instance.
    Node* root = World::Get().CreateRoot("AudioManager");
    root->SetActive(false);
    auto* manager = root->AddComponent<AudioManager>();
    manager->homeBack = AudioClip::Load(audio_clips::kHomeBack);
    manager->mainBack = AudioClip::Load(audio_clips::kMainBack);

    // The music source gets no clip here; SetBackground assigns one before playing.
    auto* music = root->CreateChild("background")->AddComponent<AudioSource>();
    music->loop = true;
    music->volume = 0.45f;
    manager->background = music;

    for (const EffectSlot& slot : kEffects) {
        auto* source = root->CreateChild(slot.name)->AddComponent<AudioSource>();
        source->clip = AudioClip::Load(std::string("sfx_") + slot.name);
        source->volume = slot.volume;
        manager->*slot.field = source;
    }
    root->SetActive(true);
    // Waking the node may leave another manager as the instance. Callers then get that one, not
    // the manager just built.
    return AudioManager::Instance() == manager ? manager : AudioManager::Instance();
}

}  // namespace dw
