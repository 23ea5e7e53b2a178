#include "shell/data_vosk.h"

#include "platform/core/engine.h"

namespace stuntline {

void Data_Vosk::onStart() { engine().markSurvivor(object()); }

} // namespace stuntline
