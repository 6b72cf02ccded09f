/*
 * Checks IsSameFile on pairs of names: one name twice, a hard link, a path through sub/.., a
 * different file, and names of files not yet created, which match only when their resolved names
 * do. A symbolic link is added when the platform can make one.
 */
#include "platform/same_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "tests/support/temp_dir.h"

namespace {

TEST(SameFileTest, NamesThatLeadToOneFile) {
    CTempDir dir;
    std::ofstream(dir.PathOf("image.bin")) << "x";
    std::ofstream(dir.PathOf("other.bin")) << "x";
    std::filesystem::create_hard_link(dir.PathOf("image.bin"), dir.PathOf("hard.bin"));
    // The C++ library of the Windows build makes no symbolic links: there the case is left
    // out.
    std::error_code noLinks;
    // This overload reports failure through noLinks instead of throwing, so the symbolic-link case
    // is added only when noLinks stays clear.
    std::filesystem::create_symlink("image.bin", dir.PathOf("soft.bin"), noLinks);
    std::filesystem::create_directory(dir.PathOf("sub"));
    struct Case {
        std::string strFirst;
        std::string strSecond;
        bool bSame;
    };
    std::vector<Case> cases = {
        {dir.PathOf("image.bin"), dir.PathOf("image.bin"), true},
        {dir.PathOf("image.bin"), dir.PathOf("hard.bin"), true},
        {dir.PathOf("image.bin"), dir.PathOf("sub/../image.bin"), true},
        {dir.PathOf("image.bin"), dir.PathOf("other.bin"), false},
        // Files that do not exist yet: by their resolved names.
        {dir.PathOf("new.bin"), dir.PathOf("sub/../new.bin"), true},
        {dir.PathOf("new.bin"), dir.PathOf("newer.bin"), false},
        {dir.PathOf("image.bin"), dir.PathOf("new.bin"), false},
    };
    if (!noLinks) {
        cases.push_back({dir.PathOf("image.bin"), dir.PathOf("soft.bin"), true});
    }
    for (const Case& c : cases) {
        EXPECT_EQ(IsSameFile(c.strFirst, c.strSecond), c.bSame) << c.strFirst << " " << c.strSecond;
    }
}

}  // namespace
