#pragma once
// The level selection's controller: one button per level with a lock over every level above the highest
// unlocked one, a start button that refuses a locked level, and a loading panel whose next button opens
// the gameplay scene 3 seconds after start.
#include <vector>

#include "platform/engine.h"
#include "platform/ui.h"

namespace kr {

class LevelSelection : public Component {
    KR_COMPONENT(LevelSelection)
public:
    std::vector<ObjectRef> levels;  // element i: the button of level i + 1
    std::vector<ObjectRef> locks;   // element i: the lock of level i + 1; all shown when the scene opens
    ObjectRef loadingMenu;          // hidden until start is pressed
    Ref<Button> NextButton;         // not interactable until the Loading routine ends
    int levelNum = 1;               // the selected level, 1-based

    static constexpr float kButtonScale = 0.75f;
    static constexpr float kSelectedScale = 0.7f;  // the chosen tile is drawn a little smaller
    static constexpr double kLoadingSeconds = 3;

    void OnStart() override;
    void BtnLevel(int num);
    void BtnStart();
    void NextButtonPressed();
    void BtnBack();

private:
    void Highlight();
    Routine Loading();
};

}  // namespace kr
