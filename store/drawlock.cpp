// The draw lock: one byte per (date, lottery) in the draw-lock region of the lock map
// (runtime/fs/filelock.h).
#include "store/drawlock.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "dictionary/keys.h"
#include "dictionary/lotterycode.h"
#include "runtime/expr/functions.h"
#include "runtime/fs/lockwaiter.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/value/text.h"
#include "runtime/workarea/workarea.h"
#include "shell/session.h"
#include "store/journal.h"
#include "store/tablepath.h"

namespace store {

namespace {

// How long a computation waits for the payments and cancellations of its draw: they hold it for
// a few record writes only.
constexpr auto kComputePatience = std::chrono::seconds(1);

// The day is shifted left one byte per character of the code, each character filling the freed low
// byte: for a code "ABC" the value is day << 24 | 'A' << 16 | 'B' << 8 | 'C', added to the
// region's base.
off_t drawOffset(rt::Date date, const std::string& lottery) {
  const std::string code = dictionary::lotteryCode(lottery);
  off_t v = static_cast<off_t>(date.julian());
  for (unsigned char c : code) v = (v << 8) | c;  // Julian day (< 2^25) and 24 bits of code
  return rt::fs::kDrawLockBase + v;
}

}  // namespace

DrawLock::DrawLock(const std::string& tablePath, rt::Date date, const std::string& lottery, rt::fs::LockKind kind,
                   bool wait)
    : offset_(drawOffset(date, lottery)) {
  // This descriptor is the lock's own (ownsFd_ keeps its default true); when the open fails the
  // lock is simply not held.
  fd_ = ::open(tablePath.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) return;
  take(kind, wait);
}

DrawLock::DrawLock(int fd, rt::Date date, const std::string& lottery, rt::fs::LockKind kind, bool wait)
    : fd_(fd), ownsFd_(false), offset_(drawOffset(date, lottery)) {
  if (fd_ >= 0) take(kind, wait);
}

void DrawLock::take(rt::fs::LockKind kind, bool wait) {
  // With wait the call blocks until granted; a write lock without wait waits up to
  // kComputePatience; a read lock without wait is tried once.
  if (wait) {
    held_ = rt::fs::waitLock(fd_, offset_, 1, kind);
    return;
  }
  if (kind == rt::fs::LockKind::Write) {
    rt::fs::LockWaiter waiter;
    held_ = waiter.wait(fd_, offset_, 1, kind, waiter.started() + kComputePatience) == rt::fs::Waited::Granted;
  } else {
    held_ = rt::fs::tryLock(fd_, offset_, 1, kind);
  }
}

DrawLock::~DrawLock() {
  if (fd_ < 0) return;
  // The byte is unlocked only when it was granted, and a shared descriptor is left open for its
  // owner to close.
  if (held_) rt::fs::unlock(fd_, offset_, 1);
  if (ownsFd_) ::close(fd_);
}

DrawsHeld::DrawsHeld(shell::Session& s, const std::vector<DrawId>& draws, bool wait) { add(s, draws, wait); }

DrawsHeld::~DrawsHeld() { letGo(); }

void DrawsHeld::letGo() {
  // The locks are destroyed first, so each unlocks its byte while its descriptor is still open;
  // the descriptors opened here are closed and the kept one given back after.
  locks_.clear();
  for (int fd : fds_) ::close(fd);
  fds_.clear();
  if (kept_) keptFiles_->giveBack(*kept_);
  kept_ = nullptr;
  unconfirmed_ = false;
  draws_.clear();
}

bool DrawsHeld::add(shell::Session& s, const std::vector<DrawId>& more, bool wait, rt::fs::AtName atName) {
  // Once a hold failed, held_ stays false and every later add fails at once without trying.
  if (!held_) return false;
  if (more.empty()) return true;  // nothing to hold: the table is not looked for
  const std::optional<std::string> path = tablePath(s, "NGANADOR");
  if (!path) return true;
  // One descriptor for the draws held here: read locks on bytes of their own, let go together.
  int fd = -1;
  for (const DrawId& d : more) {
    if (std::find(draws_.begin(), draws_.end(), d) != draws_.end()) continue;
    // The kept descriptor is borrowed only when this object has not borrowed it yet; a later add()
    // that needs a descriptor opens the table itself into fds_.
    if (fd < 0 && !kept_) {
      // the terminal's own descriptor, kept from one step to the next
      bool unconfirmed = false;
      keptFiles_ = &s.t.names().keptFiles();
      if ((kept_ = keptFiles_->give(*path, {rt::fs::KeptFor::Draws, nullptr, nullptr, atName}, unconfirmed))) {
        keptPath_ = *path;
        unconfirmed_ = unconfirmed;
        fd = kept_->file.fd();
      }
    }
    if (fd < 0) {
      fd = ::open(path->c_str(), O_RDWR | O_CLOEXEC);
      if (fd >= 0) fds_.push_back(fd);
    }
    locks_.push_back(std::make_unique<DrawLock>(fd, d.first, d.second, rt::fs::LockKind::Read, wait));
    draws_.push_back(d);
    // One refused draw lets every hold of this object go, the earlier ones included.
    if (!locks_.back()->held()) {
      letGo();
      held_ = false;
      return false;
    }
  }
  return true;
}

namespace {

// `table` opened shared in `a`, ordered by its index `index` when that file is there (`ordered`);
// false when the table is missing.
bool openOrdered(shell::Session& s, rt::WorkArea& a, const std::string& table, const std::string& index, bool& ordered) {
  // False both when the .DBF is not found and when the shared open fails; the index becomes the
  // active order only when its .NTX is found.
  if (!s.t.names().find(table + ".DBF") || !a.open(table, rt::OpenMode::Shared)) return false;
  ordered = s.t.names().find(index + ".NTX").has_value();
  if (!ordered) return true;
  a.addOrder(rt::indexorder::NtxOrder::open(a, s.t.names(), index, rt::expr::Functions::standard()));
  a.setOrder(1);
  return true;
}

}  // namespace

bool drawEntered(shell::Session& s, rt::Date date, const std::string& lottery) {
  rt::WorkArea draws(s.t.names());
  bool ordered = false;
  if (!openOrdered(s, draws, "NGANADOR", "NGANADOR", ordered)) return false;
  // With the index the answer is whether the seek on the draw key finds a record; without it every
  // record is scanned, deleted ones skipped.
  if (ordered) return draws.seek(rt::Value::text(dictionary::drawKey(date, lottery)));
  const std::string code = dictionary::lotteryCode(lottery);
  for (draws.goTop(); !draws.eof(); draws.skip())
    if (!draws.deleted() && draws.field("FECHA").asDate() == date && draws.field("LOTERIA").asText() == code) return true;
  return false;
}

std::vector<DrawId> drawsOfTicket(shell::Session& s, double ser) {
  std::vector<DrawId> out;
  rt::WorkArea lines(s.t.names());
  bool ordered = false;
  if (!openOrdered(s, lines, "DETASERI", "DETASERI", ordered)) return out;
  if (ordered) {
    // From the serial's first index entry on, while SERIAL still equals it; addDraw drops repeated
    // draws among the ticket's lines.
    for (lines.seek(dictionary::serialKey(ser)); !lines.eof() && lines.field("SERIAL").asNumber() == ser; lines.skip())
      addDraw(out, lines.field("FECHA").asDate(), lines.field("LOTERIA").asText());
    return out;
  }
  for (lines.goTop(); !lines.eof(); lines.skip())
    if (!lines.deleted() && lines.field("SERIAL").asNumber() == ser)
      addDraw(out, lines.field("FECHA").asDate(), lines.field("LOTERIA").asText());
  return out;
}

HeldBack DrawsHeld::computations() const { return computationsOf(draws_); }

bool DrawsHeld::atName(const rt::fs::DirStamp& stamp) {
  // With nothing unconfirmed the holds stand; the flag is cleared before the one confirmation is
  // asked.
  if (!unconfirmed_ || !kept_) return true;
  unconfirmed_ = false;
  return keptFiles_->confirm(*kept_, keptPath_, stamp);
}

HeldBack computationsOf(const std::vector<DrawId>& draws) {
  std::vector<std::string> subjects;
  for (const auto& [date, lottery] : draws) subjects.push_back(date.dmy() + " " + dictionary::lotteryCode(lottery));
  // The list is captured by copy, so the predicate outlives `draws`. A journal counts when its
  // name ends in ".PRE" in any case and its SORTEO value is one of the texts built here.
  return [subjects](const std::string& name, const std::vector<std::string>& subject) {
    const std::string draw = subjectValue(subject, "SORTEO");
    return rt::upper(name).ends_with(".PRE") && std::find(subjects.begin(), subjects.end(), draw) != subjects.end();
  };
}

void addDraw(std::vector<DrawId>& draws, rt::Date date, const std::string& lottery) {
  // The lottery is turned into its code before comparing, so two names with one code count as one
  // draw.
  DrawId d{date, dictionary::lotteryCode(lottery)};
  for (const DrawId& e : draws)
    if (e == d) return;
  draws.push_back(std::move(d));
}

}  // namespace store
