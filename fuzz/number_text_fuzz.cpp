// Any bytes as a number: the reader never crashes, and where the standard library has
// floating-point from_chars, both read the same texts as the same values.
#include "platform/text/number_text.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace {

#if defined(__cpp_lib_to_chars)
template <class Real>
void sameAsFromChars(std::string_view text, std::optional<Real> ours, std::chars_format format) {
    Real theirs{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), theirs, format);
    const bool theyAccept = ec == std::errc() && end == text.data() + text.size() && std::isfinite(theirs);
    if (ours.has_value() != theyAccept) __builtin_trap();
    if (ours && std::memcmp(&*ours, &theirs, sizeof theirs) != 0) __builtin_trap();
}
#endif

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto general = stuntline::parseDouble(text);
    auto fixed = stuntline::parseDouble(text, stuntline::DecimalForm::Fixed);
    auto single = stuntline::parseFloat(text);
    if (fixed && (!general || *fixed != *general)) __builtin_trap(); // fixed is general without exponents
#if defined(__cpp_lib_to_chars)
    sameAsFromChars(text, general, std::chars_format::general);
    sameAsFromChars(text, fixed, std::chars_format::fixed);
    sameAsFromChars(text, single, std::chars_format::general);
#endif
    stuntline::parseInteger<int64_t>(text);
    return 0;
}
