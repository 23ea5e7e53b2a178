/*
 * Walks a list of borrowed service pointers by index, with polling_ telling remove whether a walk
 * is under way and slots must keep their places.
 */
#include "platform/core/service_phase.h"

#include "platform/core/platform_service.h"
#include "platform/log/log.h"

#include <algorithm>
#include <exception>
#include <string>

namespace stuntline {

bool ServicePhase::contains(const PlatformService& service) const {
    return std::find(services_.begin(), services_.end(), &service) != services_.end();
}

void ServicePhase::add(PlatformService& service) {
    // A service removed and added again within one phase gets a new slot past run's count, so it
    // waits a frame.
    if (!contains(service)) services_.push_back(&service);
}

void ServicePhase::remove(PlatformService& service) {
    auto it = std::find(services_.begin(), services_.end(), &service);
    if (it == services_.end()) return;
    // Erasing mid-walk would shift later slots: if A in [A, B, C] removed itself, B would move to
    // 0 and miss its poll.
    if (polling_) *it = nullptr;
    else services_.erase(it);
}

void ServicePhase::run() {
    polling_ = true;
    // Services added during the walk are first polled next frame.
    const std::size_t count = services_.size();
    // An index survives the reallocation that an add inside a poll can cause; an iterator would
    // not.
    for (std::size_t i = 0; i < count; ++i) {
        PlatformService* service = services_[i];
        if (!service) continue;
        try {
            service->poll();
        } catch (const std::exception& e) {
            log_.exception(std::string("platform service poll threw: ") + e.what());
        } catch (...) {
            log_.exception("platform service poll threw");
        }
    }
    polling_ = false;
    std::erase(services_, nullptr);
}

} // namespace stuntline
