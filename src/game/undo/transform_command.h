// A move record: copies of what one move is about to change, written back on undo.
#pragma once

#include <vector>

#include "game/board/floor_info.h"
#include "game/undo/base_command.h"
#include "game/undo/undo_subject.h"

namespace dw {

class MapController;
class Node;

class TransformCommand : public BaseCommand {
  public:
    std::vector<Node*> targetsParent;  // may hold nulls
    std::vector<Node*> targets;
    std::vector<Node*> raftEffects;
    std::vector<bool> raftEffectIsShow;
    std::vector<Vec3> positions;  // local positions
    std::vector<Vec3> rotates;    // local Euler angles
    std::vector<FloorInfo> curFloorInfos;
    std::vector<FloorInfo> newFloorInfos;
    MapController* ownMap = nullptr;  // the map whose cells the record holds
    int playerNowX = 0;
    int playerNowY = 0;
    MapController* mapController = nullptr;
    bool isRevocationFloorInfo = false;
    bool isRevocationPlayerInfo = false;
    bool isRevocationMoveInfo = false;
    bool isRevocationLevelInfo = false;
    bool isRevocationRaftInfo = false;
    StandingFlags standing;  // what the player stood on when the move began
    bool isRevocationStandingInfo = false;

    // Recording: each copies the state at the time of the call.
    void SetOwnMap(MapController* map);
    void GetPlayerInfo(int nowX, int nowY);
    void AddStanding(const StandingFlags& flags);
    void AddLevel(MapController* map);
    void AddTarget(Node* target, const Vec3& position, const Vec3& rotate);
    void AddTarget(const std::vector<Node*>& nodes);
    void AddRaftEffects(const std::vector<Node*>& effects);
    void AddFloorInfo(const FloorInfo& curInfo, const FloorInfo& newInfo);
    void AddFloorInfo(const std::vector<FloorInfo>& curInfos, const std::vector<FloorInfo>& newInfos);

    // Restoring.
    void RevocationLevel();
    void RevocationTarget();
    void RevocationRaftEffects();
    void RevocationFloorInfo();
    void RevocationPlayerInfo();
    void RevocationCommand() override;
};

}  // namespace dw
