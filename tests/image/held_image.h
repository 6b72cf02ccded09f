#pragma once

// The bytes a file holds as the image they make: addresses 0 to the highest, the gaps
// erased (0xFF), as they reach the image buffer; none when nothing is held.

#include <vector>

#include "image/held_bytes.h"

inline std::vector<BYTE> ImageOf(const CHeldBytes& bytes) {
    std::vector<BYTE> image(bytes.IsEmpty() ? 0 : std::size_t{bytes.Highest()} + 1);
    bytes.CopyOut(0, image, 0xFF);
    return image;
}

// An image's bytes held from address 0 on, as a raw file gives them.
inline CHeldBytes HeldFrom(DWORD dwFirst, const std::vector<BYTE>& image) {
    CHeldBytes bytes;
    DWORD dwUnused = 0;
    bytes.Put(dwFirst, image, dwUnused);
    return bytes;
}
