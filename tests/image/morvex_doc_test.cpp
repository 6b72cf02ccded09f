#include "image/morvex_doc.h"

#include <gtest/gtest.h>

#include <QString>
#include <vector>

#include "framework/message_box.h"
#include "tests/support/qt_application.h"
#include "tests/support/temp_dir.h"

namespace {

// A document whose frame, and with it the form, is gone cannot save: it says so and saves
// nothing rather than fail without a word.
TEST(MorvexDocTest, SaveWithoutTheFormTellsTheUserAndWritesNothing) {
    EnsureQtApplication();
    std::vector<QString> boxes;
    SetMessageBoxHook([&boxes](const QString& strText) { boxes.push_back(strText); });
    CTempDir dir;
    CMorvexDoc document;
    EXPECT_FALSE(document.OnSaveDocument(dir.PathOf("image.bin")));
    SetMessageBoxHook({});
    EXPECT_EQ(boxes, std::vector<QString>{QStringLiteral("error found: can not save!")});
    EXPECT_FALSE(std::filesystem::exists(dir.PathOf("image.bin")));
}

}  // namespace
