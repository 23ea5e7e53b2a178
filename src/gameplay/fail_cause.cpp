/*
 * Sorts a failure volume by its name and words a cause for the player.
 */
#include "gameplay/fail_cause.h"

#include "platform/core/scene_object.h"

namespace stuntline {

std::string failReasonText(FailCause cause) {
    switch (cause) {
    case FailCause::Time: return "Out of time";
    case FailCause::Crate: return "Blown up by a crate";
    case FailCause::Water: return "Fell into the water";
    case FailCause::Fall: return "Fell off the course";
    case FailCause::Unknown: break;
    }
    return {};
}

FailCause failCauseOfVolume(const SceneObject& volume) {
    // A search held to position 0 matches only a leading "water", so "deep_water" counts as a
    // fall.
    return volume.name().rfind("water", 0) == 0 ? FailCause::Water : FailCause::Fall;
}

} // namespace stuntline
