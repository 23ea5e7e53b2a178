// Must not build: a package's detail folder is its own.
#include "platform/physics/detail/world_impl.h"
