// Writes the seed corpora of the fuzz targets into FOLDER/record_files, FOLDER/image_file
// and FOLDER/options, made with the project's own writers and its table of port options,
// so that fuzzing starts from the inputs the programs meet.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "image/intel_hex.h"
#include "image/s_record.h"
#include "session/port_options.h"
#include "tests/support/byte_pattern.h"

namespace {

// A value each port option takes, by its name; an option missing here gets none.
constexpr std::pair<std::string_view, std::string_view> SAMPLE_VALUES[] = {
    {"simulate", "27C64"},   {"sim-chip", "chip.bin"}, {"sim-port", "lpt2"},
    {"sim-fault", "weak:3"}, {"trace", "port.trace"},  {"lpt1", "0x3BC"},
    {"lpt2", "0xD010"},
};

// Whole command lines, arguments separated by NUL.
using namespace std::string_view_literals;
constexpr std::string_view COMMAND_LINES[] = {
    "--simulate=27C64\0--trace=port.trace\0read\0out.hex"sv,
    "--simulate\0-t\00027C256\0compare\0--all\0image.s19"sv,
    "--sim-fault=stuck:10:2\0--simulate\0--sim-erase\0empty"sv,
    "--lpt1=0x3BC\0--fast-link\0sum\0a.bin\0b.hex"sv,
};

void Write(const std::filesystem::path& path, std::string_view strContents) {
    std::ofstream(path, std::ios::binary)
        .write(strContents.data(), static_cast<std::streamsize>(strContents.size()));
}

std::string_view SampleValue(std::string_view strName) {
    for (const auto& [strOption, strValue] : SAMPLE_VALUES) {
        if (strOption == strName) {
            return strValue;
        }
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path root = argv[1];
    for (const char* pszTarget : {"record_files", "image_file", "options"}) {
        std::filesystem::create_directories(root / pszTarget);
    }

    Write(root / "image_file" / "empty", "");
    for (const std::size_t nBytes : {0, 1, 16, 300, 8192}) {
        const std::vector<BYTE> image = BytePattern(nBytes, static_cast<unsigned>(nBytes));
        const std::string strName = std::to_string(nBytes);
        const std::string strHex = FormatIntelHex(image);
        const std::string strSRecords = FormatSRecord(image);
        std::string strDamaged = strHex;
        strDamaged[strDamaged.size() / 2] ^= 1;
        for (const std::filesystem::path& folder : {root / "record_files", root / "image_file"}) {
            Write(folder / (strName + ".hex"), strHex);
            Write(folder / (strName + ".s19"), strSRecords);
            Write(folder / (strName + "-damaged.hex"), strDamaged);
        }
        Write(root / "image_file" / (strName + ".bin"), BytePatternText(nBytes, 7));
    }

    const std::span<const PortOptionRow> rows = PortOptionTable();
    std::string strAll;
    for (std::size_t nRow = 0; nRow < rows.size(); ++nRow) {
        // The first byte picks the option (by its row, modulo the rows; never NUL).
        const char cRow = static_cast<char>(nRow == 0 ? rows.size() : nRow);
        const std::string strArgument = cRow + std::string(SampleValue(rows[nRow].pszName));
        Write(root / "options" / rows[nRow].pszName, strArgument);
        strAll += (strAll.empty() ? "" : std::string(1, '\0')) + strArgument;
    }
    Write(root / "options" / "all", strAll);
    for (std::size_t n = 0; n < std::size(COMMAND_LINES); ++n) {
        Write(root / "options" / ("command-line-" + std::to_string(n)), COMMAND_LINES[n]);
    }
    return 0;
}
