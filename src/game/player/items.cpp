// Taking what lies on a cell that the player or a log reaches.
#include "game/board/cell_components.h"
#include "game/player/player_manager.h"

namespace dw {

namespace {
// The banner and the bag take the item with the collection screens; the board side is here.
void ShowPickup(FloorInfo& cell) {
    (void)cell;
}
}  // namespace

void PlayerManager::GetItems(FloorInfo& cell) {
    if ((cell.Type != FloorType::DreamFragment && cell.Type != FloorType::Article) || !cell.Target) {
        PlayerRotate();
        return;
    }
    ShowPickup(cell);
    if (Node* tile = cell.Target->parent())
        if (Node* pickup = tile->GetChild(0)) pickup->SetActive(false);
    cell.Type = FloorType::Normal;
    cell.DefaultType = FloorType::Normal;
    cell.Target = nullptr;
    SaveLevelAnim(0);
    PlayerRotate();
}

}  // namespace dw
