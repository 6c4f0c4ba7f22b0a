#pragma once
// A GLSL ES 3.00 program and its uniform locations. Its sources are kept when defined and compiled and
// linked when it is first put in use (or built ahead by a GlShaderSet): a start compiles only what its
// first frame draws with.
#include <GLES3/gl3.h>

#include <initializer_list>
#include <string>
#include <unordered_map>
#include <vector>

namespace kr {

class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // Keeps the sources under a `name` for messages; nothing is compiled yet. Attribute locations are bound
    // in the order given (aPos = 0, ...).
    void Define(std::string name, std::string vertexSource, std::string fragmentSource,
                std::initializer_list<const char*> attributes);
    // Compiles and links the defined sources once; every later call answers as the first did. False with
    // the program's name and the driver's message in `error` (the program stays unusable).
    bool Build(std::string* error);
    // Define and Build at once.
    bool Build(const char* vertexSource, const char* fragmentSource,
               std::initializer_list<const char*> attributes, std::string* error);
    // Puts the program in use, building it first when it has not been; false when it cannot be built (then
    // nothing should be drawn with it).
    bool Use();
    // -1 when the program has no such uniform (the driver may drop unused ones) or is not built.
    GLint Uniform(const char* name);
    bool ok() const { return program_ != 0; }
    // Whether Build has been tried, and its message when it failed.
    bool tried() const { return tried_; }
    const std::string& error() const { return error_; }
    const std::string& name() const { return name_; }

private:
    std::string name_, vertex_, fragment_;
    std::vector<std::string> attributes_;
    bool tried_ = false;
    std::string error_;
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> uniforms_;
};

// The renderer's programs, in the order they are wanted: each is built when a draw first needs it, and,
// once the first frame is on the screen, the rest one a frame ahead of need, so that no later screen waits
// for a compile and the first one waits only for its own.
class GlShaderSet {
public:
    void Add(GlShader* shader) { shaders_.push_back(shader); }
    // Builds the first program not yet tried and returns it; null when every one has been.
    const GlShader* BuildNext();
    // Builds every program; false with the first failure's message in `error`.
    bool BuildAll(std::string* error);
    size_t unbuilt() const;
    // The messages of the programs that failed to build since the last call, each once.
    std::vector<std::string> TakeFailures();

private:
    std::vector<GlShader*> shaders_;
    std::vector<const GlShader*> reported_;
};

}  // namespace kr
