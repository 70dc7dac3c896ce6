// The registry of running tweens and the operations on all of them. The frame loop calls
// Update once per frame (after component updates and delayed calls), Kill(target) for a node
// being destroyed and Clear when the world is reset.
//
// Global operations see top-level tweens only: a tween inside a sequence belongs to it.
// They work on the tweens alive when they are called; callbacks they run may make, kill or
// complete other tweens freely.
#pragma once

#include <string>
#include <vector>

#include "engine/tween/tween.h"

namespace dw {

class TweenManager {
  public:
    // Advances every tween that existed before this call by dt seconds.
    static void Update(double dt);

    // Each returns how many tweens it acted on.
    static int Kill(int id, bool complete = false);
    static int Kill(const std::string& id, bool complete = false);
    static int Kill(const char* id, bool complete = false) { return Kill(std::string(id), complete); }
    static int Kill(const void* target, bool complete = false);
    static int KillAll(bool complete = false);

    static int Goto(int id, double time, bool andPlay = false);
    static int Goto(const std::string& id, double time, bool andPlay = false);
    static int Goto(const char* id, double time, bool andPlay = false) {
        return Goto(std::string(id), time, andPlay);
    }
    static int Goto(const void* target, double time, bool andPlay = false);

    static int Complete(int id);
    static int Complete(const std::string& id);
    static int Complete(const char* id) { return Complete(std::string(id)); }
    static int Complete(const void* target);

    static int Play(int id);
    static int Play(const std::string& id);
    static int Play(const char* id) { return Play(std::string(id)); }
    static int Play(const void* target);

    static int Pause(int id);
    static int Pause(const std::string& id);
    static int Pause(const char* id) { return Pause(std::string(id)); }
    static int Pause(const void* target);

    // Active top-level tweens with this target, in the order they were made.
    static std::vector<TweenPtr> TweensOfTarget(const void* target);
    static std::vector<TweenPtr> TweensWithId(int id);
    static std::vector<TweenPtr> TweensWithId(const std::string& id);
    // An active top-level tween has this target (playing or not, unless onlyPlaying).
    static bool IsTweening(const void* target, bool onlyPlaying = false);
    // Active top-level tweens.
    static int ActiveCount();
    // The soonest TimeToNextEvent of the top-level tweens: infinite when nothing is left to
    // happen but endless loops. Lets a headless player skip the frames in between.
    static double TimeToNextEvent();

    // For an object about to be freed: kills its tweens without completing them, and also
    // stops the tweens inside sequences that would still touch it.
    static void ForgetTarget(const void* target);
    // A tween was given a target or put in a sequence: ForgetTarget looks at the tweens again
    // instead of trusting the targets it knew.
    static void TargetsChanged();

    // Drops every tween silently: no completion, no OnKill.
    static void Clear();

  private:
    friend class Tween;
    static void Add(const TweenPtr& tween);
};

}  // namespace dw
