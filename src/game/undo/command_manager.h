// The undo stack of the main scene: one record per move, undone newest first.
#pragma once

#include <memory>
#include <vector>

#include "game/common/singleton.h"
#include "game/undo/base_command.h"

namespace dw {

class CommandManager : public Singleton<CommandManager> {
  public:
    // Unbounded: every move of the scene can be undone.
    std::vector<std::shared_ptr<BaseCommand>> commandStack;

    void ExecuteCommand(std::shared_ptr<BaseCommand> baseCommand);
    void RevocationCommand();

    // Undos since the last undo advert at which the advert is due.
    static constexpr int kRevokeAdvertCount = 15;
};

}  // namespace dw
