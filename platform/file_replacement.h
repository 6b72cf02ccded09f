#pragma once

// Writing a file so that a failure never costs what it held before. A regular file, or a
// name that does not exist yet, is written as a new file beside it, which mkstemp creates
// afresh under a name nobody can guess; only when every byte is written, flushed, synced
// to the disk and closed does the new file take the old one's place, with its permissions
// and, where the process may, its owner. A failure on the way leaves the former file as it
// was and removes the new one. A device or a FIFO (such as /dev/full) cannot be replaced
// and is written in place.

#include <sys/stat.h>

#include <cstdio>
#include <string>

// Where a path leads when its links are followed to the end: the final target, which need
// not exist yet (a path that is no link leads to itself). False with nError set for a
// link that cannot be read or a loop of links.
bool FollowLinks(const std::string& strPath, std::string& strTarget, int& nError);

class CFileReplacement {
  public:
    enum class Links {
        // A symbolic link at the path is followed: its target is written (a file the user
        // linked on purpose).
        Follow,
        // A symbolic link at the path is never followed: it is replaced by the new file,
        // and a device reached through one is refused (a file whose links someone else may
        // have planted).
        Replace,
    };

    CFileReplacement() = default;
    CFileReplacement(const CFileReplacement&) = delete;
    CFileReplacement& operator=(const CFileReplacement&) = delete;
    // Removes the new file when Commit has not put it in place.
    ~CFileReplacement();

    // Whether Open would succeed, without creating, truncating or opening anything that
    // stays: for a command that must not start work whose result it cannot keep. False
    // with nError set, as Open.
    static bool CanOpen(const std::string& strPath, Links links, int& nError);

    // Opens the stream to write to. False with nError set (the operating system's error)
    // when nothing can be written there: a directory, a folder that does not exist or may
    // not be written, a link that may not be followed.
    bool Open(const std::string& strPath, Links links, int& nError);
    std::FILE* Stream() const { return m_pStream; }
    // Flushes, syncs and closes the stream, then puts the new file in place. False with
    // nError set when any step failed, or a write to the stream failed before; the former
    // file is then untouched. A writer that saw a write fail need not call it: without a
    // commit the new file goes when this object does.
    bool Commit(int& nError);

  private:
    // Where the path leads, and what is there: false with nError set for a link that
    // cannot be followed.
    static bool Resolve(const std::string& strPath, Links links, std::string& strTarget,
                        struct stat& status, bool& bExists, int& nError);
    void Discard();

    std::FILE* m_pStream = nullptr;
    // The path that ends up written, and the new file beside it (empty when written in
    // place).
    std::string m_strTarget;
    std::string m_strNewFile;
};
