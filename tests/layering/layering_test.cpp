// Every #include "..." of the product's sources points down the layers or stays in its own
// layer. The rules are the table below; the test names each file and include that breaks
// them, so the picture of the layers in the README stays true.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Layer {
    const char* pszName;
    // Where its files are: a folder, or a folder and the stem of a unit.
    std::vector<std::string_view> places;
    // The layers its files may include besides its own.
    std::vector<std::string_view> mayInclude;
};

// Bottom to top. A unit named by its stem, or a subfolder, comes before the folder that
// holds the rest.
const std::vector<Layer>& Layers() {
    static const std::vector<Layer> s_layers = {
        {"platform", {"platform/"}, {}},
        {"hardware", {"hardware/"}, {"platform"}},
        {"image Qt units",
         {"image/buffer_view_dlg.", "image/morvex_doc."},
         {"platform", "image", "framework"}},
        {"image", {"image/"}, {"platform"}},
        {"sim", {"sim/"}, {"platform", "hardware"}},
        {"operations", {"operations/"}, {"platform", "hardware", "image"}},
        {"session", {"session/"}, {"platform", "hardware", "sim"}},
        {"cli", {"cli/"}, {"platform", "hardware", "image", "operations", "session"}},
        {"framework", {"framework/"}, {"platform"}},
        // The application's tables: plain data in the framework's table types.
        {"app tables", {"app/res/"}, {"platform", "hardware", "framework"}},
        {"app",
         {"app/"},
         {"platform", "hardware", "image", "operations", "session", "framework", "image Qt units",
          "app tables"}},
    };
    return s_layers;
}

const Layer* LayerOf(std::string_view strPath) {
    for (const Layer& layer : Layers()) {
        if (std::any_of(layer.places.begin(), layer.places.end(),
                        [&](std::string_view strPlace) { return strPath.starts_with(strPlace); })) {
            return &layer;
        }
    }
    return nullptr;
}

// Empty when the include keeps the rules, otherwise what is wrong with it.
std::string CheckInclude(std::string_view strFile, std::string_view strIncluded) {
    const Layer* pFrom = LayerOf(strFile);
    const Layer* pTo = LayerOf(strIncluded);
    if (pFrom == nullptr) {
        return "the file lies in no layer";
    }
    if (pTo == nullptr) {
        return "the included file lies in no layer of the product";
    }
    if (pFrom == pTo || std::find(pFrom->mayInclude.begin(), pFrom->mayInclude.end(),
                                  pTo->pszName) != pFrom->mayInclude.end()) {
        return {};
    }
    return std::string(pFrom->pszName) + " may not include " + pTo->pszName;
}

std::vector<std::string> QuotedIncludes(const std::filesystem::path& path) {
    static const std::regex s_include(R"re(^\s*#\s*include\s*"([^"]+)")re");
    std::vector<std::string> includes;
    std::ifstream file(path);
    std::string strLine;
    std::smatch match;
    while (std::getline(file, strLine)) {
        if (std::regex_search(strLine, match, s_include)) {
            includes.push_back(match[1]);
        }
    }
    return includes;
}

TEST(LayeringTest, TheRulesRefuseIncludesThatPointUpOrSideways) {
    const struct {
        const char* pszFile;
        const char* pszIncluded;
        bool bAllowed;
    } cases[] = {
        {"framework/frame_window.cpp", "app/res/menu_table.h", false},
        {"operations/operation_frame.h", "image/image_buffer.h", true},
        {"image/image_file.h", "operations/operation_host.h", false},
        {"app/res/resource.h", "operations/operation_host.h", false},
        {"platform/port_session.cpp", "sim/simulated_board.h", false},
        {"image/buffer_view_dlg.cpp", "app/res/dialog_layouts.h", false},
        {"image/buffer_view_dlg.cpp", "framework/dialog_builder.h", true},
        {"image/image_file.cpp", "framework/message_box.h", false},
        {"hardware/socket.cpp", "image/image_buffer.h", false},
        {"sim/simulated_board.cpp", "operations/operation_frame.h", false},
        {"session/port_session.cpp", "sim/simulated_board.h", true},
        {"cli/main.cpp", "session/port_session.h", true},
        {"cli/main.cpp", "framework/message_box.h", false},
        {"app/main.cpp", "tests/support/temp_dir.h", false},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(CheckInclude(testCase.pszFile, testCase.pszIncluded).empty(), testCase.bAllowed)
            << testCase.pszFile << " includes " << testCase.pszIncluded;
    }
}

TEST(LayeringTest, EveryIncludeOfTheProductKeepsTheRules) {
    const std::filesystem::path root = MORVEX_SOURCE_DIR;
    std::size_t nFiles = 0;
    for (const Layer& layer : Layers()) {
        for (const std::string_view strPlace : layer.places) {
            const std::string strFolder(strPlace.substr(0, strPlace.find('/')));
            for (const auto& entry :
                 std::filesystem::recursive_directory_iterator(root / strFolder)) {
                const std::string strFile =
                    std::filesystem::relative(entry.path(), root).generic_string();
                if (!entry.is_regular_file() || LayerOf(strFile) != &layer) {
                    continue;
                }
                ++nFiles;
                for (const std::string& strIncluded : QuotedIncludes(entry.path())) {
                    const std::string strWrong = CheckInclude(strFile, strIncluded);
                    EXPECT_TRUE(strWrong.empty())
                        << strFile << ": #include \"" << strIncluded << "\": " << strWrong;
                }
            }
        }
    }
    EXPECT_GT(nFiles, 0u) << "no product source found under " << root;
}

}  // namespace
