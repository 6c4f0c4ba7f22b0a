/*
 * Defines four variants of the mesh shader and puts the fitting one in use for each run of meshes.
 * SetFrame stores the camera and light and raises a frame number; Use compares it with the number
 * the variant last took and uploads the uniforms when they differ, so a variant nothing is drawn
 * with costs no uniform calls. SetFrame therefore has to come before the Use calls it is meant
 * for.
 */
#include "engine/render/gl_mesh_programs.h"

#include "engine/render/gl_scene_shaders.h"

namespace kr {

void GlMeshPrograms::Init(GlShaderSet& shaders) {
    for (const bool flatFaces : {true, false})
        for (const bool textured : {true, false}) {
            // GLSL wants #version ahead of everything else, so the switches go in front of the
            // shared source.
            const std::string switches = std::string("#version 300 es\n#define FLAT_FACES ") +
                                         (flatFaces ? "1" : "0") + "\n#define TEXTURED " +
                                         (textured ? "1" : "0") + "\n";
            GlShader& p = programs_[Index(flatFaces, textured)];
            p.Define(std::string("mesh shader (") + (flatFaces ? "flat faces" : "round") +
                         (textured ? ", textured)" : ")"),
                     switches + shaders::kMeshVertex, switches + shaders::kMeshFragment,
                     {"aPos", "aNormal", "aUv", "aRow0", "aRow1", "aRow2", "aColor", "aGlow", "aTexOffset"});
            shaders.Add(&p);
        }
}

void GlMeshPrograms::SetFrame(const GlView& view, const GlLighting& lighting) {
    view_ = view;
    lighting_ = lighting;
    ++frame_;
    // Another program may have been in use since the last pass, so the next Use must bind its
    // variant again.
    current_ = nullptr;
}

// glUniform calls write to the program in use, so `p` must already be in use, as it is when Use
// calls this.
void GlMeshPrograms::UploadFrame(GlShader& p) {
    const Vec3 l = lighting_.lightDirection.Normalized();
    glUniformMatrix4fv(p.Uniform("uViewProj"), 1, GL_FALSE, view_.viewProjection.m);
    glUniform3f(p.Uniform("uCamPos"), view_.cameraPosition.x, view_.cameraPosition.y, view_.cameraPosition.z);
    glUniform4f(p.Uniform("uFog"), lighting_.fogColor.r, lighting_.fogColor.g, lighting_.fogColor.b,
                FogFalloff(lighting_));
    glUniform3f(p.Uniform("uLightDir"), l.x, l.y, l.z);
    glUniform3f(p.Uniform("uLightColor"), lighting_.lightColor.r, lighting_.lightColor.g,
                lighting_.lightColor.b);
    glUniform3f(p.Uniform("uAmbient"), lighting_.ambient.r, lighting_.ambient.g, lighting_.ambient.b);
    glUniform1i(p.Uniform("uTex"), 0);
}

bool GlMeshPrograms::Use(bool flatFaces, const GlTexture* texture) {
    const size_t i = Index(flatFaces, texture != nullptr);
    GlShader& p = programs_[i];
    if (current_ != &p) {
        if (!p.Use()) return false;
        current_ = &p;
        if (framesSet_[i] != frame_) {
            UploadFrame(p);
            framesSet_[i] = frame_;
        }
    }
    // Set on each call, since two runs can share a variant and differ in texture.
    if (texture) {
        glBindTexture(GL_TEXTURE_2D, texture->id);
        glUniform4f(p.Uniform("uTexMap"), texture->metresU, texture->metresV, 1,
                    texture->wallsOnly ? 1.0f : 0.0f);
    }
    return true;
}

}  // namespace kr
