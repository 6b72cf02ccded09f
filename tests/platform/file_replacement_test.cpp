#include "platform/file_replacement.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "tests/support/file_contents.h"
#include "tests/support/other_user.h"
#include "tests/support/saved_file.h"
#include "tests/support/temp_dir.h"

namespace {

// What a save must not change about a file.
struct Identity {
    dev_t device = 0;
    ino_t inode = 0;
    uid_t owner = 0;
    gid_t group = 0;
    mode_t mode = 0;
    nlink_t links = 0;

    bool operator==(const Identity&) const = default;
};

Identity IdentityOf(const std::string& strPath) {
    struct stat status {};
    if (::lstat(strPath.c_str(), &status) != 0) {
        return {};
    }
    return {status.st_dev, status.st_ino,  status.st_uid,
            status.st_gid, status.st_mode, status.st_nlink};
}

std::string Describe(const Identity& identity) {
    return "inode " + std::to_string(identity.inode) + ", owner " + std::to_string(identity.owner) +
           ":" + std::to_string(identity.group) + ", mode " +
           std::to_string(identity.mode & 07777) + ", " + std::to_string(identity.links) + " links";
}

std::string Attribute(const std::string& strPath, const char* pszName) {
    std::array<char, 256> value{};
    const ssize_t nSize = ::getxattr(strPath.c_str(), pszName, value.data(), value.size());
    return nSize < 0 ? std::string() : std::string(value.data(), static_cast<std::size_t>(nSize));
}

// An access ACL as the kernel stores it (system.posix_acl_access): the owner rw, user
// 65534 rw, the owning group r, the mask rw, others nothing.
std::string AclGivingOtherUserReadWrite() {
    struct Entry {
        std::uint16_t wTag;
        std::uint16_t wPerm;
        std::uint32_t dwId;
    };
    const std::uint32_t dwVersion = 2;
    const Entry entries[] = {
        {0x01, 6, ~0u}, {0x02, 6, OTHER_USER}, {0x04, 4, ~0u}, {0x10, 6, ~0u}, {0x20, 0, ~0u}};
    std::string strAcl(reinterpret_cast<const char*>(&dwVersion), sizeof dwVersion);
    strAcl.append(reinterpret_cast<const char*>(entries), sizeof entries);
    return strAcl;
}

class FileReplacementTest : public ::testing::Test {
  protected:
    // A second user must be able to reach the test's folder.
    void SetUp() override { std::filesystem::permissions(m_dir.Path(), kReachable); }

    std::string PathOf(const std::string& strName) const { return m_dir.PathOf(strName); }
    std::string Write(const std::string& strName, const std::string& strContents) const {
        std::ofstream(PathOf(strName), std::ios::binary) << strContents;
        return PathOf(strName);
    }
    std::size_t EntriesIn(const std::string& strFolder) const {
        return static_cast<std::size_t>(
            std::distance(std::filesystem::directory_iterator(strFolder), {}));
    }

    static constexpr std::filesystem::perms kReachable = std::filesystem::perms(0755);
    CTempDir m_dir;
};

// A new file, and one of the user's own that nothing else names, are replaced whole by a
// new file renamed into place, with the former permissions; a name with no room for a
// longer one beside it is no obstacle.
TEST_F(FileReplacementTest, OwnFilesAreReplacedWholeAndNothingIsLeftBeside) {
    for (const std::string& strName : {std::string("image.bin"), std::string(250, 'n')}) {
        SCOPED_TRACE(strName.size());
        const std::string strPath = PathOf(strName);
        ASSERT_EQ(Save(strPath, "first"), 0);
        ASSERT_EQ(ReadWholeFile(strPath), "first");
        ASSERT_EQ(::chmod(strPath.c_str(), 0640), 0);
        const Identity before = IdentityOf(strPath);

        ASSERT_EQ(Save(strPath, "second"), 0);
        EXPECT_EQ(ReadWholeFile(strPath), "second");
        const Identity after = IdentityOf(strPath);
        EXPECT_NE(after.inode, before.inode) << "a new file took the name";
        EXPECT_EQ(after.mode, before.mode);
        EXPECT_EQ(EntriesIn(m_dir.Path()), 1u);
        std::filesystem::remove(strPath);
    }
}

// Where a new file in its place would change it, the file is rewritten where it is: its
// inode, owner, group, mode, ACL, attributes and other names stay.
TEST_F(FileReplacementTest, WhatAFileIsSurvivesASave) {
    if (!CanActAsOtherUser()) {
        GTEST_SKIP() << NEEDS_ROOT;
    }
    const std::string strAcl = AclGivingOtherUserReadWrite();
    const struct {
        const char* pszCase;
        std::function<bool(const std::string&)> shape;
    } cases[] = {
        {"another user's file",
         [](const std::string& strPath) {
             return ::chown(strPath.c_str(), OTHER_USER, OTHER_GROUP) == 0 &&
                    ::chmod(strPath.c_str(), 0640) == 0;
         }},
        {"an ACL entry",
         [&](const std::string& strPath) {
             return ::setxattr(strPath.c_str(), "system.posix_acl_access", strAcl.data(),
                               strAcl.size(), 0) == 0;
         }},
        {"a user.* attribute",
         [](const std::string& strPath) {
             return ::setxattr(strPath.c_str(), "user.origin", "assembler", 9, 0) == 0;
         }},
        {"a second name",
         [this](const std::string& strPath) {
             return ::link(strPath.c_str(), PathOf("second-name.bin").c_str()) == 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        const std::string strPath = Write("image.bin", "former contents");
        ASSERT_TRUE(c.shape(strPath)) << std::strerror(errno);
        const Identity before = IdentityOf(strPath);
        const std::size_t nEntries = EntriesIn(m_dir.Path());

        ASSERT_EQ(Save(strPath, "new"), 0);
        EXPECT_EQ(ReadWholeFile(strPath), "new");
        EXPECT_EQ(IdentityOf(strPath), before)
            << Describe(IdentityOf(strPath)) << " instead of " << Describe(before);
        EXPECT_EQ(Attribute(strPath, "system.posix_acl_access"),
                  std::string(c.pszCase) == "an ACL entry" ? strAcl : "");
        EXPECT_EQ(Attribute(strPath, "user.origin"),
                  std::string(c.pszCase) == "a user.* attribute" ? "assembler" : "");
        if (before.links == 2) {
            EXPECT_EQ(ReadWholeFile(PathOf("second-name.bin")), "new");
        }
        EXPECT_EQ(EntriesIn(m_dir.Path()), nEntries) << "no copy is left";
        std::filesystem::remove(strPath);
        std::filesystem::remove(PathOf("second-name.bin"));
    }
}

// Saves by a user who is not root, as other users' files and folders meet them (and a
// read-only file of the user's own): each is known to be possible (or not) before anything
// is written, and a save keeps the file's owner. The complete copy that goes first lands in
// the temp folder when the file's own folder takes no new file, and goes once the file is
// written.
TEST_F(FileReplacementTest, AUserSavesFilesOfOthersWithoutTakingThemOver) {
    if (!CanActAsOtherUser()) {
        GTEST_SKIP() << NEEDS_ROOT;
    }
    constexpr gid_t SHARED_GROUP = 4321;
    const std::string strCopies = PathOf("copies");
    std::filesystem::create_directory(strCopies);
    std::filesystem::permissions(strCopies, std::filesystem::perms::all);
    const struct {
        const char* pszCase;
        mode_t folderMode;
        uid_t owner;
        gid_t group;
        mode_t fileMode;
        int nError;
    } cases[] = {
        {"a group-writable file of another user", 0777, 1234, SHARED_GROUP, 0660, 0},
        {"a folder the user may not write", 0555, 0, 0, 0666, 0},
        {"a world-writable file of another user in a sticky folder", 01777, 0, 0, 0666, 0},
        {"a read-only file in a folder the user may not write", 0555, 0, 0, 0644, EACCES},
        {"the user's own read-only file", 0777, OTHER_USER, OTHER_GROUP, 0444, EACCES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        const std::string strFolder = PathOf("folder");
        std::filesystem::create_directory(strFolder);
        const std::string strPath = Write("folder/image.bin", "former contents");
        ASSERT_EQ(::chown(strPath.c_str(), c.owner, c.group), 0);
        ASSERT_EQ(::chmod(strPath.c_str(), c.fileMode), 0);
        ASSERT_EQ(::chmod(strFolder.c_str(), c.folderMode), 0);
        const Identity before = IdentityOf(strPath);

        const std::string strReport = RunInChild([&]() -> std::string {
            if (::setenv("TMPDIR", strCopies.c_str(), 1) != 0 ||
                !BecomeOtherUser({OTHER_GROUP, SHARED_GROUP})) {
                return "cannot become user 65534";
            }
            int nError = 0;
            if (CFileReplacement::CanOpen(strPath, nError) != (c.nError == 0) ||
                (c.nError != 0 && nError != c.nError)) {
                return std::string("CanOpen answers ") + std::strerror(nError);
            }
            const int nSaveError = Save(strPath, "new");
            return nSaveError == c.nError ? "" : std::string("Save: ") + std::strerror(nSaveError);
        });
        EXPECT_EQ(strReport, "");
        EXPECT_EQ(ReadWholeFile(strPath), c.nError == 0 ? "new" : "former contents");
        EXPECT_EQ(IdentityOf(strPath), before)
            << Describe(IdentityOf(strPath)) << " instead of " << Describe(before);
        EXPECT_EQ(EntriesIn(strFolder), 1u);
        EXPECT_EQ(EntriesIn(strCopies), 0u) << "the complete copy went";
        std::filesystem::permissions(strFolder, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(strFolder);
    }
}

// A failure while the complete copy is written leaves the file as it was; one while the
// file itself is rewritten says where the complete copy is. The user may not write the
// file's folder, so the copy goes to the temp folder; a small filesystem (mounted in a
// namespace of the test's own) fills up, first the one of the copy, then the file's.
TEST_F(FileReplacementTest, AFailedSaveInPlaceLosesNothing) {
    if (!CanActAsOtherUser()) {
        GTEST_SKIP() << NEEDS_ROOT;
    }
    const std::string strBig(0x10000, 'b');
    const std::string strFolder = PathOf("folder");
    const std::string strSmall = PathOf("small");
    const std::string strSmallCopies = PathOf("small-copies");
    const std::string strCopies = PathOf("copies");
    for (const std::string& strMade : {strFolder, strSmall, strSmallCopies, strCopies}) {
        std::filesystem::create_directory(strMade);
    }
    std::filesystem::permissions(strCopies, std::filesystem::perms::all);
    const std::string strFile = Write("folder/image.bin", "former contents");
    std::filesystem::permissions(strFile, std::filesystem::perms(0666));
    std::filesystem::permissions(strFolder, std::filesystem::perms(0555));
    const std::string strReport = RunInChild([&]() -> std::string {
        if (!TakePrivateMounts() ||
            ::mount("tmpfs", strSmall.c_str(), "tmpfs", 0, "size=8k,mode=0555") != 0 ||
            ::mount("tmpfs", strSmallCopies.c_str(), "tmpfs", 0, "size=8k,mode=0777") != 0) {
            return std::string("cannot mount small filesystems: ") + std::strerror(errno);
        }
        const std::string strSmallFile = strSmall + "/image.bin";
        std::ofstream(strSmallFile) << "former contents";
        if (::chmod(strSmallFile.c_str(), 0666) != 0 ||
            ::setenv("TMPDIR", strSmallCopies.c_str(), 1) != 0 || !BecomeOtherUser()) {
            return "cannot prepare the files";
        }
        std::string strKept;
        if (Save(strFile, strBig, &strKept) != ENOSPC || !strKept.empty() ||
            ReadWholeFile(strFile) != "former contents") {
            return "a copy that could not be written cost the file";
        }
        ::setenv("TMPDIR", strCopies.c_str(), 1);
        if (Save(strSmallFile, strBig, &strKept) != ENOSPC) {
            return "the save did not fail with ENOSPC";
        }
        if (!strKept.starts_with(strCopies + "/image.bin.")) {
            return "the complete copy is said to be at '" + strKept + "'";
        }
        return ReadWholeFile(strKept) == strBig ? "" : "the copy is not complete";
    });
    EXPECT_EQ(strReport, "");
    EXPECT_EQ(EntriesIn(strFolder), 1u);
    EXPECT_EQ(EntriesIn(strCopies), 1u) << "the complete copy stays";
}

// A link is followed by the kernel, with what the kernel refuses refused: here a mount
// that follows no links (nosymfollow, in a mount namespace of the test's own), which a link
// read by the program itself would pass.
TEST_F(FileReplacementTest, LinksAreFollowedByTheKernelOnly) {
    const std::string strVictim = Write("victim.bin", "keep me");
    std::filesystem::create_directory(PathOf("images"));
    std::filesystem::create_symlink("../victim.bin", PathOf("images/linked.bin"));
    std::filesystem::create_symlink("../later.bin", PathOf("images/dangling.bin"));
    ASSERT_EQ(Save(PathOf("images/linked.bin"), "through the link"), 0);
    ASSERT_EQ(Save(PathOf("images/dangling.bin"), "a new file"), 0);
    EXPECT_EQ(ReadWholeFile(strVictim), "through the link");
    EXPECT_EQ(ReadWholeFile(PathOf("later.bin")), "a new file");
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("images/linked.bin")));
    EXPECT_TRUE(std::filesystem::is_symlink(PathOf("images/dangling.bin")));
    Write("victim.bin", "keep me");

    if (!CanActAsOtherUser()) {
        GTEST_SKIP() << NEEDS_ROOT;
    }
    const std::string strNoFollow = PathOf("nofollow");
    std::filesystem::create_directory(strNoFollow);
    const std::string strReport = RunInChild([&]() -> std::string {
        if (!TakePrivateMounts() ||
            ::mount("tmpfs", strNoFollow.c_str(), "tmpfs", MS_NOSYMFOLLOW, nullptr) != 0) {
            return std::string("cannot mount with nosymfollow: ") + std::strerror(errno);
        }
        std::filesystem::create_symlink(strVictim, strNoFollow + "/evil.bin");
        int nError = 0;
        if (CFileReplacement::CanOpen(strNoFollow + "/evil.bin", nError) || nError != ELOOP) {
            return "CanOpen does not refuse the link";
        }
        const int nSaveError = Save(strNoFollow + "/evil.bin", "planted");
        return nSaveError == ELOOP ? "" : std::string("Save: ") + std::strerror(nSaveError);
    });
    EXPECT_EQ(strReport, "");
    EXPECT_EQ(ReadWholeFile(strVictim), "keep me");
}

// Where a link leads to no file yet, the kernel tells where by creating the file through
// it; where it cannot tell (no /proc, here hidden under an empty mount in a namespace of the
// test's own), the save fails with the kernel's reason and the file it created goes again.
TEST_F(FileReplacementTest, ALinkThatCannotBeLocatedLeavesNoFileBehind) {
    if (!CanActAsOtherUser()) {
        GTEST_SKIP() << NEEDS_ROOT;
    }
    std::filesystem::create_directory(PathOf("images"));
    const std::string strLink = PathOf("images/dangling.bin");
    std::filesystem::create_symlink("../later.bin", strLink);
    const std::string strReport = RunInChild([&]() -> std::string {
        if (!TakePrivateMounts() || ::mount("tmpfs", "/proc", "tmpfs", 0, nullptr) != 0) {
            return std::string("cannot hide /proc: ") + std::strerror(errno);
        }
        int nError = 0;
        if (CFileReplacement::CanOpen(strLink, nError) || nError != ENOENT) {
            return std::string("CanOpen answers ") + std::strerror(nError);
        }
        const int nSaveError = Save(strLink, "a new file");
        return nSaveError == ENOENT ? "" : std::string("Save: ") + std::strerror(nSaveError);
    });
    EXPECT_EQ(strReport, "");
    EXPECT_FALSE(std::filesystem::exists(PathOf("later.bin")));
    EXPECT_TRUE(std::filesystem::is_symlink(strLink));
}

// A link that another user planted in a sticky folder, where fs.protected_symlinks keeps
// root from following it.
TEST_F(FileReplacementTest, ALinkPlantedInAStickyFolderIsNotFollowed) {
    if (!CanActAsOtherUser()) {
        GTEST_SKIP() << NEEDS_ROOT;
    }
    std::ifstream setting("/proc/sys/fs/protected_symlinks");
    int nProtected = 0;
    if (!(setting >> nProtected) || nProtected == 0) {
        GTEST_SKIP() << "fs.protected_symlinks is off here; it is a setting of the whole "
                        "machine, which a test does not change (the kernel test turns it on "
                        "in its own guest and checks the same with morvex-cli)";
    }
    const std::string strSticky = PathOf("sticky");
    std::filesystem::create_directory(strSticky);
    std::filesystem::permissions(strSticky, std::filesystem::perms(01777));
    const std::string strVictim = Write("victim.bin", "keep me");
    std::filesystem::create_symlink(strVictim, strSticky + "/evil.bin");
    ASSERT_EQ(::lchown((strSticky + "/evil.bin").c_str(), OTHER_USER, OTHER_GROUP), 0);
    EXPECT_EQ(Save(strSticky + "/evil.bin", "planted"), EACCES);
    EXPECT_EQ(ReadWholeFile(strVictim), "keep me");
}

}  // namespace
