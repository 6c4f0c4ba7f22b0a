#pragma once
// Flashing colours and lights: every frame a triangle wave s (0 → 1 → 0, one cycle every 2 / speed seconds
// of game time) blends whichever of these parts the object has: its sprite's and its light's colour and
// its text colour from col1 to col2, its mesh from red to yellow, and its canvas group's alpha from 0.4
// to 1. Speed 0 holds everything at the col1 end.
#include "platform/engine.h"
#include "platform/render.h"
#include "platform/ui.h"

namespace kr {

class flasher : public Component {
    KR_COMPONENT(flasher)
public:
    float speed = 0;
    Color col1{0, 0, 0, 0};
    Color col2{0, 0, 0, 0};

    void OnUpdate() override;

    static constexpr Color kMeshFrom{1, 0, 0, 1};
    static constexpr Color kMeshTo{1, 0.92156863f, 0.01568627f, 1};

private:
    // The parts it blends, looked up again only when the object gained a component (components go only
    // with their object).
    struct Parts {
        size_t components = 0;
        SpriteRenderer* sprite = nullptr;
        MeshRenderer* mesh = nullptr;
        Light* light = nullptr;
        CanvasGroup* group = nullptr;
        Text* text = nullptr;
    };
    const Parts& parts();
    Parts parts_;
};

}  // namespace kr
