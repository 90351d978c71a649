// An independent reader of NTX files for the tests, written from the format's facts alone (it
// shares no code with the engine): it walks every page and reports the entries in key order and
// every way in which the tree breaks the format.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qbtest {

struct NtxScan {
  std::string keyText;
  int keySize = 0;
  int decimals = 0;
  int maxKeys = 0;
  std::vector<std::pair<std::string, uint32_t>> entries;  // in the order of the in-order walk
  std::vector<std::string> problems;                      // empty for a sound file
};

// Reads the file at `path`. Checks: signature, item size, offsets inside the file and aligned,
// counts within the maximum, slots inside the page, every leaf at one depth, no page reached twice,
// entries strictly ascending by (key bytes, record number).
NtxScan scanNtx(const std::string& path);

}  // namespace qbtest
