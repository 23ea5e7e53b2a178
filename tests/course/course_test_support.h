#pragma once
// Shared by the course tests: a log that keeps its lines, the shipped data folder, and a
// scratch folder for files written by a case.

#include "platform/log/log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace stuntline::testing {

inline std::filesystem::path dataDir() { return STUNTLINE_DATA_DIR; }

struct CapturedLog {
    Log log;
    CapturedLog() { log.keepRecent(true); }

    std::vector<std::string> errors() const {
        std::vector<std::string> out;
        for (const LogLine& l : log.recent())
            if (l.level != LogLevel::Info) out.push_back(l.text);
        return out;
    }
    std::string all() const {
        std::string out;
        for (const std::string& e : errors()) out += e + "\n";
        return out;
    }
    bool hasErrorStartingWith(std::string_view prefix) const {
        for (const std::string& e : errors())
            if (e.rfind(prefix, 0) == 0) return true;
        return false;
    }
};

// A fresh folder under the system's temporary folder, removed with the object.
class ScratchFolder {
public:
    explicit ScratchFolder(std::string_view name) {
        root_ = std::filesystem::temp_directory_path() /
                ("stuntline-course-" + std::string(name) + "-" + std::to_string(::getpid()) +
                 "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(root_);
    }
    ~ScratchFolder() {
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::filesystem::path write(const std::string& relative, std::string_view text) const {
        std::filesystem::path p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << text;
        return p;
    }
    const std::filesystem::path& root() const { return root_; }

private:
    std::filesystem::path root_;
};

} // namespace stuntline::testing
