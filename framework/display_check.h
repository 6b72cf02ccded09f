#pragma once

// Whether the desktop can show a window at all, known before Qt starts. Qt ends a program
// whose display it cannot reach with an abort (exit status 134) and a text that speaks of
// reinstalling the application; a desktop program rather says which display it tried and
// ends the ordinary way.

#include <functional>
#include <string>

class CDisplayCheck {
  public:
    // argc and argv as main() got them, before Qt takes its own switches out of them. When Qt
    // will go to an X11 display (no other platform named by QT_QPA_PLATFORM or -platform, no
    // Wayland display in the environment), connects to the display that -display or DISPLAY
    // names.
    CDisplayCheck(int argc, char** argv);
    ~CDisplayCheck();
    CDisplayCheck(const CDisplayCheck&) = delete;
    CDisplayCheck& operator=(const CDisplayCheck&) = delete;

    // Empty when the display answered or Qt was sent elsewhere; else what is missing, naming
    // the display tried ("cannot open display \":99\"").
    const std::string& Problem() const { return m_strProblem; }

    // Closes the connection, once Qt has its own. It is kept open until then because a
    // virtual X server resets when its last client leaves, and Qt connecting during that
    // reset would fail.
    void Release();

  private:
    std::string m_strProblem;
    // The X11 connection (a Display*), kept out of this header with the Xlib macros.
    void* m_pConnection = nullptr;
};

// Until RemovePlatformFailureHandler: a platform that Qt cannot start ends the program with
// exit status 1, after onFailure has been told Qt's reason, rather than with Qt's abort.
// Qt's own messages still go where they went.
void InstallPlatformFailureHandler(std::function<void(const std::string& strReason)> onFailure);
void RemovePlatformFailureHandler();
