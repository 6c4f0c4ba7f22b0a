#pragma once
// Puts the analytics reporter into the scene being built: a root object "AnalyticsReporter" carrying it.
// Every scene that carries the reporter calls it; the copy built by a later scene removes itself and the
// first reporter lives on. The reporter's `gameType` comes from the settings file (Game2D without one).
namespace kr {

class Engine;
class AnalyticsReporter;

AnalyticsReporter& AddAnalyticsReporter(Engine& engine);

}  // namespace kr
