#pragma once
// The data directory of a scenario run given no --data-dir: a fresh empty directory under $TMPDIR (or
// /tmp), removed with everything in it at the end of the run, also when the run ends by a crash or a
// kill: a small helper process, started with it, removes it as soon as the run's process is gone.
#include <sys/types.h>

#include <string>

#include "engine/io/scratch_directory.h"

namespace kr {

class ScenarioDataDir {
public:
    // Empty path when none could be made (the game then keeps its store in memory), with one line.
    ScenarioDataDir();
    ~ScenarioDataDir();
    ScenarioDataDir(const ScenarioDataDir&) = delete;
    ScenarioDataDir& operator=(const ScenarioDataDir&) = delete;
    const std::string& path() const { return directory_.path(); }

private:
    void StartSweeper();

    ScratchDirectory directory_{"kennelrun-scenario"};
    int lifeline_ = -1;  // the write end of the pipe the sweeper waits on; only this process holds it
    pid_t sweeper_ = -1;
};

}  // namespace kr
