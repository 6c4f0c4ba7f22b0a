#include "platform/engine.h"

#include <functional>

#include "support/engine_fixture.h"

namespace kr::testing {

// The string "Ping" given here is the name the tests pass to SendMessage, Invoke and OnComplete,
// so renaming it means changing those calls too.
KR_REGISTER(Probe)
void Probe::Describe(TypeBuilder<Probe>& t) { t.Field("label", &Probe::label).Method("Ping", &Probe::Ping); }

namespace {

// A long-lived manager: the first copy survives scene loads, a later copy destroys its own object.
class Manager : public Probe {
    KR_COMPONENT(Manager)
public:
    static inline Manager* instance = nullptr;
    void OnCreate() override {
        Probe::OnCreate();
        if (!KeepFirstCopy(instance)) return;
        instance = this;
    }
    void OnDestroy() override {
        Probe::OnDestroy();
        if (instance == this) instance = nullptr;
    }
};
KR_REGISTER(Manager)
void Manager::Describe(TypeBuilder<Manager>&) {}

// The label goes in through AddComponent because, outside a scene build, the create and enable
// calls run before AddComponent returns; a label set afterwards would be missing from both
// notices.
Probe& AddProbe(Engine& e, const std::string& label) {
    return e.CreateObject(label).AddComponent<Probe>(label);
}

void BuildSceneA(Engine& e) {
    AddProbe(e, "a");
    auto& m = e.CreateObject("manager").AddComponent<Manager>();
    // Setting the label this late still gives "m.create", because during a scene build the create
    // calls come after this assignment.
    m.label = "m";
}
void BuildSceneB(Engine& e) {
    AddProbe(e, "b");
    auto& copy = e.CreateObject("manager").AddComponent<Manager>();
    copy.label = "m2";
}

}  // namespace

TEST_F(EngineTest, LifecycleAcrossASceneLoadKeepsSurvivorsAndDropsTheSecondCopy) {
    Manager::instance = nullptr;
    engine.AddScene("A", &BuildSceneA);
    engine.AddScene("B", &BuildSceneB);
    engine.Boot(0);
    Frames(1);
    EXPECT_EQ(Notices(), (std::vector<std::string>{"a.create", "m.create", "a.enable", "m.enable",
                                                   "a.loaded A", "m.loaded A", "a.start", "m.start"}));
    EXPECT_EQ(Calls().back(), "m.late");

    Calls().clear();
    engine.LoadScene("B");
    Frames(1);  // the load takes effect at the end of this frame
    EXPECT_EQ(Notices(), (std::vector<std::string>{"a.disable", "a.destroy", "b.create", "m2.create",
                                                   "b.enable", "m.loaded B", "b.loaded B", "m2.destroy"}));
    Calls().clear();
    Frames(1);
    EXPECT_EQ(Notices(), (std::vector<std::string>{"b.start"}));
    EXPECT_EQ(Manager::instance->label, "m");
    EXPECT_EQ(engine.activeSceneName(), "B");
    EXPECT_TRUE(Traced("scene load B"));
    EXPECT_TRUE(Traced("scene loaded B"));
    Manager::instance = nullptr;
}

TEST_F(EngineTest, EveryFrameCallsRunInPhaseOrder) {
    AddProbe(engine, "p");
    Frames(2);
    // Start runs once, ahead of the first update; the second frame adds just another update and
    // late pair.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"p.create", "p.enable", "p.start", "p.update", "p.late",
                                                 "p.update", "p.late"}));
}

namespace {
// Creates a probe from its first every-frame call.
class Spawner : public Component {
    KR_COMPONENT(Spawner)
public:
    void OnUpdate() override {
        // Without this guard a further probe would appear in each frame, and the second frame's
        // list would hold more than one object.
        if (spawned) return;
        spawned = true;
        engine().CreateObject("spawned").AddComponent<Probe>("spawned");
    }
    bool spawned = false;
};
KR_REGISTER(Spawner)
void Spawner::Describe(TypeBuilder<Spawner>&) {}
}  // namespace

TEST_F(EngineTest, ObjectsCreatedDuringAFrameStartOnTheNext) {
    // Spawner is not a Probe and records nothing, so the lists below hold the calls of the spawned
    // object alone.
    engine.CreateObject("spawner").AddComponent<Spawner>();
    Frames(1);
    // Created and enabled at once, but no first-frame or every-frame call in the frame that made it.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"spawned.create", "spawned.enable"}));
    Frames(1);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"spawned.create", "spawned.enable", "spawned.start",
                                                 "spawned.update", "spawned.late"}));
}

TEST_F(EngineTest, InactiveObjectsGetNoCallsUntilShownAndFindByNameSkipsThem) {
    auto& p = AddProbe(engine, "hidden");
    p.gameObject().SetActive(false);
    EXPECT_EQ(engine.FindByName("hidden"), nullptr);
    Frames(2);
    EXPECT_EQ(Notices(), (std::vector<std::string>{"hidden.create", "hidden.enable", "hidden.disable"}));
    Calls().clear();
    p.gameObject().SetActive(true);
    EXPECT_EQ(engine.FindByName("hidden"), &p.gameObject());
    Frames(1);
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"hidden.enable", "hidden.start", "hidden.update", "hidden.late"}));
}

TEST_F(EngineTest, HidingAParentDisablesItsChildren) {
    auto& parent = engine.CreateObject("parent");
    auto& child = engine.CreateObject("child", &parent);
    child.AddComponent<Probe>("c");
    parent.SetActive(false);
    // Hiding the parent leaves the child's own flag set and changes just the combined state. That
    // flag is why showing the parent again brings the child back without a call on the child.
    EXPECT_FALSE(child.activeInHierarchy());
    EXPECT_TRUE(child.activeSelf());
    EXPECT_EQ(engine.FindByName("child"), nullptr);
    parent.SetActive(true);
    EXPECT_EQ(Notices(), (std::vector<std::string>{"c.create", "c.enable", "c.disable", "c.enable"}));
}

TEST_F(EngineTest, DestroyIsDeferredToTheEndOfTheFrameAndHandlesGoNull) {
    auto& p = AddProbe(engine, "gone");
    ObjectRef ref(&p.gameObject());
    engine.Destroy(p.gameObject());
    EXPECT_NE(ref.get(), nullptr);  // still there until the frame ends
    Frames(1);
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(Notices(),
              (std::vector<std::string>{"gone.create", "gone.enable", "gone.disable", "gone.destroy"}));
    // A new object in the same slot does not bring the old handle back.
    engine.CreateObject("new");
    EXPECT_EQ(ref.get(), nullptr);
}

// The components of a type are what a walk would find at that moment, however often they are asked
// for: one added, destroyed or added in a later scene is there or gone at once.
TEST_F(EngineTest, FindingComponentsAgainSeesEveryComingAndGoing) {
    auto names = [&] {
        std::vector<std::string> n;
        for (Probe* p : engine.FindComponents<Probe>()) n.push_back(p->label);
        return n;
    };
    Probe& a = AddProbe(engine, "a");
    EXPECT_EQ(names(), (std::vector<std::string>{"a"}));
    // Asked on purpose while no Manager exists: the empty answer must not stick once one is added
    // below.
    EXPECT_EQ(engine.FindComponents<Manager>().size(), 0u);
    AddProbe(engine, "b");
    // Stays alive only if instance is null at this point, since OnCreate destroys a second copy.
    auto& m = engine.CreateObject("manager").AddComponent<Manager>();
    m.label = "m";
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b", "m"}));  // a Manager is a Probe too
    EXPECT_EQ(engine.FindComponent<Manager>(), &m);
    engine.Destroy(a.gameObject());
    Frames(1);
    EXPECT_EQ(names(), (std::vector<std::string>{"b", "m"}));
    EXPECT_EQ(engine.FindComponent<Probe>()->label, "b");
}

// The first component of a type, asked for again and again, follows its objects' coming and going.
TEST_F(EngineTest, TheFirstComponentOfATypeIsFoundAgainOnceItIsGone) {
    EXPECT_EQ(engine.FindComponent<Probe>(), nullptr);
    Probe& first = AddProbe(engine, "first");
    EXPECT_EQ(engine.FindComponent<Probe>(), &first);
    Probe& second = AddProbe(engine, "second");
    // A later probe does not displace the first; creation order decides which one is returned.
    EXPECT_EQ(engine.FindComponent<Probe>(), &first);
    engine.Destroy(first.gameObject());
    Frames(1);
    EXPECT_EQ(engine.FindComponent<Probe>(), &second);
}

// An object's component of a type, asked for again and again: the first that is one (a derived type
// counts), none until one is added, and a Ref to one resolves to null once its object is gone.
TEST_F(EngineTest, AnObjectsComponentOfATypeIsItsFirstOneAsComponentsAreAdded) {
    GameObject& o = engine.CreateObject("holder");
    EXPECT_EQ(o.GetComponent<Probe>(), nullptr);
    EXPECT_EQ(o.GetComponent<Manager>(), nullptr);
    auto& m = o.AddComponent<Manager>();
    EXPECT_EQ(o.GetComponent<Probe>(), &m);  // a Manager is a Probe too
    EXPECT_EQ(o.GetComponent<Manager>(), &m);
    auto& p = o.AddComponent<Probe>("later");
    EXPECT_EQ(o.GetComponent<Probe>(), &m);  // still the first
    EXPECT_EQ(static_cast<const GameObject&>(o).GetComponent<const Probe>(), &m);
    GameObject& other = engine.CreateObject("other");
    auto& q = other.AddComponent<Probe>("other");
    EXPECT_EQ(other.GetComponent<Probe>(), &q);
    EXPECT_EQ(other.GetComponent<Manager>(), nullptr);
    Ref<Probe> ref(&p);
    EXPECT_EQ(ref.get(), &m);
    engine.Destroy(o);
    Frames(1);
    EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(EngineTest, TimeScaleStopsGameTimeButNotRealTime) {
    Frames(60);
    engine.SetTimeScale(0);
    Frames(60);
    // The first 60 frames of 1/60 s move both clocks to 1 s. The next 60 run at scale 0 and move
    // real time alone, to 2 s.
    EXPECT_NEAR(engine.time().time, 1.0, 1e-9);
    EXPECT_NEAR(engine.time().realTime, 2.0, 1e-9);
    EXPECT_TRUE(Traced("timescale 0"));
    engine.SetTimeScale(0);
    int count = 0;
    for (auto& l : trace.lines()) count += l.text == "timescale 0";
    EXPECT_EQ(count, 1);  // only a change is traced
}

TEST_F(EngineTest, AppPauseStopsFrameCallsAndNotifiesEveryComponent) {
    AddProbe(engine, "p");
    Frames(1);
    Calls().clear();
    engine.SetAppPaused(true);
    Frames(10);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"p.pause"}));
    // One frame before the pause and ten during it make 11/60 s of real time, while game time
    // stays at the first frame's 1/60 s.
    EXPECT_NEAR(engine.time().realTime, 11.0 / 60, 1e-9);
    EXPECT_NEAR(engine.time().time, 1.0 / 60, 1e-9);
    engine.SetAppPaused(false);
    EXPECT_EQ(Calls().back(), "p.resume");
}

TEST_F(EngineTest, SendMessageReachesEveryComponentThatHasTheOperation) {
    auto& o = engine.CreateObject("o");
    auto& p1 = o.AddComponent<Probe>();
    auto& p2 = o.AddComponent<Probe>();
    // Two components of the same type sit on one object, so a search that stopped at the first
    // match would leave p2 at zero.
    EXPECT_TRUE(o.SendMessage("Ping"));
    EXPECT_EQ(p1.pings, 1);
    EXPECT_EQ(p2.pings, 1);
    EXPECT_FALSE(o.SendMessage("NoSuchOperation"));
    EXPECT_TRUE(Traced("log error SendMessage NoSuchOperation has no receiver on o"));
}

TEST_F(EngineTest, SceneLoadByBuildIndexAndUnknownNames) {
    engine.AddScene("A", &BuildSceneA);
    engine.AddScene("B", &BuildSceneB);
    Manager::instance = nullptr;
    engine.Boot(1);
    // Build indices follow the order of the AddScene calls, so 0 is A and the Boot(1) above began
    // in B.
    engine.LoadScene(0);
    Frames(1);
    EXPECT_EQ(engine.activeSceneName(), "A");
    EXPECT_EQ(engine.activeSceneBuildIndex(), 0);
    // An unknown name is logged as an error and the running scene stays active.
    engine.LoadScene("Nowhere");
    Frames(1);
    EXPECT_EQ(engine.activeSceneName(), "A");
    EXPECT_TRUE(Traced("log error LoadScene: scene 'Nowhere' is not in the build order"));
    Manager::instance = nullptr;
}

TEST_F(EngineTest, WorldTransformsFollowTheParentChain) {
    auto& parent = engine.CreateObject("parent");
    auto& child = engine.CreateObject("child", &parent);
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    child.transform().SetLocalPosition({0, 0, 2});
    // The parent's turn carries the child's local (0, 0, 2) to (2, 0, 0); adding the parent's
    // position (10, 0, 0) gives (12, 0, 0).
    Vec3 p = child.transform().position();
    EXPECT_NEAR(p.x, 12, 1e-4);  // heading 90 points +z of the parent towards +x
    EXPECT_NEAR(p.z, 0, 1e-4);
    child.transform().SetPosition({10, 5, 0});
    // The world target lies (0, 5, 0) from the parent, and a turn about y leaves that offset as it
    // is, so local y is 5.
    EXPECT_NEAR(child.transform().localPosition().y, 5, 1e-4);
    child.transform().SetEulerAngles({0, 30, 0});
    // World heading 30 under a parent at 90 needs a local heading of -60, which is reported as
    // 300.
    EXPECT_NEAR(child.transform().localEulerAngles().y, 300, 1e-3);
    EXPECT_NEAR(child.transform().eulerAngles().y, 30, 1e-3);
}

// A transform's version moves when its world pose may have moved, and only then.
TEST_F(EngineTest, TransformVersionMovesWithItsOwnAndItsAncestorsChanges) {
    auto& root = engine.CreateObject("root");
    auto& child = engine.CreateObject("child", &root);
    auto& sibling = engine.CreateObject("sibling", &root);
    auto& grandchild = engine.CreateObject("grandchild", &child);
    auto& other = engine.CreateObject("other");
    struct Case {
        const char* change;
        std::function<void()> apply;
        bool child, grandchild, sibling;
    };
    const std::vector<Case> cases = {
        {"root moved",
         [&] {
             root.transform().SetLocalPosition({1, 0, 0});
         },
         true, true, true},
        {"root turned",
         [&] {
             root.transform().SetLocalEulerAngles({0, 45, 0});
         },
         true, true, true},
        {"root scaled",
         [&] {
             root.transform().SetLocalScale({2, 2, 2});
         },
         true, true, true},
        {"child placed in the world",
         [&] {
             child.transform().SetPosition({5, 0, 0});
         },
         true, true, false},
        {"child turned in the world",
         [&] {
             child.transform().SetRotation(Quat::FromEuler({0, 10, 0}));
         },
         true, true, false},
        {"grandchild moved",
         [&] {
             grandchild.transform().SetLocalPosition({0, 1, 0});
         },
         false, true, false},
        {"child re-parented", [&] { child.SetParent(&other); }, true, true, false},
        {"only read", [&] { (void)child.transform().position(), (void)root.transform().forward(); }, false,
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        const uint64_t before[] = {child.transform().version(), grandchild.transform().version(),
                                   sibling.transform().version()};
        c.apply();
        EXPECT_EQ(child.transform().version() != before[0], c.child);
        EXPECT_EQ(grandchild.transform().version() != before[1], c.grandchild);
        EXPECT_EQ(sibling.transform().version() != before[2], c.sibling);
    }
}

// A moved transform marks what lies below it and versions are given out when read, so reads and moves
// interleaved in any order must still leave every world pose as a fresh walk up the chain gives it, and
// every version that was read before a move different after it.
TEST_F(EngineTest, WorldPosesStayFreshHoweverReadsAndMovesInterleave) {
    auto& root = engine.CreateObject("root");
    auto& mid = engine.CreateObject("mid", &root);
    auto& leaf = engine.CreateObject("leaf", &mid);
    auto& other = engine.CreateObject("other");
    other.transform().SetLocalPosition({0, 3, 0});
    mid.transform().SetLocalPosition({0, 0, 2});
    leaf.transform().SetLocalPosition({1, 0, 0});
    GameObject* const chain[] = {&root, &mid, &leaf};
    auto walked = [](const GameObject& o) {
        Vec3 p = o.transform().localPosition();
        Quat q = o.transform().localRotation();
        for (const GameObject* a = o.parent(); a; a = a->parent()) {
            p = a->transform().localRotation().Rotate(Scale(a->transform().localScale(), p)) +
                a->transform().localPosition();
            q = a->transform().localRotation() * q;
        }
        return std::pair{p, q};
    };
    auto same = [](const std::pair<Vec3, Quat>& a, const std::pair<Vec3, Quat>& b) {
        return a.first == b.first && a.second.w == b.second.w && a.second.x == b.second.x &&
               a.second.y == b.second.y && a.second.z == b.second.z;
    };
    // Each step moves or reads one object; "leaf read, root moved, root moved again" is the order that
    // would leave the leaf behind if marking stopped at an ancestor marked before the leaf was read.
    struct Step {
        const char* what;
        std::function<void()> apply;
    };
    const std::vector<Step> steps = {
        {"leaf read", [&] { (void)leaf.transform().position(); }},
        {"root moved",
         [&] {
             root.transform().SetLocalPosition({1, 0, 0});
         }},
        {"leaf read", [&] { (void)leaf.transform().position(); }},
        {"root moved again",
         [&] {
             root.transform().SetLocalPosition({2, 0, 0});
         }},
        {"root turned",
         [&] {
             root.transform().SetLocalEulerAngles({0, 90, 0});
         }},
        {"mid read", [&] { (void)mid.transform().rotation(); }},
        {"root scaled",
         [&] {
             root.transform().SetLocalScale({2, 2, 2});
         }},
        {"mid moved in the world",
         [&] {
             mid.transform().SetPosition({4, 0, 4});
         }},
        {"leaf read", [&] { (void)leaf.transform().lossyScale(); }},
        {"mid re-parented", [&] { mid.SetParent(&other); }},
        {"other moved",
         [&] {
             other.transform().SetLocalPosition({0, 5, 0});
         }},
        {"mid back under root", [&] { mid.SetParent(&root); }},
        {"root moved",
         [&] {
             root.transform().SetLocalPosition({0, 0, 7});
         }},
        // A transform that is only shifted keeps its world turn and scale; any turn or scale of its own or
        // above it must still reach them.
        {"leaf shifted",
         [&] {
             leaf.transform().SetLocalPosition({1, 2, 0});
         }},
        {"leaf shifted again",
         [&] {
             leaf.transform().SetLocalPosition({3, 2, 0});
         }},
        {"root turned after the shifts",
         [&] {
             root.transform().SetLocalEulerAngles({0, 30, 0});
         }},
        {"mid turned itself",
         [&] {
             mid.transform().SetLocalEulerAngles({10, 0, 0});
         }},
        {"leaf scaled",
         [&] {
             leaf.transform().SetLocalScale({1, 3, 1});
         }},
        {"leaf turned in place",
         [&] {
             leaf.transform().SetLocalEulerAngles({0, 0, 45});
         }},
        {"leaf given its own turn back", [&] { leaf.transform().SetLocalRotation(Quat::Identity()); }},
        {"mid re-parented once more", [&] { mid.SetParent(&other); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        const auto before = walked(leaf);
        const uint64_t version = leaf.transform().version();
        step.apply();
        for (const GameObject* o : chain) {
            SCOPED_TRACE(o->name());
            const auto [p, q] = walked(*o);
            EXPECT_TRUE(same({o->transform().position(), o->transform().rotation()}, {p, q}));
            Vec3 scale = o->transform().localScale();
            for (const GameObject* a = o->parent(); a; a = a->parent())
                scale = Scale(scale, a->transform().localScale());
            EXPECT_EQ(o->transform().lossyScale(), scale);
        }
        if (!same(walked(leaf), before)) {
            EXPECT_NE(leaf.transform().version(), version);
        }
    }
}

namespace {
// Overrides nothing it is called for every frame.
class Quiet : public Component {
    KR_COMPONENT(Quiet)
};
KR_REGISTER(Quiet)
void Quiet::Describe(TypeBuilder<Quiet>&) {}

// Only the late call.
class LateOnly : public Component {
    KR_COMPONENT(LateOnly)
public:
    void OnLateUpdate() override { Calls().push_back("late-only.late"); }
};
KR_REGISTER(LateOnly)
void LateOnly::Describe(TypeBuilder<LateOnly>&) {}
}  // namespace

TEST_F(EngineTest, OnlyTypesThatOverrideAnEveryFrameCallAreListedForIt) {
    struct Case {
        const TypeInfo& type;
        bool update, late;
    };
    const Case cases[] = {
        {TypeOf<Probe>(), true, true},    {TypeOf<Manager>(), true, true},  // inherited from its base
        {TypeOf<Spawner>(), true, false}, {TypeOf<LateOnly>(), false, true}, {TypeOf<Quiet>(), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type.name);
        EXPECT_EQ(c.type.hasUpdate, c.update);
        EXPECT_EQ(c.type.hasLateUpdate, c.late);
    }
}

// The lists of every-frame calls keep creation order through destroys and the compaction after them.
TEST_F(EngineTest, EveryFrameCallsKeepCreationOrderAfterADestroy) {
    AddProbe(engine, "a");
    engine.CreateObject("quiet").AddComponent<Quiet>();
    auto& b = AddProbe(engine, "b");
    engine.CreateObject("late").AddComponent<LateOnly>();
    AddProbe(engine, "c");
    Frames(1);
    engine.Destroy(b.gameObject());
    Frames(1);
    AddProbe(engine, "d");
    Calls().clear();
    Frames(2);
    const std::vector<std::string> frame = {"a.update",       "c.update", "d.update", "a.late",
                                            "late-only.late", "c.late",   "d.late"};
    std::vector<std::string> expected{"d.start"};
    expected.insert(expected.end(), frame.begin(), frame.end());
    expected.insert(expected.end(), frame.begin(), frame.end());
    EXPECT_EQ(Calls(), expected);
    // A second destroy after the lists were compacted takes out the right entry.
    engine.Destroy(*engine.FindByName("c"));
    Frames(1);
    Calls().clear();
    Frames(1);
    EXPECT_EQ(Calls(),
              (std::vector<std::string>{"a.update", "d.update", "a.late", "late-only.late", "d.late"}));
}

}  // namespace kr::testing
