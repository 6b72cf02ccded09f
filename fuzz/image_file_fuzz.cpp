// The image file load and save round trip, on any file. The input is loaded as the console
// loads a file without an extension, its format taken from its contents. A load that does
// not load (a failure, damaged records, bytes outside the image) changes nothing: the
// image, its length and the image path stay as they were. An image that loads, saved and
// loaded again, is the same image.

#include <stdlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bench/silent_host.h"
#include "fuzz/fuzz_property.h"
#include "image/image_buffer.h"
#include "image/image_file.h"

namespace {

// A folder of the run's own, in memory where the machine has /dev/shm (every save syncs its
// file), removed when the run ends.
std::string g_strWorkFolder;

void RemoveWorkFolder() {
    std::error_code error;
    std::filesystem::remove_all(g_strWorkFolder, error);
}

// What the image buffer holds: its bytes 0 to g_dwLastOffset, and the image path.
struct ImageState {
    std::vector<BYTE> bytes;
    DWORD dwLastOffset = 0;
    std::string strPath;

    bool operator==(const ImageState&) const = default;
};

ImageState CurrentImage() {
    const CImageLock image;
    RequireProperty(image.Bytes() != nullptr, "the image buffer can be locked");
    return {std::vector<BYTE>(image.Bytes(), image.Bytes() + IMAGE_BUFFER_SIZE), g_dwLastOffset,
            g_strImagePath};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RequireProperty(AllocateImageBuffer() == nullptr, "the image buffer can be allocated");
    std::string strTemplate = std::filesystem::exists("/dev/shm")
                                  ? "/dev/shm/morvex-fuzz-XXXXXX"
                                  : std::filesystem::temp_directory_path() / "morvex-fuzz-XXXXXX";
    RequireProperty(::mkdtemp(strTemplate.data()) != nullptr, "a work folder can be made");
    g_strWorkFolder = strTemplate;
    std::atexit(RemoveWorkFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize) {
    const std::string strInput = g_strWorkFolder + "/input";
    std::ofstream(strInput, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(pData), static_cast<std::streamsize>(nSize));
    CSilentHost host;
    std::string strError;
    ImageFileContents contents;
    const ImageState before = CurrentImage();
    if (LoadImageFileAs(strInput, ImageFileOptions(), host, nullptr, contents, strError) !=
        ImageOpenResult::Loaded) {
        RequireProperty(CurrentImage() == before, "a failed load changes nothing");
        return 0;
    }
    const ImageState loaded = CurrentImage();
    if (loaded.dwLastOffset < 1) {
        // An image of one byte or none counts as empty: there is nothing to save.
        return 0;
    }
    const std::vector<BYTE> image(loaded.bytes.begin(),
                                  loaded.bytes.begin() + loaded.dwLastOffset + 1);
    // One format per input, picked by its length, so that a run loads fewer files; read back
    // in the format it was written in, as raw bytes may look like records.
    constexpr ImageFormat FORMATS[] = {ImageFormat::Raw, ImageFormat::IntelHex,
                                       ImageFormat::SRecord};
    ImageFileOptions options;
    options.format = FORMATS[nSize % std::size(FORMATS)];
    const std::string strPath = g_strWorkFolder + "/round-trip";
    RequireProperty(SaveImageFileAs(strPath, options, host, nullptr, strError),
                    "an image that loaded can be saved");
    {
        const CImageLock lock;
        std::fill(lock.Bytes(), lock.Bytes() + IMAGE_BUFFER_SIZE, BYTE{0x5A});
    }
    RequireProperty(LoadImageFileAs(strPath, options, host, nullptr, contents, strError) ==
                        ImageOpenResult::Loaded,
                    "a saved image loads");
    const ImageState again = CurrentImage();
    RequireProperty(again.dwLastOffset == loaded.dwLastOffset &&
                        std::equal(image.begin(), image.end(), again.bytes.begin()),
                    "an image saved and loaded again is the same image");
    return 0;
}
