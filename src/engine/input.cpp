/*
 * Turns press, release, move and touch events into state that game code can query during a frame.
 * The feeding calls and the queries share one State: held bits last until the release, while down
 * and up bits mark changes and last until EndFrame. A frame therefore feeds its events first, runs
 * the game's queries next and calls EndFrame last; calling it earlier would wipe the changes
 * before they are seen.
 */
#include "engine/input.h"

#include <algorithm>
#include <array>
#include <bitset>

namespace dw {

namespace {

constexpr std::array<std::pair<Key, std::string_view>, 18> kKeyNames{{
    {Key::None, "None"},
    {Key::W, "W"},
    {Key::A, "A"},
    {Key::S, "S"},
    {Key::D, "D"},
    {Key::Z, "Z"},
    {Key::R, "R"},
    {Key::UpArrow, "UpArrow"},
    {Key::DownArrow, "DownArrow"},
    {Key::LeftArrow, "LeftArrow"},
    {Key::RightArrow, "RightArrow"},
    {Key::F1, "F1"},
    {Key::F2, "F2"},
    {Key::F11, "F11"},
    {Key::Escape, "Escape"},
    {Key::Space, "Space"},
    {Key::Return, "Return"},
    {Key::None, ""},
}};

constexpr size_t kKeyCount = 32;

struct State {
    std::bitset<kKeyCount> held, down, up;
    std::bitset<3> mouseHeld, mouseDown, mouseUp;
    Vec2 mouse{0.0f};
    Vec2 mouseDelta{0.0f};
    std::vector<Touch> touches;
};

State& S() {
    static State state;
    return state;
}

// Key values run from 0 to 16, so each has its own bit. The remainder keeps the index within the
// bitsets, but a key of value 33 would share the bit of W.
size_t Index(Key key) {
    return static_cast<size_t>(key) % kKeyCount;
}
bool ValidButton(int b) {
    return b >= 0 && b < 3;
}

}  // namespace

Key KeyFromName(std::string_view name) {
    // An unknown name ends as Key::None, which the key queries answer with false and PressKey
    // ignores.
    for (auto& [key, keyName] : kKeyNames)
        if (!keyName.empty() && keyName == name) return key;
    return Key::None;
}

std::string_view KeyName(Key key) {
    for (auto& [k, keyName] : kKeyNames)
        if (k == key) return keyName;
    return "None";
}

bool Input::GetKeyDown(Key key) {
    return key != Key::None && S().down[Index(key)];
}
bool Input::GetKey(Key key) {
    return key != Key::None && S().held[Index(key)];
}
bool Input::GetKeyUp(Key key) {
    return key != Key::None && S().up[Index(key)];
}
bool Input::GetMouseButtonDown(int b) {
    return ValidButton(b) && S().mouseDown[b];
}
bool Input::GetMouseButton(int b) {
    return ValidButton(b) && S().mouseHeld[b];
}
bool Input::GetMouseButtonUp(int b) {
    return ValidButton(b) && S().mouseUp[b];
}
Vec2 Input::mousePosition() {
    return S().mouse;
}
int Input::touchCount() {
    return static_cast<int>(S().touches.size());
}

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= touchCount()) return Touch{};
    return S().touches[index];
}

float Input::GetAxis(std::string_view axis) {
    if (axis == "Mouse X") return S().mouseDelta.x / kPixelsPerAxisUnit;
    if (axis == "Mouse Y") return S().mouseDelta.y / kPixelsPerAxisUnit;
    return 0.0f;
}

void Input::PressKey(Key key) {
    if (key == Key::None) return;
    // Only a press of a key not yet held counts as down, so repeated presses while it is held do
    // not trigger again.
    if (!S().held[Index(key)]) S().down[Index(key)] = true;
    S().held[Index(key)] = true;
}

void Input::ReleaseKey(Key key) {
    // A release without a press leaves no up bit. A press and release within one frame leave down
    // and up both set and held clear, so a quick tap is still seen.
    if (key == Key::None || !S().held[Index(key)]) return;
    S().held[Index(key)] = false;
    S().up[Index(key)] = true;
}

void Input::PressMouseButton(int b) {
    if (!ValidButton(b)) return;
    if (!S().mouseHeld[b]) S().mouseDown[b] = true;
    S().mouseHeld[b] = true;
}

void Input::ReleaseMouseButton(int b) {
    if (!ValidButton(b) || !S().mouseHeld[b]) return;
    S().mouseHeld[b] = false;
    S().mouseUp[b] = true;
}

void Input::MoveMouse(Vec2 position) {
    // Moves add up over the frame: x going from 100 to 130 and back to 125 gives a delta of 25,
    // which GetAxis reports as 2.5.
    S().mouseDelta += position - S().mouse;
    S().mouse = position;
}

void Input::SetTouches(std::vector<Touch> touches) {
    S().touches = std::move(touches);
}

void Input::EndFrame() {
    State& s = S();
    s.down.reset();
    s.up.reset();
    s.mouseDown.reset();
    s.mouseUp.reset();
    s.mouseDelta = Vec2(0.0f);
    // Touches that ended are gone; the others stand still until moved again.
    std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::Ended; });
    for (auto& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = Vec2(0.0f);
    }
}

void Input::Clear() {
    S() = State{};
}

}  // namespace dw
