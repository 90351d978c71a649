// The draw lock: one byte per (date, lottery) in the draw-lock region of the lock map
// (runtime/fs/filelock.h).
#include "prizes/drawlock.h"

#include <fcntl.h>
#include <unistd.h>

#include <optional>

#include "dictionary/lotterycode.h"
#include "runtime/value/text.h"
#include "shell/session.h"

namespace prizes {

namespace {

// How long a computation waits for the payments and cancellations of its draw: they hold it for
// a few record writes only.
constexpr int kComputeAttempts = 50;
constexpr useconds_t kComputePause = 20000;

off_t drawOffset(rt::Date date, const std::string& lottery) {
  const std::string code = dictionary::lotteryCode(lottery);
  off_t v = static_cast<off_t>(date.julian());
  for (unsigned char c : code) v = (v << 8) | c;  // Julian day (< 2^25) and 24 bits of code
  return rt::fs::kDrawLockBase + v;
}

}  // namespace

DrawLock::DrawLock(const std::string& tablePath, rt::Date date, const std::string& lottery, rt::fs::LockKind kind)
    : offset_(drawOffset(date, lottery)) {
  fd_ = ::open(tablePath.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) return;
  const int attempts = kind == rt::fs::LockKind::Write ? kComputeAttempts : 1;
  for (int k = 0; k < attempts && !held_; ++k) {
    if (k > 0) ::usleep(kComputePause);
    held_ = rt::fs::tryLock(fd_, offset_, 1, kind);
  }
}

DrawLock::~DrawLock() {
  if (fd_ < 0) return;
  if (held_) rt::fs::unlock(fd_, offset_, 1);
  ::close(fd_);
}

DrawsHeld::DrawsHeld(shell::Session& s, const std::vector<DrawId>& draws) {
  const std::optional<std::string> path = s.t.names().find("NGANADOR.DBF");
  if (!path) return;
  for (const auto& [date, lottery] : draws) {
    locks_.push_back(std::make_unique<DrawLock>(*path, date, lottery, rt::fs::LockKind::Read));
    if (!locks_.back()->held()) {
      locks_.clear();
      held_ = false;
      return;
    }
  }
}

void addDraw(std::vector<DrawId>& draws, rt::Date date, const std::string& lottery) {
  DrawId d{date, dictionary::lotteryCode(lottery)};
  for (const DrawId& e : draws)
    if (e == d) return;
  draws.push_back(std::move(d));
}

}  // namespace prizes
