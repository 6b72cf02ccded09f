#include "framework/display_check.h"

#include <unistd.h>

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <cstdlib>
#include <cstring>

// Qt first: the X11 headers define macros (Bool, Status) that Qt's headers refuse.
#include <X11/Xlib.h>

namespace {

// The value of one of Qt's switches (-platform, -display), which Qt also takes with two
// dashes; nullptr when it is not given.
const char* QtSwitch(int argc, char** argv, const char* pszName) {
    for (int i = 1; i + 1 < argc; ++i) {
        const char* pszArgument = argv[i];
        if (std::strcmp(pszArgument, "--") == 0) {
            break;
        }
        if (std::strncmp(pszArgument, "--", 2) == 0) {
            ++pszArgument;
        }
        if (std::strcmp(pszArgument, pszName) == 0) {
            return argv[i + 1];
        }
    }
    return nullptr;
}

bool IsSet(const char* pszValue) {
    return pszValue != nullptr && *pszValue != '\0';
}

// X11 is where Qt goes when no platform is named, or when xcb alone is (with or without
// its options): a list of platforms lets Qt fall back to the next one by itself.
bool GoesToX11(int argc, char** argv) {
    const char* pszPlatform = QtSwitch(argc, argv, "-platform");
    if (pszPlatform == nullptr) {
        pszPlatform = std::getenv("QT_QPA_PLATFORM");
    }
    if (!IsSet(pszPlatform)) {
        return !IsSet(std::getenv("WAYLAND_DISPLAY"));
    }
    return std::strcmp(pszPlatform, "xcb") == 0 || std::strncmp(pszPlatform, "xcb:", 4) == 0;
}

std::function<void(const std::string&)> s_onPlatformFailure;
QtMessageHandler s_previousHandler = nullptr;
// The first thing Qt's platform code complained of: the reason behind its fatal message.
QByteArray s_platformComplaint;

void PlatformFailureHandler(QtMsgType type, const QMessageLogContext& context,
                            const QString& strMessage) {
    if (type != QtFatalMsg) {
        if (s_platformComplaint.isEmpty() && context.category != nullptr &&
            std::strncmp(context.category, "qt.qpa.", 7) == 0) {
            s_platformComplaint = strMessage.toLocal8Bit();
        }
        s_previousHandler(type, context, strMessage);
        return;
    }
    const QByteArray reason =
        s_platformComplaint.isEmpty() ? strMessage.toLocal8Bit() : s_platformComplaint;
    s_onPlatformFailure(reason.toStdString());
    // Qt would abort once this handler returns.
    _exit(1);
}

}  // namespace

CDisplayCheck::CDisplayCheck(int argc, char** argv) {
    if (!GoesToX11(argc, argv)) {
        return;
    }
    const char* pszDisplay = QtSwitch(argc, argv, "-display");
    if (pszDisplay == nullptr) {
        pszDisplay = std::getenv("DISPLAY");
    }
    if (!IsSet(pszDisplay)) {
        m_strProblem = "no display to show the window on: DISPLAY is not set";
        return;
    }
    m_pConnection = XOpenDisplay(pszDisplay);
    if (m_pConnection == nullptr) {
        m_strProblem = std::string("cannot open display \"") + pszDisplay + "\"";
    }
}

CDisplayCheck::~CDisplayCheck() {
    Release();
}

void CDisplayCheck::Release() {
    if (m_pConnection != nullptr) {
        XCloseDisplay(static_cast<Display*>(m_pConnection));
        m_pConnection = nullptr;
    }
}

void InstallPlatformFailureHandler(std::function<void(const std::string& strReason)> onFailure) {
    s_onPlatformFailure = std::move(onFailure);
    s_platformComplaint.clear();
    s_previousHandler = qInstallMessageHandler(PlatformFailureHandler);
}

void RemovePlatformFailureHandler() {
    qInstallMessageHandler(s_previousHandler);
    s_onPlatformFailure = nullptr;
}
