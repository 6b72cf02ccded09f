#pragma once

// What the Windows sources of the platform share about files: a handle that closes itself,
// opening a path only to ask about what it names, a path made absolute, and whether a
// handle is a file on a disk.

#include <windows.h>

#include <string>

// Every kind of sharing: asking about a file must neither fail on a file another program
// holds open nor disturb it.
constexpr DWORD SHARE_ALL = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// A handle of the system, closed when the object goes.
class CHandle {
  public:
    CHandle() = default;
    explicit CHandle(HANDLE hHandle) : m_hHandle(hHandle) {}
    CHandle(CHandle&& other) noexcept : m_hHandle(other.Release()) {}
    CHandle& operator=(CHandle&& other) noexcept {
        if (this != &other) {
            Reset(other.Release());
        }
        return *this;
    }
    CHandle(const CHandle&) = delete;
    CHandle& operator=(const CHandle&) = delete;
    ~CHandle() { Reset(); }

    HANDLE Get() const { return m_hHandle; }
    bool IsOpen() const { return m_hHandle != INVALID_HANDLE_VALUE; }
    HANDLE Release() {
        const HANDLE hHandle = m_hHandle;
        m_hHandle = INVALID_HANDLE_VALUE;
        return hHandle;
    }
    void Reset(HANDLE hHandle = INVALID_HANDLE_VALUE) {
        if (IsOpen()) {
            ::CloseHandle(m_hHandle);
        }
        m_hHandle = hHandle;
    }

  private:
    HANDLE m_hHandle = INVALID_HANDLE_VALUE;
};

// Opens what a path names for asking only (no access to its contents, every kind of
// sharing), links followed by the system unless dwFlags says otherwise; folders open too.
// The system's error is left for GetLastError.
CHandle OpenForAsking(const std::wstring& strPath, DWORD dwFlags = 0);

// The path made absolute, dot folders resolved; nothing is followed. The path as given
// when the system cannot tell.
std::wstring FullPathOf(const std::wstring& strPath);

// A file on a disk, not a device, a console, NUL or a pipe.
bool IsDiskFile(HANDLE hFile);
