#include "image/image_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <span>

#include "image/intel_hex.h"
#include "image/s_record.h"
#include "platform/file_replacement.h"
#include "platform/input_file.h"
#include "platform/text_format.h"

namespace {

// The longest record file that is read. A 64 KiB image written one byte per record, with
// CR LF line ends, takes some 1.2 MB; a longer file cannot hold a 64 KiB image, and is
// refused as too large without being read to its end.
constexpr std::size_t MAX_RECORD_FILE_BYTES = 4 << 20;
// A file is read in pieces of this size, so that what a load costs follows the file's
// length, not the longest file it might have been.
constexpr std::size_t READ_CHUNK_BYTES = 0x10000;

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

    // A folder opens as a stream on Linux but cannot be read: it counts as not opened.
    bool IsReadable() {
        if (m_pStream == nullptr) {
            return false;
        }
        InputKind kind = InputKind::Stream;
        if (!InspectInput(m_pStream, kind, m_nLength, m_nError)) {
            return false;
        }
        if (kind == InputKind::Folder) {
            m_nError = EISDIR;
            return false;
        }
        m_bRegular = kind == InputKind::File;
        return true;
    }
    // Why the stream could not be opened.
    int Error() const { return m_nError; }
    // Whether the stream reads a file, which has a length; a FIFO or a device has none.
    bool IsRegular() const { return m_bRegular; }
    // The file's length from the stream's own descriptor (opening the path again would wait
    // for a second writer on a FIFO); 0, which passes every size test, for a stream.
    std::size_t Length() const { return m_nLength; }
    std::FILE* Stream() const { return m_pStream; }

  private:
    std::FILE* m_pStream;
    int m_nError;
    bool m_bOwned;
    bool m_bRegular = false;
    std::size_t m_nLength = 0;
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

std::string TooLargeText(const std::string& strPath, std::size_t nLength) {
    return FormatText("-> %s \ngreater 64KB \n(%ld Bytes)", strPath.c_str(),
                      static_cast<long>(nLength));
}

// How many bytes a raw file may have: one image of 64 KiB, or one for each chip of a split.
std::size_t RawLimit(const ImageFileOptions& options) {
    return std::size_t{IMAGE_BUFFER_SIZE} * options.placement.uSplitWays;
}

// How far a file got on its way to its bytes.
enum class ReadOutcome { Passed, Unreadable, TooLarge, Damaged };

// A file on its way from the disk to the bytes it holds: opened, read, decoded.
class CImageFileReader {
  public:
    CImageFileReader(const std::string& strPath, const ImageFileOptions& options)
        : m_file(strPath, IsStandardStream(strPath, options)),
          m_options(options),
          m_format(options.format || IsStandardStream(strPath, options)
                       ? options.format
                       : ImageFormatOfExtension(strPath)) {}

    // Opens the file. Its length alone shows a file too large: a raw file longer than the
    // raw limit, any other longer than a record file may be.
    ReadOutcome Open() {
        if (!m_file.IsReadable()) {
            m_pszFailure = "cannot open";
            m_nError = m_file.Error();
            return ReadOutcome::Unreadable;
        }
        return m_file.Length() > Limit() ? ReadOutcome::TooLarge : ReadOutcome::Passed;
    }

    // Reads the opened file and decodes it into contents, the bytes placed.
    ReadOutcome ReadAndDecode(ImageFileContents& contents) {
        return Read() ? Decode(contents) : ReadOutcome::Unreadable;
    }

    // Why the file could not be opened or read: "cannot read fw.hex: Is a directory".
    std::string UnreadableText(const std::string& strName) const {
        return ReasonText(m_pszFailure, strName, m_nError);
    }
    // Where a damaged record file is wrong.
    const ImageTextError& Damage() const { return m_damage; }
    // The format the options or the name give, once decoded the file's; none: not known.
    std::optional<ImageFormat> Format() const { return m_format; }
    // The most bytes a file of that format may have; one not known may be a record file.
    std::size_t Limit() const {
        return m_format == ImageFormat::Raw ? RawLimit(m_options) : MAX_RECORD_FILE_BYTES;
    }

    // The length to report for a file too large: a file's own, or, for a stream, what it
    // held, counted on without keeping its bytes up to the longest record file.
    std::size_t TooLargeLength() {
        std::size_t nLength = std::max(m_file.Length(), m_strContents.size());
        if (m_file.IsRegular()) {
            return nLength;
        }
        std::vector<char> chunk(READ_CHUNK_BYTES);
        int nError = 0;
        for (std::size_t nRead = 1; nRead > 0 && nError == 0 && nLength <= MAX_RECORD_FILE_BYTES;) {
            nRead = ReadInput(m_file.Stream(), chunk.data(),
                              std::min(chunk.size(), MAX_RECORD_FILE_BYTES + 1 - nLength), nError);
            nLength += nRead;
        }
        return nLength;
    }

  private:
    // Reads the stream to its end, or to one byte past the most that its format allows. A
    // file's length is known: its bytes and the read that finds the end fit at once. A
    // stream's grow a piece at a time. False with m_nError set on a read error.
    bool Read() {
        const std::size_t nLimit = Limit() + 1;
        m_strContents.reserve(std::min(nLimit, std::max(m_file.Length() + 1, READ_CHUNK_BYTES)));
        while (m_strContents.size() < nLimit) {
            if (m_strContents.size() == m_strContents.capacity()) {
                m_strContents.reserve(std::min(nLimit, 2 * m_strContents.capacity()));
            }
            const std::size_t nHeld = m_strContents.size();
            const std::size_t nWanted = std::min(m_strContents.capacity(), nLimit) - nHeld;
            m_strContents.resize(nHeld + nWanted);
            const std::size_t nRead =
                ReadInput(m_file.Stream(), m_strContents.data() + nHeld, nWanted, m_nError);
            m_strContents.resize(nHeld + nRead);
            if (m_nError != 0) {
                m_pszFailure = "cannot read";
                return false;
            }
            if (nRead < nWanted) {
                break;
            }
        }
        return true;
    }

    // Decodes what was read into contents and places the bytes.
    ReadOutcome Decode(ImageFileContents& contents) {
        contents = ImageFileContents();
        contents.format = m_format.value_or(DetectImageFormat(m_strContents));
        m_format = contents.format;
        if (m_strContents.size() > Limit()) {
            return ReadOutcome::TooLarge;
        }
        std::optional<CHeldBytes> bytes;
        switch (contents.format) {
            case ImageFormat::Raw: {
                bytes.emplace();
                DWORD dwUnused = 0;
                bytes->Put(0,
                           std::span(reinterpret_cast<const BYTE*>(m_strContents.data()),
                                     m_strContents.size()),
                           dwUnused);
                break;
            }
            case ImageFormat::IntelHex:
                bytes = ParseIntelHex(m_strContents, m_damage, contents.warnings);
                break;
            case ImageFormat::SRecord:
                bytes = ParseSRecord(m_strContents, m_damage, contents.warnings);
                break;
        }
        if (!bytes) {
            return ReadOutcome::Damaged;
        }
        // The text is not needed any more: its memory goes before the placement takes more.
        std::string().swap(m_strContents);
        contents.fileExtent = bytes->Extent();
        if (m_options.placement.IsIdentity()) {
            contents.placedBytes = std::move(*bytes);
        } else {
            contents.bPlaced = PlaceHeldBytes(*bytes, m_options.placement, contents.placedBytes);
        }
        return ReadOutcome::Passed;
    }

    COpenedImageFile m_file;
    const ImageFileOptions& m_options;
    std::optional<ImageFormat> m_format;
    std::string m_strContents;
    // What failed, "cannot open" or "cannot read", and the system's reason.
    const char* m_pszFailure = "";
    int m_nError = 0;
    ImageTextError m_damage;
};

// The placed bytes into the image from address 0 on: erased below the lowest, byGap in the
// gaps after it; the image's length.
std::size_t PutIntoImage(BYTE* pImage, const CHeldBytes& placed, BYTE byGap) {
    if (placed.IsEmpty()) {
        g_dwLastOffset = 0;
        return 0;
    }
    std::fill(pImage, pImage + placed.Lowest(), BYTE{0xFF});
    placed.CopyOut(placed.Lowest(),
                   std::span(pImage + placed.Lowest(), placed.Highest() - placed.Lowest() + 1),
                   byGap);
    g_dwLastOffset = placed.Highest();
    return std::size_t{placed.Highest()} + 1;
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
    ImageFileContents contents;
    std::string strError;
    switch (const ImageOpenResult result =
                LoadImageFileAs(strPath, {}, host, pForm, contents, strError)) {
        case ImageOpenResult::Damaged:
            host.ShowMessage(CannotOpenText(strPath) + "\n" + strError);
            return ImageOpenResult::Failed;
        case ImageOpenResult::Outside:
            host.ShowMessage(
                CannotOpenText(strPath) + "\n" +
                FormatText("data at %lx-%lx lies beyond ffff, the image's last address",
                           static_cast<unsigned long>(contents.fileExtent.dwLowest),
                           static_cast<unsigned long>(contents.fileExtent.dwHighest)));
            return ImageOpenResult::Failed;
        default:
            return result;
    }
}

bool SaveImageFile(const std::string& strPath, COperationHost& host, CFormTextSetters* pForm) {
    std::string strUnsaid;
    return SaveImageFileAs(strPath, {}, host, pForm, strUnsaid);
}

ImageOpenResult LoadImageFileAs(const std::string& strPath, const ImageFileOptions& options,
                                COperationHost& host, CFormTextSetters* pForm,
                                ImageFileContents& contents, std::string& strError) {
    const std::string strFormerPath = g_strImagePath;
    g_strImagePath = strPath;
    if (strPath.empty()) {
        return ImageOpenResult::PathEmpty;
    }
    const auto Refuse = [&](ImageOpenResult result, const std::string& strText,
                            std::string strDetail) {
        if (!strText.empty()) {
            host.ShowMessage(strText);
        }
        strError = std::move(strDetail);
        g_strImagePath = strFormerPath;
        return result;
    };
    const std::string strName = NameOf(strPath, options, false);

    CImageFileReader reader(strPath, options);
    std::optional<CImageLock> image;
    ReadOutcome outcome = reader.Open();
    if (outcome == ReadOutcome::Passed) {
        image.emplace();
        if (image->Bytes() == nullptr) {
            return Refuse(ImageOpenResult::Failed, "bufferaccess failed..!", "");
        }
        // The bytes reach the image only once the whole file has been read, decoded and
        // placed: a read error half way must not leave the former image partly overwritten
        // under its old length.
        host.BeginWaitCursor();
        outcome = reader.ReadAndDecode(contents);
        host.EndWaitCursor();
    }
    switch (outcome) {
        case ReadOutcome::Passed:
            break;
        case ReadOutcome::Unreadable:
            return Refuse(ImageOpenResult::Failed, CannotOpenText(strPath),
                          reader.UnreadableText(strName));
        case ReadOutcome::TooLarge:
            return Refuse(ImageOpenResult::Failed, TooLargeText(strPath, reader.TooLargeLength()),
                          "");
        case ReadOutcome::Damaged:
            return Refuse(ImageOpenResult::Damaged, "", ImageTextErrorText(reader.Damage()));
    }
    const DWORD dwLastAddress = std::min(options.dwLastAddress, IMAGE_BUFFER_SIZE - 1);
    if (!contents.bPlaced || contents.placedBytes.Highest() > dwLastAddress) {
        return Refuse(ImageOpenResult::Outside, "", "");
    }
    const std::size_t nLength = PutIntoImage(image->Bytes(), contents.placedBytes, options.byGap);
    if (pForm != nullptr) {
        pForm->SetStatusText(FormatText("%zu bytes", nLength));
        pForm->SetInfoText(g_strImagePath);
    }
    return ImageOpenResult::Loaded;
}

bool SaveImageFileAs(const std::string& strPath, const ImageFileOptions& options,
                     COperationHost& host, CFormTextSetters* pForm, std::string& strError) {
    if (g_dwLastOffset < 1) {
        host.ShowMessage("empty buffer --> nothings do write!");
        return false;
    }
    const CImageLock image;
    if (image.Bytes() == nullptr) {
        host.ShowMessage("error-buffer-saving  --> no buffer-access!");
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
        host.ShowMessage("error found: can not save!");
        strError = ReasonText("cannot create", strName, nError);
        return false;
    }
    host.BeginWaitCursor();
    if (!WriteAll(bStandardOutput ? stdout : file.Stream(), contents,
                  bStandardOutput ? nullptr : &file, nError)) {
        host.Beep();
        host.EndWaitCursor();
        host.ShowMessage("error by saving!");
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

bool ReadImageFile(const std::string& strPath, const ImageFileOptions& options,
                   ImageFileContents& contents, std::string& strError) {
    CImageFileReader reader(strPath, options);
    ReadOutcome outcome = reader.Open();
    if (outcome == ReadOutcome::Passed) {
        outcome = reader.ReadAndDecode(contents);
    }
    const std::string strName = NameOf(strPath, options, false);
    switch (outcome) {
        case ReadOutcome::Passed:
            return true;
        case ReadOutcome::Unreadable:
            strError = reader.UnreadableText(strName);
            break;
        case ReadOutcome::TooLarge:
            strError = FormatText(reader.Format() == ImageFormat::Raw
                                      ? "%s holds %zu bytes, more than an image of %zu"
                                      : "%s holds %zu bytes, more than a record file of %zu",
                                  strName.c_str(), reader.TooLargeLength(), reader.Limit());
            break;
        case ReadOutcome::Damaged:
            strError = FormatImageTextError(strName, reader.Damage());
            break;
    }
    return false;
}
