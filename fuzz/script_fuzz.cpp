// Any bytes as an automation script: splitting and checking never crash.
#include "platform/app/automation_driver.h"
#include "platform/core/engine.h"
#include "platform/log/log.h"
#include "platform/store/memory_store.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

// Each input gets its own log, in-memory store, engine and string streams, and its bytes go to the
// driver as one script; no engine step follows, so only load is exercised.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    stuntline::Log log;
    stuntline::MemoryStore store;
    stuntline::Engine engine(log, store);
    std::ostringstream out, err;
    stuntline::AutomationDriver driver(engine, out, err);
    driver.load(std::string(reinterpret_cast<const char*>(data), size));
    return 0;
}
