/*
 * Reads a script line by line and turns each line into a call on a command looked up by name. The
 * constructor registers the built-in commands, and AddCommand puts further ones into the same map.
 * Game time moves only when a command runs frames through the runFrame_ callback, so commands
 * between two waits act on the same frame. A command reports failure by returning text, which Run
 * prefixes with the line number before it stops.
 */
#include "app/script_runner.h"

#include <charconv>
#include <cmath>
#include <istream>
#include <ostream>
#include <sstream>

#include "engine/frame_clock.h"
#include "engine/input.h"
#include "engine/world.h"

namespace dw {

namespace {

// Strips "\r" as well, so a script with Windows line endings reads the same. Text of nothing but
// blanks gives an empty string.
std::string Trim(const std::string& s) {
    const size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    const size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Script key names: the four letters, the four arrows and the function keys.
Key ScriptKey(const std::string& name) {
    if (name == "Up") return Key::UpArrow;
    if (name == "Down") return Key::DownArrow;
    if (name == "Left") return Key::LeftArrow;
    if (name == "Right") return Key::RightArrow;
    // Names match by exact case: "W" is a key, "w" falls through to Key::None, which the key
    // command reports as unknown.
    static const char* kLetters[] = {"W", "A", "S", "D", "Z", "R", "F1", "F2"};
    for (const char* k : kLetters)
        if (name == k) return KeyFromName(name);
    return Key::None;
}

// Numbers as a reader expects them: 0.5, not 0.49999997.
std::string Number(float v) {
    // Four decimals are kept: 0.49999997 becomes 4999.9997, rounds to 5000 and prints as 0.5.
    double rounded = std::round(static_cast<double>(v) * 10000.0) / 10000.0;
    if (rounded == 0.0) rounded = 0.0;  // no "-0"
    char buf[32];
    // to_chars picks the shortest text that reads back as the same double and ignores the locale,
    // so the decimal sign stays a point, as JSON requires.
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, rounded);
    return ec == std::errc() ? std::string(buf, end) : "0";
}

std::string Vector(const Vec3& v) {
    std::string out = "[";
    out += Number(v.x);
    out += ", ";
    out += Number(v.y);
    out += ", ";
    out += Number(v.z);
    out += "]";
    return out;
}

// Bytes from 0x80 up are copied unchanged, which keeps UTF-8 names intact. The cast to unsigned
// char below is needed because a signed char would make those bytes negative and so less than
// 0x20.
std::string Quote(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

std::string DescribeNode(const Node& node) {
    return "{\"path\": " + Quote(node.HierarchyPath()) +
           ", \"active\": " + (node.activeInHierarchy() ? "true" : "false") +
           ", \"position\": " + Vector(node.position()) +
           ", \"localPosition\": " + Vector(node.localPosition()) +
           ", \"euler\": " + Vector(node.eulerAngles()) +
           ", \"localEuler\": " + Vector(node.localEulerAngles()) +
           ", \"scale\": " + Vector(node.localScale()) + "}";
}

// The built-in commands capture this, so the runner has to stay where it was built: a copy's
// commands would still drive the first object.
ScriptRunner::ScriptRunner(std::function<void()> runFrame, std::ostream& out)
    : runFrame_(std::move(runFrame)), out_(out) {
    AddCommand("wait", [this](const std::string& args) -> std::optional<std::string> {
        double seconds = 0;
        auto [end, ec] = std::from_chars(args.data(), args.data() + args.size(), seconds);
        // A day of frames at most: a longer wait is a typo, and past it the frame count would
        // not fit its integer.
        constexpr double kLongestWait = 24 * 60 * 60;
        // The whole argument must be a number, so "1.5s" and an empty argument are refused.
        // from_chars also accepts "inf" and "nan", which is why finiteness is tested.
        if (ec != std::errc() || end != args.data() + args.size() || seconds < 0 || !std::isfinite(seconds))
            return "wait needs a number of seconds, not '" + args + "'";
        if (seconds > kLongestWait) return "wait of " + args + " seconds is longer than a day";
        // The wait is counted in frames, not measured on a clock: with a frame of 1/60 s, 0.5
        // gives 30 frames, and 0.001 rounds to none.
        RunFrames(static_cast<int>(std::llround(seconds / Time::kFixedFrame)));
        return std::nullopt;
    });
    AddCommand("key", [this](const std::string& args) -> std::optional<std::string> {
        const Key key = ScriptKey(args);
        if (key == Key::None) return "unknown key '" + args + "'";
        // The frame has to run between press and release, otherwise the key would be up again
        // before any frame could see it down.
        Input::PressKey(key);
        RunFrames(1);
        Input::ReleaseKey(key);
        return std::nullopt;
    });
    AddCommand("print", [this](const std::string& args) -> std::optional<std::string> {
        Node* node = World::Get().FindByPath(args);
        if (!node) return "no node at '" + args + "'";
        out_ << DescribeNode(*node) << std::endl;
        return std::nullopt;
    });
    AddCommand("quit", [this](const std::string&) -> std::optional<std::string> {
        // Only sets the flag; Run tests it before it reads another line.
        quit_ = true;
        return std::nullopt;
    });
}

void ScriptRunner::AddCommand(std::string name, Command command) {
    commands_[std::move(name)] = std::move(command);
}

void ScriptRunner::RunFrames(int frames) {
    for (int i = 0; i < frames; ++i) runFrame_();
}

int ScriptRunner::Run(std::istream& script, std::ostream& err) {
    std::string line;
    int number = 0;
    // Cleared here so that a runner stopped by "quit" can play another script.
    quit_ = false;
    while (!quit_ && std::getline(script, line)) {
        // Blank and comment lines are counted too, so the number in an error matches the script's
        // own lines.
        ++number;
        line = Trim(line);
        if (line.empty() || line[0] == '#') continue;
        const size_t space = line.find_first_of(" \t");
        const std::string name = line.substr(0, space);
        // Blanks around the arguments are dropped but those inside stay, so a node path may
        // contain spaces. A line of just a name passes empty arguments.
        const std::string args = space == std::string::npos ? "" : Trim(line.substr(space + 1));
        auto it = commands_.find(name);
        if (it == commands_.end()) {
            err << "script line " << number << ": unknown command '" << name << "'" << std::endl;
            return 2;
        }
        if (auto error = it->second(args)) {
            err << "script line " << number << ": " << *error << std::endl;
            return 2;
        }
    }
    return 0;
}

}  // namespace dw
