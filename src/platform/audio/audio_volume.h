#pragma once
// The one rule for every volume the audio layer takes (listener, source, one-shot scale):
// 0..1, a value outside is clamped and NaN is refused, each with an error line naming `what`.

#include <optional>
#include <string_view>

namespace stuntline {

class Log;

// The volume to use, or nothing when refused (the caller keeps what it had).
std::optional<float> checkedVolume(Log& log, std::string_view what, float volume);

} // namespace stuntline
