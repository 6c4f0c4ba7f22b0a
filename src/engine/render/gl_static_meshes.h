#pragma once
// The meshes that stay put, kept ready to draw: each one's instance is made once, and they are filed by
// grid cell, so a frame looks only into the cells in view (culled by each cell's bounds) and then at each
// mesh there. What is in view joins the frame's runs of one shape and texture (one draw call each).
//
// Which meshes stay put is told here, without the scenes saying so: every renderer handed to Build is
// taken as it stands (its object and every parent above it, its material), and each frame Refresh
// compares that against now. One that moved, was hidden, was turned off or changed its material leaves the
// batches for good and is handed back to be drawn one by one.
#include <unordered_map>
#include <vector>

#include "engine/render/gl_mesh_instance.h"
#include "engine/render/gl_view.h"
#include "engine/render/mesh.h"

namespace kr {

class GlStaticMeshes {
public:
    static constexpr float kCellSize = 64;  // metres

    void Build(const std::vector<MeshRenderer*>& renderers);
    // The renderers that changed since they were taken, now out of the batches.
    std::vector<MeshRenderer*> Refresh();
    // The meshes in view, with their distance from the camera.
    void AddVisible(const GlView& view, float cullDistance, std::vector<GlDrawItem>& out) const;
    size_t size() const { return members_.size(); }

private:
    struct Node {
        const GameObject* object;
        const GameObject* parent;
        int parentNode;  // its index here, -1 at the top
        Vec3 position, scale;
        Quat rotation;
        uint64_t version;  // its transform's when last found unchanged: until it moves on, nothing was set
    };
    struct Look {
        const Material* material;
        Color color, glow;
        std::string texture;
        Vec2 offset;
    };
    struct Member {
        MeshRenderer* renderer;
        int node, look;
        MeshShape shape;
        bool unlit;
    };
    // A member ready to draw.
    struct Ready {
        GlDrawItem item;
        Vec3 centre;
        float radius;
        float round;  // the radius of its round outline (see RoundRadius)
    };
    struct Cell {
        size_t first, count;  // in ready_
        Vec3 min, max;
    };
    int AddNode(const GameObject& object, std::unordered_map<const GameObject*, int>& index);
    int AddLook(const Material& material);
    static Look LookOf(const Material& material);
    static bool Changed(const Node& node);
    bool Changed(const Member& m, const std::vector<char>& nodeMoved,
                 const std::vector<char>& lookChanged) const;
    void File();

    std::vector<Node> nodes_;
    std::vector<Look> looks_;
    std::vector<Member> members_;
    std::vector<Ready> ready_;
    std::vector<Cell> cells_;
};

}  // namespace kr
