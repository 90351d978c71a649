// SQLite's syncs counted: a file system layer over the default one that passes every call on and
// counts the files' syncs and their time, so that a benchmark can say how many syncs SQLite made
// beside ours and what they cost.
#pragma once
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdint>

namespace qbbench {

// The counters and the default layer's pointer are process-wide statics shared by every file
// opened through this layer, so count() and nanos() only grow; a benchmark reads them before and
// after a span and takes the difference.
class SqliteSyncs {
 public:
  // The layer's name, registered once (not the default): open a database with it by name.
  static const char* name() {
    // A function-local static, so install() runs on the first call alone and later calls just
    // return the name; the name is returned even if registration failed.
    static const bool registered = install();
    (void)registered;
    return "qbcount";
  }
  static uint64_t count() { return syncs().load(std::memory_order_relaxed); }
  static uint64_t nanos() { return syncNanos().load(std::memory_order_relaxed); }

 private:
  // `base` must come first: SQLite hands the layer the sqlite3_file it allocated, and xOpen and
  // real() read that same memory as a File.
  struct File {
    sqlite3_file base;
    sqlite3_file* real;  // the default layer's file, right behind this one
  };
  static std::atomic<uint64_t>& syncs() {
    static std::atomic<uint64_t> n{0};
    return n;
  }
  static std::atomic<uint64_t>& syncNanos() {
    static std::atomic<uint64_t> n{0};
    return n;
  }
  static sqlite3_vfs*& below() {
    static sqlite3_vfs* v = nullptr;
    return v;
  }
  static sqlite3_file* real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->real; }

  // A version 3 table, so the shared-memory and fetch entries are filled too; every entry forwards
  // to the default layer's file reached through real().
  static const sqlite3_io_methods* methods() {
    static const sqlite3_io_methods m = {
        3,
        [](sqlite3_file* f) {
          // The default layer's file is closed only if its own open gave it methods.
          const int rc = real(f)->pMethods ? real(f)->pMethods->xClose(real(f)) : SQLITE_OK;
          return rc;
        },
        [](sqlite3_file* f, void* p, int n, sqlite3_int64 o) { return real(f)->pMethods->xRead(real(f), p, n, o); },
        [](sqlite3_file* f, const void* p, int n, sqlite3_int64 o) {
          return real(f)->pMethods->xWrite(real(f), p, n, o);
        },
        [](sqlite3_file* f, sqlite3_int64 s) { return real(f)->pMethods->xTruncate(real(f), s); },
        [](sqlite3_file* f, int flags) {
          // Counted before the call, so a failing sync counts too; relaxed order suffices because
          // the counters guard no other data.
          syncs().fetch_add(1, std::memory_order_relaxed);
          const auto start = std::chrono::steady_clock::now();
          const int rc = real(f)->pMethods->xSync(real(f), flags);
          syncNanos().fetch_add(static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(
                                                          std::chrono::steady_clock::now() - start)
                                                          .count()),
                                std::memory_order_relaxed);
          return rc;
        },
        [](sqlite3_file* f, sqlite3_int64* s) { return real(f)->pMethods->xFileSize(real(f), s); },
        [](sqlite3_file* f, int l) { return real(f)->pMethods->xLock(real(f), l); },
        [](sqlite3_file* f, int l) { return real(f)->pMethods->xUnlock(real(f), l); },
        [](sqlite3_file* f, int* r) { return real(f)->pMethods->xCheckReservedLock(real(f), r); },
        [](sqlite3_file* f, int op, void* a) { return real(f)->pMethods->xFileControl(real(f), op, a); },
        [](sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); },
        [](sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); },
        [](sqlite3_file* f, int i, int s, int e, void volatile** p) {
          return real(f)->pMethods->xShmMap(real(f), i, s, e, p);
        },
        [](sqlite3_file* f, int o, int n, int fl) { return real(f)->pMethods->xShmLock(real(f), o, n, fl); },
        [](sqlite3_file* f) { real(f)->pMethods->xShmBarrier(real(f)); },
        [](sqlite3_file* f, int d) { return real(f)->pMethods->xShmUnmap(real(f), d); },
        [](sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return real(f)->pMethods->xFetch(real(f), o, n, p); },
        [](sqlite3_file* f, sqlite3_int64 o, void* p) { return real(f)->pMethods->xUnfetch(real(f), o, p); },
    };
    return &m;
  }

  static bool install() {
    static sqlite3_vfs vfs;
    // Taken before this layer is registered, so it is the default layer and never this one.
    below() = sqlite3_vfs_find(nullptr);
    // Copying the default's whole struct keeps its other entries (delete, access and the rest), so
    // only opening is redirected.
    vfs = *below();
    vfs.zName = "qbcount";
    // Each file's allocation holds File and then the default layer's own file; if the default
    // needs 120 bytes, SQLite allocates sizeof(File) + 120.
    vfs.szOsFile = static_cast<int>(sizeof(File)) + below()->szOsFile;
    // Clears the link copied from the default's struct; sqlite3_vfs_register links the layer into
    // SQLite's list itself.
    vfs.pNext = nullptr;
    vfs.xOpen = [](sqlite3_vfs*, sqlite3_filename name, sqlite3_file* f, int flags, int* outFlags) {
      auto* file = reinterpret_cast<File*>(f);
      // `file + 1` is the first byte past File, the space szOsFile reserved for the default
      // layer's file.
      file->real = reinterpret_cast<sqlite3_file*>(file + 1);
      const int rc = below()->xOpen(below(), name, file->real, flags, outFlags);
      // On failure pMethods stays null, so SQLite calls none of the layer's methods on that file.
      file->base.pMethods = rc == SQLITE_OK ? methods() : nullptr;
      return rc;
    };
    // The 0 keeps SQLite's default layer the default.
    return sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
  }
};

}  // namespace qbbench
