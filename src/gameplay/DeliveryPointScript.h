#pragma once
// The mission script on the player's van "Police_Van". Entering one of the two target markers makes a
// stop: the van is held still, the on-screen controls vanish and dogs walk into the van (a pick-up) or
// out of it (a drop-off). A stop at "ParkingPoint" ends with a wait routine that frees the van and puts
// the markers where the next leg needs them; a stop at "DeliveryPoint" wins the level once the closing
// walk ends. Which level has which stops is MissionTable's; this script runs its rows.
//
// Every stop is ignored once the level is lost (run state gameover). The level number is read from the
// store at every decision, never kept.
#include <string>
#include <vector>

#include "gameplay/MissionTable.h"
#include "platform/engine.h"

namespace kr {

class DeliveryPointScript : public Component {
    KR_COMPONENT(DeliveryPointScript)
public:
    static constexpr double kDogWaitSeconds = 3;         // a stop with dogs holds the van this long
    static constexpr double kDoglessWaitSeconds = 1;     // level 6's stop without dogs
    static constexpr double kDoglessCloseSeconds = 0.5;  // a closing stop without dogs

    std::vector<ObjectRef> VanDogs;  // dogs seated in the van (entries 0, 1, 2), shown while aboard
    ObjectRef LoadDogs;              // the loading group: walks into the van at a pick-up
    ObjectRef UnloadDogs;            // the unloading group: walks out of the van at a drop-off
    bool onetime = false;            // levels 7 and 8: a stop is in progress until its wait ends

    void OnStart() override;
    void OnTriggerEnter(Collider& other) override;

    // Places the active object `name`: `pos` relative to its parent, `rot` world Euler angles (degrees).
    // An error line, and nothing else, when no active object has that name.
    void moveDeliveryPoint(std::string name, Vec3 pos, Vec3 rot);
    // The same with the six numbers apart, so scenarios can call it by name.
    void moveDeliveryPoint(std::string name, float x, float y, float z, float rx, float ry, float rz);

    // Switch the canvas component of the level controller's HUD canvas off and on; the canvas object
    // itself stays active.
    void SetControlsToZero();
    void SetControlsToOne();

    // The waits after a ParkingPoint stop: with dogs (3 s) and without (1 s). Each frees the van, shows
    // the controls and applies the level's after-stop actions.
    Routine WaitForDeliveryPoint();
    Routine WaitForDeliveryPoint1();

    // Closes the level: the closing figure changes, then the level controller's win.
    void LevelDialogIn();

    // Where a dog move takes the walking dog `dog` within its group (its tween's target); `standing`
    // when the move leaves that dog where it is.
    static Vec3 WalkTarget(MissionStep move, const std::string& dog, Vec3 standing);

private:
    void ParkingStop(int level);
    void ClosingStop(int level);
    void AfterStop();
    void Run(const MissionActions& actions, bool closing);
    void Apply(const MissionAction& action, bool closing);
    void Walk(MissionStep move, bool closing);
    void HoldVan(bool held);
    void SetControlsCanvas(bool on);
    void SetVanDog(int index, bool seated);
    GameObject* FindDog(const char* name) const;
};

}  // namespace kr
