// Sound through SDL's audio device and the game's own mixer: the desktop's audio backend.
#pragma once

namespace dw {

// Makes the SDL backend the engine's audio backend at once and opens the sound device on a
// thread of its own; sounds played meanwhile start when it opens. Without a device (a build
// machine, a muted container) it logs one line and the audio stays silent; play requests are
// still counted and a sound lasts as long as its clip.
void StartSdlAudio();

// StartSdlAudio, then waits for the device. Returns whether sound will be heard.
bool InstallSdlAudio();

// Stops every sound, closes the device and puts the silent backend back. Call it before SDL
// itself shuts down; calling it twice, or without starting, does nothing.
void ShutdownSdlAudio();

}  // namespace dw
