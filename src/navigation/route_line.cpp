// The drive line along a way found on the road graph.
#include <algorithm>
#include <cmath>

#include "navigation/ground.h"
#include "navigation/route_planner.h"

namespace kr {
namespace {

using ground::Flat;
using ground::RightOf;

// Where the drive line joins the lane after the van's own place, and where the last stretch leaves
// the lane for the target's centre.
constexpr float kMergeAhead = 6;
constexpr float kMergePerMetreAcross = 3;
constexpr float kFinalStretch = 8;
// Where a junction's square ends, measured from its node along a road.
constexpr float kJunctionExit = 9;
// Two directions this close to parallel (sine of the angle between them) meet in no corner.
constexpr float kParallel = 0.2f;

// Collects the drive line's points, each leg on the lane to the right of its direction: the van's
// place and the way back onto its lane, a corner at every junction passed, the last stretch.
class LineBuilder {
public:
    LineBuilder(const RoutePlanner& planner, const RoadPlace& from, Vec3 forward, const RoadPlace& target,
                const std::vector<int>& nodes)
        : planner_(planner), from_(from), forward_(forward), target_(target), nodes_(nodes) {}

    DriveLine Build() {
        Start();
        Junctions();
        Finish();
        return std::move(line_);
    }

private:
    static Vec3 Lane(Vec3 at, Vec3 dir) { return at + RightOf(dir) * RoutePlanner::kLaneOffset; }
    void Add(Vec3 p) { line_.points.push_back(Flat(p)); }
    Vec3 Node(int n) const { return planner_.NodeAt(n); }
    const RoadEdge& Edge(int e) const { return planner_.roads().edges[size_t(e)]; }

    // The way in to the first node: along the van's road, or its own heading inside a junction.
    void Start() {
        Add(from_.point);
        previous_ = from_.point - Flat(forward_).Normalized() * 20;
        if (from_.edge >= 0 && !nodes_.empty()) previous_ = Node(Edge(from_.edge).OtherEnd(nodes_[0]));
        if (from_.edge >= 0 && nodes_.empty())
            previous_ = from_.point - Flat(target_.point - from_.point).Normalized() * 20;
        const Vec3 firstAt = nodes_.empty() ? target_.point : Node(nodes_[0]);
        in_ = Flat(firstAt - previous_).Normalized();
        if (from_.edge < 0) return;
        // Back onto the lane gently: the further the van stands from it, the longer the way across.
        const Vec3 centre = planner_.OnCentre(from_);
        const float across = std::fabs(Dot(from_.point - Lane(centre, in_), RightOf(in_)));
        const float merge = std::max(kMergeAhead, kMergePerMetreAcross * across);
        if (Dot(Flat(firstAt - from_.point), in_) > merge + kFinalStretch + kJunctionExit)
            Add(Lane(centre + in_ * merge, in_));
    }

    void Junctions() {
        Vec3 in = in_;
        for (size_t i = 0; i < nodes_.size(); ++i) {
            const Vec3 at = Node(nodes_[i]);
            if (i > 0) in = Flat(at - Node(nodes_[i - 1])).Normalized();
            if (target_.node == nodes_[i]) {
                if (i > 0 || from_.node < 0) Add(Lane(at - in * (kJunctionExit + kFinalStretch), in));
                return;
            }
            const Vec3 next =
                i + 1 < nodes_.size() ? Node(nodes_[i + 1]) : Node(Edge(target_.edge).OtherEnd(nodes_[i]));
            const Vec3 out = Flat(next - at).Normalized();
            if (i == 0 && from_.node == nodes_[0])
                Add(Lane(at + out * kJunctionExit, out));
            else
                Corner(nodes_[i], at, in, out);
        }
    }

    // The corner where the lane coming in along `in` meets the lane going out along `out`.
    void Corner(int node, Vec3 at, Vec3 in, Vec3 out) {
        line_.junctions.push_back({node, line_.points.size(), in});
        const float cross = ground::Cross(in, out);
        if (std::fabs(cross) < kParallel) {
            Add(Lane(at, in));
            if (Dot(in, out) < 0) Add(Lane(at, out));  // turning round: across to the other side
            return;
        }
        const Vec3 p1 = Lane(at, in), p2 = Lane(at, out);
        Add(p1 + in * (ground::Cross(p2 - p1, out) / cross));
    }

    // Off the lane and straight into the target's centre.
    void Finish() {
        if (target_.node < 0) {
            Vec3 along = in_;
            if (!nodes_.empty() && target_.edge >= 0)
                along =
                    Flat(Node(Edge(target_.edge).OtherEnd(nodes_.back())) - Node(nodes_.back())).Normalized();
            const Vec3 approach = planner_.OnCentre(target_) - along * kFinalStretch;
            if (Dot(Flat(approach - line_.points.back()), along) > 2) Add(Lane(approach, along));
        }
        Add(target_.point);
    }

    const RoutePlanner& planner_;
    const RoadPlace& from_;
    Vec3 forward_;
    const RoadPlace& target_;
    const std::vector<int>& nodes_;
    DriveLine line_;
    Vec3 previous_;  // where the way into the first node comes from
    Vec3 in_;        // the direction into the first node
};

}  // namespace

DriveLine RoutePlanner::Build(const RoadPlace& from, Vec3 forward, const RoadPlace& target,
                              const std::vector<int>& nodes) const {
    return LineBuilder(*this, from, forward, target, nodes).Build();
}

}  // namespace kr
