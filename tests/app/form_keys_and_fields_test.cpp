#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextDocument>

#include "app/res/resource.h"
#include "tests/app/desktop_fixture.h"

namespace {

class FormKeysAndFieldsTest : public DesktopTest {
  protected:
    QPlainTextEdit* Info() const { return static_cast<QPlainTextEdit*>(View()->Control(IDC_INFO)); }
};

// The longest summary a read can leave in the info field: 65,536 bytes and a checksum of
// four of the widest hexadecimal digits.
TEST_F(FormKeysAndFieldsTest, ReadSummaryFitsTheInfoFieldInTheDialogFont) {
    ASSERT_TRUE(Start());
    for (const char* pszSummary : {"read eprom to buffer ( 65536 bytes ) - [#973A]",
                                   "read eprom to buffer ( 65536 bytes ) - [#DDDD]"}) {
        View()->SetInfoText(pszSummary);
        const int nMargin = static_cast<int>(Info()->document()->documentMargin());
        const int nText = QFontMetrics(Info()->font()).horizontalAdvance(pszSummary);
        EXPECT_LE(nMargin + nText + nMargin, Info()->viewport()->width())
            << pszSummary << " in " << Info()->font().family().toStdString();
    }
}

}  // namespace
