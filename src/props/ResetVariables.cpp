/*
 * Puts the shared GameManager's level flags and parking count back to their start values on
 * creation; it keeps no state itself.
 */
#include "props/ResetVariables.h"

#include "core/GameManager.h"

namespace kr {

KR_REGISTER(ResetVariables)

void ResetVariables::Describe(TypeBuilder<ResetVariables>&) {}

void ResetVariables::OnCreate() {
    GameManager& run = GameManager::Instance();
    run.gameover = false;
    run.win = false;
    run.timeover = false;
    run.arrowFollow = false;
    run.ParkingCount = 0;
}

}  // namespace kr
