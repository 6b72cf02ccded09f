// Our reading of the files that srecord's srec_cat writes, the conversion tool most people
// meet, compared with its own conversion of the same files to binary: S-records with and
// without an end record, 24-bit addresses, Intel HEX with extended linear address records,
// moved with -offset and cut into byte lanes with -split.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "image/image_file.h"
#include "tests/image/held_image.h"
#include "tests/support/byte_pattern.h"
#include "tests/support/child_process.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"

namespace {

// srec_cat's path from PATH; empty when it is not installed.
std::string FindSrecCat() {
    const char* pszPath = std::getenv("PATH");
    std::istringstream folders(pszPath != nullptr ? pszPath : "/usr/bin");
    for (std::string strFolder; std::getline(folders, strFolder, ':');) {
        const std::filesystem::path candidate = std::filesystem::path(strFolder) / "srec_cat";
        if (::access(candidate.c_str(), X_OK) == 0) {
            return candidate.string();
        }
    }
    return {};
}

class SrecordComparisonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (m_strSrecCat.empty()) {
            GTEST_SKIP() << "srec_cat is not installed (Debian package srecord, which "
                            "scripts/setup.sh installs for the tests): nothing to compare with";
        }
    }

    // Runs srec_cat with the arguments; its exit status must be 0.
    void SrecCat(const std::vector<std::string>& arguments) const {
        int nStatus = 0;
        ::waitpid(StartProgram(m_strSrecCat.c_str(), arguments, m_dir.PathOf("srec_cat.out"),
                               m_dir.PathOf("srec_cat.err")),
                  &nStatus, 0);
        ASSERT_EQ(ExitCodeOf(nStatus), 0) << ReadWholeFile(m_dir.PathOf("srec_cat.err"));
    }

    const std::string m_strSrecCat = FindSrecCat();
    CTempDir m_dir;
};

TEST_F(SrecordComparisonTest, OurReadingOfItsFilesIsItsOwnConversion) {
    const std::vector<BYTE> rom = BytePattern(0x2000, 31);
    const std::string strRom = m_dir.PathOf("rom.bin");
    std::ofstream(strRom, std::ios::binary)
        .write(reinterpret_cast<const char*>(rom.data()), static_cast<std::streamsize>(rom.size()));
    const struct {
        const char* pszFile;
        // How srec_cat writes the file from rom.bin.
        std::vector<std::string> write;
        // Its format option when it reads the file back.
        const char* pszFormat;
        ImagePlacement placement;
        std::vector<std::string> warnings;
    } cases[] = {
        {"no-end.s19",
         {"-offset", "0xE000", "-o", "F"},
         "-motorola",
         {-0xE000, 1, 0},
         {"no end record: read to the last line"}},
        {"end.s19",
         {"-offset", "0xE000", "-o", "F", "-execution-start-address=0xE000"},
         "-motorola",
         {-0xE000, 1, 0},
         {}},
        {"option-rom.s28",
         {"-offset", "0xC8000", "-o", "F", "-address-length=3"},
         "-motorola",
         {-0xC8000, 1, 0},
         {"no end record: read to the last line"}},
        {"high.hex", {"-offset", "0x1F000", "-o", "F", "-intel"}, "-intel", {-0x1F000, 1, 0}, {}},
        {"odd lane.hex", {"-offset", "0xE000", "-o", "F", "-intel"}, "-intel", {-0xE000, 2, 1}, {}},
        {"lane 2 of 4.s37",
         {"-offset", "0x8001", "-o", "F", "-address-length=4"},
         "-motorola",
         {-0x8000, 4, 2},
         {"no end record: read to the last line"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszFile);
        const std::string strFile = m_dir.PathOf(c.pszFile);
        std::vector<std::string> write = {strRom, "-binary"};
        for (const std::string& strArgument : c.write) {
            write.push_back(strArgument == "F" ? strFile : strArgument);
        }
        SrecCat(write);

        std::vector<std::string> convert = {strFile, c.pszFormat, "-offset",
                                            std::to_string(c.placement.llOffset)};
        if (c.placement.uSplitWays > 1) {
            convert.insert(convert.end(), {"-split", std::to_string(c.placement.uSplitWays),
                                           std::to_string(c.placement.uSplitLane)});
        }
        const std::string strConverted = m_dir.PathOf("converted.bin");
        convert.insert(convert.end(), {"-o", strConverted, "-binary"});
        SrecCat(convert);

        ImageFileOptions options;
        options.placement = c.placement;
        ImageFileContents contents;
        std::string strError;
        ASSERT_TRUE(ReadImageFile(strFile, options, contents, strError)) << strError;
        EXPECT_EQ(contents.warnings, c.warnings);
        EXPECT_EQ(ImageOf(contents.placedBytes), ReadFileBytes(strConverted));
        EXPECT_EQ(contents.fileExtent.nBytes, rom.size());
    }
}

}  // namespace
