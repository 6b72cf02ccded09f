#pragma once

// Image files, loaded into the image buffer and saved from it, in three formats
// (image_format.h): raw, where file byte k is image byte k, at most 65,536 bytes; Intel HEX
// and S-records. Both programs take a file's format from its extension, and from its
// contents only when the extension is none they know; the console can also name the
// format, place the file's bytes (image_placement.h) and take "-" for its standard streams.
// A file is read first into the bytes it holds at its own addresses (held_bytes.h), then
// placed, and only then put into the image, from 0 to the highest address placed, the
// gaps erased (0xFF) as on a chip fresh from the UV lamp, or, between the lowest and the
// highest address placed, with the byte the console's --fill names.
//
// The open and the save report through the host's message box, beep and wait cursor, and
// leave their results in the form's fields through its setters (pForm null when the form
// cannot be found: the routine then goes on without them). Paths are byte strings, as Linux
// takes them; every text that names a path is formatted without a length limit.

#include <optional>
#include <string>
#include <vector>

#include "image/held_bytes.h"
#include "image/image_buffer.h"
#include "image/image_format.h"
#include "image/image_placement.h"
#include "platform/operation_host.h"

enum class ImageOpenResult {
    Loaded,
    // Nothing to load: the caller hands the empty name on to its own document handling.
    PathEmpty,
    // The user has been told why; g_strImagePath and the image are as they were.
    Failed,
    // A record file whose records are damaged: strError says where and why ("line 3: bad
    // checksum 0xAB, expected 0xA9"), without the file's name; nothing has been shown yet.
    Damaged,
    // The file was read (contents says what it holds), but its placed bytes go beyond
    // dwLastAddress, or the placement would move one below address 0 or above 0xFFFFFFFF;
    // nothing has been shown yet.
    Outside,
};

struct ImageFileOptions {
    // The format to read or write; none: a file that is read has the format of its
    // extension or, failing that, of its contents; a file that is written that of its
    // extension.
    std::optional<ImageFormat> format;
    // "-" stands for standard input (read) or standard output (write), as console tools
    // take it; otherwise it is the file of that name.
    bool bDashIsStandardStream = false;
    ImagePlacement placement;
    // The highest address the placed bytes may reach: the image's, or the chip's.
    DWORD dwLastAddress = IMAGE_BUFFER_SIZE - 1;
    // What the image holds where the file gave no byte between its lowest and its highest
    // placed address; below the lowest it is always erased.
    BYTE byGap = 0xFF;
};

// What a file was understood to hold.
struct ImageFileContents {
    ImageFormat format = ImageFormat::Raw;
    // Where the bytes lie at the file's own addresses.
    HeldExtent fileExtent;
    // The bytes where the placement put them; empty when bPlaced is false.
    CHeldBytes placedBytes;
    // False when the placement would move a byte below address 0 or above 0xFFFFFFFF.
    bool bPlaced = true;
    // What was read although the file was not quite whole, one line each ("line 9: ...",
    // "no end record: ..."), without the file's name.
    std::vector<std::string> warnings;
};

// The desktop program's open and save: the format of the extension (raw for none the
// program knows, or of the contents when a file has another extension or none), no
// placement, "-" a file like any other. A raw file is read exactly as raw files always
// were; a record file that is damaged or reaches beyond 0xFFFF gets the box of a file that
// cannot be opened with a second line that says where and why.
ImageOpenResult LoadImageFile(const std::string& strPath, COperationHost& host,
                              CFormTextSetters* pForm);
bool SaveImageFile(const std::string& strPath, COperationHost& host, CFormTextSetters* pForm);

// Loads the file into the image: g_dwLastOffset becomes the highest placed address (0 for
// an empty image), g_strImagePath the path, and contents says what the file held. A path
// that cannot be opened or read (a directory among them), a raw file longer than 65,536
// bytes (times the ways of a split), a record file longer than a 64 KiB image can take
// and a buffer that cannot be locked are refused with the message box's fixed text, and
// strError then adds what the box does not say, the path and the operating system's
// reason (either may be empty). Damaged and Outside leave the telling to the caller.
ImageOpenResult LoadImageFileAs(const std::string& strPath, const ImageFileOptions& options,
                                COperationHost& host, CFormTextSetters* pForm,
                                ImageFileContents& contents, std::string& strError);

// Writes image bytes 0 to g_dwLastOffset to the file, created or replaced. True only when
// every byte reached the file and the file was closed without error. On failure the message
// box shows the fixed text and strError, when not empty, the path and the operating
// system's reason.
bool SaveImageFileAs(const std::string& strPath, const ImageFileOptions& options,
                     COperationHost& host, CFormTextSetters* pForm, std::string& strError);

// A file read and placed as LoadImageFileAs does it, without the image buffer and without
// the test of dwLastAddress: for the checksums of files. False with strError set (the path
// and what is wrong); a placement that fails is told by contents.bPlaced.
bool ReadImageFile(const std::string& strPath, const ImageFileOptions& options,
                   ImageFileContents& contents, std::string& strError);
