// Must not build: a relative path reaches past the include paths (from src/menus/ the same include
// reads "../gameplay/game_manager.h").
#include "../../src/gameplay/game_manager.h"
