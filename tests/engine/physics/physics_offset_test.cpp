#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/physics/physics_state.h"

namespace kr::testing {
namespace {

// A body's pose is its object's pose moved by the centre of mass; Offset must give what Bullet's own
// product gives, to the bit: every element, the sign of every zero and the unused fourth lanes, which
// the pose hash and Bullet's later sums see.
TEST(PhysicsOffset, GivesBulletsProductToTheBit) {
    const btQuaternion turns[] = {
        btQuaternion::getIdentity(),
        btQuaternion(0, 0, 0, -1),             // the identity the other way round
        btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI),
        btQuaternion(btVector3(0, 1, 0), SIMD_PI),
        btQuaternion(btVector3(0, 1, 0), -SIMD_HALF_PI),
        btQuaternion(-0.0f, 0.7071068f, -0.0f, 0.7071068f),
        btQuaternion(0.0f, -1.0f, 0.0f, -0.0f),  // half a turn, zeros of both signs
        btQuaternion(btVector3(1, 0, 0), SIMD_HALF_PI),
        btQuaternion(btVector3(0, 0, 1), -SIMD_PI),
        btQuaternion(btVector3(0.3f, 1, -0.2f).normalized(), 0.83f),
        btQuaternion(0.1f, -0.2f, 0.3f, 0.9f),  // not of unit length
    };
    const btVector3 offsets[] = {{0, 0, 0}, {-0.0f, -0.0f, -0.0f}, {0, 0.45f, -0.2f}, {1.5f, -0.0f, 3}};
    const btVector3 origins[] = {{0, 0, 0}, {12.5f, -0.0f, -301.25f}};
    for (const btQuaternion& turn : turns)
        for (const btVector3& offset : offsets)
            for (const btVector3& origin : origins) {
                const btTransform frame(turn, origin);
                const btTransform want = frame * btTransform(btQuaternion::getIdentity(), offset);
                const btTransform got = Offset(frame, offset);
                EXPECT_EQ(std::memcmp(&want, &got, sizeof want), 0)
                    << "turn " << turn.x() << " " << turn.y() << " " << turn.z() << " " << turn.w() << " offset "
                    << offset.x() << " " << offset.y() << " " << offset.z();
            }
}

// A basis that is not finite is left to Bullet's product, whose infinities and NaNs a shortcut through
// the signs would not give.
TEST(PhysicsOffset, LeavesABasisThatIsNotFiniteToBullet) {
    btTransform frame(btMatrix3x3(INFINITY, 0, 0, 0, 1, 0, 0, 0, 1), btVector3(1, 2, 3));
    const btTransform got = Offset(frame, btVector3(0, 0, 0));
    EXPECT_TRUE(std::isnan(got.getBasis()[0][1]));  // inf·0
}

}  // namespace
}  // namespace kr::testing
