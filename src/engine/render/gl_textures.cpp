#include "engine/render/gl_textures.h"

#include "platform/log.h"

namespace kr {

GlTextures::~GlTextures() {
    for (auto& [name, t] : textures_) glDeleteTextures(1, &t.id);
}

namespace {

// Wrapping and trilinear filtering for the texture bound, with its mipmaps made.
void FilterAndMipmap(bool repeat) {
    const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glGenerateMipmap(GL_TEXTURE_2D);
}

GLuint BindNew() {
    GLuint id = 0;
    glGenTextures(1, &id);
    glBindTexture(GL_TEXTURE_2D, id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    return id;
}

}  // namespace

GLuint GlTextures::Upload(int width, int height, const uint8_t* rgba, bool repeat) {
    const GLuint id = BindNew();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    FilterAndMipmap(repeat);
    return id;
}

GLuint GlTextures::UploadMask(int width, int height, const uint8_t* alpha, bool repeat) {
    const GLuint id = BindNew();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, width, height, 0, GL_RED, GL_UNSIGNED_BYTE, alpha);
    // The one channel is stored as red and read as alpha, under white.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
    FilterAndMipmap(repeat);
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
