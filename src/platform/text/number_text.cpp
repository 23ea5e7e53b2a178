#include "platform/text/number_text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace stuntline {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// No floating type reaches this many decades either side of 1.
constexpr int64_t kDecadeRange = 400;

// The text as significant digits and a power of ten: value = digits x 10^exponent. Written out
// without a decimal point, so the C library's conversion cannot meet the locale's.
struct Scientific {
    bool negative = false;
    std::string digits; // leading zeros dropped; empty for a zero
    int64_t exponent = 0;
};

std::optional<Scientific> splitDecimal(std::string_view text, DecimalForm form) {
    Scientific out;
    size_t i = 0;
    const size_t n = text.size();
    if (i < n && text[i] == '-') {
        out.negative = true;
        ++i;
    }
    bool anyDigit = false;
    int64_t fractionDigits = 0;
    auto takeDigits = [&](bool fraction) {
        for (; i < n && isDigit(text[i]); ++i) {
            anyDigit = true;
            if (fraction) ++fractionDigits;
            if (!out.digits.empty() || text[i] != '0') out.digits += text[i];
        }
    };
    takeDigits(false);
    if (i < n && text[i] == '.') {
        ++i;
        takeDigits(true);
    }
    if (!anyDigit) return std::nullopt;
    int64_t written = 0;
    if (form == DecimalForm::General && i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < n && (text[i] == '+' || text[i] == '-')) negativeExponent = text[i++] == '-';
        if (i == n || !isDigit(text[i])) return std::nullopt;
        // Clamped where the text's own digits can no longer bring the value back into range, so
        // that no arithmetic on the exponent overflows.
        const int64_t limit = int64_t(n) + 2 * kDecadeRange;
        for (; i < n && isDigit(text[i]); ++i)
            if (written < limit) written = written * 10 + (text[i] - '0');
        if (negativeExponent) written = -written;
    }
    if (i != n) return std::nullopt;
    // Digits past the point that were zeros before the first significant one still count as places.
    out.exponent = written - fractionDigits;
    return out;
}

template <class Real, Real (*convert)(const char*, char**)>
std::optional<Real> parseReal(std::string_view text, DecimalForm form) {
    auto split = splitDecimal(text, form);
    if (!split) return std::nullopt;
    if (split->digits.empty()) return split->negative ? -Real(0) : Real(0);
    // The decade of the leading digit; far outside the range, the answer is known without converting.
    const int64_t decade = split->exponent + int64_t(split->digits.size());
    if (decade > kDecadeRange || decade < -kDecadeRange) return std::nullopt;
    std::string written = split->digits + 'e' + std::to_string(split->exponent);
    Real value = convert(written.c_str(), nullptr);
    if (std::isinf(value) || value == Real(0)) return std::nullopt;
    return split->negative ? -value : value;
}

double toDouble(const char* text, char** end) { return std::strtod(text, end); }
float toFloat(const char* text, char** end) { return std::strtof(text, end); }

} // namespace

std::optional<double> parseDouble(std::string_view text, DecimalForm form) {
    return parseReal<double, toDouble>(text, form);
}

std::optional<float> parseFloat(std::string_view text, DecimalForm form) {
    return parseReal<float, toFloat>(text, form);
}

double decimalAsWritten(float v) {
    if (!std::isfinite(v) || v == 0.0f) return double(v);
    // The fewest significant digits that read back as v; nine always do for a float.
    const double wide = std::fabs(double(v));
    const int lead = int(std::floor(std::log10(wide)));
    for (int places = 1; places <= 9; ++places) {
        int exponent = lead - places + 1;
        // A power of ten up to 1e22 is exact, so the scaling rounds once.
        const double scaled = std::nearbyint(exponent < 0 ? wide * std::pow(10.0, -exponent) : wide / std::pow(10.0, exponent));
        std::string digits = std::to_string(int64_t(scaled));
        while (digits.size() > 1 && digits.back() == '0') {
            digits.pop_back();
            ++exponent;
        }
        const std::string written = digits + 'e' + std::to_string(exponent);
        auto back = parseFloat(written);
        if (!back || *back != float(wide)) continue;
        // Written plainly where that is no longer than with an exponent (as the shortest printing of
        // a float does), a whole number shows all its digits, which are the float's own.
        const int decade = exponent + int(digits.size()) - 1;
        const size_t scientificLength = digits.size() + (digits.size() > 1 ? 1 : 0) + 2 + (std::abs(decade) >= 100 ? 3 : 2);
        if (exponent >= 0 && size_t(decade) + 1 <= scientificLength) return double(v);
        const double out = parseDouble(written).value_or(wide);
        return v < 0.0f ? -out : out;
    }
    return double(v);
}

} // namespace stuntline
