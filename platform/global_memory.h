#pragma once

// Lockable memory blocks in the manner the image buffer is written for: a block is
// allocated once, and every user locks it to get its address and unlocks it again. Here a
// block is ordinary heap memory whose lock yields its address; the lock count is kept so
// that a missing or extra unlock shows in tests.
//
// A test seam makes the next allocations or locks fail, so that every message of a failed
// allocation or lock can be shown.
//
// The calls are named Block* rather than Global*: windows.h declares GlobalAlloc and its
// kin for the system's own movable memory, whose handles are no MemoryBlock. The two
// allocation flags mean what they mean there, with the same values, so a unit that
// includes windows.h first takes its macros.

#include <cstddef>

#include "platform/win_types.h"

struct MemoryBlock;
using HBLOCK = MemoryBlock*;

#ifndef GMEM_MOVEABLE
constexpr unsigned GMEM_MOVEABLE = 0x0002;
constexpr unsigned GMEM_NOCOMPACT = 0x0010;
#endif

HBLOCK BlockAlloc(unsigned uFlags, std::size_t nBytes);
// Null for a null handle, or while the seam makes locks fail. A lock that yields null
// still counts, so that its unlock balances it.
void* BlockLock(HBLOCK hBlock);
// False once the block is no longer locked, as the window system answers.
bool BlockUnlock(HBLOCK hBlock);
// Null on success.
HBLOCK BlockFree(HBLOCK hBlock);

// Lock count of a block (0 for a null handle).
int BlockLockCount(HBLOCK hBlock);

// Test seam. The allocation failure applies to every allocation until it is cleared; the
// lock failure to every lock.
void SetBlockAllocFails(bool bFails);
void SetBlockLockFails(bool bFails);
