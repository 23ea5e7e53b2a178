// Must not build: the engine layer never sees game code.
#include "shell/player_keys.h"
