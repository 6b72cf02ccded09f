// The Windows side of the file seams: one file under two names, and a file replaced
// whole or not at all.

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, which it needs.
#include <aclapi.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <type_traits>
#include <vector>

#include "platform/file_replacement.h"
#include "platform/global_memory.h"
#include "platform/operation_host.h"
#include "platform/same_file.h"
#include "platform/scroll_codes.h"
#include "platform/windows/windows_text.h"
#include "tests/support/file_contents.h"
#include "tests/support/saved_file.h"
#include "tests/support/temp_dir.h"

namespace {

// Our Win32-style names live beside windows.h, included first here: the same types, the
// same codes, and no macro of it renames a call of ours.
static_assert(std::is_same_v<DWORD, unsigned long> && sizeof(DWORD) == 4);
static_assert(TRUE == 1 && SB_THUMBTRACK == 5 && GMEM_MOVEABLE == 2);

TEST(WindowsSeamsTest, LockableMemoryBesideTheSystemsGlobalMemory) {
    const HBLOCK hBlock = BlockAlloc(GMEM_MOVEABLE | GMEM_NOCOMPACT, 16);
    ASSERT_NE(BlockLock(hBlock), nullptr);
    EXPECT_EQ(BlockLockCount(hBlock), 1);
    EXPECT_FALSE(BlockUnlock(hBlock));
    EXPECT_EQ(BlockFree(hBlock), nullptr);
}

// Windows compares names as the file system does: without case, with either slash (the
// cases every system shares are in tests/platform/same_file_test.cpp).
TEST(WindowsSeamsTest, NamesThatLeadToOneFileWithoutCase) {
    CTempDir dir;
    std::ofstream(dir.PathOf("image.bin")) << "x";
    std::filesystem::create_directory(dir.PathOf("sub"));
    EXPECT_TRUE(IsSameFile(dir.PathOf("image.bin"), dir.PathOf("Image.BIN")));
    EXPECT_TRUE(IsSameFile(dir.PathOf("image.bin"), dir.PathOf("sub\\..\\image.bin")));
    EXPECT_TRUE(IsSameFile(dir.PathOf("new.bin"), dir.PathOf("sub/../NEW.bin")));
    EXPECT_FALSE(IsSameFile(dir.PathOf("new.bin"), dir.PathOf("sub\\new.bin")));
}

TEST(WindowsSeamsTest, ReplacementTakesThePlaceOfTheFormerFileOnlyOnCommit) {
    CTempDir dir;
    const std::string strPath = dir.PathOf("image.bin");
    std::ofstream(strPath, std::ios::binary) << "former";
    int nError = 0;
    {
        CFileReplacement file;
        ASSERT_TRUE(file.Open(strPath, nError)) << nError;
        std::fputs("new\n", file.Stream());
        // Not committed: the former file stays, the new one goes.
    }
    EXPECT_EQ(ReadWholeFile(strPath), "former");
    CFileReplacement file;
    ASSERT_TRUE(file.Open(strPath, nError)) << nError;
    std::fputs("new\n", file.Stream());
    EXPECT_TRUE(file.Commit(nError)) << nError;
    EXPECT_EQ(ReadWholeFile(strPath), "new\n") << "byte for byte, no CR";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

// What a save must not change about a file on Windows: which file it is (volume and
// index), its attributes, its hard links and its security descriptor.
struct WindowsIdentity {
    DWORD dwVolume = 0;
    ULONGLONG ullIndex = 0;
    DWORD dwAttributes = 0;
    DWORD dwLinks = 0;
    std::vector<BYTE> acl;

    bool operator==(const WindowsIdentity&) const = default;
};

WindowsIdentity IdentityOf(const std::string& strPath) {
    WindowsIdentity identity;
    const HANDLE hFile = ::CreateFileW(WideText(strPath).c_str(), READ_CONTROL, 7, nullptr,
                                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    BY_HANDLE_FILE_INFORMATION information{};
    if (hFile == INVALID_HANDLE_VALUE || ::GetFileInformationByHandle(hFile, &information) == 0) {
        ADD_FAILURE() << "cannot ask " << strPath;
        return identity;
    }
    identity = {information.dwVolumeSerialNumber,
                (ULONGLONG{information.nFileIndexHigh} << 32) | information.nFileIndexLow,
                information.dwFileAttributes,
                information.nNumberOfLinks,
                {}};
    PACL pDacl = nullptr;
    PSECURITY_DESCRIPTOR pDescriptor = nullptr;
    if (::GetSecurityInfo(hFile, SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr,
                          &pDacl, nullptr, &pDescriptor) == ERROR_SUCCESS &&
        pDacl != nullptr) {
        const BYTE* pBytes = reinterpret_cast<const BYTE*>(pDacl);
        identity.acl.assign(pBytes, pBytes + pDacl->AclSize);
    }
    ::LocalFree(pDescriptor);
    ::CloseHandle(hFile);
    return identity;
}

// A file whose replacement would change it is written in place and keeps what it was; a
// plain one is replaced by a new file. (Wine keeps no ACL that a program sets on a file,
// and its root may write a read-only file: those cases need a real Windows.)
TEST(WindowsSeamsTest, ASaveKeepsWhatTheFileWas) {
    const struct {
        const char* pszCase;
        std::function<void(const std::string&)> prepare;
        bool bInPlace;
    } cases[] = {
        {"plain", [](const std::string&) {}, false},
        {"hard link",
         [](const std::string& strPath) {
             ASSERT_NE(::CreateHardLinkW(WideText(strPath + ".link").c_str(),
                                         WideText(strPath).c_str(), nullptr),
                       0);
         },
         true},
        {"hidden",
         [](const std::string& strPath) {
             ASSERT_NE(::SetFileAttributesW(WideText(strPath).c_str(), FILE_ATTRIBUTE_HIDDEN), 0);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pszCase);
        CTempDir dir;
        const std::string strPath = dir.PathOf("image.bin");
        std::ofstream(strPath, std::ios::binary) << "former contents";
        c.prepare(strPath);
        const WindowsIdentity before = IdentityOf(strPath);
        int nError = 0;
        EXPECT_TRUE(CFileReplacement::CanOpen(strPath, nError)) << nError;
        EXPECT_EQ(Save(strPath, "new"), 0);
        EXPECT_EQ(ReadWholeFile(strPath), "new");
        const WindowsIdentity after = IdentityOf(strPath);
        if (c.bInPlace) {
            EXPECT_EQ(after, before);
        } else {
            EXPECT_NE(after.ullIndex, before.ullIndex) << "a new file took the name";
        }
        if (before.dwLinks > 1) {
            EXPECT_EQ(ReadWholeFile(strPath + ".link"), "new") << "the other name too";
        }
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                                std::filesystem::directory_iterator()),
                  before.dwLinks)
            << "no file left beside it";
    }
}

TEST(WindowsSeamsTest, ReplacementRefusesWhatCannotBeWritten) {
    CTempDir dir;
    std::filesystem::create_directory(dir.PathOf("folder"));
    const struct {
        std::string strPath;
        int nError;
    } cases[] = {
        {dir.PathOf("folder"), EISDIR},
        {dir.PathOf("no\\such\\folder.bin"), ENOENT},
    };
    for (const auto& c : cases) {
        int nError = 0;
        EXPECT_FALSE(CFileReplacement::CanOpen(c.strPath, nError));
        EXPECT_EQ(nError, c.nError) << c.strPath;
        CFileReplacement file;
        nError = 0;
        EXPECT_FALSE(file.Open(c.strPath, nError));
        EXPECT_EQ(nError, c.nError) << c.strPath;
    }
    int nError = 0;
    EXPECT_TRUE(CFileReplacement::CanOpen(dir.PathOf("new.bin"), nError));
    EXPECT_FALSE(std::filesystem::exists(dir.PathOf("new.bin"))) << "asking creates nothing";
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.Path()),
                            std::filesystem::directory_iterator()),
              1);
}

}  // namespace
