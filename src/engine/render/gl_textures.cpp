#include "engine/render/gl_textures.h"

#include "platform/log.h"

namespace kr {

GlTextures::~GlTextures() {
    for (auto& [name, t] : textures_) glDeleteTextures(1, &t.id);
}

GLuint GlTextures::Upload(int width, int height, const uint8_t* rgba, bool repeat) {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glGenerateMipmap(GL_TEXTURE_2D);
    return id;
}

const GlTexture* GlTextures::Get(const std::string& name) {
    if (auto it = textures_.find(name); it != textures_.end()) return &it->second;
    if (missing_.count(name)) return nullptr;
    std::optional<TextureImage> image = MakeTextureImage(name);
    if (!image) {
        missing_.insert(name);
        log_.Error("Renderer: no texture named \"" + name + "\"; the material is drawn in its colour");
        return nullptr;
    }
    GlTexture t{Upload(image->width, image->height, image->rgba.data(), true), image->metresU, image->metresV,
                image->wallsOnly};
    return &textures_.emplace(name, t).first->second;
}

}  // namespace kr
