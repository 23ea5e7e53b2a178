#pragma once
// SDL counts the subsystems it has started (events, shared by video, audio and the controllers)
// without a lock, so no two threads may start or stop subsystems at once. The sound device opens
// on a thread of its own (device_open_thread.h): every SDL_InitSubSystem and SDL_QuitSubSystem made
// once that thread may run holds this lock. The main thread only tries it, and comes back a frame
// later, so no frame waits for the device's open.

#include <mutex>

namespace stuntline {

std::mutex& sdlSubsystemLock();

} // namespace stuntline
