// The locks every terminal takes around a step that must not run at two terminals at once: giving
// a ticket its serial, adding a new record for a key of the day's sold amounts, and giving a cash
// line item a code no other item holds.
#pragma once
#include <sys/types.h>

#include <string>

namespace sales {

// Which step a gate guards; each is its own gate byte of the table file (runtime/fs/filelock.h).
enum class Gate { Serial = 0, NewSoldRecord = 1, LineItemCode = 2, Receipt = 3 };

// Held while alive: a write lock on the gate's byte of a table file, taken on its own descriptor
// (so it holds between processes and between two terminals of one process). Waits as long as
// another terminal holds it.
class GateLock {
 public:
  // `tablePath`: the path of the open table (SERIALES for Serial, NUM_JUGA for NewSoldRecord,
  // TAB_RENG for LineItemCode, DETASERI for Receipt: one receipt of transfer files at a time).
  // held() is false when the file could not be opened or locked (the caller then must not go on).
  GateLock(const std::string& tablePath, Gate gate);
  ~GateLock();
  GateLock(const GateLock&) = delete;
  GateLock& operator=(const GateLock&) = delete;

  bool held() const { return held_; }

 private:
  int fd_ = -1;
  off_t offset_;
  bool held_ = false;
};

}  // namespace sales
