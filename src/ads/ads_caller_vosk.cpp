#include "ads/ads_caller_vosk.h"

#include "ads/ads_ids_vosk.h"
#include "ads/check_internet_connectivity.h"
#include "platform/core/scene_object.h"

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
    here();
    std::shared_ptr<AdPlacement> placement = placement_;
    Ref<SceneObject> self = object();
    checker->CheckInternetConnection([placement, self](bool resp, const PingProbe* probe) {
        // The pause caller sits under the pause panel: once that is hidden (Resume) or gone with its
        // scene, the pause it was asked for is over, and its answer must not stop the run's clock.
        if (placement->adLocation == AdLocation::Pause && !(self && self->activeInHierarchy())) return;
        placement->InternetResponce(resp, probe);
    });
}

} // namespace stuntline
