#include "analytics/AnalyticsReporter.h"

namespace kr {

KR_REGISTER(AnalyticsReporter)

void AnalyticsReporter::Describe(TypeBuilder<AnalyticsReporter>&) {}

}  // namespace kr
