/*
 * Records SIGINT or SIGTERM in one shared flag that PendingQuitSignal reads, so the process can
 * leave from its own loop.
 */
#include "engine/device/quit_signal.h"

#include <csignal>

namespace kr {

namespace {

volatile std::sig_atomic_t pendingSignal = 0;

// Async-signal-safe: it only stores the number.
extern "C" void NoteQuitSignal(int signal) { pendingSignal = signal; }

}  // namespace

void InstallQuitSignalHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = NoteQuitSignal;
    sigemptyset(&action.sa_mask);
    // Restartable system calls resume after the handler instead of failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

int PendingQuitSignal() { return pendingSignal; }

int QuitSignalExitStatus(int signal) { return 128 + signal; }

}  // namespace kr
