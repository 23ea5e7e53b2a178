#pragma once
// Numbers read from text the one way the game reads them: the whole text is the number, with no
// blanks and no leading '+'; a value outside the type's range is refused; the decimal point is '.'
// whatever the process's locale. The same answers on every standard library (libstdc++, libc++ of
// the phones and the web build), so a script or a file reads alike everywhere.

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>

namespace stuntline {

enum class DecimalForm {
    General, // digits, an optional '.', an optional exponent (e or E, a sign, digits): 1, -.5, 2.5e-3
    Fixed,   // the same without an exponent
};

// A finite decimal number: an optional '-', digits with an optional '.' (at least one digit), and
// an exponent where the form allows. Infinity, NaN and hexadecimal are refused, and so is a value
// that would round to an infinity or, from nonzero digits, to zero; a subnormal is kept.
std::optional<double> parseDouble(std::string_view text, DecimalForm form = DecimalForm::General);
std::optional<float> parseFloat(std::string_view text, DecimalForm form = DecimalForm::General);

// A decimal integer: an optional '-' (for a signed type) and digits, within the type's range.
template <class Int>
std::optional<Int> parseInteger(std::string_view text) {
    Int value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The shortest decimal that reads back as `v`, as a double: 0.1f is 0.1, not the 0.100000001...
// that widening the float gives. For comparing a float stated in code with a number from a file.
double decimalAsWritten(float v);

} // namespace stuntline
