// Animation plays a clip on the named parts below its object: parts it cannot find are skipped, the
// clip's phase follows game time round its cycle, and stopping or restarting starts from the rest pose.
#include "platform/animation.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/engine_fixture.h"

namespace kr::testing {
namespace {

// Slides "Arm" along x by its phase (metres) and would lift "Missing", which no object has.
class SlideClip : public AnimationClip {
public:
    float cycleSeconds() const override { return 0.5f; }
    const std::vector<std::string>& partNames() const override { return names_; }
    void Pose(size_t part, float phase, Vec3& position, Quat&) const override {
        ++poses;
        if (part == 0) position.y += 1;
        if (part == 1) position.x += phase;
    }
    mutable int poses = 0;

private:
    std::vector<std::string> names_{"Missing", "Arm"};
};

class AnimationTest : public EngineTest {
protected:
    AnimationTest() {
        GameObject& arm = engine.CreateObject("Arm", &figure);
        arm.transform().SetLocalPosition({2, 0, 0});
    }
    Animation& Player(std::shared_ptr<const AnimationClip> clip) {
        return figure.AddComponent<Animation>(AnimationDef{std::move(clip)});
    }
    float ArmX() { return figure.FindChild("Arm")->transform().localPosition().x; }

    GameObject& figure = engine.CreateObject("Figure");
};

TEST_F(AnimationTest, ThePhaseFollowsGameTimeRoundTheCycleAndStopRestoresTheRest) {
    auto clip = std::make_shared<SlideClip>();
    Animation& walk = Player(clip);
    walk.Play();
    Frames(15);  // a quarter second: half way round
    EXPECT_NEAR(ArmX(), 2.5f, 1e-3f);
    Frames(21);  // 0.6 s: round once and a fifth into the next cycle
    EXPECT_NEAR(ArmX(), 2.2f, 1e-3f);
    EXPECT_EQ(clip->poses, 36) << "only the part found is posed, once a frame";
    walk.Play();  // a restart takes the rest pose, not the moved one, as its start
    Frames(15);
    EXPECT_NEAR(ArmX(), 2.5f, 1e-3f);
    walk.Stop();
    EXPECT_FALSE(walk.isPlaying());
    EXPECT_EQ(ArmX(), 2);
}

TEST_F(AnimationTest, WithoutAClipPlayingMovesNothing) {
    Animation& walk = Player(nullptr);
    walk.Play();
    Frames(10);
    EXPECT_TRUE(walk.isPlaying());
    EXPECT_EQ(ArmX(), 2);
}

}  // namespace
}  // namespace kr::testing
