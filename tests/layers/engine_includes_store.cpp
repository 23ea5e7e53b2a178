// Must not build: the engine owns time, not disk; the store hears of calm moments where the game is wired.
#include "platform/store/sqlite_store.h"
