/*
 * Finds the dog group on show at the held van each late update, moves `blend` towards or away from
 * the stop's shot and writes the mixed view to the camera's own transform. While a group is on
 * show, Frame recomputes the shot every frame. Once it goes, the last shotPosition_ and shotLook_
 * remain as the view to swing back from. The chase camera must write the transform first, since
 * the mix starts from whatever stands there.
 */
#include "stops/DogStopView.h"

#include <algorithm>
#include <cmath>

#include "camera/ChaseCamera.h"
#include "gameplay/DeliveryPointScript.h"
#include "navigation/ground.h"
#include "platform/physics.h"
#include "stops/DogDoorWalk.h"

namespace kr {

KR_REGISTER(DogStopView)

namespace {

using ground::Flat;

// Only direct, active children count, in child order, so the first one decides the label's
// direction and the shot's two ends.
std::vector<const DogDoorWalk*> WalkersOf(const GameObject& group) {
    std::vector<const DogDoorWalk*> walkers;
    for (const GameObject* child : group.children())
        if (const auto* w = child->GetComponent<DogDoorWalk>(); w && child->activeSelf())
            walkers.push_back(w);
    return walkers;
}

}  // namespace

GameObject* DogGroupAtStop(const GameObject& van) {
    const auto* body = van.GetComponent<Rigidbody>();
    const auto* mission = van.GetComponent<DeliveryPointScript>();
    // A kinematic body is what marks the van as held; a moving, physics-driven van has no stop.
    // Loading is tested first and wins if both groups are active.
    if (!body || !mission || !body->isKinematic()) return nullptr;
    for (const ObjectRef* group : {&mission->LoadDogs, &mission->UnloadDogs})
        if (GameObject* g = group->get(); g && g->activeInHierarchy()) return g;
    return nullptr;
}

void DogStopView::Describe(TypeBuilder<DogStopView>& t) {
    t.Field("vanName", &DogStopView::vanName)
        .Field("swingSeconds", &DogStopView::swingSeconds)
        .Field("linePanel", &DogStopView::linePanel)
        .Field("line", &DogStopView::line)
        .Field("blend", &DogStopView::blend);
}

std::string DogStopView::LineFor(const GameObject& group) {
    const auto walkers = WalkersOf(group);
    const bool boarding = !walkers.empty() && walkers.front()->boarding;
    const long done =
        std::count_if(walkers.begin(), walkers.end(), [](const DogDoorWalk* w) { return w->Done(); });
    return std::string(boarding ? "Dogs boarding " : "Dogs out ") + std::to_string(done) + "/" +
           std::to_string(walkers.size());
}

void DogStopView::OnLateUpdate() {
    if (!van_) van_ = engine().FindByName(vanName);
    const GameObject* van = van_.get();
    GameObject* group = van ? DogGroupAtStop(*van) : nullptr;
    // Frame takes the first walker without a check, so a group with none must count as no stop
    // here.
    if (group && WalkersOf(*group).empty()) group = nullptr;
    const float dt = static_cast<float>(engine().time().deltaTime);
    // The floor keeps a zero swing time from dividing by zero. At 0.7 s and 0.02 s frames, a step
    // is about 0.029, a swing of 35 frames.
    const float step = dt / std::fmax(swingSeconds, 0.05f);
    blend = std::clamp(blend + (group ? step : -step), 0.0f, 1.0f);
    if (GameObject* panel = linePanel.get()) panel->SetActive(group != nullptr);
    if (group)
        if (Text* text = line.get()) text->text = LineFor(*group);
    if (blend <= 0 || !van) return;
    // Eases both ends of the swing: a blend of 0.25 gives about 0.16, and 0.5 stays 0.5.
    const float eased = blend * blend * (3 - 2 * blend);
    if (group) Frame(*van, *group, eased);
    // The chase camera has placed this frame's view: swing from it towards the stop's shot.
    const Vec3 chasePosition = transform().position();
    const Vec3 chaseForward = transform().forward();
    const Vec3 position = Lerp(chasePosition, shotPosition_, eased);
    Vec3 forward = Lerp(chaseForward, (shotLook_ - shotPosition_).Normalized(), eased);
    // Nearly opposite directions can cancel out midway, leaving nothing to normalise.
    if (forward.Length() < 1e-3f) forward = chaseForward;
    transform().SetPosition(position);
    transform().LookAt(position + forward.Normalized(), {0, 1, 0});
}

// The shot: looking across the line from the door to the pavement end of the dogs' run, from the side
// of it behind the van, far enough back to hold both ends, pulled in before a wall.
void DogStopView::Frame(const GameObject& van, const GameObject& group, float /*eased*/) {
    const auto walkers = WalkersOf(group);
    const Vec3 door = walkers.front()->Door(van);
    const Vec3 pavement = walkers.front()->PavementEnd(van);
    const Vec3 middle = (door + pavement) * 0.5f;
    const Vec3 back = Flat(van.transform().forward()) * -1.0f;
    Vec3 along = Flat(pavement - door);
    const float span = along.Length();
    // Ends within half a metre give no reliable direction, so the line is taken across the van,
    // which puts the camera straight behind it.
    along = span > 0.5f ? along / span : Vec3{back.z, 0, -back.x};
    Vec3 side{along.z, 0, -along.x};
    // Choosing the perpendicular on the van's rear side also keeps side + back from cancelling to
    // zero below.
    if (Dot(side, back) < 0) side = side * -1.0f;
    // A 9 m run is seen from 9.3 m; below about 6.4 m the minimum of 7.5 takes over.
    const float distance = std::fmax(minDistance, span * 0.7f + 3);
    // Half beside and half behind: the door faces back, and a run along the van is seen from its side.
    const Vec3 wanted = middle + (side + back).Normalized() * distance + Vec3{0, height, 0};
    const Vec3 pivot = middle + Vec3{0, 1.2f, 0};
    const auto* chase = gameObject().GetComponent<ChaseCamera>();
    shotPosition_ = chase ? chase->Unobstructed(pivot, wanted, van) : wanted;
    shotLook_ = middle + Vec3{0, 0.5f, 0};
}

}  // namespace kr
