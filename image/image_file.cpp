#include "image/image_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "image/image_buffer.h"
#include "platform/file_replacement.h"
#include "platform/text_format.h"

namespace {

constexpr long MAX_IMAGE_FILE_BYTES = IMAGE_BUFFER_SIZE;

// The stream of an open, closed once on every path.
class COpenedImageFile {
  public:
    explicit COpenedImageFile(const std::string& strPath)
        : m_pStream(std::fopen(strPath.c_str(), "rb")) {}
    COpenedImageFile(const COpenedImageFile&) = delete;
    COpenedImageFile& operator=(const COpenedImageFile&) = delete;
    ~COpenedImageFile() {
        if (m_pStream != nullptr) {
            std::fclose(m_pStream);
        }
    }

    // A directory opens as a stream on Linux but cannot be read: it counts as not opened.
    bool IsReadable() const {
        struct stat status {};
        return m_pStream != nullptr && ::fstat(::fileno(m_pStream), &status) == 0 &&
               !S_ISDIR(status.st_mode);
    }
    // The length of the file the stream reads, from the stream's own descriptor (opening
    // the path again would wait for a second writer on a FIFO). A FIFO or a device has
    // none: 0, which passes the size test, and the read stops at 65,536 bytes.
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
};

std::string CannotOpenText(const std::string& strPath) {
    return FormatText("Fehler-> %s kann nicht geöffnet werden!", strPath.c_str());
}

// Reads the stream one byte at a time into pBytes until its end or 65,536 bytes. Returns
// the byte count, or -1 on a read error.
long ReadImageBytes(std::FILE* pStream, BYTE* pBytes) {
    long nRead = 0;
    int nByte = 0;
    while (nRead < MAX_IMAGE_FILE_BYTES && (nByte = std::fgetc(pStream)) != EOF) {
        pBytes[nRead++] = static_cast<BYTE>(nByte);
    }
    return std::ferror(pStream) ? -1 : nRead;
}

}  // namespace

ImageOpenResult LoadImageFile(const std::string& strPath, COperationHost& host,
                              CFormTextSetters* pForm) {
    const std::string strFormerPath = g_strImagePath;
    g_strImagePath = strPath;
    if (strPath.empty()) {
        return ImageOpenResult::PathEmpty;
    }
    const auto Fail = [&](const std::string& strText) {
        host.MessageBox(strText);
        g_strImagePath = strFormerPath;
        return ImageOpenResult::Failed;
    };

    const COpenedImageFile file(strPath);
    if (!file.IsReadable()) {
        return Fail(CannotOpenText(strPath));
    }
    const long nLength = file.Length();
    if (nLength > MAX_IMAGE_FILE_BYTES) {
        return Fail(FormatText("-> %s \ngreater 64KB \n(%ld Bytes)", strPath.c_str(), nLength));
    }

    const CImageLock image;
    if (image.Bytes() == nullptr) {
        return Fail("bufferaccess failed..!");
    }
    // The bytes reach the image only once the whole file has been read: a read error half
    // way must not leave the former image partly overwritten under its old length.
    std::vector<BYTE> bytes(MAX_IMAGE_FILE_BYTES);
    host.BeginWaitCursor();
    const long nRead = ReadImageBytes(file.Stream(), bytes.data());
    host.EndWaitCursor();
    if (nRead < 0) {
        return Fail(CannotOpenText(strPath));
    }
    std::copy_n(bytes.begin(), nRead, image.Bytes());
    g_dwLastOffset = nRead > 0 ? static_cast<DWORD>(nRead - 1) : 0;
    if (pForm != nullptr) {
        pForm->SetStatusText(FormatText("%ld bytes", nRead));
        pForm->SetInfoText(g_strImagePath);
    }
    return ImageOpenResult::Loaded;
}

bool SaveImageFile(const std::string& strPath, COperationHost& host, CFormTextSetters* pForm) {
    if (g_dwLastOffset < 1) {
        host.MessageBox("empty buffer --> nothings do write!");
        return false;
    }
    const CImageLock image;
    if (image.Bytes() == nullptr) {
        host.MessageBox("error-buffer-saving  --> no buffer-access!");
        return false;
    }
    // The file is written beside the one it replaces, which stays as it was until every
    // byte is on the disk: a full disk half way must not cost the user the former file.
    CFileReplacement file;
    int nError = 0;
    if (!file.Open(strPath, CFileReplacement::Links::Follow, nError)) {
        host.MessageBox("error found: can not save!");
        return false;
    }

    host.BeginWaitCursor();
    const BYTE* pImage = image.Bytes();
    std::FILE* pStream = file.Stream();
    bool bStored = true;
    for (DWORD dwOffset = 0; bStored && dwOffset <= g_dwLastOffset; ++dwOffset) {
        bStored = std::fputc(pImage[dwOffset], pStream) == pImage[dwOffset];
    }
    // The stream is buffered: the last bytes reach the file only when it is committed,
    // and a full disk often shows only there.
    bStored = bStored && file.Commit(nError);
    if (!bStored) {
        host.Beep();
        host.EndWaitCursor();
        host.MessageBox("error by saving!");
        return false;
    }
    if (pForm != nullptr) {
        pForm->SetStatusText("Buffer saved");
        pForm->SetInfoText(g_strImagePath);
    }
    host.EndWaitCursor();
    return true;
}
