// The locks every terminal takes around a step that must not run at two terminals at once: giving
// a ticket its serial, checking and adding the day's sold amounts of a ticket, giving a cash line
// item a code no other item holds, paying a ticket's prizes, cancelling a ticket, appending a day
// total, adding a terminal's totals record and closing a lottery for the day.
#pragma once
#include <sys/types.h>

#include <string>

#include "runtime/fs/dirstamp.h"
#include "runtime/fs/keptfiles.h"
#include "runtime/fs/openfile.h"

namespace store {

// Which step a gate guards; each is its own gate byte of the table file (runtime/fs/filelock.h).
enum class Gate {
  Serial = 0,        // SERIALES: from reading the last serial until its record is committed
  SoldAmounts = 1,   // NUM_JUGA: the final limit check and the store of the ticket's amounts
  LineItemCode = 2,  // TAB_RENG: a new cash line item's code
  Payment = 3,       // GANADORE: marking a ticket's prizes paid
  Cancellation = 4,  // NUM_ELIM: cancelling a ticket
  Receipt = 5,       // DETASERI: receiving a transfer file, from its test to its erasure
  DayTotals = 6,     // TOTALES: seeking a day total again and appending it when still missing
  TerminalTotals = 7,  // TOTALCAJ: seeking a terminal total again and appending it when still missing
  Closing = 8,         // ILISTAS: an issued-list record sought again and written, or deleted (after SoldAmounts)
};

// Held while alive: a write lock on the gate's byte of a table file. Each terminal (`kept`, the
// files it keeps) keeps one descriptor per table open for all its gates, so the lock holds
// between processes and between two terminals of one process. Waits as long as another
// terminal holds it (after a second the lock-wait notice shows it).
class GateLock {
 public:
  // `tablePath`: the path of the open table (SERIALES for Serial, NUM_JUGA for SoldAmounts,
  // TAB_RENG for LineItemCode, GANADORE for Payment, NUM_ELIM for Cancellation). Without `kept`
  // the lock opens (and closes) its own descriptor.
  // held() is false when the file could not be opened for writing or locked (the caller then
  // must not go on).
  // `seen`: the stamp of the last look at the data directory, made before this lock (a step's own
  // look, store/step.h): a descriptor found at the name after a look under the same stamp is
  // still at it, and its name is not looked at again.
  // `atName`: AtName::Later for a lock whose kept descriptor is confirmed at the table's name by
  // atName() after the look the caller makes next.
  GateLock(const std::string& tablePath, Gate gate, rt::fs::KeptFiles* kept = nullptr,
           const rt::fs::DirStamp* seen = nullptr, rt::fs::AtName atName = rt::fs::AtName::Looked);
  ~GateLock();
  GateLock(const GateLock&) = delete;
  GateLock& operator=(const GateLock&) = delete;

  bool held() const { return held_; }
  void release();
  // For a lock taken with AtName::Later, after the look made since that gave `stamp`: whether the
  // descriptor it holds is the file at the table's name (looked at once more unless a look under
  // the same stamp found it there). False: it is not, and the caller lets the lock go and takes
  // it again (the name then looked at before the lock). True for any other lock.
  bool atName(const rt::fs::DirStamp& stamp);

 private:
  rt::fs::OpenFile own_;               // the descriptor of a lock without kept files
  rt::fs::OpenFile* file_ = nullptr;  // the file the lock is taken on
  rt::fs::KeptFiles* keptFiles_ = nullptr;  // the terminal's kept files, for a lock given them
  rt::fs::KeptFiles::Kept* kept_ = nullptr;  // its kept file of the table
  std::string path_;
  off_t offset_;
  bool held_ = false;
  bool unconfirmed_ = false;  // taken with AtName::Later on a descriptor whose name was not looked at
};

}  // namespace store
