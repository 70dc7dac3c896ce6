#pragma once
// Linked shader programs kept in the data folder, so that only the first start on a driver
// runs the GLSL compiler. On a software rasteriser the compiler's own tables cost ~7 MB and
// every program more; a program made from its binary skips both. CompileProgram uses the
// cache while it is open; without one (headless tests, a driver with no binary formats) it
// compiles as before.

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace dw {

class ProgramCache {
  public:
    // Reads the file at path, if any; needs the context the programs will be used on. A file
    // that cannot be used is logged and compiled over.
    static void Open(const std::string& path);
    // Writes the file when this run linked a program the file did not hold.
    static void Save();
    // Saves, then forgets the programs; CompileProgram compiles from then on.
    static void Close();

    static bool IsOpen();
    // The key of a program with these stages on the open driver.
    static std::uint64_t Key(std::string_view vertexSource, std::string_view fragmentSource);
    // A linked program made from the cached binary, or 0 when there is none or the driver
    // refuses it (its own check of the bytes, or a driver update).
    static GLuint Load(std::uint64_t key);
    // Keeps the binary of a program just linked (with the retrievable hint set).
    static void Store(std::uint64_t key, GLuint program);

    struct Counts {
        int loaded = 0;    // programs made from the cache this run
        int compiled = 0;  // programs compiled and added
        int refused = 0;   // cached binaries the driver would not take
    };
    static Counts counts();
};

}  // namespace dw
