#include "gameplay/TimeHandler.h"

namespace kr {

KR_REGISTER(TimeHandler)

void TimeHandler::Describe(TypeBuilder<TimeHandler>& t) {
    t.Field("textMesh", &TimeHandler::textMesh)
        .Field("minutes", &TimeHandler::minutes)
        .Field("seconds", &TimeHandler::seconds)
        .Field("milliseconds", &TimeHandler::milliseconds);
}

// An object without a text leaves the reference empty.
void TimeHandler::OnStart() { textMesh = gameObject().GetComponent<Text>(); }

}  // namespace kr
