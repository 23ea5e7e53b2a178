// Must not build: the art draws the course and the cars, and knows nothing of the run.
#include "gameplay/game_manager.h"
