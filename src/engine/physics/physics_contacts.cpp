// Trigger overlaps and collision contacts, found after each step and delivered as notices once the
// world is still.
#include <algorithm>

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

// The bodies a volume that meets only bodies reaches, in the order Bullet's own contact test takes them:
// its bounds test walks the moving proxies' tree and then the still one's, each with btDbvt::collideTV,
// and passes every proxy it reaches through the callback's filter. The still tree holds the city's
// colliders, which such a volume never meets, so it is walked only while a body's proxy rests in it.
struct BodyLeaves : btDbvt::ICollide {
    BodyLeaves(const OverlapCollector& test, std::vector<btCollisionObject*>& found)
        : test(test), found(found) {}
    void Process(const btDbvtNode* leaf) override {
        auto* proxy = static_cast<btBroadphaseProxy*>(leaf->data);
        if (test.needsCollision(proxy))
            found.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
    }
    const OverlapCollector& test;
    std::vector<btCollisionObject*>& found;
};

void BodiesReaching(PhysicsState& s, const btCollisionObject& volume, bool bodyInStillTree,
                    const OverlapCollector& test, std::vector<btCollisionObject*>& found) {
    btVector3 low, high;
    volume.getCollisionShape()->getAabb(volume.getWorldTransform(), low, high);
    const btDbvtVolume bounds = btDbvtVolume::FromMM(low, high);
    BodyLeaves leaves(test, found);
    found.clear();
    const btDbvt* sets = s.broadphase.m_sets;
    sets[0].collideTV(sets[0].m_root, bounds, leaves);
    if (bodyInStillTree) sets[1].collideTV(sets[1].m_root, bounds, leaves);
}

// Whether the broadphase has moved any body's proxy to its tree of still proxies (one left alone a while).
bool AnyBodyInStillTree(const PhysicsState& s) {
    for (const auto& e : s.bodyEntries) {
        const auto* proxy = static_cast<const btDbvtProxy*>(e->body->getBroadphaseHandle());
        if (proxy && proxy->stage == btDbvtBroadphase::STAGECOUNT) return true;
    }
    return false;
}

// Adds what the volume's test against one body finds, from the memo of the last step when nothing has
// moved or been rebuilt since.
void TestPair(PhysicsState& s, TriggerEntry& e, btCollisionObject& body, std::vector<PairMemo>& last,
              OverlapCollector& overlaps) {
    PairMemo memo{&body, e.volume->getWorldTransform(), body.getWorldTransform(), s.stillChanges, {}};
    auto it = std::find_if(last.begin(), last.end(), [&](const PairMemo& m) { return m.body == &body; });
    if (it != last.end() && it->builds == memo.builds && SameBits(it->volumePose, memo.volumePose) &&
        SameBits(it->bodyPose, memo.bodyPose)) {
        memo.found = std::move(it->found);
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

// What a volume's test finds in the world around it, found as Bullet's own contact test finds it.
struct VolumeTest {
    explicit VolumeTest(PhysicsState& s) : s(s), bodyInStillTree(AnyBodyInStillTree(s)) {}
    PhysicsState& s;
    bool bodyInStillTree;  // the broadphase stays as it is while volumes are tested
    std::vector<btCollisionObject*> bodies;
    std::vector<PairMemo> last;

    // Fills `overlaps` with what the volume overlaps. A carried volume also meets the still city, which
    // only the broadphase knows; a volume that meets only bodies is tested against each body that reaches
    // it, pair by pair in the order Bullet's own test would take them, so the contacts come in the same
    // order.
    void Run(TriggerEntry& e, bool bodiesOnly, OverlapCollector& overlaps) {
        last.clear();
        last.swap(e.memos);
        if (!bodiesOnly) return s.world.contactTest(e.volume.get(), overlaps);
        BodiesReaching(s, *e.volume, bodyInStillTree, overlaps, bodies);
        for (btCollisionObject* body : bodies) TestPair(s, e, *body, last, overlaps);
    }
};

}  // namespace

void UpdateTriggers(PhysicsState& s) {
    VolumeTest test(s);
    for (auto& e : s.triggers) {
        Collider& trigger = *e->collider;
        OverlapCollector overlaps;
        overlaps.m_collisionFilterGroup = kStaticGroup | kBodyGroup;
        // A volume that no body carries can only be entered by bodies.
        GameObject* carrier = s.AttachedBody(trigger.gameObject());
        overlaps.m_collisionFilterMask = carrier ? (kStaticGroup | kBodyGroup) : kBodyGroup;
        if (carrier) overlaps.carrier = s.FindBodyOf(*carrier)->body.get();
        test.Run(*e, !carrier, overlaps);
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
