/*
 * Turns each enable of a placement caller into a question to the shared connectivity checker; the
 * answer goes to the shared placement state, not to the component.
 */
#include "ads/ads_caller_vosk.h"

#include "ads/ads_ids_vosk.h"
#include "ads/check_internet_connectivity.h"

namespace stuntline {

// placement_ is declared ahead of the references, so it already exists when they bind to its
// fields.
AdsCallerVosk::AdsCallerVosk()
    : placement_(std::make_shared<AdPlacement>()), adLocation(placement_->adLocation), count(placement_->count),
      isMainMenuEnd(placement_->isMainMenuEnd), isGameLoopEnd(placement_->isGameLoopEnd),
      isStatic(placement_->isStatic) {}

AdPlacement& AdsCallerVosk::here() {
    placement_->setEngine(engine());
    return *placement_;
}

void AdsCallerVosk::WaitToAdLoad() {
    if (!networkReported(engine())) return;
    CheckInternetConnectivity* checker = CheckInternetConnectivity::_instance.get();
    if (!checker) return;
    // Sets the engine now, because the callback reaches the placement without passing through
    // here().
    here();
    std::shared_ptr<AdPlacement> placement = placement_;
    checker->CheckInternetConnection(
        [placement](bool resp, const PingProbe* probe) { placement->InternetResponce(resp, probe); });
}

} // namespace stuntline
