#pragma once

// Starts a built program as a person would from a console, with standard input, output and
// error through pipes: what goes in is written while what comes out is read, so neither
// side waits for the other.

#include <windows.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/windows/windows_text.h"

struct ProgramRun {
    DWORD dwExitCode = 0xFFFFFFFF;
    std::string strOut;
    std::string strErr;
};

// One argument as the C library's command-line parser takes it back apart: quoted, with
// quotes escaped and backslashes doubled where a quote follows them.
inline std::wstring QuotedArgument(const std::wstring& strArgument) {
    std::wstring strQuoted = L"\"";
    std::size_t nBackslashes = 0;
    for (const wchar_t c : strArgument) {
        if (c == L'\\') {
            ++nBackslashes;
            continue;
        }
        strQuoted.append(c == L'"' ? nBackslashes * 2 + 1 : nBackslashes, L'\\');
        nBackslashes = 0;
        strQuoted += c;
    }
    strQuoted.append(nBackslashes * 2, L'\\');
    return strQuoted + L"\"";
}

// Reads a pipe to its end.
inline void ReadAll(HANDLE hPipe, std::string& strText) {
    char buffer[65536];
    DWORD dwRead = 0;
    while (::ReadFile(hPipe, buffer, sizeof buffer, &dwRead, nullptr) != 0 && dwRead > 0) {
        strText.append(buffer, dwRead);
    }
}

// Runs strProgram (UTF-8) with the arguments in the folder strFolder (empty: this one's).
inline ProgramRun RunProgram(const std::string& strProgram,
                             const std::vector<std::string>& arguments,
                             const std::string& strInput = {}, const std::string& strFolder = {}) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE hInRead = nullptr;
    HANDLE hInWrite = nullptr;
    HANDLE hOutRead = nullptr;
    HANDLE hOutWrite = nullptr;
    HANDLE hErrRead = nullptr;
    HANDLE hErrWrite = nullptr;
    ::CreatePipe(&hInRead, &hInWrite, &inherit, 0);
    ::CreatePipe(&hOutRead, &hOutWrite, &inherit, 0);
    ::CreatePipe(&hErrRead, &hErrWrite, &inherit, 0);
    // The test's own ends stay out of the child, or the pipes would never end.
    ::SetHandleInformation(hInWrite, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(hOutRead, HANDLE_FLAG_INHERIT, 0);
    ::SetHandleInformation(hErrRead, HANDLE_FLAG_INHERIT, 0);

    std::wstring strCommandLine = QuotedArgument(WideText(strProgram));
    for (const std::string& strArgument : arguments) {
        strCommandLine += L" " + QuotedArgument(WideText(strArgument));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = hInRead;
    startup.hStdOutput = hOutWrite;
    startup.hStdError = hErrWrite;
    PROCESS_INFORMATION process{};
    const std::wstring strWideFolder = WideText(strFolder);
    ProgramRun run;
    const bool bStarted =
        ::CreateProcessW(nullptr, strCommandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                         strFolder.empty() ? nullptr : strWideFolder.c_str(), &startup,
                         &process) != 0;
    ::CloseHandle(hInRead);
    ::CloseHandle(hOutWrite);
    ::CloseHandle(hErrWrite);
    if (bStarted) {
        std::thread writer([&] {
            DWORD dwWritten = 0;
            for (std::size_t nDone = 0; nDone < strInput.size(); nDone += dwWritten) {
                if (::WriteFile(hInWrite, strInput.data() + nDone,
                                static_cast<DWORD>(strInput.size() - nDone), &dwWritten,
                                nullptr) == 0) {
                    break;
                }
            }
            ::CloseHandle(hInWrite);
        });
        std::thread errorReader([&] { ReadAll(hErrRead, run.strErr); });
        ReadAll(hOutRead, run.strOut);
        writer.join();
        errorReader.join();
        ::WaitForSingleObject(process.hProcess, INFINITE);
        ::GetExitCodeProcess(process.hProcess, &run.dwExitCode);
        ::CloseHandle(process.hThread);
        ::CloseHandle(process.hProcess);
    } else {
        ::CloseHandle(hInWrite);
        run.strErr = "cannot start " + strProgram + ": " + WindowsErrorText(::GetLastError());
    }
    ::CloseHandle(hOutRead);
    ::CloseHandle(hErrRead);
    return run;
}
