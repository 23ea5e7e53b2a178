#pragma once
// A long level for load tests and benchmarks, made in memory so no huge file is kept: `segments`
// segments in rows side by side (a kilometre out, a tight U-turn, a kilometre back), carrying
// what the shipped levels carry along the way: walls on every segment, coin rows, nitro, crates,
// a hill, a ramp over a gap (every third one over water), a bridge with rails, a sideways shift
// of the autopilot's line and a boost range in every row.
// Every value passes the level checks.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace stuntline::testing {

inline std::string generatedLevelJson(int segments) {
    constexpr int kStraight = 100; // 10 m segments out or back
    constexpr int kTurn = 18;      // 4 m segments of 10 degrees: a U-turn
    std::string road, walls, coins, nitro, crates, line, boost;
    auto number = [](double v) {
        std::string s = std::to_string(v);
        return s.substr(0, s.find('.') + 3);
    };
    auto add = [](std::string& list, const std::string& entry) {
        if (!list.empty()) list += ",\n";
        list += entry;
    };
    double at = 0.0;
    int row = 0;
    for (int i = 0; i < segments; ++i) {
        int j = i % (kStraight + kTurn);
        row = i / (kStraight + kTurn);
        bool last = i + 1 == segments;
        std::string seg;
        double length = 10.0;
        bool walled = true;
        if (j >= kStraight) {
            length = 4.0;
            seg = "{\"kind\": \"road\", \"length\": 4, \"turn\": " + std::string(row % 2 ? "-10" : "10") + "}";
        } else if (j >= 20 && j < 26) {
            seg = std::string("{\"kind\": \"road\", \"length\": 10, \"slope\": ") + (j < 23 ? "4" : "-4") + "}";
        } else if (j == 40) {
            seg = "{\"kind\": \"ramp\", \"length\": 10, \"slope\": 8, \"speed\": 20}";
        } else if (j == 41 && !last) {
            length = 8.0;
            walled = false;
            seg = std::string("{\"kind\": \"gap\", \"length\": 8") + (row % 3 == 0 ? ", \"under\": \"water\"" : "") + "}";
        } else if (j >= 70 && j < 73) {
            walled = false;
            seg = "{\"kind\": \"bridge\", \"length\": 10, \"width\": 8, \"rails\": true}";
        } else {
            seg = "{\"kind\": \"road\", \"length\": 10}";
        }
        add(road, seg);
        if (walled)
            add(walls, "{\"from\": " + number(at) + ", \"to\": " + number(at + length) +
                           ", \"side\": \"both\", \"height\": 1.2}");
        if (j == 5 && i + 3 < segments)
            add(coins, "{\"at\": " + number(at + 1.0) + ", \"count\": 5, \"spacing\": 6}");
        if (j == 60) add(nitro, "{\"at\": " + number(at + 5.0) + ", \"offset\": 2}");
        if (j == 80) add(crates, "{\"at\": " + number(at + 5.0) + ", \"offset\": 3}");
        if (j == 78) add(line, "{\"from\": " + number(at) + ", \"to\": " + number(at + 30.0) + ", \"offset\": -2, \"ease\": 15}");
        if (j == 50 && i + 20 < segments) add(boost, "{\"from\": " + number(at) + ", \"to\": " + number(at + 100.0) + "}");
        at += length;
    }
    return "{\n\"name\": \"Generated " + std::to_string(segments) +
           "\",\n\"timeLimit\": 36000,\n\"start\": {\"position\": [0, 0, 0], \"heading\": 0},\n\"width\": 14,\n"
           "\"segments\": [\n" + road + "\n],\n\"walls\": [\n" + walls + "\n],\n\"coins\": [\n" + coins +
           "\n],\n\"nitro\": [\n" + nitro + "\n],\n\"crates\": [\n" + crates + "\n],\n\"line\": [\n" + line + "\n],\n\"boost\": [\n" + boost +
           "\n]\n}\n";
}

// A data folder under the system's temporary folder named `name` and the process id: the shipped
// levels and vehicles of `shipped`, with level 0 replaced by `levelText`. The caller removes it.
inline std::filesystem::path dataWithLevel0(const std::filesystem::path& shipped, const std::string& name,
                                            const std::string& levelText) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::temp_directory_path() / (name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "levels");
    fs::copy(shipped / "levels", folder / "levels");
    fs::copy_file(shipped / "vehicles.json", folder / "vehicles.json");
    std::ofstream(folder / "levels" / "level_00.json", std::ios::binary) << levelText;
    return folder;
}

} // namespace stuntline::testing
