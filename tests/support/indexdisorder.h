// Keys put out of order in an index file by another process, as a file editor would (the bytes of
// one page changed in place, the header, its version and count of entries, as it was) or another
// program that moves the header's version on as every change must.
#pragma once
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "runtime/ntx/format.h"
#include "tests/support/child.h"

namespace qbtest {

// The entry whose key is `key` in the index file at `file` exchanged in its page's order with
// the page's first entry, by a forked process, the header's version moved on by one when
// `versionMoved`; false when there is no such entry after a page's first.
inline bool putEntryFirst(const std::string& file, const std::string& key, bool versionMoved = false) {
  Child editor([&] {
    std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    const size_t at = bytes.find(key);
    if (at == std::string::npos || at < rt::ntx::kPageSize + 8) return 1;
    const size_t page = at / rt::ntx::kPageSize * rt::ntx::kPageSize;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + page);
    for (size_t i = 1; i < rt::ntx::getU16(p); ++i) {
      if (page + rt::ntx::getU16(p + 2 + 2 * i) + 8 != at) continue;
      std::swap(bytes[page + 2], bytes[page + 2 + 2 * i]);  // the slots' offsets exchanged
      std::swap(bytes[page + 3], bytes[page + 3 + 2 * i]);
      f.seekp(static_cast<std::streamoff>(page));
      f.write(bytes.data() + page, rt::ntx::kPageSize);
      if (versionMoved) {
        auto* version = reinterpret_cast<unsigned char*>(bytes.data() + 2);
        rt::ntx::putU16(version, static_cast<uint16_t>(rt::ntx::getU16(version) + 1));
        f.seekp(2);
        f.write(bytes.data() + 2, 2);
      }
      return f.flush() ? 0 : 1;
    }
    return 1;
  });
  return editor.exitCode() == 0;
}

}  // namespace qbtest
