// Writes save files on a thread of their own, so that no save ever costs a frame. The game
// thread encodes a record and hands over the bytes; the writer replaces each file atomically
// (Files::WriteAtomic), in the order the saves were handed over. A save of a file that is still
// waiting replaces the waiting bytes, so a burst of moves writes the file once. A kill at any
// moment leaves every file whole: the old content or the new.
#pragma once

#include <string>

namespace dw {

class SaveWriter {
  public:
    // A cleared buffer for the next save's bytes; buffers of earlier saves come back here
    // with their capacity, so steady saving allocates nothing.
    static std::string TakeBuffer();
    // The same with the bytes of the save it last carried left in place, for a writer that
    // overwrites them (EncodeSaveFile) and so need not fill the buffer before growing into it.
    static std::string TakeBufferToOverwrite();
    // Queues bytes to replace the file at path. Returns at once.
    static void Write(std::string path, std::string bytes);
    // Waits until every save handed over so far is on disk (or has failed and been logged).
    // Called before a save file is read back and before the game exits.
    static void Flush();
    // Saves handed over and not yet written.
    static int Pending();
    // Flushes and stops the writer thread; the next Write starts it again.
    static void Stop();

    // Off, every save is dropped before it is even encoded: for a tool that plays the rules
    // headless by the million and wants no files (the solver). On unless switched off.
    static void SetEnabled(bool enabled);
    static bool Enabled();
};

}  // namespace dw
