// Sound through SDL_mixer: the desktop's audio backend.
#pragma once

namespace dw {

// Opens the sound device and makes it the engine's audio backend. Without a device (a build
// machine, a muted container) it logs one line and leaves the audio silent; play requests are
// still counted. Returns whether sound will be heard.
bool InstallSdlAudio();

// Stops every sound, closes the device and puts the silent backend back. Call it before SDL
// itself shuts down; calling it twice, or without InstallSdlAudio, does nothing.
void ShutdownSdlAudio();

}  // namespace dw
