/*
 * Polls the run state on each update until a win shows, then records it once. The remaining clock
 * becomes a time taken, which is compared with the stored best before the result fields are set.
 * The texts are filled last, because ResultLine reads those fields.
 */
#include "gameplay/BestRun.h"

#include <cmath>
#include <cstdio>

#include "core/GameManager.h"
#include "core/_ProgressPrefs.h"
#include "gameplay/GamePlayScript.h"
#include "platform/store.h"

namespace kr {

KR_REGISTER(BestRun)

void BestRun::Describe(TypeBuilder<BestRun>& t) {
    t.Field("resultTexts", &BestRun::resultTexts)
        .Field("lastTime", &BestRun::lastTime)
        .Field("bestTime", &BestRun::bestTime)
        .Field("newBest", &BestRun::newBest);
}

std::string BestRun::BestKey(int level) { return "BestTime" + std::to_string(level); }

std::string BestRun::FormatSeconds(float seconds) {
    // The small nudge keeps a product that lands just under a whole tenth from being floored one
    // too low. 72.46 gives 724 tenths: 724 / 600 = 1, 72 % 60 = 12, 724 % 10 = 4.
    const long tenths = std::lround(std::floor(std::fmax(seconds, 0.0f) * 10 + 1e-3f));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%02ld:%02ld.%ld", tenths / 600, tenths / 10 % 60, tenths % 10);
    return buffer;
}

std::string BestRun::ResultLine() const {
    std::string line = "Time " + FormatSeconds(lastTime) + "   Best " + FormatSeconds(bestTime);
    return newBest ? line + "\nNew best time!" : line;
}

void BestRun::OnUpdate() {
    const GameManager& run = GameManager::Instance();
    const GamePlayScript* controller = GamePlayScript::Static;
    if (recorded_ || !run.win || run.gameover || run.timeover || !controller) return;
    // Latched before the limit check, so a win on a level without a limit isn't tried again.
    recorded_ = true;
    const int level = _ProgressPrefs::GetCurrentLevelNumber();
    const float limit = GamePlayScript::TimeLimit(level);
    if (limit <= 0) return;
    Record(level, std::fmax(limit - controller->Count, 0.0f));
}

void BestRun::Record(int level, float seconds) {
    Store& store = engine().store();
    const std::string key = BestKey(level);
    const float previous = store.HasKey(key) ? store.GetFloat(key) : 0;
    lastTime = seconds;
    // A missing or zero stored time counts as no best; equalling the best is not a new one.
    newBest = !(previous > 0) || seconds < previous;
    bestTime = newBest ? seconds : previous;
    if (newBest) store.SetFloat(key, seconds);
    for (const Ref<Text>& text : resultTexts)
        if (Text* t = text.get()) t->text = ResultLine();
}

}  // namespace kr
