// Test support for the installation: a temporary directory removed after the test, and the
// records of a table read back through our own DBF reader.
#pragma once
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/dbf/codec.h"
#include "runtime/dbf/table.h"
#include "runtime/value/text.h"
#include "tests/support/tempdir.h"

namespace install::testsupport {

using TempDir = qbtest::TempDir;

using Record = std::map<std::string, rt::Value>;

// Every record of the table at `path` (deleted ones included), fields by name.
inline std::vector<Record> readRecords(const std::string& path) {
  auto table = rt::dbf::Table::open(path, rt::dbf::Access::Shared);
  std::vector<Record> out;
  if (!table) return out;
  std::string buf(table->recordLength(), ' ');
  const uint32_t n = table->count();
  for (uint32_t r = 1; r <= n; ++r) {
    table->read(r, buf.data());
    Record rec;
    for (size_t i = 0; i < table->fields().size(); ++i) {
      const auto& f = table->fields()[i];
      rec[f.name] = rt::dbf::decodeField(
          f, std::string_view(buf).substr(table->offsetOf(i), static_cast<size_t>(f.length)));
    }
    out.push_back(std::move(rec));
  }
  return out;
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
