// The number reader: what it accepts and refuses, and that it answers as the standard library's
// from_chars does wherever that exists, so the web build reads scripts and files alike.

#include "platform/text/number_text.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace stuntline {
namespace {

struct DecimalCase {
    const char* text;
    bool general;  // read in the general form (else fixed)
    bool accepted;
    double value;
};

TEST(NumberText, DecimalTable) {
    const DecimalCase cases[] = {
        {"1", true, true, 1.0},           {"-0.5", true, true, -0.5},      {"-.5", true, true, -0.5},
        {"1.", true, true, 1.0},          {"00012", true, true, 12.0},     {"1e5", true, true, 1e5},
        {"1E+5", true, true, 1e5},        {"1.5e-00003", true, true, 1.5e-3}, {"0e-99999", true, true, 0.0},
        {"1e-310", true, true, 1e-310},   {"2.5e-324", true, true, 4.9406564584124654e-324},
        {"0.000000000000000000000000000001e30", true, true, 1.0},
        {"1e5", false, false, 0},         {"12.25", false, true, 12.25},
        // Not a whole number: blanks, signs, a lone point or sign, a cut exponent, words.
        {"+1", true, false, 0},           {" 1", true, false, 0},          {"1 ", true, false, 0},
        {".", true, false, 0},            {"-", true, false, 0},           {"", true, false, 0},
        {"1e", true, false, 0},           {"1e+", true, false, 0},         {"1.2.3", true, false, 0},
        {"0x10", true, false, 0},         {"1,5", true, false, 0},         {"--1", true, false, 0},
        {"inf", true, false, 0},          {"nan", true, false, 0},         {"-infinity", true, false, 0},
        // Out of range: to an infinity, or from nonzero digits to zero.
        {"1e400", true, false, 0},        {"1.7976931348623159e308", true, false, 0},
        {"1e-400", true, false, 0},       {"2.4e-324", true, false, 0},    {"1e99999999999999999999", true, false, 0},
        {"-1e-99999999999999999999", true, false, 0},
    };
    for (const auto& c : cases) {
        auto got = parseDouble(c.text, c.general ? DecimalForm::General : DecimalForm::Fixed);
        ASSERT_EQ(got.has_value(), c.accepted) << '"' << c.text << '"';
        if (got) {
            EXPECT_EQ(*got, c.value) << c.text;
        }
    }
    EXPECT_TRUE(std::signbit(parseDouble("-0.0").value()));
    // Float has a range of its own.
    EXPECT_FALSE(parseFloat("1e-310"));
    EXPECT_FALSE(parseFloat("3.5e38"));
    EXPECT_EQ(parseFloat("0.1").value(), 0.1f);
    EXPECT_EQ(parseFloat("1e-45").value(), std::numeric_limits<float>::denorm_min());
}

TEST(NumberText, IntegersAreWholeAndInRange) {
    EXPECT_EQ(parseInteger<int>("-42"), -42);
    EXPECT_EQ(parseInteger<int64_t>("9223372036854775807"), std::numeric_limits<int64_t>::max());
    for (const char* bad : {"", "+1", " 1", "1 ", "1.0", "2147483648", "0x1", "-"})
        EXPECT_FALSE(parseInteger<int32_t>(bad)) << '"' << bad << '"';
    EXPECT_FALSE(parseInteger<unsigned>("-1"));
}

TEST(NumberText, LongDigitRunsRoundOnce) {
    // Many more digits than a double holds, and a point far from them, still round correctly.
    std::string many = "0." + std::string(500, '0') + "1" + std::string(600, '9') + "e501";
    EXPECT_EQ(parseDouble(many).value(), 2.0);
    std::string half = "9007199254740993" + std::string(300, '0') + "1e-301"; // just above a tie
    EXPECT_EQ(parseDouble(half).value(), 9007199254740994.0);
    // A large exponent that a long run of places after the point brings back into range.
    std::string far = "0." + std::string(100000, '0') + "1e100005";
    EXPECT_EQ(parseDouble(far).value(), 1e4);
}

TEST(NumberText, AsWrittenIsTheShortestReadBack) {
    EXPECT_EQ(decimalAsWritten(0.1f), 0.1);
    EXPECT_EQ(decimalAsWritten(-50.0f), -50.0);
    EXPECT_EQ(decimalAsWritten(3.14159274f), 3.1415927);
    EXPECT_EQ(decimalAsWritten(0.0f), 0.0);
    EXPECT_EQ(decimalAsWritten(std::numeric_limits<float>::max()), 3.4028235e38);
    EXPECT_EQ(decimalAsWritten(std::numeric_limits<float>::denorm_min()), 1e-45);
}

#if defined(__cpp_lib_to_chars)
// Random texts made of the characters a number is made of, read by both readers.
std::string randomNumberText(std::mt19937_64& rng) {
    static const char kAlphabet[] = "0123456789012345678901234567890123456789..eE+-";
    std::uniform_int_distribution<size_t> length(0, 24), pick(0, sizeof kAlphabet - 2);
    std::string text;
    for (size_t n = length(rng); n > 0; --n) text += kAlphabet[pick(rng)];
    return text;
}

template <class Real>
void expectSameAsFromChars(std::string_view text, std::chars_format format, DecimalForm form) {
    Real theirs{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), theirs, format);
    const bool theyAccept = ec == std::errc() && end == text.data() + text.size() && std::isfinite(theirs);
    std::optional<Real> ours;
    if constexpr (std::is_same_v<Real, double>) ours = parseDouble(text, form);
    else ours = parseFloat(text, form);
    ASSERT_EQ(ours.has_value(), theyAccept) << '"' << text << '"';
    if (ours) {
        ASSERT_EQ(std::memcmp(&*ours, &theirs, sizeof theirs), 0) << '"' << text << '"';
    }
}

TEST(NumberText, AnswersAsFromChars) {
    std::mt19937_64 rng(19);
    for (int i = 0; i < 200000; ++i) {
        const std::string text = randomNumberText(rng);
        expectSameAsFromChars<double>(text, std::chars_format::general, DecimalForm::General);
        expectSameAsFromChars<double>(text, std::chars_format::fixed, DecimalForm::Fixed);
        expectSameAsFromChars<float>(text, std::chars_format::general, DecimalForm::General);
    }
    // Values near every edge: the range's ends, subnormals, ties between neighbours.
    std::uniform_int_distribution<uint64_t> bits;
    for (int i = 0; i < 20000; ++i) {
        const double v = std::bit_cast<double>(bits(rng));
        if (!std::isfinite(v)) continue;
        char text[64];
        auto end = std::to_chars(text, text + sizeof text, v, std::chars_format::scientific, 1 + i % 20).ptr;
        expectSameAsFromChars<double>(std::string_view(text, size_t(end - text)), std::chars_format::general,
                                      DecimalForm::General);
        expectSameAsFromChars<float>(std::string_view(text, size_t(end - text)), std::chars_format::general,
                                     DecimalForm::General);
    }
}

TEST(NumberText, AsWrittenMatchesShortestToChars) {
    std::mt19937_64 rng(7);
    std::uniform_int_distribution<uint32_t> bits;
    for (int i = 0; i < 100000; ++i) {
        const float v = std::bit_cast<float>(bits(rng));
        if (!std::isfinite(v)) continue;
        char text[32];
        auto end = std::to_chars(text, text + sizeof text, v).ptr;
        double expected = 0.0;
        std::from_chars(text, end, expected);
        ASSERT_EQ(decimalAsWritten(v), expected) << std::string(text, end);
    }
}
#endif

} // namespace
} // namespace stuntline
