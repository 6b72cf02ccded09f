/*
 * Emulates lockable memory blocks on the heap. BlockAlloc creates a block with uncleared bytes and
 * a lock count, and BlockLock and BlockUnlock move that count. Two flags make allocations or locks
 * fail on demand.
 */
#include "platform/global_memory.h"

#include <memory>
#include <new>

struct MemoryBlock {
    std::unique_ptr<BYTE[]> pBytes;
    int nLockCount = 0;
};

namespace {

bool g_bAllocFails = false;
bool g_bLockFails = false;

}  // namespace

HBLOCK BlockAlloc(unsigned /*uFlags*/, std::size_t nBytes) {
    if (g_bAllocFails) {
        return nullptr;
    }
    auto* pBlock = new (std::nothrow) MemoryBlock;
    if (pBlock == nullptr) {
        return nullptr;
    }
    // Not cleared: the bytes are undefined until a chip read or an image open writes them.
    pBlock->pBytes.reset(new (std::nothrow) BYTE[nBytes]);
    if (!pBlock->pBytes) {
        delete pBlock;
        return nullptr;
    }
    return pBlock;
}

void* BlockLock(HBLOCK hBlock) {
    if (hBlock == nullptr) {
        return nullptr;
    }
    ++hBlock->nLockCount;
    return g_bLockFails ? nullptr : hBlock->pBytes.get();
}

bool BlockUnlock(HBLOCK hBlock) {
    // Unlocking a block that is not locked changes nothing and answers false.
    if (hBlock == nullptr || hBlock->nLockCount == 0) {
        return false;
    }
    --hBlock->nLockCount;
    // Two locks followed by two unlocks answer true, then false.
    return hBlock->nLockCount > 0;
}

HBLOCK BlockFree(HBLOCK hBlock) {
    // The block is freed whatever its lock count; a null handle deletes nothing.
    delete hBlock;
    return nullptr;
}

int BlockLockCount(HBLOCK hBlock) {
    return hBlock == nullptr ? 0 : hBlock->nLockCount;
}

void SetBlockAllocFails(bool bFails) {
    g_bAllocFails = bFails;
}

void SetBlockLockFails(bool bFails) {
    g_bLockFails = bFails;
}
