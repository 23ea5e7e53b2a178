/*
 * Converts modes to and from their names and answers reachability, where the fixed modes return
 * before the clock or the interface check is used.
 */
#include "platform/net/reachability.h"

namespace stuntline {

std::optional<ReachabilityMode> reachabilityModeFromName(std::string_view name) {
    if (name == "auto") return ReachabilityMode::Auto;
    if (name == "none") return ReachabilityMode::None;
    if (name == "local") return ReachabilityMode::Local;
    return std::nullopt;
}

std::string_view reachabilityModeName(ReachabilityMode mode) {
    switch (mode) {
    case ReachabilityMode::None: return "none";
    case ReachabilityMode::Local: return "local";
    case ReachabilityMode::Auto: break;
    }
    return "auto";
}

NetworkReachability::NetworkReachability(ReachabilityMode mode, InterfaceCheck check, Now now)
    : mode_(mode), check_(std::move(check)), now_(std::move(now)) {}

Reachability NetworkReachability::reachability() {
    if (mode_ == ReachabilityMode::None) return Reachability::NotReachable;
    if (mode_ == ReachabilityMode::Local) return Reachability::ViaLocalNetwork;
    const auto now = now_();
    // After a read at 5.0 s, a call at 5.9 s reuses the answer and one at 6.0 s reads again.
    if (!lastRead_ || now - *lastRead_ >= std::chrono::seconds(1)) {
        // An empty check counts as no network; calling it would throw.
        up_ = check_ && check_();
        lastRead_ = now;
    }
    return up_ ? Reachability::ViaLocalNetwork : Reachability::NotReachable;
}

} // namespace stuntline
