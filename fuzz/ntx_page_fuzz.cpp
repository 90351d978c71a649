// Fuzz target for the index reader: any bytes as an index file either open and walk, seek and
// change, or are refused with rt::Error; never a crash, a hang or another exception.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "runtime/ntx/index.h"
#include "runtime/value/error.h"

namespace {

// One in-memory file reused by every input, opened by path so that the engine opens it itself.
struct MemFile {
  MemFile() : fd(::memfd_create("ntx_fuzz", 0)), path("/proc/self/fd/" + std::to_string(fd)) {}
  int fd;
  std::string path;
};

void exercise(const std::string& path) {
  rt::ntx::Index ix(path, true);
  size_t steps = 0;
  for (auto e = ix.first(); e && steps < 5000; e = ix.next(*e)) ++steps;
  steps = 0;
  for (auto e = ix.last(); e && steps < 5000; e = ix.previous(*e)) ++steps;
  ix.seek("1");
  ix.insert("FUZZ", 7);
  ix.remove("FUZZ", 7);
  if (auto e = ix.first()) ix.remove(e->key, e->recno);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static MemFile file;
  if (size > 64 * 1024) return 0;
  if (::ftruncate(file.fd, 0) != 0 || ::pwrite(file.fd, data, size, 0) != static_cast<ssize_t>(size)) return 0;
  try {
    exercise(file.path);
  } catch (const rt::Error&) {
  }
  return 0;
}
