#pragma once
// What the player sees of a stop with dogs, on the camera: while the van is held at a marker and a dog
// group is on show, the view swings from the chase camera to a shot from behind and beside the van that
// frames its rear door and the pavement the dogs run along, and a short line says how the boarding
// goes ("Dogs boarding 1/2", "Dogs out 2/2"). When the stop ends the view swings back.
//
// It runs after the chase camera on the same object and blends from whatever that camera made of the
// frame, so the chase camera keeps following (and can shake or pull in) underneath.
#include <string>

#include "platform/engine.h"
#include "platform/ui.h"

namespace kr {

// The dog group on show at a stop: the van held still and its mission script's loading or unloading
// group shown. Null otherwise (on the road, or a stop without dogs).
GameObject* DogGroupAtStop(const GameObject& van);

class DogStopView : public Component {
    KR_COMPONENT(DogStopView)
public:
    std::string vanName = "Police_Van";
    float swingSeconds = 0.7f;  // game seconds to swing over to the shot and back
    float height = 4.4f;        // metres above the ground the shot is taken from: over a car behind
    float minDistance = 7.5f;   // metres from the middle of the shot
    ObjectRef linePanel;        // the line's pill, shown only during the stop
    Ref<Text> line;
    float blend = 0;  // 0: the chase camera's view; 1: the stop's shot

    void OnLateUpdate() override;
    // "Dogs boarding k/N" or "Dogs out k/N" for the group, N its walking dogs on show.
    static std::string LineFor(const GameObject& group);

private:
    void Frame(const GameObject& van, const GameObject& group, float eased);
    Vec3 shotPosition_, shotLook_;
    ObjectRef van_;
};

}  // namespace kr
