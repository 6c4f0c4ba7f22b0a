#pragma once
// The managers the level controller talks to, each of which may be missing: these helpers test for the
// manager before every use, so an absent one removes only its own effect.
#include <string>

#include "ads/MobAdsNetwork.h"
#include "analytics/AnalyticsReporter.h"
#include "audio/SoundsManager.h"
#include "core/_ProgressPrefs.h"

namespace kr::gameplay {

inline void Cue(SoundsLocation cue) { SoundsManager::Cue(cue); }

// The ad manager, or null.
inline MobAdsNetwork* Ads() { return MobAdsNetwork::instance; }

// The analytics reporter, or null.
inline AnalyticsReporter* Analytics() { return AnalyticsReporter::instance; }

// Analytics reports name the level as decimal text.
inline std::string LevelText() { return std::to_string(_ProgressPrefs::GetCurrentLevelNumber()); }

}  // namespace kr::gameplay
