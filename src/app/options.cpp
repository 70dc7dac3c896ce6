/*
 * Turns the command line into AppOptions or a reason for refusing it. ParseOptions reads the
 * arguments from left to right and stops at the first one it cannot accept; when a flag with a
 * value is repeated, the last value wins. Whether files and folders exist is not checked here.
 */
#include "app/options.h"

#include <array>
#include <charconv>

namespace dw {

namespace {
// The scene name must match one of these exactly, case included. Usage lists the same names by
// hand, so a new scene has to be added in both places.
constexpr std::array<const char*, 4> kScenes{"Loading", "Home", "Main", "Plot"};
}

std::string Usage() {
    return "usage: driftwood [--headless] [--data DIR] [--levels DIR] [--scene NAME] [--script FILE] [--seed "
           "N]\n"
           "  --headless      no window and no audio device; frames of exactly 1/60 s\n"
           "  --data DIR      folder for save files and preferences (default: the per-user data folder)\n"
           "  --levels DIR    play DIR/levels.json and its maps instead of the built-in world\n"
           "  --scene NAME    first scene: Loading (default), Home, Main or Plot\n"
           "  --script FILE   play the input lines of FILE, then exit\n"
           "  --seed N        seed of the game's random numbers\n"
           "  --fixed-step    in the window, frames of exactly 1/60 s instead of the real clock\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    AppOptions options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& flag = args[i];
        // Takes the argument after the flag and moves i onto it, so the loop does not read it as a
        // flag. For "--seed 7" at i = 0, text becomes "7", i becomes 1 and the loop goes on at 2.
        // A missing or empty value leaves both unchanged.
        auto value = [&](std::string* out) -> bool {
            if (i + 1 >= args.size() || args[i + 1].empty()) return false;
            *out = args[++i];
            return true;
        };
        std::string text;
        if (flag == "--headless") {
            options.headless = true;
        } else if (flag == "--fixed-step") {
            options.fixedStep = true;
        } else if (flag == "--help" || flag == "-h") {
            // No options together with an empty error means help was asked for: main prints the
            // usage and exits with 0 instead of 2.
            return {std::nullopt, ""};
        } else if (flag == "--data") {
            if (!value(&options.dataDir)) return {std::nullopt, "--data needs a folder"};
        } else if (flag == "--levels") {
            if (!value(&options.levelsDir)) return {std::nullopt, "--levels needs a folder"};
        } else if (flag == "--script") {
            if (!value(&options.scriptFile)) return {std::nullopt, "--script needs a file"};
        } else if (flag == "--scene") {
            if (!value(&options.scene)) return {std::nullopt, "--scene needs a name"};
            bool known = false;
            for (const char* s : kScenes) known |= options.scene == s;
            if (!known) return {std::nullopt, "unknown scene '" + options.scene + "'"};
        } else if (flag == "--seed") {
            if (!value(&text)) return {std::nullopt, "--seed needs a number"};
            uint64_t seed = 0;
            auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), seed);
            // from_chars stops at the first character that is not a digit, so "12x" yields 12 but
            // leaves end short of the text's end and is refused. A minus sign or a number too
            // large for 64 bits sets ec.
            if (ec != std::errc() || end != text.data() + text.size())
                return {std::nullopt, "--seed needs a whole number, not '" + text + "'"};
            options.seed = seed;
        } else {
            return {std::nullopt, "unknown flag '" + flag + "'"};
        }
    }
    return {options, ""};
}

}  // namespace dw
