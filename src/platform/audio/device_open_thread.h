#pragma once
// The sound device opened on a thread of its own, so no frame waits for it: SDL looks for a sound
// server and the ALSA cards, and when it finds none it waits for the card watcher it started to
// stop, a tenth of a second in all. The backend `open` gives (the device, else a silent one) is
// connected to `late` on the main thread through `queue`, at the first drain after the open
// finished; until then `late` keeps its book. Destroyed before the engine that owns the queue: it
// waits for an open under way, and a device not yet connected is dropped with the queue's call.

#include <functional>
#include <memory>
#include <thread>

namespace stuntline {

class AudioBackend;
class LateDeviceBackend;
class MainThreadQueue;

class DeviceOpenThread {
public:
    using Open = std::function<std::unique_ptr<AudioBackend>()>;

    DeviceOpenThread() = default;
    ~DeviceOpenThread();
    DeviceOpenThread(const DeviceOpenThread&) = delete;
    DeviceOpenThread& operator=(const DeviceOpenThread&) = delete;

    // Main thread, once: later calls do nothing. `late` outlives the queue's engine.
    void start(LateDeviceBackend& late, MainThreadQueue& queue, Open open);
    bool started() const { return thread_.joinable(); }

private:
    std::shared_ptr<const int> alive_ = std::make_shared<const int>(0);
    std::thread thread_;
};

} // namespace stuntline
