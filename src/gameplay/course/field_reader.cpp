/*
 * Reads typed values out of a parsed JSON document and logs the place of what it rejects.
 * readDocument parses the text and hands the root, with a fresh FieldReader, to the caller's
 * function, which pulls fields by key. A getter that fails returns a fallback, zero, empty or null
 * instead of stopping, so one run can show several problems. Rejections go through problem, which
 * counts them; a value swapped for a built-in goes through mended, which only logs.
 */
#include "gameplay/course/field_reader.h"

#include <exception>

#include "platform/files/outside_file.h"
#include "platform/log/log.h"

#include <cmath>
#include <filesystem>

namespace stuntline {

namespace {

// Twelve lines are written in full, the thirteenth becomes a single notice and the rest are
// dropped, so a badly broken document cannot flood the log.
constexpr int kShownProblems = 12;

std::string formatNumber(double v) {
    // Whole values print without decimals, 30.0 as "30"; below 1e15 the cast to long long cannot
    // overflow.
    if (std::isfinite(v) && v == std::floor(v) && std::fabs(v) < 1e15) return std::to_string(static_cast<long long>(v));
    // std::to_string gives six decimals, so 0.25 arrives as "0.250000" and is trimmed to "0.25".
    std::string s = std::to_string(v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// A short, flat picture of what was found instead, for the error line.
std::string shown(const Json& value) { return jsonExcerpt(value, 40); }

} // namespace

// NaN and infinities fail first, so an infinite min or max simply means no limit on that side.
// With min 0, max 1 and minExclusive set, 0 is refused and 1 accepted.
bool NumberRule::accepts(double v) const {
    if (!std::isfinite(v)) return false;
    if (integer && v != std::floor(v)) return false;
    if (minExclusive ? !(v > min) : !(v >= min)) return false;
    return v <= max;
}

// Puts the test in accepts into words and leaves out infinite bounds: min 0, max 1 and
// minExclusive give "a number > 0 and <= 1".
std::string NumberRule::describe() const {
    std::string kind = integer ? "an integer" : "a number";
    bool hasMin = std::isfinite(min), hasMax = std::isfinite(max);
    if (hasMin && hasMax && minExclusive) return kind + " > " + formatNumber(min) + " and <= " + formatNumber(max);
    if (hasMin && hasMax) return kind + " from " + formatNumber(min) + " to " + formatNumber(max);
    if (hasMin) return kind + (minExclusive ? " > " : " >= ") + formatNumber(min);
    if (hasMax) return kind + " <= " + formatNumber(max);
    return kind;
}

FieldReader::FieldReader(std::string source, Log& log) : source_(std::move(source)), log_(log) {}

// Counts even when line no longer prints, so problems_ stays exact past the cap.
void FieldReader::problem(std::string_view path, std::string_view what) {
    ++problems_;
    line(path, what);
}

// Leaves problems_ alone, since reading goes on with a built-in value, but still uses up one of
// the shown lines.
void FieldReader::mended(std::string_view path, std::string_view what) { line(path, what); }

void FieldReader::line(std::string_view path, std::string_view what) {
    ++lines_;
    if (lines_ <= kShownProblems) {
        std::string text = source_ + ": ";
        if (!path.empty()) text += std::string(path) + ": ";
        log_.error(text + std::string(what));
    } else if (lines_ == kShownProblems + 1) {
        log_.error(source_ + ": further problems not shown");
    }
}

// A non-object yields null just like an absent key, so the getters treat it as missing. The
// pointer refers into the document and must not outlive it.
const Json* FieldReader::find(const Json& object, std::string_view key) const {
    if (!object.is_object()) return nullptr;
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

double FieldReader::number(const Json& object, std::string_view path, std::string_view key, NumberRule rule,
                           double fallback) {
    const Json* v = find(object, key);
    std::string where = join(path, key);
    if (!v) {
        problem(where, "missing (expected " + rule.describe() + ")");
        return fallback;
    }
    if (!v->is_number() || !rule.accepts(v->get<double>())) {
        problem(where, "expected " + rule.describe() + ", got " + shown(*v));
        return fallback;
    }
    return v->get<double>();
}

// Only a number outside the rule is mended. A missing key or a value of another type falls through
// to number, which counts a problem and also returns def.
double FieldReader::numberOrDefault(const Json& object, std::string_view path, std::string_view key, NumberRule rule,
                                    double def) {
    const Json* v = find(object, key);
    if (v && v->is_number() && !rule.accepts(v->get<double>())) {
        mended(join(path, key), "expected " + rule.describe() + ", got " + shown(*v) + "; using the built-in " +
                                    formatNumber(def));
        return def;
    }
    return number(object, path, key, rule, def);
}

// One component out of range discards the whole vector for def, so file and built-in values are
// not mixed. A missing key, wrong shape or non-number is left to vector3, which counts it as a
// problem.
glm::vec3 FieldReader::vector3OrDefault(const Json& object, std::string_view path, std::string_view key,
                                        NumberRule rule, glm::vec3 def) {
    const Json* v = find(object, key);
    if (v && v->is_array() && v->size() == 3) {
        for (std::size_t i = 0; i < 3; ++i) {
            const Json& e = (*v)[i];
            if (e.is_number() && !rule.accepts(e.get<double>())) {
                mended(at(join(path, key), i), "expected " + rule.describe() + ", got " + shown(e) +
                                                   "; using the built-in [" + formatNumber(def.x) + ", " +
                                                   formatNumber(def.y) + ", " + formatNumber(def.z) + "]");
                return def;
            }
        }
    }
    return vector3(object, path, key, rule);
}

std::optional<double> FieldReader::optionalNumber(const Json& object, std::string_view path, std::string_view key,
                                                  NumberRule rule) {
    if (!find(object, key)) return std::nullopt;
    // NaN can mark failure because accepts refuses it, so no valid value is mistaken for one.
    double fallback = std::numeric_limits<double>::quiet_NaN();
    double v = number(object, path, key, rule, fallback);
    if (std::isnan(v)) return std::nullopt;
    return v;
}

std::string FieldReader::text(const Json& object, std::string_view path, std::string_view key) {
    const Json* v = find(object, key);
    std::string where = join(path, key);
    if (!v) {
        problem(where, "missing (expected a text)");
        return {};
    }
    if (!v->is_string() || v->get<std::string>().empty()) {
        problem(where, "expected a non-empty text, got " + shown(*v));
        return {};
    }
    return v->get<std::string>();
}

std::optional<std::string> FieldReader::optionalText(const Json& object, std::string_view path,
                                                     std::string_view key) {
    if (!find(object, key)) return std::nullopt;
    std::string v = text(object, path, key);
    // text returns empty only after reporting, so a rejected value becomes nullopt here without a
    // second log line.
    if (v.empty()) return std::nullopt;
    return v;
}

bool FieldReader::optionalFlag(const Json& object, std::string_view path, std::string_view key, bool def) {
    const Json* v = find(object, key);
    if (!v) return def;
    if (!v->is_boolean()) {
        problem(join(path, key), "expected true or false, got " + shown(*v));
        return def;
    }
    return v->get<bool>();
}

glm::vec3 FieldReader::vector3(const Json& object, std::string_view path, std::string_view key, NumberRule rule) {
    const Json* v = find(object, key);
    std::string where = join(path, key);
    std::string expected = "three numbers [x, y, z], each " + rule.describe();
    if (!v) {
        problem(where, "missing (expected " + expected + ")");
        return glm::vec3(0.0f);
    }
    if (!v->is_array() || v->size() != 3) {
        problem(where, "expected " + expected + ", got " + shown(*v));
        return glm::vec3(0.0f);
    }
    glm::vec3 out(0.0f);
    for (std::size_t i = 0; i < 3; ++i) {
        const Json& e = (*v)[i];
        if (!e.is_number() || !rule.accepts(e.get<double>())) {
            problem(at(where, i), "expected " + rule.describe() + ", got " + shown(e));
            // Carries on so that each bad component gets its own line; its slot stays 0.
            continue;
        }
        out[static_cast<int>(i)] = static_cast<float>(e.get<double>());
    }
    return out;
}

// Null can mean an optional list left out, which is silent, or a rejected value, already counted.
// A wrong type is a problem even when required is false.
const Json* FieldReader::array(const Json& object, std::string_view path, std::string_view key, bool required) {
    const Json* v = find(object, key);
    if (!v) {
        if (required) problem(join(path, key), "missing (expected a list)");
        return nullptr;
    }
    if (!v->is_array()) {
        problem(join(path, key), "expected a list, got " + shown(*v));
        return nullptr;
    }
    return v;
}

const Json* FieldReader::member(const Json& object, std::string_view path, std::string_view key, bool required) {
    const Json* v = find(object, key);
    if (!v) {
        if (required) problem(join(path, key), "missing (expected an object)");
        return nullptr;
    }
    if (!v->is_object()) {
        problem(join(path, key), "expected an object, got " + shown(*v));
        return nullptr;
    }
    return v;
}

// Catches misspelt keys, which the optional getters would otherwise pass over as absent.
void FieldReader::onlyKnown(const Json& object, std::string_view path,
                            std::initializer_list<std::string_view> known) {
    if (!object.is_object()) return;
    for (auto it = object.begin(); it != object.end(); ++it) {
        bool found = false;
        for (std::string_view k : known) found = found || it.key() == k;
        if (!found) problem(join(path, it.key()), "unknown field");
    }
}

bool FieldReader::isObject(const Json& value, std::string_view path) {
    if (value.is_object()) return true;
    problem(path, "expected an object, got " + shown(value));
    return false;
}

// Builds the dotted place for messages: "road" and "width" give "road.width", while at the root
// the key stands alone.
std::string FieldReader::join(std::string_view path, std::string_view key) {
    if (path.empty()) return std::string(key);
    return std::string(path) + "." + std::string(key);
}

std::string FieldReader::at(std::string_view path, std::size_t index) {
    return std::string(path) + "[" + std::to_string(index) + "]";
}

// Keeps only the last folder and the file name: a/b/c.json is shown as b/c.json, a bare c.json as
// itself.
std::string sourceName(const std::string& path) {
    std::filesystem::path p(path);
    std::filesystem::path parent = p.parent_path().filename();
    if (parent.empty()) return p.filename().string();
    return (parent / p.filename()).string();
}

std::optional<std::string> readDataFile(const std::filesystem::path& file, std::size_t cap, const std::string& source,
                                        Log& log) {
    std::string why;
    std::optional<std::string> bytes = readOutsideFile(file, cap, &why);
    if (!bytes) log.error(source + ": cannot be read (" + why + ")");
    return bytes;
}

// Exceptions from parsing or from read end here as a log line and false. Otherwise the result is
// whatever read returns. The reader is local, so read must not keep a reference to it.
bool readDocument(std::string_view text, const std::string& source, Log& log, const DocumentReader& read) {
    try {
        std::string why;
        std::optional<Json> doc = parseJson(text, &why);
        if (!doc) {
            log.error(source + ": not valid JSON" + (why.empty() ? "" : " (" + why + ")"));
            return false;
        }
        FieldReader reader(source, log);
        return read(*doc, reader);
    } catch (const std::exception& e) {
        log.error(source + ": cannot be loaded (" + e.what() + ")");
    } catch (...) {
        log.error(source + ": cannot be loaded");
    }
    return false;
}

} // namespace stuntline
