// What the image file formats cost on a whole 64 KiB image: the CRC-32 that the console
// prints, and reading an Intel HEX file of the image (recognising it, then parsing it).

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "image/image_checksum.h"
#include "image/image_format.h"
#include "image/intel_hex.h"

namespace {

std::vector<BYTE> FullImage() {
    std::vector<BYTE> image(0x10000);
    for (std::size_t i = 0; i < image.size(); ++i) {
        image[i] = static_cast<BYTE>(i * 7 + 3);
    }
    return image;
}

void BM_Crc32Of64KiB(benchmark::State& state) {
    const std::vector<BYTE> image = FullImage();
    for (auto _ : state) {
        benchmark::DoNotOptimize(ImageCrc32(image));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_Crc32Of64KiB);

void BM_ReadIntelHexOf64KiB(benchmark::State& state) {
    const std::string strText = FormatIntelHex(FullImage());
    for (auto _ : state) {
        ImageTextError error;
        std::vector<std::string> warnings;
        benchmark::DoNotOptimize(DetectImageFormat(strText));
        benchmark::DoNotOptimize(ParseIntelHex(strText, error, warnings));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * strText.size()));
}
BENCHMARK(BM_ReadIntelHexOf64KiB);

}  // namespace
