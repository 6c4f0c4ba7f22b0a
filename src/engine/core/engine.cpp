/*
 * Runs the game frame by frame and owns the objects, routines and scheduled calls that take part
 * in it. Step is the driver: it moves the clocks, walks the component lists phase by phase, then
 * flushes destroys, loads a requested scene and compacts the lists. Destroy and LoadScene only
 * record a request, which Step carries out at its end. Removed entries become null and keep their
 * place until CompactLists, because running loops and the stored order fields rely on positions.
 * Boot loads a scene at once, so it belongs outside Step.
 */
#include "platform/engine.h"

#include <algorithm>

#include "platform/audio.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/store.h"
#include "platform/trace.h"
#include "platform/tween.h"
#include "platform/web.h"

namespace kr {

namespace {
// Waits end when their deadline is reached within this margin, so 420 frames of 1/60 s make 7 s exactly.
constexpr double kTimeEpsilon = 1e-9;
}  // namespace

Engine::Engine(Services services, Log& log, Trace& trace)
    : services_(services),
      log_(log),
      trace_(trace),
      tweens_(std::make_unique<Tweens>(*this)),
      renderSettings_(std::make_unique<RenderSettings>()),
      screen_(std::make_unique<Screen>()) {
    // A silent listener keeps audio sources working in engines built without the audio service (tests).
    if (!services_.listener) {
        ownListener_ = std::make_unique<AudioListener>(trace_);
        services_.listener = ownListener_.get();
    }
}

Engine::~Engine() {
    // Destroying the roots is enough, since each takes its branch along. The flush then sends the
    // disable and destroy notices while the engine's members still exist.
    for (GameObject* o : objects_)
        if (o && !o->parent()) Destroy(*o);
    FlushDestroys();
    for (auto& slot : routines_)
        if (slot.handle) slot.handle.destroy();
}

// ---------------------------------------------------------------------------------------------------
// The frame. Each phase sits where it does for a reason:
void Engine::Step(double realDelta) {
    ++time_.frameCount;
    trace_.SetFrame(time_.frameCount);
    time_.realDeltaTime = realDelta;
    time_.realTime += realDelta;
    // Input first, so everything this frame sees the same keys and pointer.
    for (EngineSystem* s : systems_) s->OnInput(*this);
    if (!appPaused_) {
        // Only game time is scaled: a real delta of 0.02 at scale 0.5 gives a deltaTime of 0.01,
        // while realTime still moves by 0.02.
        double dt = realDelta * time_.timeScale;
        time_.deltaTime = dt;
        time_.time += dt;
        // Physics before game code: components react to this frame's contacts.
        RunFixedSteps();
        // First-frame calls of components created earlier, before any of them gets its every-frame call.
        RunFirstFrames();
        RunUpdates();
        // Routines and scheduled calls after the every-frame calls, so a wait of one frame sees them.
        RunRoutines();
        RunScheduledCalls();
        tweens_->Update(time_.deltaTime);
        // Late calls (camera) after everything has moved.
        RunLateUpdates();
        for (EngineSystem* s : systems_) s->OnRender(*this);
    } else {
        // In the background: real time goes on, the game stands still.
        time_.deltaTime = 0;
    }
    // Destroys at the end, so no list is changed while it is walked.
    FlushDestroys();
    // A scene load requested this frame replaces the scene now that the frame is over.
    if (pendingScene_ >= 0) {
        // The request is cleared before the load, so a LoadScene called by the new scene's own
        // creation code is kept and served at the end of the next frame.
        int index = pendingScene_;
        pendingScene_ = -1;
        PerformSceneLoad(index);
    }
    // Every store write of the frame is durable before the next frame starts.
    if (services_.store) services_.store->Commit();
    CompactLists();
}

void Engine::RunFixedSteps() {
    if (time_.deltaTime <= 0) return;
    // Time short of a full step is carried over to later frames. If the step were 0.02, a
    // deltaTime of 0.05 would run two steps and leave 0.01 here.
    fixedAccumulator_ += time_.deltaTime;
    while (fixedAccumulator_ + kTimeEpsilon >= kFixedStep) {
        fixedAccumulator_ -= kFixedStep;
        for (EngineSystem* s : systems_) s->OnFixedStep(*this, kFixedStep);
    }
}

// Those left waiting are all disabled or inactive: until one is enabled or another is created, a walk
// over them would start none.
void Engine::RunFirstFrames() {
    if (!startsMayBeDue_) return;
    // Cleared before the calls, not after, so that an OnStart that enables or creates a component
    // can set it again for the next frame.
    startsMayBeDue_ = false;
    std::vector<Component*> waiting;
    std::vector<Component*> due;
    // The loop walks a private list, so creation during OnStart can append to pendingStart_
    // without disturbing it. The pointers stay valid because destroyed objects are not freed
    // before the flush.
    due.swap(pendingStart_);
    for (Component* c : due) {
        if (!c) continue;
        // Dropped for good: a component of an object marked for destruction gets no first frame.
        if (c->object_->destroyPending_) continue;
        if (!c->enabledNotified_) {
            waiting.push_back(c);  // inactive or disabled: its first frame comes when it is enabled
            continue;
        }
        // Set before the call, so a component counts as started from inside its own OnStart, and
        // RunUpdates later this frame includes it.
        c->started_ = true;
        c->OnStart();
    }
    // Components created during these calls were appended to pendingStart_; keep them after the waiting.
    waiting.insert(waiting.end(), pendingStart_.begin(), pendingStart_.end());
    pendingStart_.swap(waiting);
}

// Components created during the calls are appended past `n`: they start next frame.
void Engine::RunUpdates() {
    const size_t n = updaters_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = updaters_[i];
        // The flags are read just before each call, so a component disabled or destroyed by an
        // earlier one in the same pass is already skipped.
        if (c && c->started_ && c->enabledNotified_ && !c->object_->destroyPending_) c->OnUpdate();
    }
}

void Engine::RunLateUpdates() {
    // Components created during the updates are in this list by now, but started_ is still false
    // for them, so their first late call also waits for the next frame.
    const size_t n = lateUpdaters_.size();
    for (size_t i = 0; i < n; ++i) {
        Component* c = lateUpdaters_[i];
        if (c && c->started_ && c->enabledNotified_ && !c->object_->destroyPending_) c->OnLateUpdate();
    }
}

// Systems are called in the order they were added. The loops iterate systems_ directly, so a
// system must not be added or removed from within a system callback.
void Engine::AddSystem(EngineSystem* system) { systems_.push_back(system); }

void Engine::RemoveSystem(EngineSystem* system) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), system), systems_.end());
}

// ---------------------------------------------------------------------------------------------------
// Time and the app's pause.

void Engine::SetTimeScale(double scale) {
    if (scale < 0) {
        log_.Error("SetTimeScale: a negative time scale is not allowed; using 0");
        scale = 0;
    }
    // A scale of 0 is allowed: OnUpdate still runs, with a deltaTime of 0, while fixed steps and
    // game-time waits stand still. An unchanged scale leaves no trace line.
    if (scale == time_.timeScale) return;
    time_.timeScale = scale;
    trace_.Emit("timescale " + Trace::Number(scale));
}

void Engine::SetAppPaused(bool paused) {
    if (paused == appPaused_) return;
    appPaused_ = paused;
    // Disabled components are told as well; only those not yet created are left out.
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && c->created_) c->OnAppPause(paused);
}

// ---------------------------------------------------------------------------------------------------
// Scenes.

void Engine::AddScene(std::string name, SceneBuilder builder) {
    // The position in this list is the build index, so the order of AddScene calls matters: the
    // first scene added is 0.
    scenes_.push_back({std::move(name), builder});
}

int Engine::activeSceneBuildIndex() const { return activeSceneIndex_; }

void Engine::Boot(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        log_.Error("Boot: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    trace_.Emit("scene load " + Trace::Quote(scenes_[buildIndex].name));
    // The load happens here and now, and the compaction after it renumbers the lists, so Boot must
    // not be called while a frame is walking them.
    PerformSceneLoad(buildIndex);
    CompactLists();
}

void Engine::LoadScene(std::string_view name) {
    // With two scenes of the same name, the one added first is loaded.
    for (int i = 0; i < sceneCount(); ++i)
        if (scenes_[i].name == name) return LoadScene(i);
    log_.Error("LoadScene: scene '" + std::string(name) + "' is not in the build order");
}

void Engine::LoadScene(int buildIndex) {
    if (buildIndex < 0 || buildIndex >= sceneCount()) {
        log_.Error("LoadScene: no scene with build index " + std::to_string(buildIndex));
        return;
    }
    trace_.Emit("scene load " + Trace::Quote(scenes_[buildIndex].name));
    // One request is held at a time: LoadScene(1) followed by LoadScene(2) in the same frame
    // traces both but loads only scene 2.
    pendingScene_ = buildIndex;
}

// Old objects go (survivors stay), the new scene's objects are built, then created and enabled, then
// every live component hears that the scene has loaded.
void Engine::PerformSceneLoad(int buildIndex) {
    // Only roots are tested for survival, so children stay or go with their root. Destroy just
    // queues here, which leaves objects_ unchanged during the walk.
    for (GameObject* o : objects_)
        if (o && !o->parent_ && !o->survives_) Destroy(*o);
    FlushDestroys();
    // Objects built from now on carry the new handle in scene_, while survivors keep the one they
    // were created with.
    ++sceneHandle_;
    *renderSettings_ = RenderSettings{};
    activeScene_ = scenes_[buildIndex].name;
    activeSceneIndex_ = buildIndex;

    building_ = true;
    scenes_[buildIndex].builder(*this);
    // Ends the collecting before any OnCreate runs, so a component added from inside OnCreate is
    // created at once by Register and does not land in a list nobody reads again.
    building_ = false;
    std::vector<Component*> created;
    created.swap(createdWhileBuilding_);
    CreateAndEnable(created);

    trace_.Emit("scene loaded " + Trace::Quote(activeScene_));
    // Survivors from earlier scenes are in components_ too and hear about the load. Components
    // added by these calls lie past n and are not told.
    const size_t n = components_.size();
    for (size_t i = 0; i < n; ++i)
        if (Component* c = components_[i]; c && c->created_ && !c->object_->destroyPending_)
            c->OnSceneLoaded(activeScene_);
    for (EngineSystem* s : systems_) s->OnSceneLoaded(*this, activeScene_);
    // A second copy of a long-lived manager destroys itself when created; it goes before its first frame.
    FlushDestroys();
}

// ---------------------------------------------------------------------------------------------------
// Objects and components.

GameObject& Engine::CreateObject(std::string name, GameObject* parent) {
    uint32_t index;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
        generations_.push_back(0);
    }
    // The generation tells apart objects that share a slot. A new slot's first object gets 1, its
    // destruction moves the count to 2 and the next object there gets 3, so an id holding 1 no
    // longer matches.
    ObjectId id{index, ++generations_[index]};
    slots_[index] = std::make_unique<GameObject>(*this, id, std::move(name));
    GameObject& o = *slots_[index];
    o.scene_ = sceneHandle_;
    // Remembers the position in objects_, so that destruction can null the entry without a search.
    // CompactLists must renumber it whenever entries move.
    o.order_ = objects_.size();
    objects_.push_back(&o);
    ++objectsAlive_;
    if (parent) o.SetParent(parent);
    return o;
}

GameObject* Engine::FindByName(std::string_view name) const {
    // Inactive objects are not found, but one marked for destruction still is until the flush,
    // unlike in FindComponentByType.
    for (GameObject* o : objects_)
        if (o && o->activeInHierarchy_ && o->name_ == name) return o;
    return nullptr;
}

std::vector<GameObject*> Engine::FindAllByTag(std::string_view tag) const {
    std::vector<GameObject*> found;
    for (GameObject* o : objects_)
        if (o && o->activeInHierarchy_ && o->tag_ == tag) found.push_back(o);
    return found;
}

Component* Engine::FindComponentByType(const std::string& typeName) const {
    for (Component* c : components_)
        if (c && c->created_ && !c->object_->destroyPending_ && c->type().name == typeName) return c;
    return nullptr;
}

void Engine::Destroy(GameObject& object) {
    // An object already marked, by its own call or through an ancestor, is not queued again, so
    // the flush does not destroy it twice.
    if (object.destroyPending_) return;
    // Mark the whole branch, so nothing below it gets another frame call.
    std::vector<GameObject*> branch{&object};
    while (!branch.empty()) {
        GameObject* o = branch.back();
        branch.pop_back();
        o->destroyPending_ = true;
        // Children are marked but not queued, because DestroyObjectNow takes them down with the
        // queued object.
        branch.insert(branch.end(), o->children_.begin(), o->children_.end());
    }
    destroyQueue_.push_back(&object);
}

void Engine::DontDestroyOnLoad(GameObject& object) {
    if (object.parent_) {
        log_.Error("DontDestroyOnLoad: only a root object can survive scene loads (" + object.name_ + ")");
        return;
    }
    object.survives_ = true;
}

void Engine::FlushDestroys() {
    // OnDisable and OnDestroy may destroy further objects. Those land in a fresh queue, and the
    // loop goes on until a pass adds none.
    while (!destroyQueue_.empty()) {
        std::vector<GameObject*> batch;
        batch.swap(destroyQueue_);
        for (GameObject* o : batch) DestroyObjectNow(*o);
    }
}

void Engine::DestroyObjectNow(GameObject& object) {
    while (!object.children_.empty()) DestroyObjectNow(*object.children_.back());
    // The children are gone at this point, each having unlinked itself from children_, which is
    // what ends the loop above. Components that never got OnCreate get no OnDestroy either.
    for (auto& c : object.components_) {
        if (!c->created_) continue;
        NotifyEnabled(*c, false);
        c->OnDestroy();
    }
    // A separate pass, so that during any OnDestroy the object's other components are still
    // registered and can be found.
    for (auto& c : object.components_) ForgetComponent(*c);
    tweens_->KillAll(object);
    for (EngineSystem* s : systems_) s->OnObjectDestroyed(object);
    if (object.parent_) {
        auto& siblings = object.parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), &object), siblings.end());
        object.parent_ = nullptr;
    }
    // Nulled, not erased: erasing would shift the entries behind it and make their order_ wrong.
    objects_[object.order_] = nullptr;
    uint32_t index = object.id_.index;
    ++generations_[index];  // every handle to it now resolves to null
    freeSlots_.push_back(index);
    --objectsAlive_;
    listsDirty_ = true;
    // This frees the object, so it has to come last, and nothing may touch the reference after it.
    slots_[index].reset();
}

// Expects c.object_ to be set already, since outside a scene build the component is created and
// enabled before this returns.
void Engine::Register(Component& c) {
    c.serial_ = nextSerial_++;
    c.order_ = components_.size();
    components_.push_back(&c);
    ++componentSet_;
    if (c.type().hasUpdate) {
        c.updateOrder_ = updaters_.size();
        updaters_.push_back(&c);
    }
    if (c.type().hasLateUpdate) {
        c.lateUpdateOrder_ = lateUpdaters_.size();
        lateUpdaters_.push_back(&c);
    }
    // During a scene build the notices wait until the whole scene stands, so an OnCreate can look
    // up objects that are built later than its own.
    if (building_) {
        createdWhileBuilding_.push_back(&c);
        return;
    }
    CreateAndEnable({&c});
}

// Created notices first for all, then enabled notices, so every component of a scene exists and has
// run its creation before any of them is enabled.
void Engine::CreateAndEnable(const std::vector<Component*>& created) {
    for (Component* c : created) {
        if (configure_) configure_(*c);
        // configure_ has run by now, so OnCreate sees the configured component. The flag is set
        // first, so lookups made from OnCreate can already find it.
        c->created_ = true;
        c->OnCreate();
        pendingStart_.push_back(c);
        startsMayBeDue_ = true;
    }
    for (Component* c : created)
        if (c->enabled_ && c->object_->activeInHierarchy_ && !c->object_->destroyPending_)
            NotifyEnabled(*c, true);
}

void Engine::NotifyEnabled(Component& c, bool enabled) {
    // enabledNotified_ holds what the component was last told, so OnEnable and OnDisable strictly
    // alternate even when several paths report the same state. It is set before the call, so a
    // component may disable itself inside OnEnable.
    if (c.enabledNotified_ == enabled) return;
    c.enabledNotified_ = enabled;
    if (enabled) {
        startsMayBeDue_ = true;
        c.OnEnable();
    } else {
        c.OnDisable();
    }
}

void Engine::ForgetComponent(Component& c) {
    StopRoutinesOf(c);
    // Owners are nulled, as with the lists below, because this can run while one of them is being
    // walked. The entries are removed in CompactLists.
    for (auto& call : scheduled_)
        if (call.owner == &c) call.owner = nullptr;
    components_[c.order_] = nullptr;
    ++componentSet_;
    if (c.type().hasUpdate) updaters_[c.updateOrder_] = nullptr;
    if (c.type().hasLateUpdate) lateUpdaters_[c.lateUpdateOrder_] = nullptr;
    for (auto& p : pendingStart_)
        if (p == &c) p = nullptr;
    listsDirty_ = true;
}

void Engine::CompactLists() {
    if (!listsDirty_) return;
    // Must run only when no loop is walking these lists, since positions change. With entries A,
    // null, C, the order_ of C goes from 2 to 1.
    listsDirty_ = false;
    objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
    for (size_t i = 0; i < objects_.size(); ++i) objects_[i]->order_ = i;
    components_.erase(std::remove(components_.begin(), components_.end(), nullptr), components_.end());
    for (size_t i = 0; i < components_.size(); ++i) components_[i]->order_ = i;
    updaters_.erase(std::remove(updaters_.begin(), updaters_.end(), nullptr), updaters_.end());
    for (size_t i = 0; i < updaters_.size(); ++i) updaters_[i]->updateOrder_ = i;
    lateUpdaters_.erase(std::remove(lateUpdaters_.begin(), lateUpdaters_.end(), nullptr),
                        lateUpdaters_.end());
    for (size_t i = 0; i < lateUpdaters_.size(); ++i) lateUpdaters_[i]->lateUpdateOrder_ = i;
    pendingStart_.erase(std::remove(pendingStart_.begin(), pendingStart_.end(), nullptr),
                        pendingStart_.end());
    routines_.erase(
        std::remove_if(routines_.begin(), routines_.end(), [](const RoutineSlot& s) { return !s.handle; }),
        routines_.end());
    scheduled_.erase(
        std::remove_if(scheduled_.begin(), scheduled_.end(), [](const ScheduledCall& s) { return !s.owner; }),
        scheduled_.end());
}

bool Engine::CallMethod(Component& c, const std::string& method, const std::vector<Value>& args,
                        std::string* error, Value* result) {
    // Name and argument count together choose the operation. If none fits, the call returns false
    // and fills error when the caller passed one; otherwise the result of invoke decides.
    const MethodInfo* m = c.type().FindMethod(method, args.size());
    if (!m) {
        if (error)
            *error = c.type().name + " has no operation " + method + " taking " +
                     std::to_string(args.size()) + " argument" + (args.size() == 1 ? "" : "s");
        return false;
    }
    return m->invoke(&c, args, result, error);
}

// ---------------------------------------------------------------------------------------------------
// Timed routines.

RoutineId Engine::Start(Component& owner, Routine routine) {
    if (!owner.object_->activeInHierarchy_) {
        log_.Error("StartRoutine: " + owner.type().name + " on " + owner.object_->name_ +
                   " is inactive; the routine was not started");
        return 0;
    }
    // From here the engine owns the coroutine and must destroy its handle. The return value 0
    // stands for a routine that was not started.
    Routine::Handle h = routine.Release();
    if (!h) return 0;
    RoutineId id = nextRoutineId_++;
    routines_.push_back({&owner, h, id});
    Advance(routines_.size() - 1);  // runs at once up to its first wait
    return id;
}

void Engine::Advance(size_t slotIndex) {
    Routine::Handle h = routines_[slotIndex].handle;
    // A routine may start another one, which nests this function, so the outer handle is put back
    // after the inner routine suspends.
    Routine::Handle outer = running_;
    running_ = h;
    h.resume();
    running_ = outer;
    // The vector may have grown while the routine ran; look the slot up again.
    RoutineSlot& slot = routines_[slotIndex];
    auto& promise = h.promise();
    if (promise.failed) log_.Error("A routine of " + slot.owner->type().name + " ended with an exception");
    // A finished, failed or stopped routine gives up its handle but keeps its slot, since
    // RunRoutines walks the slots by index.
    if (h.done() || promise.failed || slot.stopRequested) {
        h.destroy();
        slot.handle = nullptr;
        listsDirty_ = true;
        return;
    }
    WaitState& w = promise.wait;
    // The wait is stamped when the routine suspends: a wait of 2 game seconds begun at time 10 has
    // its deadline at 12.
    w.frame = time_.frameCount;
    if (w.kind == WaitKind::GameSeconds) w.deadline = time_.time + w.seconds;
    if (w.kind == WaitKind::RealSeconds) w.deadline = time_.realTime + w.seconds;
}

bool Engine::WaitIsOver(const WaitState& w) const {
    // Every wait lasts at least until the next frame, even one of zero seconds: suspended in frame
    // 5, a routine resumes in frame 6 at the earliest.
    if (time_.frameCount <= w.frame) return false;
    switch (w.kind) {
        case WaitKind::NextFrame:
            return true;
        case WaitKind::GameSeconds:
            return time_.time + kTimeEpsilon >= w.deadline;
        case WaitKind::RealSeconds:
            return time_.realTime + kTimeEpsilon >= w.deadline;
        case WaitKind::Web:
            // A missing request counts as finished, as does a missing condition below, so such a
            // wait ends on the next frame and does not hang.
            return !w.request || w.request->done;
        case WaitKind::Until:
            return !w.until || w.until();
    }
    return true;
}

void Engine::RunRoutines() {
    const size_t n = routines_.size();
    for (size_t i = 0; i < n; ++i) {
        RoutineSlot& slot = routines_[i];
        // The handle must be tested first: a slot without one may still point to an owner that is
        // gone. Merely disabling the owner does not hold its routines back.
        if (!slot.handle || slot.owner->object_->destroyPending_) continue;
        // Advance may start routines and grow the vector, so slot must not be used after this
        // call.
        if (WaitIsOver(slot.handle.promise().wait)) Advance(i);
    }
}

void Engine::StopRoutinesOf(Component& owner) {
    for (auto& slot : routines_) {
        if (slot.owner != &owner || !slot.handle) continue;
        if (slot.handle == running_) {
            slot.stopRequested = true;  // it is on the stack: end it when it suspends
            continue;
        }
        slot.handle.destroy();
        slot.handle = nullptr;
        listsDirty_ = true;
    }
}

RoutineId Component::StartRoutine(Routine routine) { return engine().Start(*this, std::move(routine)); }

void Component::StopAllRoutines() { engine().StopRoutinesOf(*this); }

void Component::StopRoutine(RoutineId id) {
    Engine& e = engine();
    for (auto& slot : e.routines_) {
        // The owner must match too, so a component can stop only its own routines. The id of a
        // routine that has ended finds no handle and does nothing.
        if (slot.id != id || slot.owner != this || !slot.handle) continue;
        if (slot.handle == e.running_) {
            slot.stopRequested = true;
        } else {
            slot.handle.destroy();
            slot.handle = nullptr;
            e.listsDirty_ = true;
        }
    }
}

bool Component::KeepFirstCopy(const Component* current) {
    if (current && current != this) {
        // The object lives on until the flush, so the caller should leave its creation code when
        // it gets false.
        engine().Destroy(gameObject());
        return false;
    }
    engine().DontDestroyOnLoad(gameObject());
    return true;
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Otherwise only the wish is stored, and CreateAndEnable or RefreshActive sends the notice
    // once the component is created and its object active.
    if (created_ && object_->activeInHierarchy()) engine().NotifyEnabled(*this, enabled);
}

// ---------------------------------------------------------------------------------------------------
// Scheduled calls by name.

void Component::Invoke(const std::string& method, double delay) { InvokeRepeating(method, delay, 0); }

void Component::InvokeRepeating(const std::string& method, double delay, double rate) {
    Engine& e = engine();
    if (!type().FindMethod(method, 0)) {
        e.log_.Error("Invoke: " + type().name + " has no operation " + method + " without arguments");
        return;
    }
    // Due times are in game time: at time 10, a delay of 2 and a rate of 0.5 give calls at 12,
    // 12.5, 13 and so on. A rate of 0 or less means a single call.
    e.scheduled_.push_back({this, method, e.time_.time + delay, rate > 0 ? rate : 0});
}

void Component::CancelInvoke() {
    // Only marked here, because a method run by RunScheduledCalls may cancel while that loop is
    // walking the list.
    for (auto& call : engine().scheduled_)
        if (call.owner == this) call.owner = nullptr;
    engine().listsDirty_ = true;
}

void Component::CancelInvoke(const std::string& method) {
    for (auto& call : engine().scheduled_)
        if (call.owner == this && call.method == method) call.owner = nullptr;
    engine().listsDirty_ = true;
}

bool Component::IsInvoking(const std::string& method) const {
    for (const auto& call : engine().scheduled_)
        if (call.owner == this && call.method == method) return true;
    return false;
}

void Engine::RunScheduledCalls() {
    const size_t n = scheduled_.size();
    for (size_t i = 0; i < n; ++i) {
        if (!scheduled_[i].owner || time_.time + kTimeEpsilon < scheduled_[i].due) continue;
        // A copy, since the called method may schedule more and move the vector's contents.
        ScheduledCall call = scheduled_[i];
        // The entry is updated before the call, so the method can cancel its own repetition and a
        // single call no longer counts as pending inside it. Each entry runs at most once a frame:
        // due at 12 with rate 0.1 and seen at 12.35, it becomes due at 12.1 and catches up over
        // the next frames.
        if (call.rate > 0)
            scheduled_[i].due += call.rate;
        else {
            scheduled_[i].owner = nullptr;
            listsDirty_ = true;
        }
        std::string error;
        if (!CallMethod(*call.owner, call.method, {}, &error)) log_.Error("Invoke: " + error);
    }
}

}  // namespace kr
