// Must not build: a package's detail folder is its own, by relative path too (from src/gameplay/ the
// same include reads "../platform/physics/detail/world_impl.h").
#include "../../src/platform/physics/detail/world_impl.h"
