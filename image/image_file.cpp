#include "image/image_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>

#include "image/image_buffer.h"
#include "image/intel_hex.h"
#include "image/s_record.h"
#include "platform/file_replacement.h"
#include "platform/text_format.h"

namespace {

constexpr long MAX_IMAGE_FILE_BYTES = IMAGE_BUFFER_SIZE;
// The longest record file that is read. A 64 KiB image written one byte per record, with
// CR LF line ends, takes some 1.2 MB; a longer file cannot hold a 64 KiB image, and is
// refused as too large without being read to its end.
constexpr long MAX_RECORD_FILE_BYTES = 4L << 20;

constexpr const char STANDARD_STREAM[] = "-";

// The stream of an open, closed once on every path; standard input is used, never closed.
class COpenedImageFile {
  public:
    COpenedImageFile(const std::string& strPath, bool bStandardInput)
        : m_pStream(bStandardInput ? stdin : std::fopen(strPath.c_str(), "rb")),
          m_nError(m_pStream == nullptr ? errno : 0),
          m_bOwned(!bStandardInput) {}
    COpenedImageFile(const COpenedImageFile&) = delete;
    COpenedImageFile& operator=(const COpenedImageFile&) = delete;
    ~COpenedImageFile() {
        if (m_pStream != nullptr && m_bOwned) {
            std::fclose(m_pStream);
        }
    }

    // A directory opens as a stream on Linux but cannot be read: it counts as not opened.
    bool IsReadable() {
        struct stat status {};
        if (m_pStream == nullptr) {
            return false;
        }
        if (::fstat(::fileno(m_pStream), &status) != 0) {
            m_nError = errno;
            return false;
        }
        if (S_ISDIR(status.st_mode)) {
            m_nError = EISDIR;
            return false;
        }
        return true;
    }
    // Why the stream could not be opened.
    int Error() const { return m_nError; }
    // The length of the file the stream reads, from the stream's own descriptor (opening
    // the path again would wait for a second writer on a FIFO). A FIFO or a device has
    // none: 0, which passes the size test, and the read stops at its limit.
    long Length() const {
        struct stat status {};
        if (::fstat(::fileno(m_pStream), &status) != 0 || !S_ISREG(status.st_mode)) {
            return 0;
        }
        return static_cast<long>(status.st_size);
    }
    std::FILE* Stream() const { return m_pStream; }

  private:
    std::FILE* m_pStream;
    int m_nError;
    bool m_bOwned;
};

bool IsStandardStream(const std::string& strPath, const ImageFileOptions& options) {
    return options.bDashIsStandardStream && strPath == STANDARD_STREAM;
}

// How the texts that explain a failure name the file.
std::string NameOf(const std::string& strPath, const ImageFileOptions& options, bool bWriting) {
    if (IsStandardStream(strPath, options)) {
        return bWriting ? "standard output" : "standard input";
    }
    return strPath;
}

std::string ReasonText(const char* pszWhat, const std::string& strName, int nError) {
    return FormatText("%s %s: %s", pszWhat, strName.c_str(), std::strerror(nError));
}

std::string CannotOpenText(const std::string& strPath) {
    return FormatText("Fehler-> %s kann nicht geöffnet werden!", strPath.c_str());
}

std::string TooLargeText(const std::string& strPath, long nLength) {
    return FormatText("-> %s \ngreater 64KB \n(%ld Bytes)", strPath.c_str(), nLength);
}

// How many bytes are read at most: a raw file named as such stops at the image's size, as
// the desktop program reads it; any other is read in full, up to one byte more than a
// record file may have, so that a longer one shows.
long ReadLimit(const ImageFileOptions& options) {
    return options.format == ImageFormat::Raw ? MAX_IMAGE_FILE_BYTES : MAX_RECORD_FILE_BYTES + 1;
}

// A file whose length already shows that it holds no image.
bool IsTooLong(long nLength, const ImageFileOptions& options) {
    return nLength >
           (options.format == ImageFormat::Raw ? MAX_IMAGE_FILE_BYTES : MAX_RECORD_FILE_BYTES);
}

// Reads the stream to its end or to nLimit bytes. False with nError set on a read error.
bool ReadContents(std::FILE* pStream, long nLimit, std::string& strContents, int& nError) {
    strContents.resize(static_cast<std::size_t>(nLimit));
    const std::size_t nRead = std::fread(strContents.data(), 1, strContents.size(), pStream);
    if (std::ferror(pStream)) {
        nError = errno;
        return false;
    }
    strContents.resize(nRead);
    return true;
}

enum class Decoding { Decoded, TooLarge, Malformed };

// The image the contents hold in the format asked for, or in the one they show. For a
// malformed record file strError says where and why, naming the file strName.
Decoding DecodeImage(const std::string& strContents, const ImageFileOptions& options,
                     const std::string& strName, std::vector<BYTE>& bytes, std::string& strError) {
    const ImageFormat format = options.format.value_or(ReadingFormatOf(strContents));
    if (format == ImageFormat::Raw) {
        if (strContents.size() > static_cast<std::size_t>(MAX_IMAGE_FILE_BYTES)) {
            return Decoding::TooLarge;
        }
        bytes.assign(strContents.begin(), strContents.end());
        return Decoding::Decoded;
    }
    ImageTextError error;
    std::optional<std::vector<BYTE>> image = format == ImageFormat::IntelHex
                                                 ? ParseIntelHex(strContents, error)
                                                 : ParseSRecord(strContents, error);
    if (!image) {
        strError = FormatImageTextError(strName, error);
        return Decoding::Malformed;
    }
    bytes = std::move(*image);
    return Decoding::Decoded;
}

// Writes the whole text to the stream and closes it; false with nError set.
bool WriteAll(std::FILE* pStream, std::span<const BYTE> bytes, CFileReplacement* pFile,
              int& nError) {
    if (std::fwrite(bytes.data(), 1, bytes.size(), pStream) != bytes.size()) {
        nError = errno;
        return false;
    }
    // The stream is buffered: the last bytes reach the file only when it is flushed, and a
    // full disk often shows only there.
    if (pFile != nullptr) {
        return pFile->Commit(nError);
    }
    if (std::fflush(pStream) != 0) {
        nError = errno;
        return false;
    }
    return true;
}

}  // namespace

ImageOpenResult LoadImageFile(const std::string& strPath, COperationHost& host,
                              CFormTextSetters* pForm) {
    std::string strUnsaid;
    return LoadImageFileAs(strPath, {ImageFormat::Raw, false}, host, pForm, strUnsaid);
}

bool SaveImageFile(const std::string& strPath, COperationHost& host, CFormTextSetters* pForm) {
    std::string strUnsaid;
    return SaveImageFileAs(strPath, {ImageFormat::Raw, false}, host, pForm, strUnsaid);
}

ImageOpenResult LoadImageFileAs(const std::string& strPath, const ImageFileOptions& options,
                                COperationHost& host, CFormTextSetters* pForm,
                                std::string& strError) {
    const std::string strFormerPath = g_strImagePath;
    g_strImagePath = strPath;
    if (strPath.empty()) {
        return ImageOpenResult::PathEmpty;
    }
    const auto Fail = [&](const std::string& strText, std::string strDetail) {
        if (!strText.empty()) {
            host.MessageBox(strText);
        }
        strError = std::move(strDetail);
        g_strImagePath = strFormerPath;
        return ImageOpenResult::Failed;
    };
    const std::string strName = NameOf(strPath, options, false);

    COpenedImageFile file(strPath, IsStandardStream(strPath, options));
    if (!file.IsReadable()) {
        return Fail(CannotOpenText(strPath), ReasonText("cannot open", strName, file.Error()));
    }
    const long nLength = file.Length();
    if (IsTooLong(nLength, options)) {
        return Fail(TooLargeText(strPath, nLength), "");
    }

    const CImageLock image;
    if (image.Bytes() == nullptr) {
        return Fail("bufferaccess failed..!", "");
    }
    // The bytes reach the image only once the whole file has been read and decoded: a read
    // error half way must not leave the former image partly overwritten under its old
    // length.
    std::string strContents;
    int nError = 0;
    host.BeginWaitCursor();
    const bool bRead = ReadContents(file.Stream(), ReadLimit(options), strContents, nError);
    host.EndWaitCursor();
    if (!bRead) {
        return Fail(CannotOpenText(strPath), ReasonText("cannot read", strName, nError));
    }
    std::vector<BYTE> bytes;
    std::string strMalformed;
    switch (DecodeImage(strContents, options, strName, bytes, strMalformed)) {
        case Decoding::TooLarge:
            return Fail(
                TooLargeText(strPath, std::max(nLength, static_cast<long>(strContents.size()))),
                "");
        case Decoding::Malformed:
            return Fail("", strMalformed);
        case Decoding::Decoded:
            break;
    }
    std::copy(bytes.begin(), bytes.end(), image.Bytes());
    g_dwLastOffset = bytes.empty() ? 0 : static_cast<DWORD>(bytes.size() - 1);
    if (pForm != nullptr) {
        pForm->SetStatusText(FormatText("%zu bytes", bytes.size()));
        pForm->SetInfoText(g_strImagePath);
    }
    return ImageOpenResult::Loaded;
}

bool SaveImageFileAs(const std::string& strPath, const ImageFileOptions& options,
                     COperationHost& host, CFormTextSetters* pForm, std::string& strError) {
    if (g_dwLastOffset < 1) {
        host.MessageBox("empty buffer --> nothings do write!");
        return false;
    }
    const CImageLock image;
    if (image.Bytes() == nullptr) {
        host.MessageBox("error-buffer-saving  --> no buffer-access!");
        return false;
    }
    const bool bStandardOutput = IsStandardStream(strPath, options);
    const std::string strName = NameOf(strPath, options, true);
    const std::span<const BYTE> bytes(image.Bytes(), g_dwLastOffset + 1);
    std::string strText;
    switch (
        options.format.value_or(bStandardOutput ? ImageFormat::Raw : ImageFormatForPath(strPath))) {
        case ImageFormat::IntelHex:
            strText = FormatIntelHex(bytes);
            break;
        case ImageFormat::SRecord:
            strText = FormatSRecord(bytes);
            break;
        case ImageFormat::Raw:
            break;
    }
    const std::span<const BYTE> contents =
        strText.empty() ? bytes
                        : std::span(reinterpret_cast<const BYTE*>(strText.data()), strText.size());

    // A file is written beside the one it replaces, which stays as it was until every
    // byte is on the disk: a full disk half way must not cost the user the former file.
    CFileReplacement file;
    int nError = 0;
    if (!bStandardOutput && !file.Open(strPath, nError)) {
        host.MessageBox("error found: can not save!");
        strError = ReasonText("cannot create", strName, nError);
        return false;
    }
    host.BeginWaitCursor();
    if (!WriteAll(bStandardOutput ? stdout : file.Stream(), contents,
                  bStandardOutput ? nullptr : &file, nError)) {
        host.Beep();
        host.EndWaitCursor();
        host.MessageBox("error by saving!");
        strError = ReasonText("cannot write", strName, nError);
        if (!file.CompleteCopy().empty()) {
            strError += "; it may be incomplete, the complete image is in " + file.CompleteCopy();
        }
        return false;
    }
    if (pForm != nullptr) {
        pForm->SetStatusText("Buffer saved");
        pForm->SetInfoText(g_strImagePath);
    }
    host.EndWaitCursor();
    return true;
}

bool ReadImageFileBytes(const std::string& strPath, const ImageFileOptions& options,
                        std::vector<BYTE>& bytes, std::string& strError) {
    const std::string strName = NameOf(strPath, options, false);
    COpenedImageFile file(strPath, IsStandardStream(strPath, options));
    if (!file.IsReadable()) {
        strError = ReasonText("cannot open", strName, file.Error());
        return false;
    }
    const auto TooLarge = [&](long nLength) {
        strError = FormatText("%s holds %ld bytes, more than an image of %ld", strName.c_str(),
                              nLength, MAX_IMAGE_FILE_BYTES);
        return false;
    };
    const long nLength = file.Length();
    if (IsTooLong(nLength, options)) {
        return TooLarge(nLength);
    }
    std::string strContents;
    int nError = 0;
    if (!ReadContents(file.Stream(), ReadLimit(options), strContents, nError)) {
        strError = ReasonText("cannot read", strName, nError);
        return false;
    }
    switch (DecodeImage(strContents, options, strName, bytes, strError)) {
        case Decoding::TooLarge:
            return TooLarge(std::max(nLength, static_cast<long>(strContents.size())));
        case Decoding::Malformed:
            return false;
        case Decoding::Decoded:
            break;
    }
    return true;
}
