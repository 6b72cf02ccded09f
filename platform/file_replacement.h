#pragma once

// Writing a file so that a failure never costs what it held before, and a save never
// changes what the file is.
//
// Where a file lies is found by the operating system alone: a link on the way is followed
// by the kernel, with every protection it gives any program (on Linux fs.protected_symlinks
// in sticky folders, fs.protected_regular), never by reading the link in our own code.
//
// A new file, or one whose replacement keeps everything it was, is written as a new file
// beside it under a name nobody can guess; only when every byte is written, flushed,
// synced to the disk and closed does the new file take the old one's place. Where putting
// a new file in its place would change the file (its owner or group, an ACL or an extended
// attribute, a second hard link, a folder the user may not write or a sticky one, a name
// with no room for a temporary name beside it), the new bytes go to a temporary file first
// (beside it where possible, else in the user's runtime or temp folder) and are then
// copied into the existing file, which keeps its inode, owner, mode, ACL, attributes and
// links. A device or a FIFO (such as /dev/full) is written directly.
//
// On Windows the same holds with the system's own notions: a file keeps its attributes, its
// security descriptor (owner and ACL) and its hard links, and a folder the user may not
// write needs no new file in it; links are followed by the system when it opens a path.

#include <cstdio>
#include <memory>
#include <string>

// Where a file lies, found once: the folder that holds it and its name there. A file that
// does not exist yet has a location too, the name it will get.
class CFileLocation {
  public:
    CFileLocation();
    CFileLocation(CFileLocation&&) noexcept;
    CFileLocation& operator=(CFileLocation&&) noexcept;
    ~CFileLocation();

    // Finds the file strPath names, following its links through the kernel. False with
    // nError set (the operating system's error) when the kernel refuses a link or a folder
    // on the way, a folder does not exist, or the path names a folder.
    bool Find(const std::string& strPath, int& nError);
    bool IsFound() const { return m_pPlace != nullptr; }

    // Opens the file found for reading. Null with nError set when that fails; ENOENT when
    // no file is there (yet). Opening a FIFO waits for its writer, unless a stop signal
    // ends the wait (EINTR).
    std::FILE* OpenForReading(int& nError) const;

  private:
    friend class CFileReplacement;
    // Where the system keeps the place it found.
    struct Place;
    struct PlaceDeleter {
        void operator()(Place* pPlace) const;
    };
    // The place strPath names, as each system finds it; null with nError set.
    static Place* FindPlace(const std::string& strPath, int& nError);

    std::unique_ptr<Place, PlaceDeleter> m_pPlace;
};

class CFileReplacement {
  public:
    CFileReplacement();
    CFileReplacement(const CFileReplacement&) = delete;
    CFileReplacement& operator=(const CFileReplacement&) = delete;
    // Removes the new file when Commit has not put it in place.
    ~CFileReplacement();

    // Whether Open would succeed, without opening anything that stays: for a command that
    // must not start work whose result it cannot keep. False with nError set, as Open.
    static bool CanOpen(const std::string& strPath, int& nError);

    // Opens the stream to write to, for the file strPath names (its links followed by the
    // kernel). False with nError set (the operating system's error) when nothing can be
    // written there: a directory, a folder that does not exist or may not be written, a
    // link the kernel refuses to follow.
    bool Open(const std::string& strPath, int& nError);
    // The same for a file found earlier: whatever lies at its name now is written, and a
    // link found there is replaced, not followed.
    bool Open(const CFileLocation& location, int& nError);
    std::FILE* Stream() const { return m_pStream; }

    // Flushes, syncs and closes the stream, then puts the new bytes in place. False with
    // nError set when any step failed, or a write to the stream failed before; the former
    // file is then untouched, unless CompleteCopy names where the complete new contents
    // are. A writer that saw a write fail need not call it: without a commit the new file
    // goes when this object does.
    bool Commit(int& nError);
    // After a Commit that failed while the existing file was being rewritten in place: the
    // temporary file that holds the complete new contents (the file itself may be
    // incomplete). Empty otherwise.
    const std::string& CompleteCopy() const { return m_strCompleteCopy; }

  private:
    enum class WriteMode {
        // Straight into the file: a device, a FIFO or a pipe, which cannot be replaced.
        Direct,
        // A new file beside the target takes its name.
        Rename,
        // A complete copy first, then the existing file rewritten.
        InPlace,
    };
    // What the system keeps of the files the replacement works on.
    struct Work;
    struct WorkDeleter {
        void operator()(Work* pWork) const;
    };

    // The steps of Commit that each system takes its own way; false with nError set.
    // Makes the new bytes durable on the disk.
    bool SyncNewFile(int& nError);
    // Rewrites the existing file with the complete copy: truncate, write, sync; bBegun
    // tells whether the file was touched.
    bool CopyIntoTarget(bool& bBegun, int& nError);
    // How a message names the complete copy.
    std::string CopyPath() const;
    // Puts the new file in the place of the old one, or of nothing.
    bool RenameIntoPlace(int& nError);
    // Removes the new file, unless it is in place or holds the only complete copy.
    void RemoveNewFile();
    void Discard();

    WriteMode m_mode = WriteMode::Direct;
    std::FILE* m_pStream = nullptr;
    std::unique_ptr<Work, WorkDeleter> m_pWork;
    std::string m_strCompleteCopy;
};
