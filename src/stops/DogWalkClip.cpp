/*
 * Turns a stride phase into offsets for the dog's parts, all taken from one angle so they stay in
 * step. Pose's part index is a place in partNames(), so that list and PartIndex must keep the same
 * order.
 */
#include "stops/DogWalkClip.h"

#include <cmath>

namespace kr {

namespace {

constexpr float kTwoPi = 6.2831853f;
enum PartIndex : size_t { kLegFL, kLegFR, kLegBL, kLegBR, kBody, kHead, kTail };

}  // namespace

std::shared_ptr<const DogWalkClip> DogWalkClip::Shared() {
    static const auto walk = std::make_shared<const DogWalkClip>();
    return walk;
}

const std::vector<std::string>& DogWalkClip::partNames() const {
    static const std::vector<std::string> names = {"LegFL", "LegFR", "LegBL", "LegBR",
                                                   "Body",  "Head",  "Tail"};
    return names;
}

// Diagonal legs swing together (front-left with back-right), the body bobs twice a stride, the head
// nods with the body and the tail wags once a stride.
void DogWalkClip::Pose(size_t part, float phase, Vec3& position, Quat& rotation) const {
    float swing = std::sin(phase * kTwoPi);
    // Highest at phases 0 and 0.5, when the legs are upright; zero at 0.25, when they are swung a
    // full 28 degrees by default.
    float bob = std::fabs(std::cos(phase * kTwoPi));
    Quat turn = Quat::Identity();
    switch (part) {
        case kLegFL:
        case kLegBR:
            turn = Quat::AngleAxis(def_.legSwingDegrees * swing, {1, 0, 0});
            break;
        case kLegFR:
        case kLegBL:
            turn = Quat::AngleAxis(-def_.legSwingDegrees * swing, {1, 0, 0});
            break;
        case kBody:
            // Added to the position passed in, so the caller must supply the rest pose each time
            // or the bob accumulates.
            position.y += def_.bobHeight * bob;
            break;
        case kHead:
            turn = Quat::AngleAxis(4 * swing, {1, 0, 0});
            position.y += def_.bobHeight * bob;
            break;
        case kTail:
            turn = Quat::AngleAxis(def_.tailWagDegrees * swing, {0, 1, 0});
            break;
        default:
            break;
    }
    // Multiplying on the right turns the part about its own axes, before its incoming rotation
    // applies.
    rotation = rotation * turn;
}

}  // namespace kr
