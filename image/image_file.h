#pragma once

// Image files, loaded into the image buffer and saved from it. The desktop program's files
// are raw: file byte k is image byte k, no header, at most 65,536 bytes. The console also
// reads and writes Intel HEX and S-records (image_format.h), and takes "-" for its
// standard streams.
//
// The open and the save report through the host's message box, beep and wait cursor, and
// leave their results in the form's fields through its setters (pForm null when the form
// cannot be found: the routine then goes on without them). Paths are byte strings, as Linux
// takes them; every text that names a path is formatted without a length limit.

#include <optional>
#include <string>
#include <vector>

#include "image/image_format.h"
#include "platform/operation_host.h"

enum class ImageOpenResult {
    Loaded,
    // Nothing to load: the caller hands the empty name on to its own document handling.
    PathEmpty,
    // The user has been told why; g_strImagePath and the image are as they were.
    Failed,
};

struct ImageFileOptions {
    // The format to read or write; none: a file that is read is taken as its contents show
    // (ReadingFormatOf), a file that is written gets the format of its extension.
    std::optional<ImageFormat> format;
    // "-" stands for standard input (read) or standard output (write), as console tools
    // take it; otherwise it is the file of that name.
    bool bDashIsStandardStream = false;
};

// The desktop program's raw files: LoadImageFileAs and SaveImageFileAs in raw format, "-"
// a file like any other, the reasons left unsaid.
ImageOpenResult LoadImageFile(const std::string& strPath, COperationHost& host,
                              CFormTextSetters* pForm);
bool SaveImageFile(const std::string& strPath, COperationHost& host, CFormTextSetters* pForm);

// Loads the file into the image: g_dwLastOffset becomes the image's byte count minus one (0
// for an empty one), g_strImagePath the path. A raw file longer than 65,536 bytes, a path
// that cannot be opened or read (a directory among them), a buffer that cannot be locked
// and a record file that is malformed are refused. The message box shows the fixed text of
// the failure, where it has one; strError then adds what the box does not say: the path
// and the operating system's reason, or where a record file is wrong (file, line, address)
// and why. Either may be empty.
ImageOpenResult LoadImageFileAs(const std::string& strPath, const ImageFileOptions& options,
                                COperationHost& host, CFormTextSetters* pForm,
                                std::string& strError);

// Writes image bytes 0 to g_dwLastOffset to the file, created or replaced. True only when
// every byte reached the file and the file was closed without error. On failure the message
// box shows the fixed text and strError, when not empty, the path and the operating
// system's reason.
bool SaveImageFileAs(const std::string& strPath, const ImageFileOptions& options,
                     COperationHost& host, CFormTextSetters* pForm, std::string& strError);

// The image a file holds, read as LoadImageFileAs reads it, without the image buffer: for
// the checksums of files. False with strError set (the path and what is wrong).
bool ReadImageFileBytes(const std::string& strPath, const ImageFileOptions& options,
                        std::vector<BYTE>& bytes, std::string& strError);
