#pragma once
// The advertising wing's scene content: the launch objects of the start-up scene (identifiers,
// adapters, listeners, the connectivity checker) made from the settings file's "ads" object, and
// a placement caller under a panel.

#include "ads/ad_placement.h"

#include <string>

namespace stuntline {

class AdsCallerVosk;
class Scene;
class SceneObject;

// In this order: AdsIds_Vosk (its creation hands the identifiers over before the adapters
// start), AdMob_Vosk with ChartBoostListeners beside it, Lovin_Vosk with AppLovinAdEventListener
// on the object it registers, and the shared CheckInternetConnectivity under `survivor`, an
// object that survives scene loads. Settings without an "ads" object make none of them: that
// launch shows no advertisements.
void buildAdsLaunchObjects(Scene& scene, SceneObject& survivor);

// A placement caller on a child of `panel`, enabled whenever the panel is shown.
AdsCallerVosk& addAdsCaller(Scene& scene, SceneObject& panel, AdLocation location, std::string name = "adsCaller");

} // namespace stuntline
