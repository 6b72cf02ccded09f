#pragma once

// Polls a condition of a program a test has started, rather than sleeping a fixed time.

#include <chrono>
#include <functional>
#include <thread>

// True as soon as bCondition holds; false when it did not within the limit.
inline bool WaitFor(const std::function<bool()>& bCondition, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        if (bCondition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}
