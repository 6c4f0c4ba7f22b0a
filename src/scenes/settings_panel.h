#pragma once
// The settings panel (music, sound and vibration switches, two volume sliders, OK) and the sound manager
// it belongs to. Every menu scene carries both, so whichever scene a run starts in, the manager that
// lives on has a panel; a later scene's copy removes itself, panel and all.
namespace kr {

class Engine;
class GameObject;
class SoundsManager;

// Builds the panel under `canvas` (the manager then moves it under a canvas of its own) and the manager.
SoundsManager& AddSoundsManagerWithPanel(Engine& engine, GameObject& canvas);

}  // namespace kr
