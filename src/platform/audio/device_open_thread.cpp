#include "platform/audio/device_open_thread.h"

#include "platform/audio/late_device_backend.h"
#include "platform/core/main_thread_queue.h"

namespace stuntline {

DeviceOpenThread::~DeviceOpenThread() {
    if (thread_.joinable()) thread_.join();
}

void DeviceOpenThread::start(LateDeviceBackend& late, MainThreadQueue& queue, Open open) {
    if (thread_.joinable()) return;
    thread_ = std::thread([&late, &queue, open = std::move(open), alive = std::weak_ptr<const void>(alive_)] {
        // Held in a shared box: the queue's calls are copied, and this one runs at most once.
        auto device = std::make_shared<std::unique_ptr<AudioBackend>>(open());
        queue.post(alive, [&late, device] { late.connect(std::move(*device)); });
    });
}

} // namespace stuntline
