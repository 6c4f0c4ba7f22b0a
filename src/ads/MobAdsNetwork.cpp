#include "ads/MobAdsNetwork.h"

namespace kr {

KR_REGISTER(MobAdsNetwork)

void MobAdsNetwork::Describe(TypeBuilder<MobAdsNetwork>&) {}

}  // namespace kr
