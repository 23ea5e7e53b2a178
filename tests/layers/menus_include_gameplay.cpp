// Must not build: menus reach the run only through the persistent keys.
#include "gameplay/game_manager.h"
