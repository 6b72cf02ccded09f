// The built morvex under real window managers, as a person sees it: an X server of the
// test's own (Xvfb, 1024 by 768, on a display number the server finds free) with openbox,
// icewm, fluxbox or twm, each of which frames a window with a caption and borders of its
// own and keeps to the window manager hints in its own way. openbox answers the question
// what frame it will draw; fluxbox lists the question and never answers it; icewm answers
// it but maximises by a geometry of its own; twm knows none of the extended hints. What is
// measured is the frame the window manager draws, and what the program saves when SIGTERM
// closes it.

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
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/file_contents.h"
#include "tests/support/temp_dir.h"
#include "tests/support/wait_for.h"

// After the standard headers: Xlib defines macros (Bool, Status, None) freely.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Where Debian's packages put it; scripts/setup.sh installs it.
constexpr const char* XVFB = "/usr/bin/Xvfb";
constexpr int SCREEN_WIDTH = 1024;
constexpr int SCREEN_HEIGHT = 768;
// How long the server, the window manager and the program may take to get where a test
// waits for them.
constexpr auto WAIT_LIMIT = std::chrono::seconds(10);
// How long a frame must keep its place before a test takes it as placed.
constexpr auto STILL_TIME = std::chrono::milliseconds(300);

bool WaitFor(const std::function<bool()>& bCondition) {
    return ::WaitFor(bCondition, WAIT_LIMIT);
}

// SIGTERM, and SIGKILL for a program that does not end within the limit.
void Stop(pid_t& pid) {
    if (pid <= 0) {
        return;
    }
    ::kill(pid, SIGTERM);
    if (!::WaitFor([pid] { return ::waitpid(pid, nullptr, WNOHANG) == pid; },
                   std::chrono::seconds(2))) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
    }
    pid = -1;
}

// In a started server or window manager: it ends when the test program does, however that
// ends (a crash, a timeout), so none is left behind.
void EndWithTheTests() {
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
}

struct Rect {
    int left, top, right, bottom;
    bool operator==(const Rect&) const = default;

    bool Contains(const Rect& inner) const {
        return left <= inner.left && top <= inner.top && right >= inner.right &&
               bottom >= inner.bottom;
    }
};

void PrintTo(const Rect& rect, std::ostream* pStream) {
    *pStream << rect.left << ',' << rect.top << " - " << rect.right << ',' << rect.bottom;
}

// A window manager of the table: the program, and what it needs in its home folder.
struct WindowManager {
    const char* pszName;
    const char* pszPath;
    // Writes the window manager's settings into its (empty) home folder.
    void (*pfnPrepareHome)(const std::string& strHome);
    // It follows the extended window manager hints (EWMH): it moves and maximises a
    // window on request and sets _NET_SUPPORTING_WM_CHECK once it runs.
    bool bExtendedHints;
};

void PrintTo(const WindowManager& manager, std::ostream* pStream) {
    *pStream << manager.pszName;
}

// Each with its default settings, none of the user's.
void NoSettings(const std::string&) {}

// icewm without its taskbar: the taskbar's strip would shorten a window as tall as the
// screen, the window manager's choice rather than the program's.
void IcewmWithoutTaskbar(const std::string& strHome) {
    std::filesystem::create_directories(strHome + "/.icewm");
    std::ofstream(strHome + "/.icewm/preferences") << "ShowTaskBar=0\n";
}

// fluxbox without a wallpaper: it sets one with an outside picture tool, and where that
// is missing or fails it puts up a box of its own (and will not end until it is closed).
void FluxboxWithoutWallpaper(const std::string& strHome) {
    std::filesystem::create_directories(strHome + "/.fluxbox");
    std::ofstream(strHome + "/.fluxbox/overlay") << "background: none\n";
}

const WindowManager OPENBOX{"openbox", "/usr/bin/openbox", NoSettings, true};
const WindowManager ICEWM{"icewm", "/usr/bin/icewm", IcewmWithoutTaskbar, true};
const WindowManager FLUXBOX{"fluxbox", "/usr/bin/fluxbox", FluxboxWithoutWallpaper, true};
const WindowManager TWM{"twm", "/usr/bin/twm", NoSettings, false};

// Xvfb and one window manager, and an Xlib connection to look with.
class CVirtualDesktop {
  public:
    explicit CVirtualDesktop(const WindowManager& manager) : m_manager(manager) {}

    // Empty when the desktop runs; otherwise why it cannot, the reason to skip the tests.
    std::string Start() {
        if (::access(m_manager.pszPath, X_OK) != 0) {
            return std::string(m_manager.pszPath) + " is not installed";
        }
        int fds[2];
        if (::pipe(fds) != 0) {
            return "no pipe for the display number";
        }
        // The server writes the display number it found free into the pipe.
        const std::string strFd = std::to_string(fds[1]);
        m_xvfb = StartProgram(XVFB,
                              {"-displayfd", strFd, "-screen", "0", "1024x768x24", "-dpi", "96",
                               "-nolisten", "tcp", "-noreset"},
                              m_dir.PathOf("xvfb.out"), m_dir.PathOf("xvfb.err"), [&fds] {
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
            return std::string(XVFB) + " did not start " + ReadWholeFile(m_dir.PathOf("xvfb.err"));
        }
        m_strDisplay = ":" + strNumber;
        // Windows come and go while the tests look at them: a window that is gone is no
        // reason to end the test program.
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        m_pDisplay = XOpenDisplay(m_strDisplay.c_str());
        if (m_pDisplay == nullptr) {
            return "Xvfb started on " + m_strDisplay + ", but does not answer";
        }
        const std::string strHome = m_dir.PathOf("home");
        std::filesystem::create_directories(strHome);
        m_manager.pfnPrepareHome(strHome);
        m_windowManager = StartProgram(m_manager.pszPath, {}, m_dir.PathOf("wm.out"),
                                       m_dir.PathOf("wm.err"), [this, &strHome] {
                                           ::setenv("DISPLAY", m_strDisplay.c_str(), 1);
                                           ::setenv("HOME", strHome.c_str(), 1);
                                           ::setenv("XDG_CONFIG_HOME", strHome.c_str(), 1);
                                           EndWithTheTests();
                                       });
        if (!::WaitFor([this] { return Ready() || !WindowManagerRuns(); }, WAIT_LIMIT)) {
            return std::string(m_manager.pszPath) + " did not take the screen";
        }
        if (!WindowManagerRuns()) {
            return std::string(m_manager.pszPath) +
                   " ended at start: " + ReadWholeFile(m_dir.PathOf("wm.err"));
        }
        if (!FramesAWindow()) {
            return std::string(m_manager.pszPath) + " frames no window";
        }
        return std::string();
    }

    ~CVirtualDesktop() {
        if (m_pDisplay != nullptr) {
            XCloseDisplay(m_pDisplay);
        }
        Stop(m_windowManager);
        Stop(m_xvfb);
    }

    const WindowManager& Manager() const { return m_manager; }
    const std::string& Name() const { return m_strDisplay; }

    // The area the window manager leaves to windows (_NET_WORKAREA), or the screen.
    Rect WorkArea() const {
        const std::vector<long> area = Property(DefaultRootWindow(m_pDisplay),
                                                XInternAtom(m_pDisplay, "_NET_WORKAREA", False));
        if (area.size() < 4) {
            return Rect{0, 0, SCREEN_WIDTH, SCREEN_HEIGHT};
        }
        return Rect{static_cast<int>(area[0]), static_cast<int>(area[1]),
                    static_cast<int>(area[0] + area[2]), static_cast<int>(area[1] + area[3])};
    }

    // The mapped window whose title (_NET_WM_NAME) is strTitle, searched from the root.
    std::optional<Window> FindWindow(const std::string& strTitle) const {
        return FindBelow(DefaultRootWindow(m_pDisplay), strTitle);
    }

    // The frame the window manager has put around a client window: the window it has
    // reparented the client into, the child of the root, border included, as the screen
    // shows it.
    std::optional<Rect> FrameOf(Window client) const {
        const Window root = DefaultRootWindow(m_pDisplay);
        Window frame = client;
        for (;;) {
            Window rootReturned = 0;
            Window parent = 0;
            Window* pChildren = nullptr;
            unsigned int uChildren = 0;
            if (!XQueryTree(m_pDisplay, frame, &rootReturned, &parent, &pChildren, &uChildren)) {
                return std::nullopt;
            }
            if (pChildren != nullptr) {
                XFree(pChildren);
            }
            if (parent == root) {
                break;
            }
            frame = parent;
        }
        XWindowAttributes attributes{};
        if (frame == client || !XGetWindowAttributes(m_pDisplay, frame, &attributes)) {
            return std::nullopt;
        }
        const int nBorder = attributes.border_width;
        return Rect{attributes.x, attributes.y, attributes.x + attributes.width + 2 * nBorder,
                    attributes.y + attributes.height + 2 * nBorder};
    }

    // What a person does by dragging the frame: the window manager puts its top left corner
    // at (x, y) and leaves the window's size.
    void MoveFrame(Window client, int x, int y) const {
        XWindowAttributes attributes{};
        XGetWindowAttributes(m_pDisplay, client, &attributes);
        // North-west gravity (the frame's corner), x, y, width and height given, from a
        // pager. (fluxbox takes a request without the size as one for the size 0 by 0 and
        // makes the window as tall as its frame.)
        SendToRoot(client, "_NET_MOVERESIZE_WINDOW",
                   {1 | (0xF << 8) | (2 << 12), x, y, attributes.width, attributes.height});
    }

    // The maximise box, or the window menu's Maximize, as a pager asks for it.
    void Maximize(Window client, bool bOn) const {
        SendToRoot(client, "_NET_WM_STATE",
                   {bOn ? 1 : 0, static_cast<long>(Atom("_NET_WM_STATE_MAXIMIZED_VERT")),
                    static_cast<long>(Atom("_NET_WM_STATE_MAXIMIZED_HORZ")), 2});
    }

    // The window's close box: every window manager tells the window with WM_DELETE_WINDOW.
    void Close(Window client) const {
        SendProtocol(client, {static_cast<long>(Atom("WM_DELETE_WINDOW")), CurrentTime});
    }

    // Waits until the program has handled every event the server sent it before now (a
    // move or a maximise, say): it answers a _NET_WM_PING only after them. False when no
    // answer came.
    bool ProgramCaughtUp(Window client) const {
        const Window root = DefaultRootWindow(m_pDisplay);
        static long s_lStamp = 0;
        const long lStamp = ++s_lStamp;
        // The answer goes to the root window, to whoever listens there.
        XSelectInput(m_pDisplay, root, StructureNotifyMask);
        SendProtocol(client,
                     {static_cast<long>(Atom("_NET_WM_PING")), lStamp, static_cast<long>(client)});
        const bool bAnswered = WaitFor([&] {
            while (XPending(m_pDisplay) > 0) {
                XEvent answer{};
                XNextEvent(m_pDisplay, &answer);
                if (answer.type == ClientMessage &&
                    answer.xclient.message_type == Atom("WM_PROTOCOLS") &&
                    answer.xclient.data.l[0] == static_cast<long>(Atom("_NET_WM_PING")) &&
                    answer.xclient.data.l[1] == lStamp) {
                    return true;
                }
            }
            return false;
        });
        XSelectInput(m_pDisplay, root, NoEventMask);
        return bAnswered;
    }

  private:
    ::Atom Atom(const char* pszName) const { return XInternAtom(m_pDisplay, pszName, False); }

    bool WindowManagerRuns() const { return ::waitpid(m_windowManager, nullptr, WNOHANG) == 0; }

    // A window manager has taken the screen once it redirects the root's children; one
    // that follows the extended hints also names the window that shows it runs.
    bool Ready() const {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(m_pDisplay, DefaultRootWindow(m_pDisplay), &attributes) ||
            (attributes.all_event_masks & SubstructureRedirectMask) == 0) {
            return false;
        }
        return !m_manager.bExtendedHints ||
               !Property(DefaultRootWindow(m_pDisplay), Atom("_NET_SUPPORTING_WM_CHECK")).empty();
    }

    // openbox can lose a window mapped in the moment after it has taken the screen: the
    // desktop is ready once the window manager has framed a window of the test's own.
    bool FramesAWindow() const {
        const Window root = DefaultRootWindow(m_pDisplay);
        const Window probe = XCreateSimpleWindow(m_pDisplay, root, 0, 0, 10, 10, 0, 0, 0);
        // A place of its own: twm has the user place a window that has none, and holds the
        // whole server until the user has.
        XSizeHints hints{};
        hints.flags = USPosition | USSize;
        hints.width = 10;
        hints.height = 10;
        XSetWMNormalHints(m_pDisplay, probe, &hints);
        const bool bFramed = ::WaitFor(
            [&] {
                // Asked again until it is done, in case the window manager lost the request.
                XMapWindow(m_pDisplay, probe);
                XFlush(m_pDisplay);
                return FrameOf(probe).has_value();
            },
            WAIT_LIMIT);
        XDestroyWindow(m_pDisplay, probe);
        XFlush(m_pDisplay);
        return bFramed;
    }

    // A WM_PROTOCOLS message to the window itself, as the window manager sends one.
    void SendProtocol(Window client, std::vector<long> data) const {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = client;
        event.xclient.message_type = Atom("WM_PROTOCOLS");
        event.xclient.format = 32;
        std::copy(data.begin(), data.end(), event.xclient.data.l);
        XSendEvent(m_pDisplay, client, False, NoEventMask, &event);
        XFlush(m_pDisplay);
    }

    void SendToRoot(Window client, const char* pszMessage, std::vector<long> data) const {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = client;
        event.xclient.message_type = Atom(pszMessage);
        event.xclient.format = 32;
        std::copy(data.begin(), data.end(), event.xclient.data.l);
        XSendEvent(m_pDisplay, DefaultRootWindow(m_pDisplay), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &event);
        XFlush(m_pDisplay);
    }

    // A property of format 32, as longs.
    std::vector<long> Property(Window window, ::Atom property) const {
        ::Atom type = 0;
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
        ::Atom type = 0;
        int nFormat = 0;
        unsigned long ulItems = 0;
        unsigned long ulAfter = 0;
        unsigned char* pData = nullptr;
        std::string strTitle;
        if (XGetWindowProperty(m_pDisplay, window, Atom("_NET_WM_NAME"), 0, 1024, False,
                               AnyPropertyType, &type, &nFormat, &ulItems, &ulAfter,
                               &pData) == Success &&
            pData != nullptr && nFormat == 8) {
            strTitle.assign(reinterpret_cast<const char*>(pData), ulItems);
        }
        if (pData != nullptr) {
            XFree(pData);
        }
        return strTitle;
    }

    const WindowManager m_manager;
    CTempDir m_dir;
    pid_t m_xvfb = -1;
    pid_t m_windowManager = -1;
    std::string m_strDisplay;
    Display* m_pDisplay = nullptr;
};

// The desktop of the window manager the running test names; ctest runs each test in a
// program of its own, so a desktop is started once per test there.
CVirtualDesktop* DesktopFor(const WindowManager& manager, std::string& strNoDesktop) {
    static std::unique_ptr<CVirtualDesktop> s_pDesktop;
    static std::string s_strNoDesktop;
    if (s_pDesktop == nullptr || std::string(s_pDesktop->Manager().pszName) != manager.pszName) {
        s_pDesktop.reset();
        s_pDesktop = std::make_unique<CVirtualDesktop>(manager);
        s_strNoDesktop = s_pDesktop->Start();
    }
    strNoDesktop = s_strNoDesktop;
    return s_pDesktop.get();
}

const std::string MAIN_TITLE = "morvex - Untitled";

class WindowManagerTest : public ::testing::TestWithParam<WindowManager> {
  protected:
    void SetUp() override {
        std::string strNoDesktop;
        m_pDesktop = DesktopFor(GetParam(), strNoDesktop);
        if (!strNoDesktop.empty()) {
            GTEST_SKIP() << GetParam().pszName << " cannot run: " << strNoDesktop;
        }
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
    void StoreSettings(const std::string& strEntries) const {
        std::filesystem::create_directories(std::filesystem::path(SettingsFile()).parent_path());
        std::ofstream(SettingsFile()) << "[Window%20size]\n" << strEntries;
    }
    // An entry the program wrote, or an empty text.
    std::string Stored(const std::string& strEntry) const {
        const std::string strSettings = ReadWholeFile(SettingsFile());
        const std::string strKey = "\n" + strEntry + "=";
        const std::size_t nEntry = strSettings.find(strKey);
        if (nEntry == std::string::npos) {
            return std::string();
        }
        const std::size_t nValue = nEntry + strKey.size();
        return strSettings.substr(nValue, strSettings.find('\n', nValue) - nValue);
    }

    // Starts the program on the virtual desktop with its settings in the test's folder and
    // its standard error in a file (no terminal).
    void Start(const std::vector<std::string>& arguments) {
        m_pid = StartProgram(MORVEX_PATH, arguments, m_dir.PathOf("stdout"), m_dir.PathOf("stderr"),
                             [this] {
                                 ::unsetenv("QT_QPA_PLATFORM");
                                 ::unsetenv("WAYLAND_DISPLAY");
                                 ::unsetenv("QT_SCALE_FACTOR");
                                 ::setenv("DISPLAY", m_pDesktop->Name().c_str(), 1);
                                 ::setenv("HOME", m_dir.Path().c_str(), 1);
                                 ::setenv("XDG_CONFIG_HOME", m_dir.PathOf("config").c_str(), 1);
                             });
        ASSERT_GT(m_pid, 0);
    }
    // morvex --simulate's main window, once the window manager has framed it.
    Window StartMainWindow() {
        Start({"--simulate"});
        return FramedWindow(MAIN_TITLE);
    }
    // The program's window with this title, once the window manager has framed it.
    Window FramedWindow(const std::string& strTitle) {
        std::optional<Window> window;
        EXPECT_TRUE(WaitFor([&] {
            window = m_pDesktop->FindWindow(strTitle);
            return window && m_pDesktop->FrameOf(*window);
        })) << "no framed window \""
            << strTitle << "\": " << ReadWholeFile(m_dir.PathOf("stderr"));
        return window.value_or(0);
    }
    // Waits until the frame satisfies bWanted and keeps it for a moment, as the window
    // manager and the program may still be placing it (a person's hand is never quicker);
    // the frame as it then stands.
    Rect FrameOnceIt(Window window, const std::function<bool(const Rect&)>& bWanted) {
        Rect frame{};
        std::optional<std::chrono::steady_clock::time_point> since;
        WaitFor([&] {
            frame = m_pDesktop->FrameOf(window).value_or(Rect{});
            if (!bWanted(frame)) {
                since.reset();
                return false;
            }
            const auto now = std::chrono::steady_clock::now();
            since = since.value_or(now);
            return now - *since >= STILL_TIME;
        });
        return frame;
    }
    Rect FrameReaches(Window window, const Rect& expected) {
        return FrameOnceIt(window, [&expected](const Rect& frame) { return frame == expected; });
    }
    // The frame of a maximised window covers the area the window manager leaves to windows
    // (some put the maximised window's borders beyond the screen's edges).
    void ExpectMaximized(Window window) {
        const Rect area = m_pDesktop->WorkArea();
        const Rect frame =
            FrameOnceIt(window, [&area](const Rect& frame) { return frame.Contains(area); });
        EXPECT_TRUE(frame.Contains(area))
            << ::testing::PrintToString(frame) << " around " << ::testing::PrintToString(area);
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

    CVirtualDesktop* m_pDesktop = nullptr;
    CTempDir m_dir;
    pid_t m_pid = -1;
};

// The cases that need a window manager to move and maximise a window on request.
using ExtendedHintsTest = WindowManagerTest;

// Under every window manager, with or without the extended hints.
TEST_P(WindowManagerTest, FirstStartPutsTheFrameOnTheDefaultRectangleWithTheCaptionOnScreen) {
    const Window window = StartMainWindow();
    // 740 pixels wide, centred, the screen's height: caption and borders included, so the
    // caption starts at the top of the screen rather than above it.
    const Rect expected{SCREEN_WIDTH / 2 - 370, 0, SCREEN_WIDTH / 2 + 370, SCREEN_HEIGHT};
    EXPECT_EQ(FrameReaches(window, expected), expected);
    EXPECT_EQ(Finish(SIGTERM), 128 + SIGTERM);
    EXPECT_EQ(Stored("Rect"), "0142 0000 0882 0768");
}

// "Max" 1: maximised at start, by the program itself where the window manager cannot.
TEST_P(WindowManagerTest, MaxStartFillsTheWorkArea) {
    StoreSettings("Rect=0100 0050 0900 0650\nMax=1\n");
    const Window window = StartMainWindow();
    ExpectMaximized(window);
    EXPECT_EQ(Finish(SIGTERM), 128 + SIGTERM);
    EXPECT_EQ(Stored("Max"), "1");
    EXPECT_EQ(Stored("Rect"), "0100 0050 0900 0650") << "still the normal rectangle";
}

// Before there is a main window, a start failure is shown in the middle of the area the
// window manager leaves to windows, wherever that manager would put a new window.
TEST_P(WindowManagerTest, StartFailureWaitsInABoxInTheMiddleOfTheScreen) {
    Start({"--simulate", "--frobnicate"});
    const Window box = FramedWindow("morvex");
    const Rect area = m_pDesktop->WorkArea();
    const auto centred = [&area](const Rect& frame) {
        return std::abs((frame.left + frame.right) - (area.left + area.right)) <= 1 &&
               std::abs((frame.top + frame.bottom) - (area.top + area.bottom)) <= 1;
    };
    const Rect frame = FrameOnceIt(box, centred);
    EXPECT_TRUE(centred(frame)) << ::testing::PrintToString(frame) << " in "
                                << ::testing::PrintToString(area);
    EXPECT_NE(ReadWholeFile(m_dir.PathOf("stderr")).find("morvex: unknown option: --frobnicate"),
              std::string::npos);
    // The box's close box ends it like its OK button; then start-up ends as it failed.
    m_pDesktop->Close(box);
    EXPECT_EQ(Finish(0), 2);
}

// "Rect" is the frame both ways: it puts the frame there, and a run that moved nothing
// saves it unchanged; a frame dragged elsewhere is saved where it was left.
TEST_P(ExtendedHintsTest, SavedRectIsTheFrameAndAMovedFrameIsSavedAgain) {
    StoreSettings("Rect=0100 0050 0900 0650\n");
    const Window window = StartMainWindow();
    const Rect expected{100, 50, 900, 650};
    EXPECT_EQ(FrameReaches(window, expected), expected);
    EXPECT_EQ(Finish(SIGTERM), 128 + SIGTERM);
    EXPECT_EQ(Stored("Rect"), "0100 0050 0900 0650") << "unchanged by a run that moved nothing";

    const Window again = StartMainWindow();
    EXPECT_EQ(FrameReaches(again, expected), expected) << "the saved text restores the same frame";
    m_pDesktop->MoveFrame(again, 200, 70);
    const Rect moved{200, 70, 1000, 670};
    EXPECT_EQ(FrameReaches(again, moved), moved);
    // The server has moved the frame; the program learns it from an event, which it must
    // have handled before SIGTERM asks it to save where it is.
    EXPECT_TRUE(m_pDesktop->ProgramCaughtUp(again));
    EXPECT_EQ(Finish(SIGTERM), 128 + SIGTERM);
    EXPECT_EQ(Stored("Rect"), "0200 0070 1000 0670");
}

// Closed while maximised, the window saves the rectangle it will be restored to, not the
// maximised one; the next start is maximised, and restoring it gives that rectangle.
TEST_P(ExtendedHintsTest, ClosedWhileMaximisedSavesTheNormalRectangle) {
    StoreSettings("Rect=0100 0050 0900 0650\n");
    const Window window = StartMainWindow();
    const Rect normal{100, 50, 900, 650};
    EXPECT_EQ(FrameReaches(window, normal), normal);
    m_pDesktop->Maximize(window, true);
    ExpectMaximized(window);
    EXPECT_TRUE(m_pDesktop->ProgramCaughtUp(window));
    EXPECT_EQ(Finish(SIGTERM), 128 + SIGTERM);
    EXPECT_EQ(Stored("Max"), "1");
    EXPECT_EQ(Stored("Icon"), "0");
    EXPECT_EQ(Stored("Rect"), "0100 0050 0900 0650");

    const Window again = StartMainWindow();
    ExpectMaximized(again);
    m_pDesktop->Maximize(again, false);
    EXPECT_EQ(FrameReaches(again, normal), normal);
    EXPECT_TRUE(m_pDesktop->ProgramCaughtUp(again));
    EXPECT_EQ(Finish(SIGTERM), 128 + SIGTERM);
    EXPECT_EQ(Stored("Max"), "0");
    EXPECT_EQ(Stored("Rect"), "0100 0050 0900 0650");
}

std::string ManagerName(const ::testing::TestParamInfo<WindowManager>& info) {
    return info.param.pszName;
}

INSTANTIATE_TEST_SUITE_P(AnyManager, WindowManagerTest,
                         ::testing::Values(OPENBOX, ICEWM, FLUXBOX, TWM), ManagerName);
INSTANTIATE_TEST_SUITE_P(ExtendedHints, ExtendedHintsTest,
                         ::testing::Values(OPENBOX, ICEWM, FLUXBOX), ManagerName);

}  // namespace
