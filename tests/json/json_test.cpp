// The JSON reader's guards against hostile text: nesting refused before anything recurses, and
// error-line excerpts that stay short and flat whatever the value.

#include "platform/json/json.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace stuntline {
namespace {

std::string nested(int depth, char open = '[', char close = ']', std::string inner = "") {
    return std::string(std::size_t(depth), open) + inner + std::string(std::size_t(depth), close);
}

TEST(JsonDepth, NestingPastTheLimitIsRefusedWhereverItIs) {
    struct Case {
        const char* what;
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {"arrays at the limit", nested(kJsonMaxDepth), true},
        {"arrays one past", nested(kJsonMaxDepth + 1), false},
        {"objects one past", "{\"a\":" + nested(kJsonMaxDepth, '[', ']') + "}", false},
        {"a field of a level 50,000 deep", "{\"name\": " + nested(50000) + ", \"timeLimit\": 60}", false},
        {"unbalanced, never closed", std::string(100000, '['), false},
        {"brackets inside a string do not count", "{\"a\": \"" + std::string(1000, '[') + "\"}", true},
        {"an escaped quote does not end the string", "[\"\\\"" + std::string(1000, '{') + "\"]", true},
        {"a backslash at the end of a string", "[\"\\\\\", " + nested(kJsonMaxDepth - 1) + "]", true},
        {"closing brackets in a string do not lower the depth",
         nested(40, '[', ']', "\"" + std::string(40, ']') + "\"," + nested(30)), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        auto doc = parseJson(c.text, &why);
        EXPECT_EQ(doc.has_value(), c.accepted) << why;
        if (!c.accepted) {
            EXPECT_NE(why.find("nested deeper than 64"), std::string::npos) << why;
        }
    }
}

TEST(JsonDepth, TheParsersReasonIsCutShort) {
    std::string why;
    // An unterminated string the size of a level file: the parser quotes the whole token.
    EXPECT_FALSE(parseJson("[\"" + std::string(1 << 20, 'x'), &why));
    EXPECT_FALSE(why.empty());
    EXPECT_LE(why.size(), 210u);
}

// A document ends where its text ends: whatever follows it, a NUL byte included, is refused, so
// a file with garbage after a NUL is never taken for the part before it.
TEST(JsonText, BytesAfterTheDocumentAreRefused) {
    using namespace std::string_literals;
    struct Case {
        const char* what;
        std::string text;
        bool accepted;
    };
    const Case cases[] = {
        {"a document alone", "{\"AdPriority0\": 1}"s, true},
        {"white space after it", "{\"AdPriority0\": 1}\n\t "s, true},
        {"a NUL and garbage after it", "{\"AdPriority0\": 1}\0garbage"s, false},
        {"a NUL alone after it", "{\"AdPriority0\": 1}\0"s, false},
        {"a NUL after white space", "[1, 2]\n\0\0\0"s, false},
        {"a NUL inside a string", "[\"a\0b\"]"s, false},
        {"a NUL before the document", "\0{}"s, false},
        {"a second document", "{} {}"s, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string why;
        auto doc = parseJson(c.text, &why);
        EXPECT_EQ(doc.has_value(), c.accepted) << why;
        if (!c.accepted) {
            EXPECT_FALSE(why.empty());
        }
    }
}

TEST(JsonExcerpt, ShowsAShortFlatPictureOfAnyValue) {
    // Built in memory, as no parse would allow it; deep enough that a recursive destructor would
    // overflow the stack when the case table goes.
    Json deep = Json::array();
    Json* at = &deep;
    for (int i = 0; i < 200000; ++i) at = &at->emplace_back(Json::array());
    struct Case {
        const char* what;
        Json value;
        std::string shown;
    };
    const Case cases[] = {
        {"number", Json(2.5), "2.5"},
        {"integer", Json(-3), "-3"},
        {"number too large for a double", Json(std::numeric_limits<double>::infinity()), "inf"},
        {"flag", Json(true), "true"},
        {"null", Json(nullptr), "null"},
        {"short text", Json("road"), "\"road\""},
        {"long text", Json(std::string(500, 'a')), "\"aaaaaaaaaa...\""},
        {"text cut before a two-byte letter", Json("aaaaaaaaa\xc3\xa9"), "\"aaaaaaaaa...\""},
        {"invalid UTF-8", Json("\xff\xfe"), "\"\xef\xbf\xbd\xef\xbf\xbd\""},
        {"control characters", Json("a\nb"), "\"a\\nb\""},
        {"array", Json::array({1, 2}), "[...]"},
        {"empty array", Json::array(), "[]"},
        {"object", Json::object({{"a", 1}}), "{...}"},
        {"empty object", Json::object(), "{}"},
        {"deep array", std::move(deep), "[...]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(jsonExcerpt(c.value, 10), c.shown);
    }
}

} // namespace
} // namespace stuntline
