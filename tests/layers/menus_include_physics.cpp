// Must not build: the menus do not use the physics package, whatever the packages they link use.
#include "platform/physics/physics_world.h"
