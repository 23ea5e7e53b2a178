// Must not build: a relative path reaches past the include paths (from src/platform/core/ the
// same include reads "../../shell/player_keys.h").
#include "../../src/shell/player_keys.h"
