/*
 * Runs the camera rig for the teleport overview, saves the player's cell and handles the two debug
 * keys. OnCameraDrag zooms out and sets isDragScreen once the zoom has ended; from then on Update
 * lets a held pointer pan the rig through MovePhone, with CheckAimPosition keeping it in bounds.
 * TransmitNewMap undoes the overview: it stops the pads' buttons, moves and zooms back in, then
 * clears isDragScreen and accepts input again. ClearAllData works on the level records and their
 * files, not on the nodes in the scene.
 */
#include "game/board/game_manager.h"

#include <algorithm>

#include "engine/frame_clock.h"
#include "engine/input.h"
#include "engine/tween/node_tweens.h"
#include "engine/tween/tween_manager.h"
#include "engine/ui/event_system.h"
#include "engine/ui/rect_transform.h"
#include "game/board/cell_components.h"
#include "game/board/map_controller.h"
#include "game/persistence/config.h"
#include "game/screens/menu_manager.h"

namespace dw {

namespace {
void EmptyPose(ObjectData& pose) {
    pose = ObjectData{};
}

void ShowMoveHandle(bool shown) {
    if (auto* menu = MenuManager::Instance(); menu && menu->playerMoveHandle)
        menu->playerMoveHandle->SetActive(shown);
}
}  // namespace

void GameManager::Update() {
    if (Input::GetKeyDown(Key::F1)) ClearAllData();
    if (Input::GetKeyDown(Key::F2)) ResetData();
    const bool held = Input::GetMouseButton(0) || Input::touchCount() > 0;
    if (isDragScreen && held && !IsPointerOverUI()) MovePhone();
}

void GameManager::SetPlayerNowInfo(int nowX, int nowY, const std::string& level) {
    playerData.nowX = nowX;
    playerData.nowY = nowY;
    if (!level.empty()) playerData.nowLevel = level;
    Config::SavePlayerData(playerData);
}

void GameManager::OnCameraDrag() {
    if (!mainCamera) return;
    // Panning, the pads' canvases and the buttons' bob wait for the 0.75 second zoom to end,
    // because they are set up in its completion callback; the move handle goes at once.
    DoOrthoSize(mainCamera, kOverviewSize, 0.75)->SetEase(Ease::Linear)->OnComplete([this] {
        isDragScreen = true;
        for (Node* pad : allTransmits) {
            Node* canvas = pad->FindChild("Canvas");
            if (canvas) canvas->SetActive(true);
            Node* button = pad->Find("Canvas/SwitchBtn");
            if (auto* rect = button ? button->GetComponent<RectTransform>() : nullptr)
                DoAnchorPosY(rect, 100.0f, 0.35)->SetEase(Ease::Linear)->SetLoops(-1, LoopType::Yoyo);
        }
    });
    ShowMoveHandle(false);
}

void GameManager::TransmitNewMap(const Vec3& position) {
    for (Node* pad : allTransmits) {
        if (Node* canvas = pad->FindChild("Canvas")) canvas->SetActive(false);
        // The button's bob ends with the overview, back where it started; otherwise every visit
        // would leave one more endless tween running on a hidden button.
        Node* button = pad->Find("Canvas/SwitchBtn");
        if (auto* rect = button ? button->GetComponent<RectTransform>() : nullptr) {
            // The tweens are found by the RectTransform they move. Goto comes first because a
            // killed tween can no longer be rewound.
            TweenManager::Goto(static_cast<const void*>(rect), 0.0);
            TweenManager::Kill(static_cast<const void*>(rect));
        }
    }
    DoLocalMove(node(), position, 0.4)->SetEase(Ease::Linear);
    if (!mainCamera) return;
    // Input is accepted again only when the zoom is done; the rig's move takes the same 0.4
    // seconds.
    DoOrthoSize(mainCamera, kPlaySize, 0.4)->SetEase(Ease::Linear)->OnComplete([this] {
        isDragScreen = false;
        ShowMoveHandle(true);
        playerIsMove = true;
    });
}

void GameManager::MovePhone() {
    // On a desktop the held mouse stands in for the finger: the same pixels, the same pan.
    const Vec2 d = Input::touchCount() > 0 ? Input::GetTouch(0).deltaPosition
                                           : Vec2(Input::GetAxis("Mouse X"), Input::GetAxis("Mouse Y")) *
                                                 Input::kPixelsPerAxisUnit;
    Vec3 p = node()->localPosition();
    // The rig moves against the drag, so the map seems to follow the finger: 40 pixels to the
    // right take 40 * 0.025 = 1 off x.
    p.x -= d.x * 0.025f;
    p.z -= d.y * 0.025f;
    node()->SetLocalPosition(p);
    CheckAimPosition();
}

void GameManager::Move() {
    const float dt = static_cast<float>(Time::deltaTime());
    Vec3 p = node()->localPosition();
    // Frame time and touchSpeed set the pace: with the default 50 and a 0.02 second frame, an axis
    // value of 1 shifts the rig by 1 unit.
    p.x -= Input::GetAxis("Mouse X") * dt * touchSpeed;
    p.z -= Input::GetAxis("Mouse Y") * dt * touchSpeed;
    node()->SetLocalPosition(p);
    CheckAimPosition();
}

void GameManager::CheckAimPosition() {
    Vec3 p = node()->localPosition();
    p.x = std::clamp(p.x, kMinX, kMaxX);
    p.z = std::clamp(p.z, kMinZ, kMaxZ);
    node()->SetLocalPosition(p);
}

void GameManager::ClearAllData() {
    if (!levelParent) return;
    // Map k is child k of levelParent, the order CreateFloor keeps, so a node and its record share
    // one index.
    for (int k = 0; k < levelParent->childCount() && k < static_cast<int>(levelData.size()); ++k) {
        LevelAsset& level = levelData[k];
        for (auto& cell : levelParent->GetChild(k)->children()) {
            auto* f = cell->GetComponent<FloorController>();
            // x is the row and y the column; a child without a FloorController or with an address
            // outside the record is passed over.
            if (!f || f->x < 0 || f->x >= static_cast<int>(level.allFloor.size())) continue;
            auto& row = level.allFloor[f->x].nowRow;
            if (f->y < 0 || f->y >= static_cast<int>(row.size())) continue;
            CreateFloorInfo& c = row[f->y];
            c.floorType = c.defaultFloorType;
            c.isOtherTrunk = false;
            c.nowMapStatus = true;
            EmptyPose(c.centralAxisParent);
            EmptyPose(c.trunk1Parent);
            EmptyPose(c.trunk2Parent);
            EmptyPose(c.trunk1EffectParent);
            EmptyPose(c.trunk2EffectParent);
        }
        Config::SaveLevelData(level, level.name);
    }
}

void GameManager::ResetData() {
    if (auto* menu = MenuManager::Instance()) {
        Config::SaveBagData(menu->bagData);
        Config::SaveSkinData(menu->skinData);
    }
    Config::SavePlayerData(playerData);
}

bool IsPointerOverUI() {
    return EventSystem::IsPointerOverUI();
}

}  // namespace dw
