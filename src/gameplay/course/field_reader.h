#pragma once
// Checked reading of a data file's fields. Every problem becomes one error line
// "<source>: <field path>: <problem>", e.g. "levels/level_03.json: segments[4].length: expected a
// number > 0, got -2". The reader only records that the file failed; the loader keeps reading so
// an author sees every problem at once, and refuses the whole file at the end. Nothing throws.

#include "platform/json/json.h"

#include <glm/glm.hpp>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace stuntline {

class Log;

// What a number field accepts; describe() is the "expected ..." half of an error line.
struct NumberRule {
    double min = -std::numeric_limits<double>::infinity();
    double max = std::numeric_limits<double>::infinity();
    bool minExclusive = false;
    bool integer = false;

    static NumberRule any() { return {}; }
    static NumberRule positive() { return {0.0, std::numeric_limits<double>::infinity(), true, false}; }
    static NumberRule atLeast(double m) { return {m, std::numeric_limits<double>::infinity(), false, false}; }
    static NumberRule between(double lo, double hi) { return {lo, hi, false, false}; }
    static NumberRule wholeAtLeast(double m) { return {m, std::numeric_limits<double>::infinity(), false, true}; }
    static NumberRule wholeBetween(double lo, double hi) { return {lo, hi, false, true}; }

    bool accepts(double v) const;
    std::string describe() const;
};

class FieldReader {
public:
    FieldReader(std::string source, Log& log);

    const std::string& source() const { return source_; }
    bool ok() const { return problems_ == 0; }
    int problems() const { return problems_; }

    // Writes the error line. After a dozen lines the rest are only counted, so one broken
    // array does not flood the log.
    void problem(std::string_view path, std::string_view what);
    // The same error line for a fault the loader mends itself: the file is not failed by it.
    void mended(std::string_view path, std::string_view what);

    // Required fields: a missing or bad field is a problem and yields the fallback.
    double number(const Json& object, std::string_view path, std::string_view key, NumberRule rule,
                  double fallback = 0.0);
    std::string text(const Json& object, std::string_view path, std::string_view key);
    glm::vec3 vector3(const Json& object, std::string_view path, std::string_view key, NumberRule rule);

    // Required fields with a value of their own to fall back on: missing or not a number is a
    // problem; a number outside the rule is an error line naming the field and yields `def`
    // without failing the file.
    double numberOrDefault(const Json& object, std::string_view path, std::string_view key, NumberRule rule,
                           double def);
    glm::vec3 vector3OrDefault(const Json& object, std::string_view path, std::string_view key, NumberRule rule,
                               glm::vec3 def);

    // Optional fields: absent gives nullopt (or the default) without a problem; present but
    // bad is a problem.
    std::optional<double> optionalNumber(const Json& object, std::string_view path, std::string_view key,
                                         NumberRule rule);
    std::optional<std::string> optionalText(const Json& object, std::string_view path, std::string_view key);
    bool optionalFlag(const Json& object, std::string_view path, std::string_view key, bool def);

    // Containers: nullptr when absent (a problem only if required) or of the wrong type.
    const Json* array(const Json& object, std::string_view path, std::string_view key, bool required);
    const Json* member(const Json& object, std::string_view path, std::string_view key, bool required);

    // A member not named in `known` is a problem: a misspelt optional field would otherwise be
    // silently ignored.
    void onlyKnown(const Json& object, std::string_view path, std::initializer_list<std::string_view> known);

    // Call before reading the members of an element: a non-object is a problem.
    bool isObject(const Json& value, std::string_view path);

    static std::string join(std::string_view path, std::string_view key);
    static std::string at(std::string_view path, std::size_t index);

private:
    const Json* find(const Json& object, std::string_view key) const;

    void line(std::string_view path, std::string_view what);

    std::string source_;
    Log& log_;
    int problems_ = 0;
    int lines_ = 0;
};

// "levels/level_03.json" for ".../data/levels/level_03.json": enough to find the file, short
// enough to read.
std::string sourceName(const std::string& path);

// The whole file, or an error line "<source>: cannot be read (<why>)" and nothing. Only a regular
// file of at most `cap` bytes is read (fileCaps); a FIFO or device is refused without waiting.
std::optional<std::string> readDataFile(const std::filesystem::path& file, std::size_t cap, const std::string& source,
                                        Log& log);

// Parses `text` as JSON and hands the document to `read` with a reader for `source`. Text that
// is not JSON, and any exception on the way, become an error line naming the source and an
// empty result: nothing escapes to the caller.
using DocumentReader = std::function<bool(const Json& document, FieldReader& reader)>;
bool readDocument(std::string_view text, const std::string& source, Log& log, const DocumentReader& read);

} // namespace stuntline
