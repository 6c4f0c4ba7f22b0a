#pragma once
// Keeps the ghost of the best run out of the player's way. Every late frame, on the ghost van, it sets
// how faintly the ghost is drawn: not at all within `nearCamera` metres of the main camera (fading in
// over `fadeMetres` beyond), nor where it would cover the van or the current marker (within `nearVan`
// or `nearMarker` metres of them), nor while a stop runs (the van held while dogs walk). Changes take
// `fadeSeconds`; a ghost faded out is not drawn at all.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/render.h"

namespace kr {

class GhostFade : public Component {
    KR_COMPONENT(GhostFade)
public:
    std::string vanName = "Police_Van";
    float nearCamera = 8;
    float nearVan = 5;
    float nearMarker = 8;
    float fadeMetres = 5;
    float fadeSeconds = 0.3f;

    void OnLateUpdate() override;
    // How much of its own faintness the ghost shows now: 0 hidden, 1 as built.
    float shown() const { return shown_; }
    // The share the ghost should show for these distances (metres) and a stop running or not.
    float Wanted(float toCamera, float toVan, float toMarker, bool stopRuns) const;

private:
    struct Part {
        Ref<MeshRenderer> renderer;
        float alpha = 1;  // as built
    };
    void CollectParts();
    float MarkerDistance(Vec3 at);
    void Show(float share);

    std::vector<Part> parts_;
    bool collected_ = false;
    float shown_ = 0;
    ObjectRef van_, parking_, delivery_;
};

}  // namespace kr
