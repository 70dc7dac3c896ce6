/*
 * Holds linked GL program binaries in memory during a run and in one file between runs. Open fills
 * the entries from the file, Load turns an entry into a program, Store adds a freshly linked one,
 * and Save writes the file if the entries changed. They share one static State. Open has to come
 * before Key, because it sets the driver text that goes into the key, and it needs a current GL
 * context, as do Load and Store.
 */
#include "platform/program_cache.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"
#include "engine/program_cache_file.h"

namespace dw {

namespace {

struct Entry {
    CachedProgram program;
    // Set once the entry is loaded or stored in this run; Save keeps such entries ahead of the
    // others when the limit cuts the list.
    bool used = false;
};

struct State {
    bool open = false;
    bool dirty = false;
    std::string path;
    std::string driver;  // vendor, renderer and version: part of every key
    std::vector<Entry> entries;
    ProgramCache::Counts counts;
};

State& Cache() {
    static State state;
    return state;
}

std::string GlString(GLenum name) {
    // glGetString gives null on an error, and a std::string must not be built from null, so that
    // case becomes empty text.
    const GLubyte* text = glGetString(name);
    return text ? reinterpret_cast<const char*>(text) : "";
}

Entry* Find(std::uint64_t key) {
    for (Entry& e : Cache().entries)
        if (e.program.key == key) return &e;
    return nullptr;
}

}  // namespace

void ProgramCache::Open(const std::string& path) {
    State& s = Cache();
    // Drops whatever an earlier Open left, so the early return below leaves the cache closed and
    // empty.
    s = State{};
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    if (formats <= 0) {
        Log::Info("shaders: the driver keeps no program binaries; compiling every start");
        return;
    }
    // Open from here on even if the file is missing or unusable, so this run's programs can still
    // be stored and saved.
    s.open = true;
    s.path = path;
    s.driver = GlString(GL_VENDOR) + "\n" + GlString(GL_RENDERER) + "\n" + GlString(GL_VERSION);
    Files::ReadFailure failure = Files::ReadFailure::None;
    std::string why;
    const auto bytes = Files::ReadAll(path, kMaxProgramCacheBytes, &failure, &why);
    if (!bytes) {
        if (failure != Files::ReadFailure::Missing)
            Log::Warning("shaders: the program cache cannot be read (" + why + "); compiling");
        return;
    }
    auto programs = ParseProgramCache(*bytes, &why);
    if (!programs) {
        Log::Warning("shaders: the program cache is not usable (" + why + "); compiling");
        s.dirty = true;  // write a good one over it
        return;
    }
    for (CachedProgram& p : *programs) s.entries.push_back(Entry{std::move(p), false});
}

bool ProgramCache::IsOpen() {
    return Cache().open;
}

std::uint64_t ProgramCache::Key(std::string_view vertexSource, std::string_view fragmentSource) {
    return ProgramKey({Cache().driver, vertexSource, fragmentSource});
}

GLuint ProgramCache::Load(std::uint64_t key) {
    State& s = Cache();
    if (!s.open) return 0;
    Entry* e = Find(key);
    if (!e) return 0;
    const GLuint program = glCreateProgram();
    glProgramBinary(program, e->program.format, e->program.binary.data(),
                    static_cast<GLsizei>(e->program.binary.size()));
    GLint linked = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // A format the driver no longer knows is also an error; the program is compiled instead.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!linked) {
        glDeleteProgram(program);
        // The pointer's distance from the start of the vector is the entry's index, so the third
        // entry gives 2. After the erase, e must not be used.
        s.entries.erase(s.entries.begin() + (e - s.entries.data()));
        s.dirty = true;
        ++s.counts.refused;
        return 0;
    }
    e->used = true;
    ++s.counts.loaded;
    return program;
}

void ProgramCache::Store(std::uint64_t key, GLuint program) {
    State& s = Cache();
    if (!s.open) return;
    // Counted before the size checks, so a program whose binary is not kept still counts as
    // compiled.
    ++s.counts.compiled;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0 || static_cast<std::size_t>(length) > kMaxProgramBinaryBytes) return;
    CachedProgram p;
    p.key = key;
    p.binary.resize(static_cast<std::size_t>(length));
    GLsizei written = 0;
    glGetProgramBinary(program, length, &written, &p.format, p.binary.data());
    if (written <= 0) return;
    // The driver may write fewer bytes than it announced; the unused tail is cut off so it never
    // reaches the file.
    p.binary.resize(static_cast<std::size_t>(written));
    // An entry with the same key is replaced, because Find returns the first match and would never
    // reach a second one.
    if (Entry* old = Find(key)) {
        old->program = std::move(p);
        old->used = true;
    } else {
        s.entries.push_back(Entry{std::move(p), true});
    }
    s.dirty = true;
}

void ProgramCache::Save() {
    State& s = Cache();
    if (!s.open || !s.dirty) return;
    // This run's programs first; older ones fill what room is left.
    std::stable_partition(s.entries.begin(), s.entries.end(), [](const Entry& e) { return e.used; });
    if (s.entries.size() > kMaxCachedPrograms) s.entries.resize(kMaxCachedPrograms);
    std::vector<CachedProgram> programs;
    programs.reserve(s.entries.size());
    for (const Entry& e : s.entries) programs.push_back(e.program);
    // Tried once: a folder that refuses the file (logged by the write) is not asked again
    // until another program is linked.
    Files::WriteAtomic(s.path, EncodeProgramCache(programs), Files::kCreateFolder);
    s.dirty = false;
}

void ProgramCache::Close() {
    // Saving comes first, since the reset clears the path and the entries it needs.
    Save();
    Cache() = State{};
}

ProgramCache::Counts ProgramCache::counts() {
    return Cache().counts;
}

}  // namespace dw
