// Taking what lies on a cell that the player or a log reaches.
#include "game/board/cell_components.h"
#include "game/player/player_manager.h"
#include "game/screens/menu_manager.h"
#include "game/screens/novice_guide.h"

namespace dw {

namespace {
// The display puts the content in the bag or the story progress and shows the banner.
void ShowPickup(FloorInfo& cell) {
    MenuManager* menu = MenuManager::Instance();
    if (!menu) return;
    if (cell.Type == FloorType::DreamFragment) {
        if (auto* fragment = cell.Target->GetComponent<DreamFragmentController>())
            menu->OpenGetItems(*fragment);
        NoviceGuidePanel::Report("Fragment");
    } else if (auto* article = cell.Target->GetComponent<ArticleController>()) {
        menu->OpenGetItems(*article);
    }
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
