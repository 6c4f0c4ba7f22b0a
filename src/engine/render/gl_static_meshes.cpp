/*
 * Batches renderers that stay put and drops the ones that change. Build records the transform
 * chain, material and flags of each renderer, then File turns the members into draw items sorted
 * by grid cell. Refresh compares the records with the live objects and files again only when
 * something left; AddVisible then reads the filed items without touching the renderers, so Refresh
 * has to run before it in a frame. The records are raw pointers that Refresh follows, so the
 * objects and materials must outlive them or Build must be called again.
 */
#include "engine/render/gl_static_meshes.h"

#include <algorithm>
#include <cmath>

namespace kr {

namespace {

bool SameTurn(Quat a, Quat b) { return a.w == b.w && a.x == b.x && a.y == b.y && a.z == b.z; }

// Floor rather than a plain cast keeps cells equal in size across zero: with 64 m cells, -1 m
// falls in cell -1 and 63 m in cell 0, where truncation would put both in 0.
int CellOf(float metres) { return static_cast<int>(std::floor(metres / GlStaticMeshes::kCellSize)); }

}  // namespace

int GlStaticMeshes::AddNode(const GameObject& object, std::unordered_map<const GameObject*, int>& index) {
    if (auto it = index.find(&object); it != index.end()) return it->second;
    // Parents first, so one pass from the front sees a parent's change before its children.
    const int parentNode = object.parent() ? AddNode(*object.parent(), index) : -1;
    const Transform& t = object.transform();
    nodes_.push_back({&object, object.parent(), parentNode, t.localPosition(), t.localScale(),
                      t.localRotation(), t.version()});
    // Taken after the parents were added by the recursion, so a parent's index is lower than its
    // child's; Refresh relies on that.
    const int i = static_cast<int>(nodes_.size() - 1);
    index.emplace(&object, i);
    return i;
}

GlStaticMeshes::Look GlStaticMeshes::LookOf(const Material& m) {
    return {&m, m.color, GlowOf(m), m.texture, m.GetTextureOffset("_MainTex")};
}

int GlStaticMeshes::AddLook(const Material& material) {
    // Looks are shared by material address, not by value: two materials with equal colours get two
    // entries, so a change to one leaves the other's members alone.
    for (size_t i = 0; i < looks_.size(); ++i)
        if (looks_[i].material == &material) return static_cast<int>(i);
    looks_.push_back(LookOf(material));
    return static_cast<int>(looks_.size() - 1);
}

// Every renderer needs a material, as it is dereferenced here. Hidden, inactive or transparent
// ones are not filtered out; the next Refresh hands them back.
void GlStaticMeshes::Build(const std::vector<MeshRenderer*>& renderers) {
    nodes_.clear();
    looks_.clear();
    members_.clear();
    std::unordered_map<const GameObject*, int> index;
    for (MeshRenderer* r : renderers)
        members_.push_back(
            {r, AddNode(r->gameObject(), index), AddLook(*r->sharedMaterial()), r->shape, r->unlit});
    File();
}

bool GlStaticMeshes::Changed(const Node& n) {
    const Transform& t = n.object->transform();
    return n.object->parent() != n.parent || !(t.localPosition() == n.position) ||
           !(t.localScale() == n.scale) || !SameTurn(t.localRotation(), n.rotation);
}

bool GlStaticMeshes::Changed(const Member& m, const std::vector<char>& nodeMoved,
                             const std::vector<char>& lookChanged) const {
    const MeshRenderer& r = *m.renderer;
    return nodeMoved[m.node] || lookChanged[m.look] || !r.visible || !r.isActiveAndEnabled() ||
           r.transparent || r.shape != m.shape || r.unlit != m.unlit ||
           r.sharedMaterial().get() != looks_[m.look].material;
}

std::vector<MeshRenderer*> GlStaticMeshes::Refresh() {
    std::vector<char> nodeMoved(nodes_.size()), lookChanged(looks_.size());
    for (size_t i = 0; i < nodes_.size(); ++i) {
        Node& n = nodes_[i];
        // A set on a transform, on a parent above it or a new parent moves its version on: the same version
        // is the same place, with nothing to compare.
        const uint64_t version = n.object->transform().version();
        if (version == n.version) continue;
        // A newer version may only mean that the same value was set again, so the stored values
        // decide. A parent's move counts as the child's, though the child's own local values are
        // unchanged.
        nodeMoved[i] = (n.parentNode >= 0 && nodeMoved[n.parentNode]) || Changed(n);
        // Storing the version lets the next frame skip the comparison. A moved node keeps its old
        // one and so is compared again.
        if (!nodeMoved[i]) n.version = version;
    }
    for (size_t i = 0; i < looks_.size(); ++i) {
        const Look now = LookOf(*looks_[i].material);
        const Look& then = looks_[i];
        lookChanged[i] = !(now.color == then.color) || !(now.glow == then.glow) ||
                         now.texture != then.texture || !(now.offset == then.offset);
    }
    std::vector<MeshRenderer*> left;
    // Only members are erased; nodes and looks stay, because the remaining members refer to them
    // by index.
    std::erase_if(members_, [&](const Member& m) {
        if (!Changed(m, nodeMoved, lookChanged)) return false;
        left.push_back(m.renderer);
        return true;
    });
    // Removing one member shifts the filed ranges, so all cells are made anew; a frame without
    // changes skips this cost.
    if (!left.empty()) File();
    return left;
}

// Makes every member's instance and files them by cell.
void GlStaticMeshes::File() {
    std::vector<std::pair<std::pair<int, int>, Ready>> filed;
    for (const Member& m : members_) {
        const MeshRenderer& r = *m.renderer;
        const Vec3 p = r.transform().position();
        // The mesh fits the unit cube: a sphere of half the scaled diagonal holds it however it is turned.
        const Vec3 size = r.transform().lossyScale();
        Ready ready{{&r.sharedMaterial()->texture, m.shape, 0, InstanceOf(r)},
                    p,
                    0.5f * size.Length(),
                    RoundRadius(m.shape, size)};
        filed.push_back({{CellOf(p.x), CellOf(p.z)}, ready});
    }
    // Brings each cell's members together, as a cell is just a first index and a count in ready_.
    // Being stable, the sort keeps the members' order within a cell.
    std::stable_sort(filed.begin(), filed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    ready_.clear();
    cells_.clear();
    for (size_t i = 0; i < filed.size(); ++i) {
        const Ready& r = filed[i].second;
        if (i == 0 || filed[i - 1].first != filed[i].first)
            cells_.push_back({ready_.size(), 0, {1e30f, 1e30f, 1e30f}, {-1e30f, -1e30f, -1e30f}});
        Cell& c = cells_.back();
        // The bounds start inside out at plus and minus 1e30, so the first member sets both. They
        // enclose whole spheres and can reach past the 64 m square.
        ++c.count;
        c.min = {std::min(c.min.x, r.centre.x - r.radius), std::min(c.min.y, r.centre.y - r.radius),
                 std::min(c.min.z, r.centre.z - r.radius)};
        c.max = {std::max(c.max.x, r.centre.x + r.radius), std::max(c.max.y, r.centre.y + r.radius),
                 std::max(c.max.z, r.centre.z + r.radius)};
        ready_.push_back(r);
    }
}

void GlStaticMeshes::AddVisible(const GlView& view, float cullDistance, std::vector<GlDrawItem>& out) const {
    for (const Cell& c : cells_) {
        float distance = 0;
        // The cell is tested as the sphere around its box, so a cell out of view skips all its
        // meshes with one test; the distance found here is overwritten for each mesh below.
        if (!SphereInView(view, (c.min + c.max) * 0.5f, 0.5f * (c.max - c.min).Length(), cullDistance,
                          &distance))
            continue;
        for (size_t i = c.first; i < c.first + c.count; ++i) {
            const Ready& r = ready_[i];
            if (!SphereInView(view, r.centre, r.radius, cullDistance, &distance)) continue;
            out.push_back(r.item);
            out.back().distance = distance;
            out.back().detail = DetailFor(r.item.shape, PixelsAt(view, r.round, distance));
        }
    }
}

}  // namespace kr
