// An undoable move record.
#pragma once

namespace dw {

class BaseCommand {
  public:
    virtual ~BaseCommand() = default;
    // The rules carry out their moves themselves; records only know how to undo them.
    virtual void ExecuteCommand() {}
    virtual void RevocationCommand() {}
};

}  // namespace dw
