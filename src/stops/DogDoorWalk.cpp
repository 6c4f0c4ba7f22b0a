#include "stops/DogDoorWalk.h"

#include <algorithm>
#include <cmath>

#include "navigation/ground.h"
#include "platform/physics.h"

namespace kr {

KR_REGISTER(DogDoorWalk)

namespace {

using ground::Flat;

// The figure's walk: the run on the pavement, and the hop between the ground and the cargo floor.
constexpr float kHopShare = 0.18f;   // of the figure's walk
constexpr float kHopHeight = 0.35f;  // metres above the straight line at the top of the hop
constexpr float kPi = 3.14159265f;

float Clamp01f(float v) { return std::clamp(v, 0.0f, 1.0f); }

}  // namespace

void DogDoorWalk::Describe(TypeBuilder<DogDoorWalk>& t) {
    t.Field("boarding", &DogDoorWalk::boarding)
        .Field("start", &DogDoorWalk::start)
        .Field("to", &DogDoorWalk::to)
        .Field("lag", &DogDoorWalk::lag)
        .Field("maxRun", &DogDoorWalk::maxRun)
        .Field("doorLocal", &DogDoorWalk::doorLocal)
        .Field("floorLocal", &DogDoorWalk::floorLocal)
        .Field("vanName", &DogDoorWalk::vanName);
}

float DogDoorWalk::Progress() const {
    const Vec3 span = to - start;
    const float length2 = Dot(span, span);
    if (length2 < 1e-8f) return 1;
    return Clamp01f(Dot(transform().localPosition() - start, span) / length2);
}

float DogDoorWalk::FigureProgress() const { return Clamp01f((Progress() - lag) / std::fmax(1 - lag, 1e-3f)); }

bool DogDoorWalk::Done() const {
    const float q = FigureProgress();
    return boarding ? q >= 1 - kHopShare : q >= kHopShare;
}

Vec3 DogDoorWalk::Door(const GameObject& van) const { return van.transform().TransformPoint(doorLocal); }

Vec3 DogDoorWalk::PavementEnd(const GameObject& van) const {
    const Vec3 door = Door(van);
    const GameObject* group = gameObject().parent();
    const Vec3 far =
        group ? group->transform().TransformPoint(boarding ? start : to) : transform().position();
    Vec3 run = Flat(far - door);
    if (run.Length() > maxRun) run = run.Normalized() * maxRun;
    Vec3 end = door + run;
    end.y = GroundAt(end, pavementGround_);
    return end;
}

float DogDoorWalk::GroundAt(Vec3 p, Ground& ground) const {
    if (ground.known && SameBits(ground.at, p)) return ground.height;
    RaycastHit hit;
    ground = {p, 0, true};
    if (Physics::RaycastStill(engine(), {p.x, p.y + 3, p.z}, {0, -1, 0}, 8, &hit))
        ground.height = hit.point.y;
    return ground.height;
}

void DogDoorWalk::OnLateUpdate() {
    if (!figure_) figure_ = gameObject().FindChild("Figure");
    GameObject* figure = figure_.get();
    if (!van_) van_ = engine().FindByName(vanName);
    const GameObject* van = van_.get();
    if (!figure || !van) return;
    const float q = FigureProgress();
    // Aboard: the seated dogs in the van take over.
    figure->SetActive(!(boarding && q >= 1));
    if (!figure->activeSelf()) return;
    Vec3 door = Door(*van);
    door.y = GroundAt(door, doorGround_);
    const Vec3 inside = van->transform().TransformPoint(floorLocal);
    const Vec3 pavement = PavementEnd(*van);
    // The walk as seen: pavement → door → floor when boarding, floor → door → pavement when leaving.
    const float s = boarding ? q : 1 - q;
    Vec3 at;
    if (s < 1 - kHopShare) {
        at = Lerp(pavement, door, s / (1 - kHopShare));
    } else {
        const float h = (s - (1 - kHopShare)) / kHopShare;
        at = Lerp(door, inside, h) + Vec3{0, kHopHeight * std::sin(h * kPi), 0};
    }
    // Facing where it goes: the door while boarding, the pavement while leaving.
    const Vec3 heading = Flat(boarding ? door - pavement : pavement - door);
    figure->transform().SetPosition(at);
    if (heading.Length() > 1e-3f) figure->transform().LookAt(at + heading.Normalized(), {0, 1, 0});
}

}  // namespace kr
