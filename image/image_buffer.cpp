/*
 * Holds the image block's globals. AllocateImageBuffer runs once at the start and
 * ReleaseImageBuffer at the end, and each use of the image sits between a LockImage and an
 * UnlockImage.
 */
#include "image/image_buffer.h"

HBLOCK g_hImage = nullptr;
BYTE* g_pImage = nullptr;
DWORD g_dwLastOffset = 0;
std::string g_strImagePath;

const char* AllocateImageBuffer() {
    g_hImage = BlockAlloc(GMEM_MOVEABLE | GMEM_NOCOMPACT, IMAGE_BUFFER_SIZE);
    if (g_hImage == nullptr) {
        return "System konnte 64K-Buffer nicht bereitstellen..\n\nBitte Programm schließen !";
    }
    // The lock here only tests access and is released at once; every later use locks the block
    // again.
    g_pImage = static_cast<BYTE*>(BlockLock(g_hImage));
    BlockUnlock(g_hImage);
    if (g_pImage == nullptr) {
        return "System konnte nicht auf 64K-Buffer zugreifen..\n\nBitte Programm schließen !";
    }
    return nullptr;
}

void ReleaseImageBuffer() {
    BlockUnlock(g_hImage);
    g_hImage = BlockFree(g_hImage);
    g_pImage = nullptr;
}

BYTE* LockImage() {
    g_pImage = static_cast<BYTE*>(BlockLock(g_hImage));
    return g_pImage;
}

void UnlockImage() {
    BlockUnlock(g_hImage);
}

bool IsImageEmpty() {
    return g_dwLastOffset == 0;
}
