#pragma once
// A quit asked of the process from outside (Ctrl-C in the terminal, SIGTERM from the system): the handler
// only notes the signal, and every run mode's loop asks after each frame whether to end.
namespace kr {

// Installs the handlers for SIGINT and SIGTERM (once; later calls do nothing).
void InstallQuitSignalHandlers();
// The signal that asked the process to quit, or 0.
int PendingQuitSignal();
// The exit status shells expect after that signal: 128 + its number (130 for SIGINT, 143 for SIGTERM).
int QuitSignalExitStatus(int signal);

}  // namespace kr
