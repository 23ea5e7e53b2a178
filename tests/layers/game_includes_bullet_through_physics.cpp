// Must not build: Bullet stays behind the physics package; its door for Bullet users is not for game code.
#include "platform/physics/bullet_math.h"
