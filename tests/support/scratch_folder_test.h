#pragma once
// A fixture with a fresh folder of its own under the system's temporary folder, removed with
// everything in it after each case (permissions a case took away are given back first).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace stuntline::testing {

class ScratchFolderTest : public ::testing::Test {
protected:
    explicit ScratchFolderTest(std::string prefix) : prefix_(std::move(prefix)) {}
    void SetUp() override {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix_ + "-XXXXXX")).string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;

private:
    std::string prefix_;
};

} // namespace stuntline::testing
