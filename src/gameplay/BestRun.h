#pragma once
// The level's result and its best: when the van reaches the closing marker (the run state's win, with
// the countdown frozen there), the time taken is the level's limit less what is left on the clock. The
// fastest win of each level is kept in the store under "BestTime1".."BestTime8" (float seconds), and the
// win panels show the time and the best: "Time 01:12.4   Best 01:05.0", with "New best time!" when
// this run set it. A lost or timed-out level records nothing.
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace kr {

class BestRun : public Component {
    KR_COMPONENT(BestRun)
public:
    std::vector<Ref<Text>> resultTexts;  // one line on each win panel
    float lastTime = 0;                  // seconds this win took; 0 before a win
    float bestTime = 0;                  // the level's best, after this win counted
    bool newBest = false;                // this win set the best

    void OnUpdate() override;

    static std::string BestKey(int level);
    // "mm:ss.t", tenths rounded down: 72.46 → "01:12.4".
    static std::string FormatSeconds(float seconds);
    std::string ResultLine() const;

private:
    void Record(int level, float seconds);
    bool recorded_ = false;
};

}  // namespace kr
