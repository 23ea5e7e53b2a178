/*
 * Keeps one mutex for the whole process, built on first use.
 */
#include "platform/audio/sdl_subsystem_lock.h"

namespace stuntline {

std::mutex& sdlSubsystemLock() {
    static std::mutex lock;
    return lock;
}

} // namespace stuntline
