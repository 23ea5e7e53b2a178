// Must not build: a game component never touches SDL directly.
#include <SDL2/SDL.h>
