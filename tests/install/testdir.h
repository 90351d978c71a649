// Test support for the installation: a temporary directory removed after the test, and the
// records of a table read back through our own work area.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runtime/dbf/codec.h"
#include "runtime/dbf/table.h"
#include "runtime/value/text.h"
#include "tests/support/records.h"
#include "tests/support/tempdir.h"

namespace install::testsupport {

using TempDir = qbtest::TempDir;

using Record = qbtest::Record;

// Every record of the table at `path` (deleted ones included), fields by name.
inline std::vector<Record> readRecords(const std::string& path) {
  const std::filesystem::path p(path);
  return qbtest::tableRecords(rt::fs::Names(p.parent_path().string()), p.filename().string(), true);
}

// The names of the files in `dir`, sorted.
inline std::vector<std::string> listNames(const std::string& dir) {
  std::vector<std::string> out;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(dir, ec)) {
    out.push_back(e.path().filename().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace install::testsupport
