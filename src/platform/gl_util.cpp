/*
 * Builds GL programs, buffers and textures and drains GL's error queue. A program is first looked
 * up in ProgramCache by its full source, headers included; on a miss both stages are compiled and
 * linked, and the result is stored. The dialect is shared state read at each compile, so it has to
 * be set before the first program is built. The buffer and texture helpers leave their object
 * bound to its target, and the caller owns the names returned.
 */
#include "platform/gl_util.h"

#include <cstdio>
#include <vector>

#include "engine/log.h"
#include "platform/program_cache.h"

namespace dw {

namespace {
ShaderDialect gDialect = ShaderDialect::Desktop330;
}

void SetShaderDialect(ShaderDialect dialect) {
    // Programs already built keep the header they were compiled with.
    gDialect = dialect;
}
ShaderDialect GetShaderDialect() {
    return gDialect;
}

std::string ShaderHeader(bool fragment) {
    if (gDialect == ShaderDialect::Desktop330) return "#version 330 core\n";
    std::string header = "#version 300 es\n";
    // GLSL ES gives the fragment stage no default precision for float or sampler2DShadow, so a
    // body that declares them without one would not compile.
    header +=
        fragment
            // highp as in the vertex stage: a uniform both stages declare must agree on it.
            ? "precision highp float;\nprecision mediump sampler2D;\nprecision mediump sampler2DShadow;\n"
            : "precision highp float;\n";
    return header;
}

GLuint CompileShader(GLenum stage, const char* body, std::string* error) {
    const std::string header = ShaderHeader(stage == GL_FRAGMENT_SHADER);
    // The header goes first because #version must precede everything else in the source. GL copies
    // both strings, so the local header need only live until glShaderSource returns.
    const char* parts[2] = {header.c_str(), body};
    GLuint shader = glCreateShader(stage);
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zero byte, so the log reads as an empty string when the driver reports no
        // length.
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
        if (error) {
            *error =
                std::string(stage == GL_VERTEX_SHADER ? "vertex shader: " : "fragment shader: ") + log.data();
        }
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint CompileProgram(const char* vertexBody, const char* fragmentBody, std::string* error) {
    // The key covers the version headers too: a desktop and an ES context share the file.
    const std::uint64_t key = ProgramCache::IsOpen() ? ProgramCache::Key(ShaderHeader(false) + vertexBody,
                                                                         ShaderHeader(true) + fragmentBody)
                                                     : 0;
    // A hit skips compiling and linking and leaves *error untouched.
    if (const GLuint cached = ProgramCache::Load(key)) return cached;
    GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexBody, error);
    // The fragment stage is not tried after a vertex failure, so *error holds the first failure
    // alone.
    if (!vs) return 0;
    GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragmentBody, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    // The hint takes effect at the next link, so it must be set before glLinkProgram.
    if (ProgramCache::IsOpen()) glProgramParameteri(program, GL_PROGRAM_BINARY_RETRIEVABLE_HINT, GL_TRUE);
    glLinkProgram(program);
    // An attached shader is only flagged for deletion here; GL frees it with the program, so no
    // later path has to release the stages.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
        glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
        if (error) *error = std::string("link: ") + log.data();
        glDeleteProgram(program);
        return 0;
    }
    // Reached only after a successful link, so a failed program is never stored.
    ProgramCache::Store(key, program);
    return program;
}

GLuint CreateBuffer(GLenum target, const void* data, std::size_t bytes, GLenum usage) {
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(target, buffer);
    glBufferData(target, static_cast<GLsizeiptr>(bytes), data, usage);
    return buffer;
}

void UpdateBuffer(GLenum target, GLuint buffer, const void* data, std::size_t bytes, GLenum usage) {
    glBindBuffer(target, buffer);
    // Orphan the old store so the driver need not wait for draws still using it.
    glBufferData(target, static_cast<GLsizeiptr>(bytes), nullptr, usage);
    // With 0 bytes the buffer is left with an empty store and data is not read.
    if (bytes > 0) glBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
}

GLuint CreateTextureRgba(int width, int height, const void* pixels, bool nearest) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    const GLint filter = nearest ? GL_NEAREST : GL_LINEAR;
    // GL's default minifying filter expects mipmaps; with level 0 alone the texture would be
    // incomplete and could not be sampled properly.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Rows are read tightly packed, whatever alignment was set before: at 8, a 3-pixel row of 12
    // bytes would be taken as 16. The setting stays in the context afterwards.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    return texture;
}

void UploadTextureRgba(GLuint texture, int width, int height, const void* pixels) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // Writes into the existing storage without resizing it, so width and height must fit the size
    // the texture was created with.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
}

bool CheckGlError(const char* where) {
    bool any = false;
    // Each glGetError call returns and clears one recorded error, so the loop runs until none is
    // left; otherwise an old error would be reported at a later, unrelated place.
    for (GLenum e = glGetError(); e != GL_NO_ERROR; e = glGetError()) {
        any = true;
        char code[16];
        std::snprintf(code, sizeof code, "0x%04x", e);
        Log::Error(std::string("GL error ") + code + " at " + where);
    }
    return any;
}

}  // namespace dw
