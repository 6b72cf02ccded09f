/*
 * Owns one file descriptor, or none as -1, and closes it when replaced or destroyed; a move hands
 * the descriptor over and leaves the source at -1, and copying is deleted.
 */
#pragma once

// A file descriptor that is closed once, when its owner goes.

#include <unistd.h>

#include <utility>

class CUniqueFd {
  public:
    CUniqueFd() = default;
    explicit CUniqueFd(int nFd) : m_nFd(nFd) {}
    CUniqueFd(CUniqueFd&& other) noexcept : m_nFd(std::exchange(other.m_nFd, -1)) {}
    CUniqueFd& operator=(CUniqueFd&& other) noexcept {
        if (this != &other) {
            Reset(std::exchange(other.m_nFd, -1));
        }
        return *this;
    }
    CUniqueFd(const CUniqueFd&) = delete;
    CUniqueFd& operator=(const CUniqueFd&) = delete;
    ~CUniqueFd() { Reset(); }

    int Get() const { return m_nFd; }
    bool IsOpen() const { return m_nFd >= 0; }
    // Gives the descriptor up without closing it, so the caller must close it.
    int Release() { return std::exchange(m_nFd, -1); }
    void Reset(int nFd = -1) {
        if (m_nFd >= 0) {
            ::close(m_nFd);
        }
        m_nFd = nFd;
    }

  private:
    int m_nFd = -1;
};
