/*
 * Builds four variants of one mesh shader, hands each the frame's camera and light, and switches
 * between them as runs of meshes are drawn. Init has to succeed first; then SetFrame comes before
 * the Use calls of each drawing pass. Use skips the program switch when the wanted variant is
 * already current, and current_ holds that memory between calls.
 */
#include "engine/render/gl_mesh_programs.h"

#include "engine/render/gl_scene_shaders.h"

namespace kr {

bool GlMeshPrograms::Init(std::string* error) {
    for (const bool flatFaces : {false, true})
        for (const bool textured : {false, true}) {
            // GLSL ES wants the version directive first, so it leads and the two switches follow
            // it, ahead of the shared source.
            const std::string switches = std::string("#version 300 es\n#define FLAT_FACES ") + (flatFaces ? "1" : "0") +
                                         "\n#define TEXTURED " + (textured ? "1" : "0") + "\n";
            const size_t i = Index(flatFaces, textured);
            if (!programs_[i].Build((switches + shaders::kMeshVertex).c_str(),
                                    (switches + shaders::kMeshFragment).c_str(),
                                    {"aPos", "aNormal", "aUv", "aRow0", "aRow1", "aRow2", "aColor", "aGlow", "aTexOffset"},
                                    error))
                return false;
            texMap_[i] = programs_[i].Uniform("uTexMap");
        }
    return true;
}

void GlMeshPrograms::SetFrame(const GlView& view, const GlLighting& lighting) {
    const Vec3 l = lighting.lightDirection.Normalized();
    for (GlShader& p : programs_) {
        p.Use();
        glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, view.viewProjection.m);
        glUniform3f(p.Uniform("uCamPos"), view.cameraPosition.x, view.cameraPosition.y, view.cameraPosition.z);
        glUniform4f(p.Uniform("uFog"), lighting.fogColor.r, lighting.fogColor.g, lighting.fogColor.b,
                    FogFalloff(lighting));
        glUniform3f(p.Uniform("uLightDir"), l.x, l.y, l.z);
        glUniform3f(p.Uniform("uLightColor"), lighting.lightColor.r, lighting.lightColor.g, lighting.lightColor.b);
        glUniform3f(p.Uniform("uAmbient"), lighting.ambient.r, lighting.ambient.g, lighting.ambient.b);
        glUniform1i(p.Uniform("uTex"), 0);
    }
    // The loop left the last variant in use, and other passes bind programs of their own between
    // frames. Null makes the next Use bind its variant whatever it is.
    current_ = nullptr;
}

void GlMeshPrograms::Use(bool flatFaces, const GlTexture* texture) {
    const size_t i = Index(flatFaces, texture != nullptr);
    if (current_ != &programs_[i]) {
        programs_[i].Use();
        current_ = &programs_[i];
    }
    if (texture) {
        glBindTexture(GL_TEXTURE_2D, texture->id);
        // Uniforms go to the program in use, so this must follow the switch above.
        glUniform4f(texMap_[i], texture->metresU, texture->metresV, 1, texture->wallsOnly ? 1.0f : 0.0f);
    }
}

}  // namespace kr
