/*
 * Turns a level file, or level text already in memory, into a built layout. Both ways meet in one
 * parsing path, where the builder runs only on a plan that passed its checks.
 */
#include "gameplay/course/level_layout.h"

#include "gameplay/course/course_builder.h"
#include "gameplay/course/field_reader.h"
#include "gameplay/course/level_plan.h"
#include "platform/files/outside_file.h"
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
    std::optional<LevelLayout> layout;
    readDocument(text, std::string(source), log, [&](const Json& doc, FieldReader& reader) {
        std::optional<LevelPlan> plan = readLevelPlan(doc, reader);
        if (plan) layout = buildLevelLayout(*plan);
        return layout.has_value();
    });
    // Still empty when the text was not JSON, the plan was refused or something threw, so the bool
    // from readDocument is not needed.
    return layout;
}

std::optional<LevelLayout> loadLevelLayout(const std::filesystem::path& file, Log& log) {
    std::string name = sourceName(file.string());
    std::optional<std::string> text = readDataFile(file, fileCaps::kLevel, name, log);
    if (!text) return std::nullopt;
    return parseLevelLayout(*text, name, log);
}

} // namespace stuntline
