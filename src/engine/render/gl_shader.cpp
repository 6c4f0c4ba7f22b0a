/*
 * Turns stored GLSL sources into a linked program on demand and remembers the outcome. Use goes
 * through Build, which runs Link once and keeps either the program id or the message; Link
 * compiles both stages, and 0 means failure at each level. Define clears that outcome, so the next
 * Build starts over. GlShaderSet holds plain pointers and walks them in the order they were added.
 * Calls that reach GL need a current context on the calling thread.
 */
#include "engine/render/gl_shader.h"

#include <algorithm>

namespace kr {

namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The reported length counts the terminating zero and is 0 when there is no log, so the buffer
    // keeps at least one zeroed byte and still reads as an empty string.
    std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, text.data());
    else
        glGetShaderInfoLog(object, length, nullptr, text.data());
    std::string s(text.data());
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

GLuint Compile(GLenum kind, const std::string& source, std::string* error) {
    GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        *error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                 " shader: " + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLuint Link(const std::string& vertexSource, const std::string& fragmentSource,
            const std::vector<std::string>& attributes, std::string* error) {
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return 0;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return 0;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    GLuint location = 0;
    // Locations follow the list, so "aPos", "aNormal", "aUv" become 0, 1 and 2. A binding takes
    // effect only at the next link, so this must stay before glLinkProgram.
    for (const std::string& a : attributes) glBindAttribLocation(program, location++, a.c_str());
    glLinkProgram(program);
    // The shaders are still attached, so this only marks them; GL frees them together with the
    // program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        *error = "link: " + InfoLog(program, true);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

void GlShader::Define(std::string name, std::string vertexSource, std::string fragmentSource,
                      std::initializer_list<const char*> attributes) {
    if (program_) glDeleteProgram(program_);
    program_ = 0;
    tried_ = false;
    error_.clear();
    uniforms_.clear();
    name_ = std::move(name);
    vertex_ = std::move(vertexSource);
    fragment_ = std::move(fragmentSource);
    attributes_.assign(attributes.begin(), attributes.end());
}

bool GlShader::Build(std::string* error) {
    if (!tried_) {
        // Set before the attempt, so a program that failed is not compiled again by every later
        // Use.
        tried_ = true;
        std::string message;
        program_ = Link(vertex_, fragment_, attributes_, &message);
        if (!program_) error_ = (name_.empty() ? "" : name_ + ": ") + message;
    }
    if (!program_ && error) *error = error_;
    return program_ != 0;
}

bool GlShader::Build(const char* vertexSource, const char* fragmentSource,
                     std::initializer_list<const char*> attributes, std::string* error) {
    Define("", vertexSource, fragmentSource, attributes);
    return Build(error);
}

bool GlShader::Use() {
    if (!Build(nullptr)) return false;
    glUseProgram(program_);
    return true;
}

GLint GlShader::Uniform(const char* name) {
    if (!program_) return -1;
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint location = glGetUniformLocation(program_, name);
    // A -1 is kept too, so a uniform the driver dropped is looked up once; glUniform calls ignore
    // that location.
    uniforms_.emplace(name, location);
    return location;
}

const GlShader* GlShaderSet::BuildNext() {
    for (GlShader* s : shaders_)
        if (!s->tried()) {
            s->Build(nullptr);
            return s;
        }
    return nullptr;
}

// Goes on past a failure so that every program is tried; once ok is false the later ones get a
// null error, which preserves the first message.
bool GlShaderSet::BuildAll(std::string* error) {
    bool ok = true;
    for (GlShader* s : shaders_)
        if (!s->Build(ok ? error : nullptr)) ok = false;
    return ok;
}

// A program that failed counts as tried, so this reaches 0 even when some cannot be used.
size_t GlShaderSet::unbuilt() const {
    return static_cast<size_t>(
        std::count_if(shaders_.begin(), shaders_.end(), [](const GlShader* s) { return !s->tried(); }));
}

std::vector<std::string> GlShaderSet::TakeFailures() {
    std::vector<std::string> failures;
    for (const GlShader* s : shaders_) {
        if (!s->tried() || s->ok() || std::find(reported_.begin(), reported_.end(), s) != reported_.end())
            continue;
        reported_.push_back(s);
        failures.push_back(s->error());
    }
    return failures;
}

}  // namespace kr
