#pragma once

// The file that keeps the simulated chip between runs (--sim-chip). It is found once, when
// the session opens its files: a link at its path is followed then, by the kernel, and
// never again, so that a link planted there later cannot redirect the write-back. Its
// contents become the chip's (a missing file is an erased chip); at the end the chip goes
// back to it only when it changed, so that a run that changed nothing (a compare, a blank
// check) needs no write access and cannot fail on one.

#include <span>
#include <string>
#include <vector>

#include "platform/file_replacement.h"
#include "platform/win_types.h"

class CChipFile {
  public:
    // Finds the file strPath names and, unless bStartErased, reads it into cells, which must
    // then hold exactly as many bytes. False with strError set (naming the file and the
    // reason); cells are then unchanged.
    bool Open(const std::string& strPath, bool bStartErased, std::span<BYTE> cells,
              std::string& strError);
    // Writes cells to the file found by Open, when they differ from what it gave (always
    // when the chip started erased: the file may hold another chip). False with strError
    // set when that failed.
    bool WriteBack(std::span<const BYTE> cells, std::string& strError);

  private:
    bool Read(std::span<BYTE> cells, std::string& strError);

    std::string m_strPath;
    CFileLocation m_location;
    // The cells as the file gave them; empty when the file was not read.
    std::vector<BYTE> m_cellsRead;
};
