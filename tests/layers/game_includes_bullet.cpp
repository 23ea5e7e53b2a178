// Must not build: a game component never touches Bullet directly.
#include <bullet/btBulletDynamicsCommon.h>
