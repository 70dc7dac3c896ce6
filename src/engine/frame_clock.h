// The frame clock: frame time, total time, frame count and the target frame rate.
// Headless runs and tests use a fixed frame time of exactly 1/60 s.
#pragma once

#include <cstdint>

namespace dw {

class Time {
  public:
    static constexpr double kFixedFrame = 1.0 / 60.0;

    // Seconds since the previous frame.
    static double deltaTime() { return deltaTime_; }
    // Seconds since the start, summed frame by frame.
    static double time() { return time_; }
    // Frames run so far.
    static int64_t frameCount() { return frameCount_; }

    // The frame rate the window tries to keep; -1 means as fast as the display allows.
    static int targetFrameRate() { return targetFrameRate_; }
    static void SetTargetFrameRate(int fps) { targetFrameRate_ = fps; }

    // With a fixed step every frame lasts exactly kFixedFrame whatever the wall clock says.
    static bool fixedStep() { return fixedStep_; }
    static void SetFixedStep(bool fixed) { fixedStep_ = fixed; }

    // Called by the frame loop at the start of each frame.
    static void BeginFrame(double deltaTime) {
        deltaTime_ = deltaTime;
        time_ += deltaTime;
        ++frameCount_;
    }
    static void Reset() {
        deltaTime_ = 0;
        time_ = 0;
        frameCount_ = 0;
    }

  private:
    static inline double deltaTime_ = 0;
    static inline double time_ = 0;
    static inline int64_t frameCount_ = 0;
    static inline int targetFrameRate_ = -1;
    static inline bool fixedStep_ = true;
};

// The size of the screen in pixels; the platform sets it, headless keeps 1280 × 720.
class Screen {
  public:
    static int width() { return width_; }
    static int height() { return height_; }
    static void SetSize(int w, int h) {
        width_ = w;
        height_ = h;
    }

  private:
    static inline int width_ = 1280;
    static inline int height_ = 720;
};

}  // namespace dw
