/*
 * Turns what a move gathered into undo records and hands them to the command manager. Rules fill
 * the lists through the Add calls while they run; Finish spends those lists on one record and
 * empties them, while FinishOne and FinishPlayer push a record of their own and leave the lists
 * waiting. All three start from NewRecord, so each record carries the player's cell and the
 * standing flags held by the recorder.
 */
#include "game/player/move_recorder.h"

#include "engine/node.h"
#include "game/common/base_utils.h"
#include "game/undo/command_manager.h"
#include "game/undo/transform_command.h"

namespace dw {

namespace {

void Push(std::shared_ptr<TransformCommand> record) {
    // Without a command manager the record is dropped and the move goes on with nothing to undo.
    if (auto* commands = CommandManager::Instance()) commands->ExecuteCommand(std::move(record));
}

}  // namespace

void MoveRecorder::AddPose(Node* node, const Vec3& position, const Vec3& eulerAngles) {
    poses.push_back({node, position, eulerAngles});
}

void MoveRecorder::AddCells(Node* node, const FloorInfo& before, const FloorInfo& after) {
    targets.push_back(node);
    curFloorInfos.push_back(BaseUtils::GetNewFloorInfo(before));
    newFloorInfos.push_back(BaseUtils::GetNewFloorInfo(after));
}

void MoveRecorder::Discard() {
    targets.clear();
    curFloorInfos.clear();
    newFloorInfos.clear();
}

std::shared_ptr<TransformCommand> MoveRecorder::NewRecord(const RecordPlayer& player) const {
    auto record = std::make_shared<TransformCommand>();
    record->SetOwnMap(player.map);
    record->GetPlayerInfo(player.x, player.y);
    record->AddStanding(standing);
    return record;
}

void MoveRecorder::Finish(const RecordPlayer& player, const std::vector<Node*>& raftEffects,
                          bool isSwitchLevel) {
    auto record = NewRecord(player);
    // The player goes in front of the gathered nodes, so a move that touched none still has one
    // target.
    targets.insert(targets.begin(), player.node);
    record->AddTarget(targets);
    record->AddFloorInfo(curFloorInfos, newFloorInfos);
    if (!raftEffects.empty()) record->AddRaftEffects(raftEffects);
    if (isSwitchLevel) record->AddLevel(player.map);
    // Poses taken before the rule changed them come last, so that undo ends on them.
    for (const Pose& pose : poses) record->AddTarget(pose.node, pose.position, pose.eulerAngles);
    Push(std::move(record));
    Discard();
    // Discard leaves the poses alone, so they are emptied separately.
    poses.clear();
}

void MoveRecorder::FinishOne(const RecordPlayer& player, Node* target, const FloorInfo& before,
                             const FloorInfo& after) const {
    auto record = NewRecord(player);
    // Poses are read at this moment, so call this before either node starts to move. The player's
    // node must exist; the target may be null.
    record->AddTarget(player.node, player.node->localPosition(), player.node->localEulerAngles());
    if (target) record->AddTarget(target, target->localPosition(), target->localEulerAngles());
    record->AddFloorInfo(before, after);
    Push(std::move(record));
}

void MoveRecorder::FinishPlayer(const RecordPlayer& player, Node* target) const {
    auto record = NewRecord(player);
    record->AddTarget(target, target->localPosition(), target->localEulerAngles());
    Push(std::move(record));
}

}  // namespace dw
