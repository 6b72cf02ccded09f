#pragma once

// A folder of its own for one test, removed with everything in it afterwards. ctest runs
// test programs in parallel, so no two tests may share a fixed name under /tmp.

#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <string_view>

class CTempDir {
  public:
    // A new folder under a name no other folder has: creating it fails for a taken name,
    // and the next random one is tried (as mkdtemp does, which Windows lacks).
    CTempDir() {
        std::random_device random;
        const std::filesystem::path parent = ::testing::TempDir();
        std::error_code error;
        for (int nTry = 0; nTry < 100; ++nTry) {
            m_path = parent / ("morvex-" + std::to_string(random()));
            if (std::filesystem::create_directory(m_path, error)) {
                return;
            }
        }
        ADD_FAILURE() << "cannot create a folder under " << parent << ": " << error.message();
    }
    ~CTempDir() {
        std::error_code error;
        std::filesystem::remove_all(m_path, error);
    }
    CTempDir(const CTempDir&) = delete;
    CTempDir& operator=(const CTempDir&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::string PathOf(std::string_view strName) const { return (m_path / strName).string(); }

  private:
    std::filesystem::path m_path;
};
