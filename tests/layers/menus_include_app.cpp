// Must not build: game code reaches the app only through the config package.
#include "platform/app/window.h"
