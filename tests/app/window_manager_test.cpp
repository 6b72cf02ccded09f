// The built morvex under a real window manager, as a person sees it: an X server of the
// test's own (Xvfb, 1024 by 768, on a display number the server finds free) with openbox,
// which frames each window with a caption and borders. What is measured is the frame
// openbox draws, and what the program saves when SIGTERM closes it.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"

// After the standard headers: Xlib defines macros (Bool, Status, None) freely.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Where Debian's packages put them; scripts/setup.sh installs both.
constexpr const char* XVFB = "/usr/bin/Xvfb";
constexpr const char* OPENBOX = "/usr/bin/openbox";
constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;
// How long the server, the window manager and the program may take to get where a test
// waits for them.
constexpr auto WAIT_LIMIT = std::chrono::seconds(10);

bool WaitFor(const std::function<bool()>& bCondition) {
    return ::WaitFor(bCondition, WAIT_LIMIT);
}

void Stop(pid_t& pid) {
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        pid = -1;
    }
}

// In a started server or window manager: it ends when the test program does, however that
// ends (a crash, a timeout), so none is left behind.
void EndWithTheTests() {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
}

struct Rect {
    int left, top, right, bottom;
    bool operator==(const Rect&) const = default;
};

void PrintTo(const Rect& rect, std::ostream* pStream) {
    *pStream << rect.left << ',' << rect.top << " - " << rect.right << ',' << rect.bottom;
}

// Xvfb and openbox for the whole test program, and an Xlib connection to look with.
class CVirtualDesktop {
  public:
    // Empty when the desktop runs; otherwise why the X server could not start.
    std::string Start(const CTempDir& dir) {
        int fds[2];
        if (::pipe(fds) != 0) {
            return "no pipe for the display number";
        }
        // The server writes the display number it found free into the pipe.
        const std::string strFd = std::to_string(fds[1]);
        m_xvfb = StartProgram(XVFB,
                              {"-displayfd", strFd, "-screen", "0", "1024x768x24", "-dpi", "96",
                               "-nolisten", "tcp", "-noreset"},
                              dir.PathOf("xvfb.out"), dir.PathOf("xvfb.err"), [&fds] {
                                  ::close(fds[0]);
                                  EndWithTheTests();
                              });
        ::close(fds[1]);
        std::string strNumber;
        pollfd readable{fds[0], POLLIN, 0};
        char c = 0;
        while (::poll(&readable, 1, 10000) == 1 && ::read(fds[0], &c, 1) == 1 && c != '\n') {
            strNumber += c;
        }
        ::close(fds[0]);
        if (strNumber.empty()) {
            return std::string(XVFB) + " did not start " + ReadWholeFile(dir.PathOf("xvfb.err"));
        }
        m_strDisplay = ":" + strNumber;
        // Windows come and go while the tests look at them: a window that is gone is no
        // reason to end the test program.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        m_pDisplay = XOpenDisplay(m_strDisplay.c_str());
        if (m_pDisplay == nullptr) {
            return "Xvfb started on " + m_strDisplay + ", but does not answer";
        }
        // openbox with its default settings, none of the user's.
        const std::string strHome = dir.PathOf("openbox-home");
        std::filesystem::create_directories(strHome);
        m_openbox = StartProgram(OPENBOX, {}, dir.PathOf("openbox.out"), dir.PathOf("openbox.err"),
                                 [this, &strHome] {
                                     ::setenv("DISPLAY", m_strDisplay.c_str(), 1);
                                     ::setenv("HOME", strHome.c_str(), 1);
                                     ::setenv("XDG_CONFIG_HOME", strHome.c_str(), 1);
                                     EndWithTheTests();
                                 });
        return std::string();
    }

    ~CVirtualDesktop() {
        if (m_pDisplay != nullptr) {
            XCloseDisplay(m_pDisplay);
        }
        Stop(m_openbox);
        Stop(m_xvfb);
    }

    const std::string& Name() const { return m_strDisplay; }
    Display* X() const { return m_pDisplay; }

    // True once openbox manages the screen and answers for window frames.
    bool WindowManagerReady() const {
        const Atom supported = XInternAtom(m_pDisplay, "_NET_SUPPORTED", False);
        const Atom request = XInternAtom(m_pDisplay, "_NET_REQUEST_FRAME_EXTENTS", False);
        const std::vector<long> atoms = Property(DefaultRootWindow(m_pDisplay), supported);
        return std::find(atoms.begin(), atoms.end(), static_cast<long>(request)) != atoms.end();
    }

    // A property of format 32, as longs.
    std::vector<long> Property(Window window, Atom property) const {
        Atom type = 0;
        int nFormat = 0;
        unsigned long ulItems = 0;
        unsigned long ulAfter = 0;
        unsigned char* pData = nullptr;
        std::vector<long> values;
        if (XGetWindowProperty(m_pDisplay, window, property, 0, 4096, False, AnyPropertyType, &type,
                               &nFormat, &ulItems, &ulAfter, &pData) == Success &&
            pData != nullptr && nFormat == 32) {
            const auto* pValues = reinterpret_cast<const long*>(pData);
            values.assign(pValues, pValues + ulItems);
        }
        if (pData != nullptr) {
            XFree(pData);
        }
        return values;
    }

    // The mapped window whose title (_NET_WM_NAME) is strTitle, searched from the root.
    std::optional<Window> FindWindow(const std::string& strTitle) const {
        return FindBelow(DefaultRootWindow(m_pDisplay), strTitle);
    }

    // The frame openbox has put around a client window: its parent, as the screen shows it.
    std::optional<Rect> FrameOf(Window client) const {
        Window root = 0;
        Window parent = 0;
        Window* pChildren = nullptr;
        unsigned int uChildren = 0;
        if (!XQueryTree(m_pDisplay, client, &root, &parent, &pChildren, &uChildren)) {
            return std::nullopt;
        }
        if (pChildren != nullptr) {
            XFree(pChildren);
        }
        const Atom extents = XInternAtom(m_pDisplay, "_NET_FRAME_EXTENTS", False);
        if (parent == root || Property(client, extents).size() != 4) {
            return std::nullopt;
        }
        XWindowAttributes attributes{};
        int x = 0;
        int y = 0;
        Window child = 0;
        if (!XGetWindowAttributes(m_pDisplay, parent, &attributes) ||
            !XTranslateCoordinates(m_pDisplay, parent, root, 0, 0, &x, &y, &child)) {
            return std::nullopt;
        }
        return Rect{x, y, x + attributes.width, y + attributes.height};
    }

    // What a person does by dragging the frame: the window manager puts its top left corner
    // at (x, y).
    void MoveFrame(Window client, int x, int y) const {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = client;
        event.xclient.message_type = XInternAtom(m_pDisplay, "_NET_MOVERESIZE_WINDOW", False);
        event.xclient.format = 32;
        // North-west gravity (the frame's corner), x and y given, from a pager.
        event.xclient.data.l[0] = 1 | (1 << 8) | (1 << 9) | (2 << 12);
        event.xclient.data.l[1] = x;
        event.xclient.data.l[2] = y;
        XSendEvent(m_pDisplay, DefaultRootWindow(m_pDisplay), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(m_pDisplay);
    }

    // Waits until the program has handled every event the server sent it before now (a
    // move, say): it answers a _NET_WM_PING only after them. False when no answer came.
    bool ProgramCaughtUp(Window client) const {
        const Window root = DefaultRootWindow(m_pDisplay);
        const Atom protocols = XInternAtom(m_pDisplay, "WM_PROTOCOLS", False);
        const Atom ping = XInternAtom(m_pDisplay, "_NET_WM_PING", False);
        static long s_lStamp = 0;
        const long lStamp = ++s_lStamp;
        // The answer goes to the root window, to whoever listens there (Qt sends it to those
        // who select StructureNotify).
        XSelectInput(m_pDisplay, root, StructureNotifyMask);
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = client;
        event.xclient.message_type = protocols;
        event.xclient.format = 32;
        event.xclient.data.l[0] = static_cast<long>(ping);
        event.xclient.data.l[1] = lStamp;
        event.xclient.data.l[2] = static_cast<long>(client);
        XSendEvent(m_pDisplay, client, False, NoEventMask, &event);
        XFlush(m_pDisplay);
        const bool bAnswered = WaitFor([&] {
            while (XPending(m_pDisplay) > 0) {
                XEvent answer{};
                XNextEvent(m_pDisplay, &answer);
                if (answer.type == ClientMessage && answer.xclient.message_type == protocols &&
                    answer.xclient.data.l[0] == static_cast<long>(ping) &&
                    answer.xclient.data.l[1] == lStamp) {
                    return true;
                }
            }
            return false;
        });
        XSelectInput(m_pDisplay, root, NoEventMask);
        return bAnswered;
    }

    // The window's close box, as the window manager reports a click on it.
    void Close(Window client) const {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = client;
        event.xclient.message_type = XInternAtom(m_pDisplay, "_NET_CLOSE_WINDOW", False);
        event.xclient.format = 32;
        event.xclient.data.l[1] = 2;
        XSendEvent(m_pDisplay, DefaultRootWindow(m_pDisplay), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(m_pDisplay);
    }

  private:
    std::optional<Window> FindBelow(Window window, const std::string& strTitle) const {
        if (Title(window) == strTitle) {
            XWindowAttributes attributes{};
            if (XGetWindowAttributes(m_pDisplay, window, &attributes) &&
                attributes.map_state == IsViewable) {
                return window;
            }
        }
        Window root = 0;
        Window parent = 0;
        Window* pChildren = nullptr;
        unsigned int uChildren = 0;
        std::optional<Window> found;
        if (XQueryTree(m_pDisplay, window, &root, &parent, &pChildren, &uChildren)) {
            for (unsigned int i = 0; i < uChildren && !found; ++i) {
                found = FindBelow(pChildren[i], strTitle);
            }
            if (pChildren != nullptr) {
                XFree(pChildren);
            }
        }
        return found;
    }

    std::string Title(Window window) const {
        const Atom name = XInternAtom(m_pDisplay, "_NET_WM_NAME", False);
        Atom type = 0;
        int nFormat = 0;
        unsigned long ulItems = 0;
        unsigned long ulAfter = 0;
        unsigned char* pData = nullptr;
        std::string strTitle;
        if (XGetWindowProperty(m_pDisplay, window, name, 0, 1024, False, AnyPropertyType, &type,
                               &nFormat, &ulItems, &ulAfter, &pData) == Success &&
            pData != nullptr && nFormat == 8) {
            strTitle.assign(reinterpret_cast<const char*>(pData), ulItems);
        }
        if (pData != nullptr) {
            XFree(pData);
        }
        return strTitle;
    }

    pid_t m_xvfb = -1;
    pid_t m_openbox = -1;
    std::string m_strDisplay;
    Display* m_pDisplay = nullptr;
};

class WindowManagerTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        s_pDir = new CTempDir;
        s_pDesktop = new CVirtualDesktop;
        s_pstrNoDesktop = new std::string(s_pDesktop->Start(*s_pDir));
    }
    static void TearDownTestSuite() {
        delete s_pDesktop;
        delete s_pDir;
        delete s_pstrNoDesktop;
    }

    void SetUp() override {
        if (!s_pstrNoDesktop->empty()) {
            GTEST_SKIP() << "no virtual X server: " << *s_pstrNoDesktop;
        }
        ASSERT_TRUE(WaitFor([] { return s_pDesktop->WindowManagerReady(); }))
            << OPENBOX
            << " did not take the screen: " << ReadWholeFile(s_pDir->PathOf("openbox.err"));
    }
    void TearDown() override {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }

    std::string SettingsFile() const {
        return m_dir.PathOf("config") + "/Local AppWizard-Generated Applications/morvex.conf";
    }
    void StoreRect(const std::string& strRect) const {
        std::filesystem::create_directories(std::filesystem::path(SettingsFile()).parent_path());
        std::ofstream(SettingsFile()) << "[Window%20size]\nRect=" << strRect << "\n";
    }
    // The "Rect" entry the program wrote, or an empty text.
    std::string StoredRect() const {
        const std::string strSettings = ReadWholeFile(SettingsFile());
        const std::size_t nEntry = strSettings.find("\nRect=");
        return nEntry == std::string::npos
                   ? std::string()
                   : strSettings.substr(nEntry + 6,
                                        strSettings.find('\n', nEntry + 1) - nEntry - 6);
    }

    // Starts the program on the virtual desktop with its settings in the test's folder and
    // its standard error in a file (no terminal).
    void Start(const std::vector<std::string>& arguments) {
        m_pid = StartProgram(MORVEX_PATH, arguments, m_dir.PathOf("stdout"), m_dir.PathOf("stderr"),
                             [this] {
                                 ::unsetenv("QT_QPA_PLATFORM");
                                 ::unsetenv("WAYLAND_DISPLAY");
                                 ::setenv("DISPLAY", s_pDesktop->Name().c_str(), 1);
                                 ::setenv("HOME", m_dir.Path().c_str(), 1);
                                 ::setenv("XDG_CONFIG_HOME", m_dir.PathOf("config").c_str(), 1);
                             });
        ASSERT_GT(m_pid, 0);
    }
    // The program's window with this title, once openbox has framed it.
    Window FramedWindow(const std::string& strTitle) {
        std::optional<Window> window;
        EXPECT_TRUE(WaitFor([&] {
            window = s_pDesktop->FindWindow(strTitle);
            return window && s_pDesktop->FrameOf(*window);
        })) << "no framed window \""
            << strTitle << "\": " << ReadWholeFile(m_dir.PathOf("stderr"));
        return window.value_or(0);
    }
    // Waits until the frame stands at expected, as the window manager may still be placing it.
    Rect FrameReaches(Window window, const Rect& expected) {
        Rect frame{};
        WaitFor([&] {
            frame = s_pDesktop->FrameOf(window).value_or(Rect{});
            return frame == expected;
        });
        return frame;
    }
    int Finish(int nSignal) {
        if (nSignal != 0) {
            ::kill(m_pid, nSignal);
        }
        int nWaitStatus = 0;
        if (!WaitFor([&] { return ::waitpid(m_pid, &nWaitStatus, WNOHANG) > 0; })) {
            ADD_FAILURE() << "the program did not end";
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, &nWaitStatus, 0);
        }
        m_pid = -1;
        return ExitCodeOf(nWaitStatus);
    }

    static CTempDir* s_pDir;
    static CVirtualDesktop* s_pDesktop;
    static std::string* s_pstrNoDesktop;
    CTempDir m_dir;
    pid_t m_pid = -1;
};

CTempDir* WindowManagerTest::s_pDir = nullptr;
CVirtualDesktop* WindowManagerTest::s_pDesktop = nullptr;
std::string* WindowManagerTest::s_pstrNoDesktop = nullptr;

TEST_F(WindowManagerTest, FirstStartPutsTheFrameOnTheDefaultRectangleWithTheCaptionOnScreen) {
    Start({"--simulate"});
    const Window window = FramedWindow("morvex - Untitled");
    // 740 pixels wide, centred, the screen's height: caption and borders included, so the
    // caption starts at the top of the screen rather than above it.
    const Rect expected{SCREEN_WIDTH / 2 - 370, 0, SCREEN_WIDTH / 2 + 370, SCREEN_HEIGHT};
    EXPECT_EQ(FrameReaches(window, expected), expected);
    EXPECT_EQ(Finish(SIGTERM), 128 + SIGTERM);
    EXPECT_EQ(StoredRect(), "0142 0000 0882 0768");
}

TEST_F(WindowManagerTest, SavedRectIsTheFrameAndAMovedFrameIsSavedAgain) {
    StoreRect("0100 0050 0900 0650");
    Start({"--simulate"});
    const Window window = FramedWindow("morvex - Untitled");
    const Rect expected{100, 50, 900, 650};
    EXPECT_EQ(FrameReaches(window, expected), expected);
    EXPECT_EQ(Finish(SIGTERM), 128 + SIGTERM);
    EXPECT_EQ(StoredRect(), "0100 0050 0900 0650") << "unchanged by a run that moved nothing";

    Start({"--simulate"});
    const Window again = FramedWindow("morvex - Untitled");
    EXPECT_EQ(FrameReaches(again, expected), expected) << "the saved text restores the same frame";
    s_pDesktop->MoveFrame(again, 200, 70);
    const Rect moved{200, 70, 1000, 670};
    EXPECT_EQ(FrameReaches(again, moved), moved);
    // The server has moved the frame; the program learns it from an event, which it must
    // have handled before SIGTERM asks it to save where it is.
    EXPECT_TRUE(s_pDesktop->ProgramCaughtUp(again));
    EXPECT_EQ(Finish(SIGTERM), 128 + SIGTERM);
    EXPECT_EQ(StoredRect(), "0200 0070 1000 0670");
}

TEST_F(WindowManagerTest, StartFailureWaitsInABoxWhenStandardErrorIsNoTerminal) {
    Start({"--simulate", "--frobnicate"});
    const Window box = FramedWindow("morvex");
    EXPECT_NE(ReadWholeFile(m_dir.PathOf("stderr")).find("morvex: unknown option: --frobnicate"),
              std::string::npos);
    // The box's close box ends it like its OK button; then start-up ends as it failed.
    s_pDesktop->Close(box);
    EXPECT_EQ(Finish(0), 2);
}

}  // namespace
