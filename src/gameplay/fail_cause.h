#pragma once
// What ended a failed run, as the fail panel tells it under its title. The timer fails a run by
// time; the vehicle's pick-up component knows the rest: a crate it hit, or the failure volume it
// entered (water under a gap or a bridge, or the drop under the whole course).

#include <string>

namespace stuntline {

class SceneObject;

enum class FailCause { Unknown, Time, Crate, Water, Fall };

// The fail panel's reason line: "Out of time", "Blown up by a crate", ...; empty for Unknown.
std::string failReasonText(FailCause cause);
// A failure volume by the course's name for it: "water_12" is water, any other a fall.
FailCause failCauseOfVolume(const SceneObject& volume);

} // namespace stuntline
