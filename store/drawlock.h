// The lock a terminal holds while it processes one draw (date and lottery), so that two terminals
// never store the results and compute the prizes of the same draw at once, and the shared hold a
// step takes on the draws it decides on (a payment, a cancellation, a ticket's store, a receipt),
// so that no computation of those draws runs under it.
#pragma once
#include <sys/types.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "runtime/fs/filelock.h"
#include "runtime/fs/keptfiles.h"
#include "runtime/value/date.h"
#include "store/hotjournals.h"

namespace shell {
struct Session;
}

namespace store {

// Held while alive: a lock on one byte of NGANADOR.DBF that stands for the draw, on its own
// descriptor or one it shares with the other draws of one step's holds (it holds between processes and between two terminals of one process, and goes with
// the process that dies holding it). A computation takes it for writing: it waits about a second
// for the steps that hold the draw for reading to end, then gives up. A step that decides on the
// draw (a payment, a cancellation, a ticket's store) takes it for reading: in one attempt, or
// with `wait` until the computation that holds it ends (it holds it for the computation alone).
class DrawLock {
 public:
  // `tablePath`: the path of the NGANADOR table.
  DrawLock(const std::string& tablePath, rt::Date date, const std::string& lottery,
           rt::fs::LockKind kind = rt::fs::LockKind::Write, bool wait = false);
  // The same lock on `fd`, a descriptor of the NGANADOR table the caller keeps open while the lock
  // lives and closes after it (several draws held together share one).
  DrawLock(int fd, rt::Date date, const std::string& lottery, rt::fs::LockKind kind, bool wait);
  ~DrawLock();
  DrawLock(const DrawLock&) = delete;
  DrawLock& operator=(const DrawLock&) = delete;

  // False when another terminal is processing the draw (or the file could not be opened).
  bool held() const { return held_; }

 private:
  // Takes the lock on fd_.
  void take(rt::fs::LockKind kind, bool wait);

  int fd_ = -1;
  bool ownsFd_ = true;
  off_t offset_ = 0;
  bool held_ = false;
};

// One draw: its date and lottery code.
using DrawId = std::pair<rt::Date, std::string>;

// Read holds on several draws while alive, each waited for while its computation runs (`wait`) or
// tried once; held() is false when one of them could not be had (all others are then let go at
// once). Without a NGANADOR table no draw can be computed: nothing is held and held() is true.
class DrawsHeld {
 public:
  DrawsHeld(shell::Session& s, const std::vector<DrawId>& draws, bool wait = false);
  ~DrawsHeld();
  DrawsHeld(const DrawsHeld&) = delete;
  DrawsHeld& operator=(const DrawsHeld&) = delete;
  // The draws of `more` not held yet held too; false (every hold let go) when one could not be.
  // The holds are taken on the descriptor of the table the terminal keeps (rt::fs::KeptFiles) while
  // no other holds of it are on it; `atName`: AtName::Later when the caller makes a look at the
  // data directory next and confirms it with atName().
  bool add(shell::Session& s, const std::vector<DrawId>& more, bool wait = false,
           rt::fs::AtName atName = rt::fs::AtName::Looked);
  bool held() const { return held_; }
  // The computations of the draws held (their journals' subject "SORTEO dd/mm/yyyy LOT"): none can
  // be running while they are held (store/hotjournals.h: HeldBack).
  HeldBack computations() const;
  // After an add() with AtName::Later and the look made since that gave `stamp`: whether the holds
  // are on the file at the table's name (GateLock::atName). False: the caller lets them go and
  // takes them again.
  bool atName(const rt::fs::DirStamp& stamp);

 private:
  // Lets every hold go and closes the descriptors they were on (the kept one given back).
  void letGo();

  std::vector<std::unique_ptr<DrawLock>> locks_;
  std::vector<int> fds_;  // the table opened by an add() that held a draw while the kept one was in use
  rt::fs::KeptFiles* keptFiles_ = nullptr;  // the terminal's kept files
  rt::fs::KeptFiles::Kept* kept_ = nullptr;  // its kept descriptor of the table, lent to these holds
  std::string keptPath_;
  bool unconfirmed_ = false;  // kept_ given without a look at its name (AtName::Later)
  std::vector<DrawId> draws_;
  bool held_ = true;
};

// The computations of `draws` (their journals' subject "SORTEO dd/mm/yyyy LOT"), for a caller that
// holds those draws, for reading or for writing: none can be running (store/hotjournals.h: HeldBack).
HeldBack computationsOf(const std::vector<DrawId>& draws);

// True when the winning numbers of the draw are entered (NGANADOR holds a record of it), read from
// the table's file and its index. False without the table.
bool drawEntered(shell::Session& s, rt::Date date, const std::string& lottery);

// The draws of the lines of ticket `ser` (their dates and lotteries), read from DETASERI and its
// index: the only draws that can give the ticket a prize. None without the table.
std::vector<DrawId> drawsOfTicket(shell::Session& s, double ser);

// Adds the draw to the list when it is not there yet.
void addDraw(std::vector<DrawId>& draws, rt::Date date, const std::string& lottery);

}  // namespace store
