/*
 * Holds one process-wide Store pointer, null until set and not owned here.
 */
#include "platform/store.h"

namespace kr {

namespace {
Store* g_current = nullptr;
}

Store* Store::Current() { return g_current; }

void Store::SetCurrent(Store* store) { g_current = store; }

}  // namespace kr
