// The player controller's start-up, its keys, its facing and the stopping of its tweens.
#include "engine/animator.h"
#include "engine/frame_clock.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/scene_manager.h"
#include "engine/tween/tween_manager.h"
#include "engine/tween/tweens.h"
#include "engine/ui/button.h"
#include "game/ads/ads_manager.h"
#include "game/board/game_manager.h"
#include "game/player/player_manager.h"
#include "game/undo/command_manager.h"

#include "game/collection/skin_manager.h"
#include "game/screens/menu_manager.h"
#include "game/screens/novice_guide.h"

namespace dw {

namespace {

Button* FindButton(Node* root, const char* path) {
    Node* found = root ? root->Find(path) : nullptr;
    return found ? found->GetComponent<Button>() : nullptr;
}

void Undo() {
    if (auto* commands = CommandManager::Instance()) commands->RevocationCommand();
    NoviceGuidePanel::Report("Revoke");
}

// The reset button pays with a rewarded advert; the map resets when it has been watched.
void RequestResetThroughAdvert() {
    // The guide moves on at the press, advert or not: it must never hold the player up.
    NoviceGuidePanel::Report("Reset");
    auto* gm = GameManager::Instance();
    if (gm && !gm->playerIsMove) return;
    if (auto* ads = AdsManager::Instance(); ads && ads->isLoaded) ads->ShowRewardedAd(ShowAdType::Reset);
}

}  // namespace

void PlayerManager::Start() {
    playerDirection = PlayerDirection::Stop;
    playerMoveAnim = PlayerMoveAnim::Left;
    Node* handle = MenuManager::Instance() ? MenuManager::Instance()->playerMoveHandle : nullptr;
    topBtn = FindButton(handle, "Direction/Top");
    downBtn = FindButton(handle, "Direction/Down");
    leftBtn = FindButton(handle, "Direction/Left");
    rightBtn = FindButton(handle, "Direction/Right");
    resetBtn = FindButton(handle, "Handle/Reset");
    revokeBtn = FindButton(handle, "Handle/Revoke");
    if (topBtn) topBtn->onClick.AddListener([this] { RoleMove(PlayerDirection::Top); });
    if (downBtn) downBtn->onClick.AddListener([this] { RoleMove(PlayerDirection::Down); });
    if (leftBtn) leftBtn->onClick.AddListener([this] { RoleMove(PlayerDirection::Left); });
    if (rightBtn) rightBtn->onClick.AddListener([this] { RoleMove(PlayerDirection::Right); });
    if (resetBtn) resetBtn->onClick.AddListener([] { RequestResetThroughAdvert(); });
    if (revokeBtn) revokeBtn->onClick.AddListener([] { Undo(); });
    if (auto* menu = MenuManager::Instance())
        for (const SkinInfo& skin : menu->skinData.skinInfos)
            if (skin.isUse)
                if (auto* skins = SkinManager::Instance()) skins->CreatePlayerModel();
    SceneManager::AtSceneEnd([this] {
        if (Instance() == this) SaveBeforeSceneEnds();
    });
}

void PlayerManager::OnSingletonAwake() {
    UndoSubject::SetCurrent(this);
    BoardPlayer::SetCurrent(this);
}

void PlayerManager::OnSingletonDestroy() {
    if (UndoSubject::Current() == this) UndoSubject::SetCurrent(nullptr);
    if (BoardPlayer::Current() == this) BoardPlayer::SetCurrent(nullptr);
    // A scene change can come in the middle of a move: its completions refer to this
    // controller and must not run after it is gone.
    if (nowTrunkAnim) nowTrunkAnim->Kill(false);
    if (move) move->Kill(false);
    TweenManager::Kill(static_cast<const void*>(this));
    // The display outlives this scene; its buttons must not call a controller that is gone.
    for (Button* button : {topBtn, downBtn, leftBtn, rightBtn, resetBtn, revokeBtn})
        if (button) button->onClick.RemoveAllListeners();
}

void PlayerManager::Update() {
    auto* gm = GameManager::Instance();
    if (gm && !gm->playerIsMove) return;
    if (time > 0) time -= static_cast<float>(Time::deltaTime());
    // Each test stands alone, so two keys in one frame make two moves, Top first.
    if (Input::GetKeyDown(Key::W) || Input::GetKeyDown(Key::UpArrow)) RoleMove(PlayerDirection::Top);
    if (Input::GetKeyDown(Key::S) || Input::GetKeyDown(Key::DownArrow)) RoleMove(PlayerDirection::Down);
    if (Input::GetKeyDown(Key::A) || Input::GetKeyDown(Key::LeftArrow)) RoleMove(PlayerDirection::Left);
    if (Input::GetKeyDown(Key::D) || Input::GetKeyDown(Key::RightArrow)) RoleMove(PlayerDirection::Right);
    if (Input::GetKeyDown(Key::Z)) Undo();
    if (Input::GetKeyDown(Key::R)) {
        NoviceGuidePanel::Report("Reset");
        ResetCurrentMapAnim();
    }
}

void PlayerManager::PlayerRotate() {
    float yaw = 0.0f;
    switch (playerDirection) {
        case PlayerDirection::Top:
            yaw = 180.0f;
            break;
        case PlayerDirection::Down:
            yaw = 0.0f;
            break;
        case PlayerDirection::Left:
            yaw = 90.0f;
            break;
        case PlayerDirection::Right:
            yaw = -90.0f;
            break;
        case PlayerDirection::Stop:
            yaw = 0.0f;
            break;
    }
    node()->SetLocalEulerAngles({0.0f, yaw, 0.0f});
}

Vec3 PlayerManager::GetMoveRotate(PlayerDirection direction) {
    switch (direction) {
        case PlayerDirection::Top:
            return {90, 0, 0};
        case PlayerDirection::Down:
            return {-90, 0, 0};
        case PlayerDirection::Left:
            return {0, 0, 90};
        case PlayerDirection::Right:
            return {0, 0, -90};
        case PlayerDirection::Stop:
            break;
    }
    return Vec3(0.0f);
}

void PlayerManager::SwitchAnimation(const std::string& animName, float animTime) {
    PlayerRotate();
    PlayAnimatorState(animName, animTime);
}

void PlayerManager::PlayAnimatorState(const std::string& state, float normalizedTime) {
    if (anim) anim->Play(state, 0, normalizedTime);
}

void PlayerManager::KillPlayerAnim() {
    // A tween that ends within a second finishes in place, with its completion; a longer one
    // is cut off without it.
    if (move && move->IsActive()) {
        move->Goto(1.0);
        move->Kill();
    }
    move.reset();
    TweenManager::Goto(static_cast<const void*>(node()), 1.0);
    TweenManager::Kill(static_cast<const void*>(node()));
    // A save whose timer was cut off is made now, the logs brought to rest first as its timer
    // would have found them: dropped, it would leave the move unsaved until some later move.
    if (saveTimers > 0) {
        saveTimers = 0;
        KillTrunkAnim();
        SaveNowSceneAllTreeData();
    }
}

TweenPtr PlayerManager::PlayerTimer(float seconds, std::function<void()> done) {
    return DoScale(node(), node()->localScale(), seconds)->SetEase(Ease::Linear)->OnComplete(std::move(done));
}

}  // namespace dw
