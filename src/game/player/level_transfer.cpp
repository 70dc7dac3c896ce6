// Moving between maps, and the delayed save every rule schedules.
#include <utility>
#include <vector>

#include "engine/log.h"
#include "engine/physics.h"
#include "engine/tween/tweens.h"
#include "game/ads/ads_manager.h"
#include "game/board/cell_components.h"
#include "game/board/game_manager.h"
#include "game/board/map_controller.h"
#include "game/common/saturating.h"
#include "game/persistence/local_data.h"
#include "game/player/cells_back.h"
#include "game/player/directions.h"
#include "game/player/move_context.h"
#include "game/player/player_manager.h"
#include "game/player/sounds.h"
#include "game/scenes/world_templates.h"

namespace dw {

namespace {

// What the player stands on comes along into the new grid: the player's own position there,
// then the raft's or trunk's other cells, as cells of the new grid. Nothing comes along from a
// cell whose content already belongs to another map.
std::vector<std::pair<int, int>> CellsCarriedAlong(const MoveContext& context,
                                                   const FloorController& landing) {
    std::vector<std::pair<int, int>> copies;
    MapController* here = context.map;
    const GridStep step = context.Step();
    const int fromX = context.playerX, fromY = context.playerY;
    if (!here->At(fromX, fromY).NowMapStatus) return copies;
    auto is = [here](int x, int y, FloorType oneType, FloorType otherType) {
        const FloorInfo* cell = here->Find(x, y);
        return cell && (cell->Type == oneType || cell->Type == otherType);
    };
    const int bx = landing.x - step.row, by = landing.y - step.col;  // the player's position there
    copies.push_back({bx, by});
    const FloorType along = context.Rows() ? FloorType::VerticalWaterTrunk : FloorType::HorizontalWaterTrunk;
    if (is(fromX - step.row, fromY - step.col, along, FloorType::Raft))
        copies.push_back({bx - step.row, by - step.col});
    const GridStep side = context.Rows() ? GridStep{0, 1} : GridStep{1, 0};
    for (int sign : {1, -1})
        if (is(fromX + sign * side.row, fromY + sign * side.col, FloorType::Raft, FloorType::Raft))
            copies.push_back({bx + sign * side.row, by + sign * side.col});
    return copies;
}

// The cell node one step ahead that the player's ray meets, whichever map it belongs to.
Node* TileAhead(PlayerManager& pm, const MoveContext& context) {
    if (!pm.nowMap || !pm.nowMap->InGrid(pm.nowX, pm.nowY) || context.direction == PlayerDirection::Stop)
        return nullptr;
    const GridStep step = context.Step();
    Node* ray = pm.node()->FindChild("Ray");
    const Vec3 from = ray ? ray->position() : pm.node()->position();
    const Vec3 ahead(static_cast<float>(step.col), 0.0f, static_cast<float>(step.row));
    const auto hit = Physics::Raycast(from, ahead, 1.0f, kFloorMask);
    return hit ? hit->node : nullptr;
}

}  // namespace

void PlayerManager::SaveLevelAnim(float delay) {
    if (delay <= 0.0f) {
        SaveNowSceneAllTreeData();
        return;
    }
    ++saveTimers;
    PlayerTimer(delay, [this] {
        --saveTimers;
        SaveNowSceneAllTreeData();
    });
}

void PlayerManager::SwitchLevel(MoveContext& context) {
    auto* gm = GameManager::Instance();
    Node* tile = gm ? TileAhead(*this, context) : nullptr;
    auto* map = tile && tile->parent() ? tile->parent()->GetComponent<MapController>() : nullptr;
    auto* landing = tile ? tile->GetComponent<FloorController>() : nullptr;
    // Only another map's tile is somewhere to go: the current map has no cell past its edge.
    if (!map || !landing || map == nowMap) {
        SwitchAnimation("LookOverEdge", 0);
        return;
    }

    const std::vector<std::pair<int, int>> copies = CellsCarriedAlong(context, *landing);
    for (auto [x, y] : copies)
        if (!map->InGrid(x, y)) {
            SwitchAnimation("LookOverEdge", 0);
            return;
        }

    SaveLevelAnim(0);
    context.Record().AddNode(gm->node());
    ExecuteTreeCommand(context, true);
    std::vector<std::pair<MapController*, FloorInfo>> before;
    for (auto [x, y] : copies) before.push_back({map, map->At(x, y)});
    RecordCellsBackOnUndo(before);

    isStump = isHorizontalWaterTrunk = isVerticalWaterTrunk = isTrunk = isRaft = false;
    for (auto [x, y] : copies) SetDefaultStatus(map, x, y);

    nowMap = map;
    nowX = landing->x;
    nowY = landing->y;
    // The new map's tree nodes are gathered before any save of it.
    InitInfo();
    if (map->nowLevelData && !map->nowLevelData->levelIsUnlock) {
        LocalData::SetGameCount(SaturatingAdd(LocalData::gameCount, 1));
        ClearForOrWar();
        SaveLevelAnim(0);
        if (LocalData::gameCount >= 3) AdsManager::ShowInterstitialWhenLoaded(InterstitialType::SwitchLevel);
    }
    gm->SetPlayerNowInfo(nowX, nowY, map->mapName());
    // The rest of the move happens in the new map, on the cell the player lands on.
    context.map = map;
    context.targetX = nowX;
    context.targetY = nowY;
    DoLocalMove(gm->node(), map->centerPoint, 0.3)->SetEase(Ease::Linear);
    const bool stump =
        landing->defaultType == FloorType::SmallTree || landing->defaultType == FloorType::BigTree;
    PlayerMove(context, "JumpUp", stump ? 0.75f : 0.5f, false);
    // The player lands on whatever the tile holds; on a stump or a log the next move must know.
    SetStandingFlagsFromCell();
    InitInfo();
    PlaySound(Sound::PlayerMove);
}

void PlayerManager::MoveTransmit(MoveContext& context) {
    auto* gm = GameManager::Instance();
    if (gm) gm->playerIsMove = false;
    isStump = isHorizontalWaterTrunk = isVerticalWaterTrunk = isTrunk = isRaft = false;
    if (gm) context.Record().AddNode(gm->node());
    ExecuteTreeCommand(context, true);
    nowX = context.targetX;
    nowY = context.targetY;
    PlayerMove(context, "JumpUp", 0.5f, false);
    DoScale(node(), 0.0f, 0.5)->SetDelay(0.2)->SetEase(Ease::Linear)->OnComplete([gm] {
        if (gm) gm->OnCameraDrag();
    });
}

void PlayerManager::TransmitTargetLevel(Node* target) {
    auto* gm = GameManager::Instance();
    auto* map = target && target->parent() ? target->parent()->GetComponent<MapController>() : nullptr;
    auto* pad = target ? target->GetComponent<FloorController>() : nullptr;
    if (!gm || !map || !pad) {
        Log::Warning("A teleport button names no teleport tile");
        return;
    }
    nowMap = map;
    nowX = pad->x;
    nowY = pad->y + 1;
    InitInfo();
    gm->SetPlayerNowInfo(nowX, nowY, map->mapName());
    gm->TransmitNewMap(map->centerPoint);
    node()->SetLocalPosition(target->position());
    playerDirection = PlayerDirection::Right;
    DoScale(node(), 1.0f, 0.2)->SetDelay(0.4)->SetEase(Ease::Linear);
    DoMove(node(), Vec3(1.0f, 0.0f, 0.0f), 0.2)->SetRelative()->SetDelay(0.4)->SetEase(Ease::Linear);
    DoScale(gm->node(), 1.0f, 0.1)->SetDelay(0.4)->OnComplete([this] { SwitchAnimation("JumpUp", 0); });
}

}  // namespace dw
