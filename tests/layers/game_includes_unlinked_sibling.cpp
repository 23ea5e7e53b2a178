// Must not build: the shell does not use the gameplay package.
#include "gameplay/game_manager.h"
