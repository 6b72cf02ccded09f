/*
 * Tests that File Open, Save, Save As, the recent-file list and a file named on the command line
 * load and store the image correctly, and that a refused file leaves everything unchanged.
 * ImageFilesTest adds a few helpers to DesktopTest. OpenThroughDialog queues the path the file
 * dialog will answer and then issues File Open. ReadBlank27C256 fills the image from the board.
 * Each test calls Start() before sending any command. It then checks what the app shows and holds:
 * the status and info fields, g_dwLastOffset, the window title, the recent list, and the dialog,
 * box and beep entries recorded in m_events.
 */
#include <sys/stat.h>

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/res/resource.h"
#include "framework/recent_file_list.h"
#include "image/intel_hex.h"
#include "image/s_record.h"
#include "tests/app/desktop_fixture.h"
#include "tests/support/byte_pattern.h"
#include "tests/support/file_contents.h"
#include "tests/support/image_contents.h"

namespace {

class ImageFilesTest : public DesktopTest {
  protected:
    // File Open with the dialog answering strPath.
    void OpenThroughDialog(const std::string& strPath) {
        // The answer has to be queued before the command runs, because the dialog takes it from
        // m_dialogAnswers while File Open runs.
        m_dialogAnswers.push_back(strPath);
        Command(ID_FILE_OPEN);
    }
    // Reads a blank 27C256 from the recorder's board into the image.
    void ReadBlank27C256() {
        // Choosing the chip type first fixes the read length. 0x7FFF is the last offset of a
        // 27C256, which holds 32768 bytes.
        Command(IDC_27C256);
        Command(ID_OPTION_READ);
        ASSERT_EQ(g_dwLastOffset, 0x7FFFu);
    }
    // This dereferences the list without checking it, so call it only between Start() and Stop().
    const CRecentFileList& Recent() const { return *m_pApp->RecentFileList(); }
    std::string MakeTextFile(const std::string& strName, const std::string& strText) {
        const std::string strPath = FilePath(strName);
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before its path is returned. Binary mode keeps \r\n and other bytes exactly as
        // given.
        std::ofstream(strPath, std::ios::binary) << strText;
        return strPath;
    }
};

TEST_F(ImageFilesTest, OpenLoadsFilesUpTo64KiB) {
    const struct {
        std::size_t nBytes;
        DWORD dwLastOffset;
    } cases[] = {{0, 0}, {1, 0}, {100, 99}, {65536, 0xFFFF}};
    ASSERT_TRUE(Start());
    for (const auto& testCase : cases) {
        const std::string strName = "image" + std::to_string(testCase.nBytes) + ".bin";
        const std::string strPath = MakeFile(strName, testCase.nBytes);
        OpenThroughDialog(strPath);
        // m_events is not cleared between cases, so only the newest entry belongs to this open.
        EXPECT_EQ(m_events.back(), "dialog: Open");
        EXPECT_EQ(StatusField().toStdString(), std::to_string(testCase.nBytes) + " bytes");
        EXPECT_EQ(View()->m_strStatus, StatusField());
        EXPECT_EQ(InfoField().toStdString(), strPath);
        EXPECT_EQ(View()->m_strInfo, InfoField());
        EXPECT_EQ(g_dwLastOffset, testCase.dwLastOffset);
        EXPECT_EQ(Frame()->windowTitle().toStdString(), "morvex - " + strName);
        // The file just opened always becomes the first entry of the recent list.
        EXPECT_EQ(Recent().Entry(0), strPath);
    }
    // A one-byte image counts as empty.
    OpenThroughDialog(FilePath("image1.bin"));
    m_events.clear();
    Command(ID_VIEW_BUFFERVIEW);
    Command(ID_FILE_SAVE);
    // Both commands treat the reopened one-byte image as empty: the buffer view refuses first,
    // then Save.
    EXPECT_EQ(m_events, (std::vector<std::string>{"box: buffer empty !",
                                                  "box: empty buffer --> nothings do write!"}));
}

TEST_F(ImageFilesTest, RefusedOpensChangeNothing) {
    const std::string strLoaded = MakeFile("loaded.bin", 300);
    const std::string strTooLong = MakeFile("big.bin", 65537);
    // A directory can be named, but opening it fails like a missing file.
    std::filesystem::create_directory(FilePath("folder"));
    const struct {
        std::string strPath;
        std::string strMessage;
    } cases[] = {
        {strTooLong, "box: -> " + strTooLong + " \ngreater 64KB \n(65537 Bytes)"},
        {FilePath("missing.bin"),
         "box: Fehler-> " + FilePath("missing.bin") + " kann nicht geöffnet werden!"},
        {FilePath("folder"),
         "box: Fehler-> " + FilePath("folder") + " kann nicht geöffnet werden!"},
        // Opens, but its first byte cannot be read (nothing is mapped at address 0).
        {"/proc/self/mem", "box: Fehler-> /proc/self/mem kann nicht geöffnet werden!"},
        // Record files: the line and the fault, or the data that lies beyond the image.
        {MakeTextFile("damaged.hex", ":0100000055AA\n:0100010055AB\n:00000001FF\n"),
         "box: Fehler-> " + FilePath("damaged.hex") +
             " kann nicht geöffnet werden!\nline 2: bad checksum 0xAB, expected 0xA9"},
        {MakeTextFile("records", "S104000055A6\r\nS1040000\r\n"),
         "box: Fehler-> " + FilePath("records") +
             " kann nicht geöffnet werden!\nline 2: record too short"},
        {MakeTextFile("high.s28", "S2060C800055AA6E\n"),
         "box: Fehler-> " + FilePath("high.s28") +
             " kann nicht geöffnet werden!\ndata at c8000-c8001 lies beyond ffff, the image's last "
             "address"},
    };
    // In damaged.hex, record 2 sums to 01+00+01+00+55 = 0x57, so its checksum must be 0x100-0x57 =
    // 0xA9 rather than 0xAB. In high.s28, the S2 record places data at 0xC8000, past the 64 KiB
    // image.
    ASSERT_TRUE(Start());
    // This file sets the state that every refused open below must leave exactly as it was.
    OpenThroughDialog(strLoaded);
    for (const auto& testCase : cases) {
        // Clearing the events for each case means each one must record exactly the dialog and its
        // one box.
        m_events.clear();
        OpenThroughDialog(testCase.strPath);
        EXPECT_EQ(m_events, (std::vector<std::string>{"dialog: Open", testCase.strMessage}));
        EXPECT_EQ(Frame()->windowTitle(), "morvex - loaded.bin");
        EXPECT_EQ(StatusField(), "300 bytes");
        EXPECT_EQ(InfoField().toStdString(), strLoaded);
        EXPECT_EQ(g_strImagePath, strLoaded);
        EXPECT_EQ(g_dwLastOffset, 299u);
        // A refused open adds nothing to the recent list.
        EXPECT_EQ(Recent().Size(), 1);
    }
}

// A record file fills the image from 0 to its highest address, the gaps erased; its status
// is the image's length. A .bin file is raw whatever its bytes look like.
TEST_F(ImageFilesTest, RecordFilesOpenAsTheImageTheyDescribe) {
    // The hex text has one byte 55 at 0x10, two bytes 66 77 at 0x20, and an end record.
    const std::string strHexText = ":01001000559A\r\n:02002000667701\r\n:00000001FF\r\n";
    const struct {
        std::string strName;
        std::string strText;
        std::vector<BYTE> image;
    } cases[] = {
        {"code.hex", "\xEF\xBB\xBF" + strHexText + "\x1A\x1A",
         [] {
             // The image ends at the highest address written, 0x21, so it is 0x22 bytes long;
             // every cell that no record covers stays 0xFF. The test expects that the leading
             // byte-order mark and the trailing 0x1A bytes cause no error.
             std::vector<BYTE> image(0x22, 0xFF);
             image[0x10] = 0x55;
             image[0x20] = 0x66;
             image[0x21] = 0x77;
             return image;
         }()},
        {"code.s19", "S10400105596\nS9030000FC\n",
         [] {
             // The single S1 record puts 55 at 0x10, so the image is 0x11 bytes; the S9 record
             // adds no data.
             std::vector<BYTE> image(0x11, 0xFF);
             image[0x10] = 0x55;
             return image;
         }()},
        {"code.bin", strHexText, std::vector<BYTE>(strHexText.begin(), strHexText.end())},
    };
    // For the .bin case the same hex text is expected to load as raw bytes, one cell per
    // character.
    ASSERT_TRUE(Start());
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.strName);
        const std::string strPath = MakeTextFile(testCase.strName, testCase.strText);
        m_events.clear();
        OpenThroughDialog(strPath);
        EXPECT_EQ(m_events, std::vector<std::string>{"dialog: Open"});
        // The status gives the length in decimal, so 0x22 bytes show as "34 bytes".
        EXPECT_EQ(StatusField().toStdString(), std::to_string(testCase.image.size()) + " bytes");
        EXPECT_EQ(InfoField().toStdString(), strPath);
        EXPECT_EQ(g_dwLastOffset, testCase.image.size() - 1);
        EXPECT_EQ(ImageBytes(testCase.image.size()), testCase.image);
        EXPECT_EQ(Frame()->windowTitle().toStdString(), "morvex - " + testCase.strName);
        EXPECT_EQ(Recent().Entry(0), strPath);
    }
}

// Save and Save As write the format of the target's extension, raw without a known one.
TEST_F(ImageFilesTest, SaveAsWritesTheFormatOfTheExtension) {
    // 0x300 bytes, so the last offset is 0x2FF.
    const std::vector<BYTE> image = BytePattern(0x300, 17);
    // The source is a .hex file, so the .bin and .data cases show that the saved format follows
    // the target's name, not the source's.
    const std::string strOpened = MakeTextFile("opened.hex", FormatIntelHex(image));
    ASSERT_TRUE(Start());
    OpenThroughDialog(strOpened);
    ASSERT_EQ(g_dwLastOffset, 0x2FFu);
    const struct {
        const char* pszName;
        std::string strContents;
    } cases[] = {
        {"saved.s19", FormatSRecord(image)},
        {"saved.HEX", FormatIntelHex(image)},
        {"saved.bin", std::string(image.begin(), image.end())},
        {"saved.data", std::string(image.begin(), image.end())},
    };
    // "saved.HEX" shows that the extension is matched without regard to case.
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.pszName);
        m_dialogAnswers.push_back(FilePath(testCase.pszName));
        m_events.clear();
        Command(ID_FILE_SAVE_AS);
        EXPECT_EQ(m_events, std::vector<std::string>{"dialog: Save As"});
        EXPECT_EQ(StatusField(), "Buffer saved");
        // Save As leaves the info field on the file that was opened.
        EXPECT_EQ(InfoField().toStdString(), strOpened);
        EXPECT_EQ(ReadWholeFile(FilePath(testCase.pszName)), testCase.strContents);
        // Save writes the same file again, in its format.
        std::filesystem::remove(FilePath(testCase.pszName));
        Command(ID_FILE_SAVE);
        EXPECT_EQ(ReadWholeFile(FilePath(testCase.pszName)), testCase.strContents);
    }
}

TEST_F(ImageFilesTest, LockFailureDuringOpenFailsTheWholeOpen) {
    const std::string strFirst = MakeFile("first.bin", 16);
    const std::string strSecond = MakeFile("second.bin", 32);
    ASSERT_TRUE(Start());
    OpenThroughDialog(strFirst);
    m_events.clear();
    // Only the second open meets the lock failure; it is switched off at once so that later steps
    // run normally.
    SetBlockLockFails(true);
    OpenThroughDialog(strSecond);
    SetBlockLockFails(false);
    EXPECT_EQ(m_events, (std::vector<std::string>{"dialog: Open", "box: bufferaccess failed..!"}));
    // The path, title, status, last offset and recent list all still describe the first file.
    EXPECT_EQ(g_strImagePath, strFirst);
    EXPECT_EQ(Frame()->windowTitle(), "morvex - first.bin");
    EXPECT_EQ(StatusField(), "16 bytes");
    EXPECT_EQ(g_dwLastOffset, 15u);
    EXPECT_EQ(Recent().Entry(0), strFirst);
}

TEST_F(ImageFilesTest, ReopeningPicksUpChangesOnDisk) {
    const std::string strPath = MakeFile("changing.bin", 10, 0x11);
    ASSERT_TRUE(Start());
    OpenThroughDialog(strPath);
    ASSERT_EQ(g_pImage[0], 0x11);
    // The same name is rewritten with 20 bytes of 0x22; opening the path again must read the new
    // contents from disk.
    MakeFile("changing.bin", 20, 0x22);
    OpenThroughDialog(strPath);
    EXPECT_EQ(StatusField(), "20 bytes");
    EXPECT_EQ(g_dwLastOffset, 19u);
    BYTE* pImage = LockImage();
    EXPECT_EQ(pImage[0], 0x22);
    EXPECT_EQ(pImage[19], 0x22);
    UnlockImage();
}

TEST_F(ImageFilesTest, RecentFilesOpenFromTheMenuAndADeletedOneIsRemoved) {
    const std::string strKept = MakeFile("kept.bin", 40);
    // The long name makes the menu shorten its entry.
    const std::string strGone = MakeFile("a rather long file name for the menu.bin", 50);
    ASSERT_TRUE(Start());
    OpenThroughDialog(strKept);
    OpenThroughDialog(strGone);
    ASSERT_EQ(Recent().Size(), 2);

    // The File menu lists both, newest first, each shortened to at most 30 characters.
    QMenu* pFileMenu = Frame()->menuBar()->actions().front()->menu();
    // Emitting aboutToShow makes the menu build its recent-file entries without being shown.
    QMetaObject::invokeMethod(pFileMenu, "aboutToShow");
    QStringList recentTexts;
    for (const QAction* pAction : pFileMenu->actions()) {
        // Recent entries are the actions whose text starts with "&" and a digit. Subtracting 3
        // removes the "&N " prefix before the 30-character limit is checked.
        if (pAction->text().startsWith('&') && pAction->text().at(1).isDigit()) {
            recentTexts.push_back(pAction->text());
            EXPECT_LE(pAction->text().size() - 3, 30) << pAction->text().toStdString();
        }
    }
    ASSERT_EQ(recentTexts.size(), 2);
    EXPECT_TRUE(recentTexts[0].startsWith("&1 ") && recentTexts[0].endsWith("menu.bin"));
    EXPECT_TRUE(recentTexts[1].endsWith("kept.bin"));

    // The second entry is the older file, kept.bin; opening it moves it to the front.
    Command(ID_FILE_MRU_FILE2);
    EXPECT_EQ(Frame()->windowTitle(), "morvex - kept.bin");
    EXPECT_EQ(Recent().Entry(0), strKept);
    std::filesystem::remove(strGone);
    m_events.clear();
    // Now the second entry is the deleted file. Opening it records one message and drops the file
    // from the list.
    Command(ID_FILE_MRU_FILE2);
    EXPECT_EQ(m_events.size(), 1u);
    EXPECT_EQ(Recent().Size(), 1);
    EXPECT_EQ(Recent().Entry(0), strKept);
    EXPECT_EQ(Frame()->windowTitle(), "morvex - kept.bin");

    // The list outlives the run.
    Restart();
    // The list is read back after a restart, so it was stored.
    ASSERT_EQ(Recent().Size(), 1);
    EXPECT_EQ(Recent().Entry(0), strKept);
}

TEST_F(ImageFilesTest, CommandLineFileIsLoadedOnceTheFormExists) {
    const std::string strPath = MakeFile("boot rom.bin", 2048, 0x3C);
    StartupOptions options;
    options.imageFile = strPath;
    ASSERT_TRUE(Start(options));
    // A file given at start-up opens without any dialog or box.
    EXPECT_TRUE(m_events.empty());
    EXPECT_EQ(Frame()->windowTitle(), "morvex - boot rom.bin");
    EXPECT_EQ(StatusField(), "2048 bytes");
    EXPECT_EQ(InfoField().toStdString(), strPath);
    EXPECT_EQ(g_dwLastOffset, 2047u);
    EXPECT_TRUE(Frame()->isVisible());
}

TEST_F(ImageFilesTest, CommandLineFileThatIsRefusedEndsWithoutAWindow) {
    // 70000 bytes is over the 65536-byte limit.
    const std::string strTooLong = MakeFile("big.bin", 70000);
    for (const std::string& strPath : {FilePath("missing.bin"), strTooLong}) {
        m_events.clear();
        // The recorded port accesses are cleared, so only this start-up's accesses are counted.
        m_port.Clear();
        StartupOptions options;
        options.imageFile = strPath;
        EXPECT_FALSE(Start(options));
        ASSERT_EQ(m_events.size(), 1u);
        EXPECT_NE(m_events[0].find(strPath), std::string::npos);
        EXPECT_EQ(m_pApp->MainFrame(), nullptr);
        EXPECT_TRUE(QApplication::topLevelWidgets().empty() ||
                    std::none_of(QApplication::topLevelWidgets().begin(),
                                 QApplication::topLevelWidgets().end(),
                                 [](const QWidget* pWidget) { return pWidget->isVisible(); }));
        // The form was made and went again: the board ends with its control lines idle.
        ASSERT_GE(m_port.Accesses().size(), 6u);
        // The last transaction is six writes: S, the instruction, P, the value, S, and 7, so the
        // value is third from the end. The port inverts control bits 0, 1 and 3, so CTRL_IDLE is
        // written XORed with 0x0B.
        EXPECT_EQ(m_port.Accesses()[m_port.Accesses().size() - 3].byValue, CTRL_IDLE ^ 0x0B);
        // Each case stops the app before the next one starts it again.
        Stop();
    }
}

TEST_F(ImageFilesTest, SaveAsAfterARead) {
    const std::string strOpened = MakeFile("opened.bin", 8);
    const struct {
        bool bOpenFirst;
        std::string strInfo;
    } cases[] = {{false, ""}, {true, strOpened}};
    for (const auto& testCase : cases) {
        // The global path would otherwise carry over from the previous case.
        g_strImagePath.clear();
        ASSERT_TRUE(Start());
        if (testCase.bOpenFirst) {
            OpenThroughDialog(strOpened);
        }
        ReadBlank27C256();
        const std::string strTarget = FilePath("saved.bin");
        m_dialogAnswers.push_back(strTarget);
        m_events.clear();
        Command(ID_FILE_SAVE_AS);
        EXPECT_EQ(m_events, std::vector<std::string>{"dialog: Save As"});
        // A blank 27C256 reads as 32768 bytes of 0xFF.
        EXPECT_EQ(ReadWholeFile(strTarget), std::string(32768, '\xFF'));
        EXPECT_EQ(StatusField(), "Buffer saved");
        EXPECT_EQ(InfoField().toStdString(), testCase.strInfo);
        EXPECT_EQ(View()->m_strInfo.toStdString(), testCase.strInfo);
        EXPECT_EQ(Frame()->windowTitle(), "morvex - saved.bin");

        // Save now writes to the same file without asking.
        std::filesystem::remove(strTarget);
        m_events.clear();
        // Ctrl+S reaches the frame's shortcut only while the frame is the active window.
        QApplication::setActiveWindow(Frame());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Frame()));
        QTest::keyClick(Frame(), Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(m_events.empty());
        // The file is written again with no dialog, at its full 32768 bytes.
        EXPECT_EQ(std::filesystem::file_size(strTarget), 32768u);
        Stop();
    }
}

TEST_F(ImageFilesTest, SaveFailuresAreReportedAndNothingIsRenamed) {
    ASSERT_TRUE(Start());
    ReadBlank27C256();
    const QString strStatus = StatusField();
    const QString strInfo = InfoField();
    const struct {
        std::string strPath;
        std::vector<std::string> expected;
    } cases[] = {
        {FilePath("no/such/folder/x.bin"), {"dialog: Save As", "box: error found: can not save!"}},
        {m_filesDir.path().toStdString(), {"dialog: Save As", "box: error found: can not save!"}},
        {"/dev/full", {"dialog: Save As", "beep", "box: error by saving!"}},
    };
    // The missing folder and the directory cannot be opened for writing. /dev/full opens but every
    // write fails with no space left, which gives the beep and a different box.
    for (const auto& testCase : cases) {
        m_events.clear();
        m_dialogAnswers.push_back(testCase.strPath);
        Command(ID_FILE_SAVE_AS);
        EXPECT_EQ(m_events, testCase.expected) << testCase.strPath;
        // After each failed save the title, both fields and the document path stay as they were,
        // and the recent list stays empty.
        EXPECT_EQ(Frame()->windowTitle(), "morvex - Untitled");
        EXPECT_EQ(StatusField(), strStatus) << "a failed save leaves both fields as they were";
        EXPECT_EQ(InfoField(), strInfo);
        EXPECT_TRUE(Document()->GetPathName().empty());
    }
    EXPECT_EQ(Recent().Size(), 0);
}

TEST_F(ImageFilesTest, AnyBytesLinuxAllowsInANameOpenAndSave) {
    // The names hold spaces, non-ASCII UTF-8, bytes that are not valid UTF-8, and a 204-character
    // name.
    const std::string names[] = {
        "with blanks in it.bin",
        "Prüfung äöü €.bin",
        std::string("not utf8 \xff\xfe\x80.bin"),
        std::string(200, 'n') + ".bin",
    };
    ASSERT_TRUE(Start());
    for (const std::string& strName : names) {
        const std::string strPath = MakeFile(strName, 64, 0x42);
        OpenThroughDialog(strPath);
        EXPECT_EQ(StatusField(), "64 bytes") << strName;
        EXPECT_EQ(g_strImagePath, strPath);
        EXPECT_EQ(Recent().Entry(0), strPath);
        const std::string strCopy = strPath + ".copy";
        m_dialogAnswers.push_back(strCopy);
        Command(ID_FILE_SAVE_AS);
        EXPECT_EQ(ReadWholeFile(strCopy), std::string(64, '\x42')) << strName;
        // Save As moves the document's path to the copy.
        EXPECT_EQ(Document()->GetPathName(), strCopy);
    }
    // The list keeps names that are not valid UTF-8 byte for byte across runs.
    Restart();
    // Newest entries come first: names[3].copy, then names[3], names[2].copy and names[2].
    EXPECT_EQ(Recent().Entry(1), FilePath(names[3]));
    EXPECT_EQ(Recent().Entry(2), FilePath(names[2]) + ".copy");
    EXPECT_EQ(Recent().Entry(3), FilePath(names[2]));
}

TEST_F(ImageFilesTest, BufferViewOpensOnAnImage) {
    ASSERT_TRUE(Start());
    m_events.clear();
    Command(ID_VIEW_BUFFERVIEW);
    EXPECT_EQ(m_events, std::vector<std::string>{"box: buffer empty !"});
    OpenThroughDialog(MakeFile("page.bin", 300));
    QString strCaption;
    // Command blocks in the modal dialog's event loop, so this zero-delay timer runs inside it.
    // The lambda reads the caption and presses Escape to close the dialog. Its ASSERT leaves only
    // the lambda.
    QTimer::singleShot(0, [&strCaption] {
        QWidget* pDialog = QApplication::activeModalWidget();
        ASSERT_NE(pDialog, nullptr);
        strCaption = pDialog->windowTitle();
        QTest::keyClick(pDialog, Qt::Key_Escape);
    });
    Command(ID_VIEW_BUFFERVIEW);
    EXPECT_EQ(strCaption, "BufferView");
    EXPECT_EQ(g_dwLastOffset, 299u);
}

}  // namespace
