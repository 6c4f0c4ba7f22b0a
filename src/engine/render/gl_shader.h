#pragma once
// A linked GLSL ES 3.00 program and its uniform locations.
#include <GLES3/gl3.h>

#include <string>
#include <unordered_map>

namespace kr {

class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // Compiles and links; false with the driver's message in `error` (the program stays unusable).
    // Attribute locations are bound in the order given (aPos = 0, ...).
    bool Build(const char* vertexSource, const char* fragmentSource, std::initializer_list<const char*> attributes,
               std::string* error);
    void Use() const { glUseProgram(program_); }
    // -1 when the program has no such uniform (the driver may drop unused ones).
    GLint Uniform(const char* name);
    bool ok() const { return program_ != 0; }

private:
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

}  // namespace kr
