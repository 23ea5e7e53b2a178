// Any bytes as a promo descriptor: a descriptor or the one error line, never a crash or a throw;
// what it gives holds at most the first hundred apps, counted right.
#include "crosspromo/promo_descriptor.h"
#include "platform/log/log.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    stuntline::Log log;
    auto desc = stuntline::Brenlow::parsePromoDescriptor(std::string_view(reinterpret_cast<const char*>(data), size),
                                                         "SelfCrossPromo: ", log);
    if (!desc) return 0;
    if (desc->AppsCount != int32_t(desc->Items.size()) || desc->AppsCount > stuntline::Brenlow::kMaxApps)
        __builtin_trap();
    for (const auto& item : desc->Items) item.Print(log, "SelfCrossPromo: ");
    return 0;
}
