#pragma once
// The stage as the state dump gives it, under "ads":
//   showing   null, or {network, format, placement, location} of the advertisement on screen
//   screen    null, or {progress, closeAvailable} of it (progress 0..1 of a video, 0 otherwise)
//   shown     every advertisement shown in this launch, in order, in the form of `showing`
//   requests  {admob, chartboost, applovin, videonet}: load requests of full-screen advertisements
//   banner    null, or {network, position, size, visible, rect} of the banner added last; rect is
//             where its strip is on the screen (Screen's size), [x, y, width, height] in pixels
//             from the top left, as each widget's rect in the dump
// Names as ad_network.h and ad_stage.h give them; a missing placement or location is null.

#include <nlohmann/json_fwd.hpp>

namespace stuntline {

class AdStage;

nlohmann::ordered_json adStageSnapshot(const AdStage& stage);

} // namespace stuntline
