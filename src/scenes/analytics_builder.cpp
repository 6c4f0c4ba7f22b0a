/*
 * Creates a parentless object and returns the reporter component attached to it.
 */
#include "scenes/analytics_builder.h"

#include "analytics/AnalyticsReporter.h"

namespace kr {

AnalyticsReporter& AddAnalyticsReporter(Engine& engine) {
    return engine.CreateObject("AnalyticsReporter").AddComponent<AnalyticsReporter>();
}

}  // namespace kr
