#pragma once
// The engine as the game sees it: scene objects and their transforms, components and their lifecycle,
// scenes, time, timed routines, scheduled calls and messages by name.
//
// Lifecycle of a component: created → enabled (each time its object becomes active and it is enabled) →
// first frame (once, before its first every-frame call) → every frame → late every frame → disabled →
// destroyed. Trigger, collision and app pause/resume notices arrive between those.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/math.h"
#include "platform/registry.h"
#include "platform/routine.h"

namespace kr {

class Engine;
class GameObject;
class Component;
class Collider;
class Store;
class Web;
class Device;
class Log;
class Trace;
class Tweens;
class AudioListener;
struct RenderSettings;
struct Screen;

struct Collision {
    GameObject* other = nullptr;
    Collider* collider = nullptr;  // the other object's collider
    Vec3 relativeVelocity;
};

// Position, rotation and scale of an object relative to its parent.
class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}

    Vec3 localPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p) { localPosition_ = p, Touch(); }
    Quat localRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q) { localRotation_ = q.Normalized(), Touch(); }
    Vec3 localEulerAngles() const { return localRotation_.ToEuler(); }
    void SetLocalEulerAngles(Vec3 e) { localRotation_ = Quat::FromEuler(e), Touch(); }
    Vec3 localScale() const { return localScale_; }
    void SetLocalScale(Vec3 s) { localScale_ = s, Touch(); }
    // Changes whenever the world pose or scale may have changed: a set on this transform or on any
    // ancestor, or a new parent. Whoever keeps a copy of the world pose compares versions instead of
    // walking the parent chain again.
    uint64_t version() const {
        if (stale_) Freshen();
        return version_;
    }

    // World space, through the parent chain.
    Vec3 position() const;
    void SetPosition(Vec3 world);
    Quat rotation() const;
    void SetRotation(Quat world);
    // Both at once, as SetPosition and SetRotation would leave them: the parent's pose is read once and
    // what lies below is touched once (what moves every frame, such as the traffic, sets both).
    void SetPose(Vec3 worldPosition, Quat worldRotation);
    // What turns a world pose into one local to `parent` (null: the scene's root). Whoever places many
    // children of one parent reads it once for them all, while the parent's version stays the same.
    struct ParentFrame {
        bool root = true;
        Quat toLocal;
        Vec3 origin;
        Vec3 scale{1, 1, 1};
        // Each part of `scale` is exactly 1, so dividing by it would change no bit and is left out.
        bool unitScale = true;
    };
    static ParentFrame FrameOf(const GameObject* parent);
    // SetPose with the frame of this transform's parent, read before.
    void SetPose(Vec3 worldPosition, Quat worldRotation, const ParentFrame& parent);
    // The local rotation SetPose gives `worldRotation` under `parent`, and SetPose with that worked out
    // before: whoever writes the same turn in the same frame again keeps it (the same bits either way).
    static Quat LocalRotationIn(const ParentFrame& parent, Quat worldRotation);
    void SetPoseLocalTurn(Vec3 worldPosition, Quat localRotation, const ParentFrame& parent);
    Vec3 eulerAngles() const { return rotation().ToEuler(); }
    void SetEulerAngles(Vec3 world) { SetRotation(Quat::FromEuler(world)); }
    Vec3 lossyScale() const;

    Vec3 forward() const { return rotation().Rotate({0, 0, 1}); }
    Vec3 right() const { return rotation().Rotate({1, 0, 0}); }
    Vec3 up() const { return rotation().Rotate({0, 1, 0}); }
    // Turns by Euler angles about the object's own axes (z, then x, then y).
    void RotateLocal(Vec3 eulerDegrees) { SetLocalRotation(localRotation_ * Quat::FromEuler(eulerDegrees)); }
    // Moves along the object's own axes.
    void TranslateLocal(Vec3 delta) { SetPosition(position() + rotation().Rotate(delta)); }
    // Turns the object so its forward points at `target`, with `up` as up.
    void LookAt(Vec3 target, Vec3 up = {0, 1, 0});
    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;

    GameObject& gameObject() const { return owner_; }
    // From now on each move of this transform (a set on it or above it, or a new parent) is counted in
    // its engine's `watchedMoves`, so a watcher of many still transforms learns from one number that
    // none of them moved.
    void Watch() { watched_ = true; }

private:
    friend class GameObject;
    // Marks this transform and every transform below it as moved: each takes a new version when it is
    // next read. A transform already marked has everything below it marked, so the marking stops there.
    void Touch();
    // Gives a marked transform and its marked ancestors their new versions. A transform that is not marked
    // has no marked ancestor, so the walk up ends at the first one that is not.
    void Freshen() const;
    // The world pose and scale, walked up the parent chain once for each version.
    void CacheWorld() const;

    GameObject& owner_;
    mutable uint64_t version_ = 0;
    mutable bool stale_ = false;
    // Every child is marked (a child loses its mark only through Freshen, which clears this), so a new
    // mark here need not visit them.
    mutable bool childrenMarked_ = false;
    bool watched_ = false;
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
    mutable uint64_t worldVersion_ = ~uint64_t{0};
    mutable Vec3 worldPosition_;
    mutable Quat worldRotation_;
    mutable Vec3 worldScale_{1, 1, 1};
};

// Written for every moving traffic car every step, so built into the caller.
inline void Transform::SetPoseLocalTurn(Vec3 world, Quat localRotation, const ParentFrame& parent) {
    if (!parent.root) {
        const Vec3 v = parent.toLocal.Rotate(world - parent.origin);
        const Vec3 s = parent.scale;
        auto div = [](float a, float b) { return b == 0 ? 0.0f : a / b; };
        localPosition_ = parent.unitScale ? v : Vec3{div(v.x, s.x), div(v.y, s.y), div(v.z, s.z)};
    } else {
        localPosition_ = world;
    }
    localRotation_ = localRotation;
    Touch();
}

class GameObject {
public:
    GameObject(Engine& engine, ObjectId id, std::string name);
    ~GameObject();
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    ObjectId id() const { return id_; }
    Engine& engine() const { return engine_; }
    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }

    // Shows or hides the object. Components below it are enabled or disabled as their state changes.
    void SetActive(bool active);
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Re-parents; the local position, rotation and scale stay as they were (null: a root object).
    void SetParent(GameObject* parent);
    // The first child (at any depth) with this name, active or not; null when none.
    GameObject* FindChild(std::string_view name) const;

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    Component* GetComponentByType(const std::string& typeName) const;
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Calls the named operation on every component of this object that has one taking these arguments.
    // Returns false (and logs one error line) when no component has it.
    bool SendMessage(const std::string& method, const std::vector<Value>& args = {});

    bool destroyPending() const { return destroyPending_; }
    bool survivesSceneLoad() const { return survives_; }
    int sceneHandle() const { return scene_; }

private:
    friend class Engine;
    void Attach(std::unique_ptr<Component> component);
    void RefreshActive(bool parentActive);

    Engine& engine_;
    ObjectId id_;
    std::string name_;
    std::string tag_ = "Untagged";
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool survives_ = false;
    int scene_ = -1;
    size_t order_ = 0;  // place in the engine's creation-order list
    Transform transform_;
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
};

class Component {
public:
    virtual ~Component() = default;
    virtual const TypeInfo& type() const = 0;

    GameObject& gameObject() const { return *object_; }
    Transform& transform() const { return object_->transform(); }
    Engine& engine() const { return object_->engine(); }

    bool enabled() const { return enabled_; }
    // Switching a component off calls its disabled notice; its routines keep their place.
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return enabled_ && object_->activeInHierarchy(); }

    // For a manager one of which lives through every scene load, each scene bringing a copy: true for the
    // first copy (`current`, the manager's instance, is null or this), whose object is then kept across
    // scene loads; a later copy destroys its object and gets false.
    bool KeepFirstCopy(const Component* current);

    // Timed routines owned by this component. Starting one on an inactive object logs an error and
    // does nothing, as the routine could never be driven.
    RoutineId StartRoutine(Routine routine);
    void StopRoutine(RoutineId id);
    void StopAllRoutines();

    // Scheduled calls of an operation of this component by name, after `delay` seconds of game time.
    void Invoke(const std::string& method, double delay);
    void InvokeRepeating(const std::string& method, double delay, double rate);
    void CancelInvoke();
    void CancelInvoke(const std::string& method);
    bool IsInvoking(const std::string& method) const;

    // Engine notices. Override what the behaviour needs.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    virtual void OnStart() {}
    virtual void OnUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnAppPause(bool /*paused*/) {}
    // Delivered to every live component after a scene has loaded and its objects were created.
    virtual void OnSceneLoaded(const std::string& /*sceneName*/) {}

private:
    friend class Engine;
    friend class GameObject;
    GameObject* object_ = nullptr;
    uint64_t serial_ = 0;         // creation order, unique for the process
    size_t order_ = 0;            // place in the engine's creation-order list
    size_t updateOrder_ = 0;      // place in the engine's list of every-frame calls, when it has one
    size_t lateUpdateOrder_ = 0;  // the same for late calls
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enabledNotified_ = false;  // its enabled notice is the latest it got
};

// A reference to a scene object that may die: resolves to null once the object is gone.
class ObjectRef {
public:
    ObjectRef() = default;
    ObjectRef(GameObject* object);  // NOLINT: a reference is made from an object implicitly
    GameObject* get() const;
    GameObject* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return id_; }

private:
    Engine* engine_ = nullptr;
    ObjectId id_;
};

// A reference to a component of a scene object that may die.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(T* component) : object_(component ? &component->gameObject() : nullptr) {}  // NOLINT
    T* get() const {
        GameObject* o = object_.get();
        return o ? o->GetComponent<T>() : nullptr;
    }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    ObjectId id() const { return object_.id(); }

private:
    ObjectRef object_;
};

template <>
struct ValueTraits<ObjectRef> {
    static Value To(const ObjectRef& r) { return Value::Object(r.id()); }
    static std::optional<ObjectRef> From(const Value&) { return std::nullopt; }
};
template <class T>
struct ValueTraits<Ref<T>> {
    static Value To(const Ref<T>& r) { return Value::Object(r.id()); }
    static std::optional<Ref<T>> From(const Value&) { return std::nullopt; }
};
template <class T>
struct ValueTraits<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
    static Value To(T* c) { return Value::Object(c ? c->gameObject().id() : ObjectId{}); }
    static std::optional<T*> From(const Value&) { return std::nullopt; }
};

// Game time follows the global time scale; real time does not.
struct Time {
    double time = 0;           // game seconds since launch
    double deltaTime = 0;      // game seconds of this frame
    double realTime = 0;       // real seconds since launch
    double realDeltaTime = 0;  // real seconds of this frame
    double timeScale = 1;
    uint64_t frameCount = 0;
};

// A subsystem that plugs into the frame loop: input, physics, audio, the renderer.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void OnInput(Engine&) {}
    // One fixed step of game time; trigger and collision notices are delivered after it returns.
    virtual void OnFixedStep(Engine&, double /*dt*/) {}
    virtual void OnRender(Engine&) {}
    // The object is about to go (its components have had their destroyed notice).
    virtual void OnObjectDestroyed(GameObject&) {}
    virtual void OnSceneLoaded(Engine&, const std::string& /*sceneName*/) {}
};

using SceneBuilder = void (*)(Engine&);

class Engine {
public:
    struct Services {
        Store* store = nullptr;
        Web* web = nullptr;
        Device* device = nullptr;
        AudioListener* listener = nullptr;
    };
    Engine(Services services, Log& log, Trace& trace);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- scenes ----
    // Appends a scene to the build order; its index is the order of the calls.
    void AddScene(std::string name, SceneBuilder builder);
    // Loads a scene at once, outside any frame: how the app starts.
    void Boot(int buildIndex);
    // Requests a load; it takes effect at the end of the frame. An unknown name logs an error.
    void LoadScene(std::string_view name);
    void LoadScene(int buildIndex);
    const std::string& activeSceneName() const { return activeScene_; }
    int activeSceneBuildIndex() const;
    int sceneCount() const { return static_cast<int>(scenes_.size()); }
    const std::string& sceneName(int buildIndex) const { return scenes_.at(buildIndex).name; }

    // ---- objects ----
    // A new object in the active scene (or the scene being built), under `parent` when given.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    // The first active object with this name, in creation order; null when none is active.
    GameObject* FindByName(std::string_view name) const;
    // Every active object with this tag.
    std::vector<GameObject*> FindAllByTag(std::string_view tag) const;
    // Marks an object (and its children) to go at the end of the frame.
    void Destroy(GameObject& object);
    // The object (a root object) survives later scene loads.
    void DontDestroyOnLoad(GameObject& object);
    GameObject* Resolve(ObjectId id) const;
    // The first live component of a type by name, in creation order (what `call TYPE.METHOD` uses).
    Component* FindComponentByType(const std::string& typeName) const;
    template <class T>
    T* FindComponent() const {
        const std::vector<void*>& found = FoundOfType<T>();
        return found.empty() ? nullptr : static_cast<T*>(found.front());
    }
    // Every live component of a type, active or not, in creation order: for systems that draw or simulate
    // them all. Pointers are good until the next destroy flush or scene load.
    template <class T>
    std::vector<T*> FindComponents() const {
        std::vector<T*> found;
        for (void* t : FoundOfType<T>()) found.push_back(static_cast<T*>(t));
        return found;
    }
    size_t objectCount() const { return objectsAlive_; }
    // Moves of watched transforms (Transform::Watch) so far.
    uint64_t watchedMoves() const { return watchedMoves_; }
    void CountWatchedMove() { ++watchedMoves_; }

    // ---- time ----
    const Time& time() const { return time_; }
    // The global time scale; 0 stops game time and so the pause-sensitive parts of the game.
    void SetTimeScale(double scale);
    // The app in the background (or under a full-screen ad): no frame calls, routines or tweens; real
    // time goes on. Every live component gets the pause or resume notice.
    void SetAppPaused(bool paused);
    bool appPaused() const { return appPaused_; }

    // ---- the frame ----
    // Runs one frame of `realDelta` seconds. The order of its phases is written out in engine.cpp.
    void Step(double realDelta);
    void AddSystem(EngineSystem* system);
    void RemoveSystem(EngineSystem* system);
    // Runs on every component just before its created notice: how the settings file sets public fields.
    void SetComponentConfigurer(std::function<void(Component&)> configure) {
        configure_ = std::move(configure);
    }
    static constexpr double kFixedStep = 1.0 / 60.0;

    // ---- services ----
    Store& store() const { return *services_.store; }
    Web& web() const { return *services_.web; }
    Device& device() const { return *services_.device; }
    Log& log() const { return log_; }
    Trace& trace() const { return trace_; }
    Tweens& tweens() const { return *tweens_; }
    AudioListener& listener() const { return *services_.listener; }
    // The scene's sky, fog and ambient light; reset to the defaults at every scene load.
    RenderSettings& renderSettings() const { return *renderSettings_; }
    Screen& screen() const { return *screen_; }

    // Calls a named operation of a component. Returns false with `error` set when it has none.
    static bool CallMethod(Component& c, const std::string& method, const std::vector<Value>& args,
                           std::string* error = nullptr, Value* result = nullptr);

private:
    friend class GameObject;
    friend class Component;
    struct SceneEntry {
        std::string name;
        SceneBuilder builder;
    };
    struct RoutineSlot {
        Component* owner;
        Routine::Handle handle;  // null once the routine ended or was stopped
        RoutineId id;
        bool stopRequested = false;  // stopped while it was running; destroyed when it suspends
    };
    struct ScheduledCall {
        Component* owner;
        std::string method;
        double due;
        double rate;  // 0: once
    };

    void RunFixedSteps();
    void RunFirstFrames();
    void RunUpdates();
    void RunRoutines();
    void RunScheduledCalls();
    void RunLateUpdates();
    void FlushDestroys();
    void PerformSceneLoad(int buildIndex);

    void Register(Component& c);
    void CreateAndEnable(const std::vector<Component*>& created);
    void NotifyEnabled(Component& c, bool enabled);
    void DestroyObjectNow(GameObject& object);
    void ForgetComponent(Component& c);
    RoutineId Start(Component& owner, Routine routine);
    void Advance(size_t slotIndex);  // resumes one routine; ends it when it returns or was stopped
    bool WaitIsOver(const WaitState& wait) const;
    void StopRoutinesOf(Component& owner);
    void CompactLists();

    Services services_;
    Log& log_;
    Trace& trace_;
    std::unique_ptr<Tweens> tweens_;
    std::unique_ptr<RenderSettings> renderSettings_;
    std::unique_ptr<AudioListener> ownListener_;  // stands in when no listener service was given
    std::unique_ptr<Screen> screen_;
    std::vector<SceneEntry> scenes_;
    std::string activeScene_;
    int activeSceneIndex_ = -1;
    int pendingScene_ = -1;
    int sceneHandle_ = 0;  // increases at every load; objects remember the one they belong to
    bool building_ = false;
    std::vector<Component*> createdWhileBuilding_;

    std::vector<std::unique_ptr<GameObject>> slots_;
    std::vector<uint32_t> generations_;
    std::vector<uint32_t> freeSlots_;
    std::vector<GameObject*> objects_;  // creation order; null where an object went
    std::vector<GameObject*> destroyQueue_;
    size_t objectsAlive_ = 0;
    uint64_t watchedMoves_ = 0;

    std::vector<Component*> components_;  // creation order; null where a component went
    // What FindComponent(s) found for each type, while no component has come or gone since: systems
    // ask every frame (the renderer for sprites, the UI for canvases), and a walk with a cast per
    // component costs a frame dearly in a city of thousands. The pointers are each type's own (T*).
    struct FoundComponents {
        uint64_t seenAt = 0;
        std::vector<void*> found;
    };
    template <class T>
    const std::vector<void*>& FoundOfType() const;
    mutable std::unordered_map<std::type_index, FoundComponents> found_;
    uint64_t componentSet_ = 1;  // moves whenever a component comes or goes
    // The components whose type overrides the every-frame (late) call, in creation order; null where
    // one went. Most components have neither, and calling their empty ones costs a frame dearly.
    std::vector<Component*> updaters_;
    std::vector<Component*> lateUpdaters_;
    std::vector<Component*> pendingStart_;
    bool startsMayBeDue_ = false;  // a component was created or enabled since the waiting were last looked at
    uint64_t nextSerial_ = 1;

    std::vector<RoutineSlot> routines_;
    RoutineId nextRoutineId_ = 1;
    Routine::Handle running_;  // the routine being resumed, which must not be destroyed under itself
    std::vector<ScheduledCall> scheduled_;
    std::vector<EngineSystem*> systems_;
    std::function<void(Component&)> configure_;

    Time time_;
    double fixedAccumulator_ = 0;
    bool appPaused_ = false;
    bool listsDirty_ = false;
};

template <class T>
const std::vector<void*>& Engine::FoundOfType() const {
    FoundComponents& f = found_[std::type_index(typeid(T))];
    if (f.seenAt == componentSet_) return f.found;
    f.seenAt = componentSet_;
    f.found.clear();
    for (Component* c : components_)
        if (c)
            if (T* t = dynamic_cast<T*>(c)) f.found.push_back(t);
    return f.found;
}

}  // namespace kr
