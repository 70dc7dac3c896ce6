// Plays a script of input lines against the running game, one frame loop for everything.
// Standard output carries only what the script asks to print; errors go to standard error.
#pragma once

#include <functional>
#include <iosfwd>
#include <map>
#include <optional>
#include <string>

namespace dw {

class ScriptRunner {
  public:
    // A command gets the rest of its line; it returns an error message, or nothing when it ran.
    using Command = std::function<std::optional<std::string>(const std::string& args)>;

    // runFrame runs one frame of the game; out receives the printed lines.
    ScriptRunner(std::function<void()> runFrame, std::ostream& out);

    // Adds or replaces a command, so that higher layers can offer their own (dump, tap, ...).
    void AddCommand(std::string name, Command command);

    // Runs every line; returns 0 at the end or on "quit", 2 on the first line that cannot run,
    // after writing "script line N: ..." to err.
    int Run(std::istream& script, std::ostream& err);

    void RunFrames(int frames);
    std::ostream& out() { return out_; }

  private:
    std::function<void()> runFrame_;
    std::ostream& out_;
    std::map<std::string, Command> commands_;
    bool quit_ = false;
};

// One line of JSON describing a node's pose, as the "print" command writes it.
std::string DescribeNode(const class Node& node);

}  // namespace dw
