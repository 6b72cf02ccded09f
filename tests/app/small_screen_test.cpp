// The desktop program on a small screen or at a large scale, as QT_SCALE_FACTOR=2 on
// 1024 by 768 gives it: every window fits the screen's available area and every control
// can be reached. The screen comes from MORVEX_TEST_SCREEN, "WIDTHxHEIGHT@SCALE" (ctest
// runs these tests once per screen): the offscreen platform with one screen of that many
// pixels, at that scale factor.

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <fstream>
#include <functional>
#include <string>

#include "app/res/dialog_layouts.h"
#include "app/res/resource.h"
#include "framework/file_dialog.h"
#include "image/buffer_view_dlg.h"
#include "tests/app/desktop_fixture.h"

namespace {

class SmallScreenTest : public DesktopTest {
  protected:
    // Before the one QApplication of the test program exists.
    static void SetUpTestSuite() {
        const QString strScreen = qEnvironmentVariable("MORVEX_TEST_SCREEN", "1024x768@2");
        const QStringList parts = strScreen.split(QRegularExpression("[x@]"));
        ASSERT_EQ(parts.size(), 3) << strScreen.toStdString();
        static QTemporaryDir s_dir;
        const QString strConfig = s_dir.filePath("screen.json");
        std::ofstream(strConfig.toStdString())
            << R"({"screens": [{"name": "small", "x": 0, "y": 0, "width": )"
            << parts[0].toStdString() << R"(, "height": )" << parts[1].toStdString()
            << R"(, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})";
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + strConfig.toUtf8());
        qputenv("QT_SCALE_FACTOR", parts[2].toUtf8());
        EnsureQtApplication();
    }

    static QRect Available() { return QGuiApplication::primaryScreen()->availableGeometry(); }

    // The frame of the modal window that show opens, once it has its size; the window is
    // then closed.
    static QRect ModalFrame(const std::function<void()>& show) {
        QRect frame;
        QTimer::singleShot(0, [&frame] {
            QWidget* pModal = QApplication::activeModalWidget();
            ASSERT_NE(pModal, nullptr);
            QCoreApplication::processEvents();
            frame = pModal->frameGeometry();
            pModal->close();
        });
        show();
        return frame;
    }

    // pWidget, a descendant of pArea's widget, lies wholly in the area's view.
    static bool InView(const QScrollArea* pArea, const QWidget* pWidget) {
        const QRect rect(pWidget->mapTo(pArea->viewport(), QPoint()), pWidget->size());
        return pArea->viewport()->rect().contains(rect);
    }
};

TEST_F(SmallScreenTest, TheScaleIsTheOneAskedFor) {
    const QStringList parts =
        qEnvironmentVariable("MORVEX_TEST_SCREEN", "1024x768@2").split(QRegularExpression("[x@]"));
    const double dScale = parts[2].toDouble();
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry().width(),
              qRound(parts[0].toInt() / dScale));
}

// The main window fits, whatever the form's size: the form scrolls inside it, and Tab
// brings each control it reaches into sight.
TEST_F(SmallScreenTest, MainWindowFitsAndTheFormScrollsToEveryControl) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Frame()));
    EXPECT_TRUE(Available().contains(Frame()->frameGeometry()))
        << Frame()->frameGeometry().height() << " in " << Available().height();
    const QSize frame = Frame()->frameGeometry().size() - Frame()->size();
    EXPECT_LE(Frame()->minimumSizeHint().width() + frame.width(), Available().width());
    EXPECT_LE(Frame()->minimumSizeHint().height() + frame.height(), Available().height());

    QApplication::setActiveWindow(Frame());
    ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
    View()->Control(IDC_LPT1)->setFocus();
    for (const int nId : {IDC_27C512, IDC_COMPARE, IDC_READ, IDC_STATUS, IDC_WRITE, IDC_INFO}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), View()->Control(nId)) << nId;
        EXPECT_TRUE(InView(View(), View()->Control(nId))) << nId;
    }

    // As small as the window goes: the form scrolls, and keeps its layout.
    Frame()->resize(Frame()->minimumSizeHint());
    QCoreApplication::processEvents();
    const QWidget* pForm = View()->widget();
    ASSERT_LT(View()->viewport()->height(), pForm->minimumHeight());
    EXPECT_GT(View()->verticalScrollBar()->maximum(), 0);
    EXPECT_EQ(pForm->size(), pForm->minimumSize());
}

// The buffer view keeps its layout: on a screen narrower than it, its page scrolls
// sideways, and its own scroll bar stays at its right edge, in sight.
TEST_F(SmallScreenTest, BufferViewFitsAndEveryColumnCanBeReached) {
    ASSERT_TRUE(Start());
    g_dwLastOffset = 0xFFFF;
    const BufferViewLayout layout{g_bufferViewDialog, IDC_POS, IDC_HEX, IDC_ASCII};
    CBufferViewDlg dlg(layout, *View(), Frame());
    dlg.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dlg));
    QCoreApplication::processEvents();
    EXPECT_TRUE(Available().contains(dlg.frameGeometry()))
        << dlg.frameGeometry().width() << " in " << Available().width();
    QScrollBar* pBar = dlg.VerticalScrollBar();
    EXPECT_TRUE(pBar->isVisible());
    EXPECT_TRUE(dlg.rect().contains(pBar->geometry()));

    auto* pPage = dlg.findChild<QScrollArea*>("page");
    ASSERT_NE(pPage, nullptr);
    for (const int nId : {IDC_POS, IDC_HEX, IDC_ASCII}) {
        const QPlainTextEdit* pColumn = dlg.Column(nId);
        for (const QPoint corner : {pColumn->rect().bottomRight(), pColumn->rect().topLeft()}) {
            const QPoint point = pColumn->mapTo(pPage->widget(), corner);
            pPage->ensureVisible(point.x(), point.y(), 1, 1);
        }
        EXPECT_TRUE(InView(pPage, pColumn)) << nId;
    }
    // Paging goes on as ever.
    QTest::keyClick(&dlg, Qt::Key_PageDown);
    EXPECT_EQ(g_dwViewStart, 0x800u);
    EXPECT_EQ(pBar->value(), 3);
    g_dwLastOffset = 0;
}

// A message with a long file name, and the file dialogs, fit as well.
TEST_F(SmallScreenTest, MessageBoxesAndFileDialogsFit) {
    ASSERT_TRUE(Start());
    SetMessageBoxHook(nullptr);
    SetFileDialogHook(nullptr);
    const QRect box = ModalFrame([this] {
        ShowMessageBox(Frame(),
                       "Fehler-> /home/someone/projects/boards/eprom-images/"
                       "a-rather-long-name-of-an-image-file-read-from-the-board.bin "
                       "kann nicht geöffnet werden!");
    });
    EXPECT_TRUE(Available().contains(box)) << box.width() << "x" << box.height();

    for (const FileDialogKind kind : {FileDialogKind::Open, FileDialogKind::SaveAs}) {
        const QRect dialog =
            ModalFrame([this, kind] { PromptForFileName(Frame(), kind, "image.bin"); });
        EXPECT_TRUE(Available().contains(dialog)) << dialog.width() << "x" << dialog.height();
    }
}

}  // namespace
