// Input state of one frame, fed by the platform's events or by a script line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/math.h"

namespace dw {

enum class Key {
    None,
    W,
    A,
    S,
    D,
    Z,
    R,
    UpArrow,
    DownArrow,
    LeftArrow,
    RightArrow,
    F1,
    F2,
    F11,
    Escape,
    Space,
    Return,
};

// Key names as scripts and logs write them ("W", "UpArrow", "F1"); None when unknown.
Key KeyFromName(std::string_view name);
std::string_view KeyName(Key key);

enum class TouchPhase { Began, Moved, Stationary, Ended };

struct Touch {
    int fingerId = 0;
    Vec2 position{0.0f};
    Vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Began;
};

class Input {
  public:
    // Queries for game code.
    static bool GetKeyDown(Key key);
    static bool GetKey(Key key);
    static bool GetKeyUp(Key key);
    // Mouse buttons: 0 left, 1 right, 2 middle.
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    // Pointer position in screen pixels, origin bottom left.
    static Vec2 mousePosition();
    static int touchCount();
    static Touch GetTouch(int index);
    // "Mouse X" and "Mouse Y": the pointer's movement this frame, scaled as a mouse axis.
    static float GetAxis(std::string_view axis);

    // Feeding, by the platform or a script.
    static void PressKey(Key key);
    static void ReleaseKey(Key key);
    static void PressMouseButton(int button);
    static void ReleaseMouseButton(int button);
    static void MoveMouse(Vec2 position);
    static void SetTouches(std::vector<Touch> touches);

    // Clears the pressed-this-frame flags and the frame's movement; held state stays.
    static void EndFrame();
    static void Clear();

    // Pixels of pointer movement for one unit of the mouse axes.
    static constexpr float kPixelsPerAxisUnit = 10.0f;
};

}  // namespace dw
