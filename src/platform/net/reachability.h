#pragma once
// Network reachability: whether the platform reports any network, the answer a placement checks
// before it asks anyone. On Linux a network counts when an interface is up, running, not the
// loopback and has an IPv4 or IPv6 address; the interfaces are re-read at most once a second.
// The setting `network.reachability` and the script command `network` override the answer.
// With a main-thread queue to deliver through, a re-read's answer reaches the game with the
// completion reserved for it (the next frame's input phase); until then the last answer holds.
// The first read, with nothing known yet, is answered at once.

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

namespace stuntline {

class MainThreadQueue;

enum class Reachability { NotReachable, ViaCarrierData, ViaLocalNetwork };

// auto: what the interfaces say; none: NotReachable; local: ViaLocalNetwork.
enum class ReachabilityMode { Auto, None, Local };

std::optional<ReachabilityMode> reachabilityModeFromName(std::string_view name);
std::string_view reachabilityModeName(ReachabilityMode mode);

// One read of the system's interfaces (getifaddrs).
bool anyNetworkInterfaceUp();

class NetworkReachability {
public:
    using InterfaceCheck = std::function<bool()>;
    using Now = std::function<std::chrono::steady_clock::time_point()>;

    explicit NetworkReachability(ReachabilityMode mode = ReachabilityMode::Auto,
                                 InterfaceCheck check = anyNetworkInterfaceUp,
                                 Now now = [] { return std::chrono::steady_clock::now(); });

    // Main thread. In auto mode the interfaces are read when the last read is a second old.
    Reachability reachability();

    // Main thread, before the first read. Not owned; it outlives this.
    void deliverThrough(MainThreadQueue& queue) { queue_ = &queue; }

    void setMode(ReachabilityMode mode) { mode_ = mode; }
    ReachabilityMode mode() const { return mode_; }

private:
    ReachabilityMode mode_;
    InterfaceCheck check_;
    Now now_;
    MainThreadQueue* queue_ = nullptr;
    std::optional<std::chrono::steady_clock::time_point> lastRead_;
    // What delivered answers write to; a delivery after this is gone finds it expired.
    std::shared_ptr<bool> delivered_ = std::make_shared<bool>(false);
};

} // namespace stuntline
