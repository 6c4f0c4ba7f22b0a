// Trigger overlaps and collision contacts, found after each step and delivered as notices once the
// world is still.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "engine/physics/physics_state.h"

namespace kr {
namespace {

// Contacts closer than this count as touching; Bullet keeps points a little apart in its manifolds.
constexpr btScalar kTouchMetres = 0.01f;

const ColliderOwner* OwnerOf(const btCollisionObject* o) {
    return o ? static_cast<const ColliderOwner*>(o->getUserPointer()) : nullptr;
}

// Every solid collider the trigger volume overlaps, nearest-first order not guaranteed. The body that
// carries the volume is passed over: its own colliders never count, and testing against it each step
// is most of the cost of a carried volume.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
    std::vector<Collider*> found;
    const btCollisionObject* carrier = nullptr;
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return proxy->m_clientObject != carrier && ContactResultCallback::needsCollision(proxy);
    }
    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) override {
        if (cp.getDistance() > 0) return 0;
        for (const btCollisionObjectWrapper* w : {a, b}) {
            const ColliderOwner* owner = OwnerOf(w->getCollisionObject());
            if (owner && owner->collider &&
                std::find(found.begin(), found.end(), owner->collider) == found.end())
                found.push_back(owner->collider);
        }
        return 0;
    }
};

void Queue(PhysicsState& s, Notice::Kind kind, GameObject& receiver, Collider* other) {
    Notice n{kind, receiver.id(), other, {}};
    s.notices.push_back(n);
}

// A trigger and a solid collider on the same body (the van's roof volume and its own box) never notice
// each other, and two colliders that are both still (static, or not on a body) neither.
bool Counts(PhysicsState& s, Collider& trigger, Collider& other) {
    GameObject* triggerBody = s.AttachedBody(trigger.gameObject());
    GameObject* otherBody = s.AttachedBody(other.gameObject());
    if (&trigger.gameObject() == &other.gameObject()) return false;
    if (!triggerBody && !otherBody) return false;
    return triggerBody != otherBody;
}

Vec3 VelocityOf(const btCollisionObject* o) {
    const btRigidBody* b = btRigidBody::upcast(o);
    return b ? FromBt(b->getLinearVelocity()) : Vec3{};
}

// A body's leaf in the broadphase as Bullet's bounds test walks to it: each tree is walked depth-first from
// its root, the second child before the first, into every node whose bounds meet the query's; the moving
// bodies' tree before the still one's. `path` holds the child taken at each level, and `order` the same
// with the second child first, so that comparing orders compares when the walk reaches two leaves.
struct LeafVisit {
    int tree = 0;
    std::string order;
    btCollisionObject* body = nullptr;
    bool operator<(const LeafVisit& o) const { return tree != o.tree ? tree < o.tree : order < o.order; }
};

// Whether the walk reaches this leaf (every node from the root down to it meets the bounds), and when.
std::optional<LeafVisit> VisitOf(const btDbvtBroadphase& broadphase, const btDbvtNode* leaf,
                                 const btDbvtVolume& bounds) {
    LeafVisit visit;
    const btDbvtNode* node = leaf;
    for (; node; node = node->parent) {
        if (!Intersect(node->volume, bounds)) return std::nullopt;
        if (node->parent) visit.order.push_back(node->parent->childs[1] == node ? '0' : '1');
    }
    std::reverse(visit.order.begin(), visit.order.end());
    const btDbvtNode* root = leaf;
    while (root->parent) root = root->parent;
    visit.tree = root == broadphase.m_sets[0].m_root ? 0 : 1;
    return visit;
}

// The bodies the contact test of a volume that meets only bodies would test, in the order it tests them:
// the candidates Bullet's test starts from, found without walking the still city's colliders, which that
// volume never meets.
std::vector<LeafVisit> BodiesReaching(const PhysicsState& s, const btCollisionObject& volume,
                                      const OverlapCollector& test) {
    btVector3 low, high;
    volume.getCollisionShape()->getAabb(volume.getWorldTransform(), low, high);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(low, high);
    std::vector<LeafVisit> found;
    for (const auto& e : s.bodyEntries) {
        auto* proxy = static_cast<btDbvtProxy*>(e->body->getBroadphaseHandle());
        if (!proxy || !Intersect(proxy->leaf->volume, bounds) || !test.needsCollision(proxy)) continue;
        if (auto visit = VisitOf(s.broadphase, proxy->leaf, bounds)) {
            visit->body = e->body.get();
            found.push_back(std::move(*visit));
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

bool SameBits(const btTransform& a, const btTransform& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Adds what the volume's test against one body finds, from the memo of the last step when nothing has
// moved or been rebuilt since.
void TestPair(PhysicsState& s, TriggerEntry& e, btCollisionObject& body, const std::vector<PairMemo>& last,
              OverlapCollector& overlaps) {
    PairMemo memo{&body, e.volume->getWorldTransform(), body.getWorldTransform(), s.stillChanges, {}};
    auto it = std::find_if(last.begin(), last.end(), [&](const PairMemo& m) { return m.body == &body; });
    if (it != last.end() && it->builds == memo.builds && SameBits(it->volumePose, memo.volumePose) &&
        SameBits(it->bodyPose, memo.bodyPose)) {
        memo.found = it->found;
    } else {
        OverlapCollector pair;
        pair.m_collisionFilterGroup = overlaps.m_collisionFilterGroup;
        pair.m_collisionFilterMask = overlaps.m_collisionFilterMask;
        pair.carrier = overlaps.carrier;
        s.world.contactPairTest(e.volume.get(), &body, pair);
        memo.found = std::move(pair.found);
    }
    for (Collider* c : memo.found)
        if (std::find(overlaps.found.begin(), overlaps.found.end(), c) == overlaps.found.end())
            overlaps.found.push_back(c);
    e.memos.push_back(std::move(memo));
}

// Fills `overlaps` with what the volume overlaps. A carried volume also meets the still city, which only
// the broadphase knows; a volume that meets only bodies is tested against each body that reaches it, pair
// by pair in the order Bullet's own test would take them, so the contacts come in the same order.
void TestVolume(PhysicsState& s, TriggerEntry& e, bool bodiesOnly, OverlapCollector& overlaps) {
    std::vector<PairMemo> last;
    last.swap(e.memos);
    if (!bodiesOnly) return s.world.contactTest(e.volume.get(), overlaps);
    for (const LeafVisit& visit : BodiesReaching(s, *e.volume, overlaps))
        TestPair(s, e, *visit.body, last, overlaps);
}

}  // namespace

void UpdateTriggers(PhysicsState& s) {
    for (auto& e : s.triggers) {
        Collider& trigger = *e->collider;
        OverlapCollector overlaps;
        overlaps.m_collisionFilterGroup = kStaticGroup | kBodyGroup;
        // A volume that no body carries can only be entered by bodies.
        GameObject* carrier = s.AttachedBody(trigger.gameObject());
        overlaps.m_collisionFilterMask = carrier ? (kStaticGroup | kBodyGroup) : kBodyGroup;
        if (carrier) overlaps.carrier = s.FindBodyOf(*carrier)->body.get();
        TestVolume(s, *e, !carrier, overlaps);
        std::vector<Collider*> now;
        for (Collider* other : overlaps.found)
            if (other != &trigger && Counts(s, trigger, *other)) now.push_back(other);
        for (Collider* other : now)
            if (std::find(e->inside.begin(), e->inside.end(), other) == e->inside.end()) {
                Queue(s, Notice::Kind::TriggerEnter, trigger.gameObject(), other);
                Queue(s, Notice::Kind::TriggerEnter, other->gameObject(), &trigger);
            }
        for (Collider* other : e->inside)
            if (std::find(now.begin(), now.end(), other) == now.end()) {
                Queue(s, Notice::Kind::TriggerExit, trigger.gameObject(), other);
                Queue(s, Notice::Kind::TriggerExit, other->gameObject(), &trigger);
            }
        // Keep the order of entry for those still inside, then the newcomers.
        std::vector<Collider*> kept;
        for (Collider* c : e->inside)
            if (std::find(now.begin(), now.end(), c) != now.end()) kept.push_back(c);
        for (Collider* c : now)
            if (std::find(kept.begin(), kept.end(), c) == kept.end()) kept.push_back(c);
        e->inside = std::move(kept);
    }
}

void UpdateCollisions(PhysicsState& s) {
    std::set<std::pair<const Collider*, const Collider*>> now;
    int count = s.dispatcher.getNumManifolds();
    for (int i = 0; i < count; ++i) {
        btPersistentManifold* m = s.dispatcher.getManifoldByIndexInternal(i);
        bool touching = false;
        for (int p = 0; p < m->getNumContacts() && !touching; ++p)
            touching = m->getContactPoint(p).getDistance() <= kTouchMetres;
        const ColliderOwner* a = OwnerOf(m->getBody0());
        const ColliderOwner* b = OwnerOf(m->getBody1());
        if (!touching || !a || !b || !a->collider || !b->collider) continue;
        auto key = std::minmax<const Collider*>(a->collider, b->collider);
        now.insert(key);
        if (s.touching.count(key)) continue;
        Vec3 va = VelocityOf(m->getBody0()), vb = VelocityOf(m->getBody1());
        s.notices.push_back(
            {Notice::Kind::CollisionEnter, a->object->id(), b->collider, {b->object, b->collider, va - vb}});
        s.notices.push_back(
            {Notice::Kind::CollisionEnter, b->object->id(), a->collider, {a->object, a->collider, vb - va}});
    }
    s.touching = std::move(now);
}

void ForgetContacts(PhysicsState& s, const Collider& c) {
    for (auto& e : s.triggers) {
        auto& v = e->inside;
        v.erase(std::remove(v.begin(), v.end(), &c), v.end());
    }
    for (auto it = s.touching.begin(); it != s.touching.end();)
        it = (it->first == &c || it->second == &c) ? s.touching.erase(it) : std::next(it);
}

// Each notice goes to every enabled component of its object, if the object is still there and active.
// Handlers may move, hide or create objects; the world is not touched until the next step.
void DeliverNotices(PhysicsState& s) {
    std::vector<Notice> notices;
    notices.swap(s.notices);
    for (const Notice& n : notices) {
        GameObject* o = s.engine.Resolve(n.receiver);
        if (!o || o->destroyPending()) continue;
        const size_t count = o->components().size();
        for (size_t i = 0; i < count && o->activeInHierarchy(); ++i) {
            Component& c = *o->components()[i];
            if (!c.enabled()) continue;
            switch (n.kind) {
                case Notice::Kind::TriggerEnter:
                    c.OnTriggerEnter(*n.other);
                    break;
                case Notice::Kind::TriggerExit:
                    c.OnTriggerExit(*n.other);
                    break;
                case Notice::Kind::CollisionEnter:
                    c.OnCollisionEnter(n.collision);
                    break;
            }
        }
    }
}

}  // namespace kr
