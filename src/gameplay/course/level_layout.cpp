#include "gameplay/course/level_layout.h"

#include "gameplay/course/course_builder.h"
#include "gameplay/course/field_reader.h"
#include "gameplay/course/level_plan.h"
#include "platform/log/log.h"

#include <cstdio>
#include <exception>

namespace stuntline {

std::string levelFileName(int index) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "level_%02d.json", index);
    return buf;
}

std::optional<LevelLayout> parseLevelLayout(std::string_view text, std::string_view source, Log& log) {
    std::string name(source);
    try {
        std::string why;
        std::optional<Json> doc = parseJson(text, &why);
        if (!doc) {
            log.error(name + ": not valid JSON" + (why.empty() ? "" : " (" + why + ")"));
            return std::nullopt;
        }
        FieldReader reader(name, log);
        std::optional<LevelPlan> plan = readLevelPlan(*doc, reader);
        if (!plan) return std::nullopt;
        return buildLevelLayout(*plan);
    } catch (const std::exception& e) {
        log.error(name + ": cannot be loaded (" + e.what() + ")");
    } catch (...) {
        log.error(name + ": cannot be loaded");
    }
    return std::nullopt;
}

std::optional<LevelLayout> loadLevelLayout(const std::filesystem::path& file, Log& log) {
    std::string name = sourceName(file.string());
    std::optional<std::string> text = readDataFile(file, name, log);
    if (!text) return std::nullopt;
    return parseLevelLayout(*text, name, log);
}

} // namespace stuntline
