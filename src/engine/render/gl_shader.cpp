/*
 * Turns a vertex and a fragment source into one linked GL program and answers uniform lookups on
 * it. Build compiles both stages, binds the attribute slots and links, and stores the program only
 * once linking has succeeded; Uniform reads that stored program, so it comes after a successful
 * Build. A step that fails leaves its message in the error string and deletes the GL objects made
 * so far.
 */
#include "engine/render/gl_shader.h"

#include <vector>

namespace kr {

namespace {

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the closing null and is 0 when there is no log; at least one zero byte
    // keeps the text readable as an empty string.
    std::vector<char> text(static_cast<size_t>(length > 1 ? length : 1), '\0');
    if (isProgram) glGetProgramInfoLog(object, length, nullptr, text.data());
    else glGetShaderInfoLog(object, length, nullptr, text.data());
    std::string s(text.data());
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
    return s;
}

GLuint Compile(GLenum kind, const char* source, std::string* error) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        *error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

bool GlShader::Build(const char* vertexSource, const char* fragmentSource,
                     std::initializer_list<const char*> attributes, std::string* error) {
    std::string ignored;
    if (!error) error = &ignored;
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    GLuint location = 0;
    // Bindings take effect at the next link, so they come before it: {"aPos", "aNormal", "aUv"}
    // get 0, 1 and 2.
    for (const char* a : attributes) glBindAttribLocation(program, location++, a);
    glLinkProgram(program);
    // While attached, the shaders are only marked for deletion; they go when the program does.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        *error = "link: " + InfoLog(program, true);
        glDeleteProgram(program);
        return false;
    }
    program_ = program;
    uniforms_.clear();
    return true;
}

GLint GlShader::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    GLint location = glGetUniformLocation(program_, name);
    // A -1 is kept too, so an absent name is looked up once.
    uniforms_.emplace(name, location);
    return location;
}

}  // namespace kr
