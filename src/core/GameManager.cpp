/*
 * Creates the shared run-state object on demand and publishes its fields by name, with Instance as
 * the way to reach it, so access by name and direct C++ calls work on the same object.
 */
#include "core/GameManager.h"

namespace kr {

KR_REGISTER(GameManager)

GameManager& GameManager::Instance() {
    // Initialised once even if threads race here; no static destructor frees it.
    static GameManager* instance = new GameManager();  // lives until the process ends
    return *instance;
}

void GameManager::Describe(TypeBuilder<GameManager>& t) {
    t.Instance(&GameManager::Instance)
        .Field("gameover", &GameManager::gameover)
        .Field("timeover", &GameManager::timeover)
        .Field("win", &GameManager::win)
        .Field("b_ExitDialogEnable", &GameManager::b_ExitDialogEnable)
        .Field("tag", &GameManager::tag)
        .Field("onetime", &GameManager::onetime)
        .Field("LevelCompleteAd", &GameManager::LevelCompleteAd)
        .Field("CountForRateUs", &GameManager::CountForRateUs)
        .Field("arrowFollow", &GameManager::arrowFollow)
        .Field("ParkingCount", &GameManager::ParkingCount);
}

}  // namespace kr
