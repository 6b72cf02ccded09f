#include "platform/same_file.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tests/support/temp_dir.h"

namespace {

TEST(SameFileTest, NamesThatLeadToOneFile) {
    CTempDir dir;
    std::ofstream(dir.PathOf("image.bin")) << "x";
    std::ofstream(dir.PathOf("other.bin")) << "x";
    ASSERT_EQ(::link(dir.PathOf("image.bin").c_str(), dir.PathOf("hard.bin").c_str()), 0);
    std::filesystem::create_symlink("image.bin", dir.PathOf("soft.bin"));
    std::filesystem::create_directory(dir.PathOf("sub"));
    const struct {
        std::string strFirst;
        std::string strSecond;
        bool bSame;
    } cases[] = {
        {dir.PathOf("image.bin"), dir.PathOf("image.bin"), true},
        {dir.PathOf("image.bin"), dir.PathOf("hard.bin"), true},
        {dir.PathOf("image.bin"), dir.PathOf("soft.bin"), true},
        {dir.PathOf("image.bin"), dir.PathOf("sub/../image.bin"), true},
        {dir.PathOf("image.bin"), dir.PathOf("other.bin"), false},
        // Files that do not exist yet: by their resolved names.
        {dir.PathOf("new.bin"), dir.PathOf("sub/../new.bin"), true},
        {dir.PathOf("new.bin"), dir.PathOf("newer.bin"), false},
        {dir.PathOf("image.bin"), dir.PathOf("new.bin"), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsSameFile(c.strFirst, c.strSecond), c.bSame) << c.strFirst << " " << c.strSecond;
    }
}

}  // namespace
