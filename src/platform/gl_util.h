#pragma once
// Small OpenGL helpers shared by the 3D renderer and the UI renderer. Shader sources are
// written once without a #version line; CompileProgram prepends the right one for the
// desktop (GLSL 330 core) or a phone (GLSL ES 300), so keep to their common subset.

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace dw {

enum class ShaderDialect { Desktop330, Es300 };

// Which #version header CompileProgram prepends; desktop by default.
void SetShaderDialect(ShaderDialect dialect);
ShaderDialect GetShaderDialect();
// The header text for the current dialect ("#version 330 core\n" or the ES line and its
// precision lines).
std::string ShaderHeader(bool fragment);

// Compiles one shader stage with the version header prepended. Returns 0 and fills *error
// (when given) with the compiler's log on failure.
GLuint CompileShader(GLenum stage, const char* body, std::string* error);

// Compiles and links a program from a vertex and a fragment body. Returns 0 on failure with
// the log in *error.
GLuint CompileProgram(const char* vertexBody, const char* fragmentBody, std::string* error);

// A vertex or index buffer filled once (or refilled with UpdateBuffer).
GLuint CreateBuffer(GLenum target, const void* data, std::size_t bytes, GLenum usage = GL_STATIC_DRAW);
void UpdateBuffer(GLenum target, GLuint buffer, const void* data, std::size_t bytes,
                  GLenum usage = GL_DYNAMIC_DRAW);

// An RGBA8 texture of width x height; pixels may be null (contents undefined). Linear
// filtering and clamp to edge unless nearest is asked for.
GLuint CreateTextureRgba(int width, int height, const void* pixels, bool nearest = false);
// Replaces the whole texture's pixels (RGBA8, rows bottom-up as GL expects).
void UploadTextureRgba(GLuint texture, int width, int height, const void* pixels);

// Logs GL errors raised since the last call, tagged with where; returns true if any.
bool CheckGlError(const char* where);

}  // namespace dw
