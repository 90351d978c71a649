// The store journal: a text file. Its first write holds the head line, the subject lines, the bets
// and every planned step with their checksum, and is synced before any table is written; the
// completion line follows once every table is on disk, and the head is cleared when the store has
// ended. The next store writes its journal after the last; only the last one counts. A recovery may
// append the steps of an older journal one by one.
#include "store/storejournal.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "runtime/fs/bootid.h"
#include "runtime/fs/checksum.h"
#include "runtime/fs/datasync.h"
#include "runtime/fs/diskspace.h"
#include "runtime/fs/filechanges.h"
#include "runtime/fs/fs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/session.h"

namespace store {

namespace {

// A bet as one journal line: "B " + lottery (3) + mode (1) + number (3) + sign (1) + " " + cents.
std::string betLine(const shell::Bet& bet) {
  auto cell = [](const std::string& t, size_t w) { return rt::padRight(t, w).substr(0, w); };
  return "B " + cell(bet.lottery, 3) + cell(bet.mode, 1) + cell(bet.number, 3) + cell(bet.sign, 1) + " " +
         std::to_string(rt::toCents(bet.amount));
}

bool readBet(const std::string& l, std::vector<shell::Bet>& bets) {
  if (l.size() < 12 || l[10] != ' ') return false;
  long long cents = 0;
  if (std::sscanf(l.c_str() + 11, "%lld", &cents) != 1) return false;
  bets.push_back({l.substr(2, 3), l.substr(5, 1), l.substr(6, 3), rt::fromCents(cents), l.substr(9, 1)});
  return true;
}

// What is left to read of the file open on `fd`.
std::string readRest(int fd) {
  std::string bytes;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<size_t>(n));
  return bytes;
}

// Where the last journal of the file begins: the last whole line that starts with a journal's
// head (0 when there is none).
size_t lastJournalAt(const std::string& file) {
  size_t last = 0;
  for (size_t at = 0; at < file.size();) {
    const size_t end = file.find('\n', at);
    if (end == std::string::npos) break;
    if (file.compare(at, 3, "QBJ") == 0) last = at;
    at = end + 1;
  }
  return last;
}

// Journals are written one after the other until the file holds this much; the next store then
// empties it first.
constexpr uint64_t kJournalsKept = 64 * 1024;

}  // namespace

std::function<void()>& storeWriteHook() {
  static std::function<void()> hook;
  return hook;
}

StoreJournal::StoreJournal(shell::Session& s, const std::string& workTable) {
  const std::optional<std::string> p = s.t.names().pathFor(workTable + ".JRN");
  if (p) path_ = *p;
}

StoreJournal::~StoreJournal() {
  unmapRoom();
  if (fd_ >= 0) ::close(fd_);
}

JournalContents StoreJournal::read() const { return path_.empty() ? JournalContents{} : readJournalFile(path_); }

JournalContents readJournalFile(const std::string& path) {
  JournalContents c;
  const std::optional<std::string> read = readJournalBytes(path);
  if (!read) return c;
  const std::string& file = *read;
  // The journal of the last store: the file holds the journals of the stores since it was last
  // emptied, one after the other.
  const size_t at = lastJournalAt(file);
  if (file.compare(at, sizeof kClearedHead - 1, kClearedHead) == 0) return c;  // that store ended
  c.present = true;
  const std::string bytes = file.substr(at);
  std::istringstream in(bytes);
  std::string first;
  if (!std::getline(in, first) || in.eof()) return c;
  // "QBJ3 <serial> <dd/mm/yyyy> <boot or -> <hora>", its plan summed; "QBJ2", the same unsummed; the
  // older "QBJ1 <serial> <dd/mm/yyyy> <hora>"
  const bool summed = first.rfind("QBJ3 ", 0) == 0;
  const bool withBoot = summed || first.rfind("QBJ2 ", 0) == 0;
  if (!withBoot && first.rfind("QBJ1 ", 0) != 0) return c;
  std::istringstream head(first.substr(5));
  head >> c.serial >> c.date;
  if (withBoot) {
    head >> c.boot;
    if (c.boot == "-") c.boot.clear();
  }
  if (!head || c.serial <= 0) return c;
  std::getline(head >> std::ws, c.hora);
  c.sound = true;
  for (std::string l; std::getline(in, l);) {
    if (in.eof()) break;  // a line without its end was never finished
    if (l.rfind("F ", 0) == 0 && c.steps.empty()) {
      c.subject.push_back(l.substr(2));
      continue;
    }
    if (l.rfind("B ", 0) == 0 && c.steps.empty()) {
      if (!readBet(l, c.bets)) break;
      c.hasBets = true;
      continue;
    }
    if (l == "C") {
      c.complete = true;
      break;
    }
    if (l == "D") {
      ++c.done;
      continue;
    }
    if (l == "X") {
      c.resumed = true;
      continue;
    }
    if (l.rfind("P ", 0) == 0) {  // the plan's end: every step before it is there
      const std::string count = std::to_string(c.steps.size());
      if (summed) {
        // What the first write put before this line, whole: a write cut short by a power cut
        // may leave the plan's end beside bytes of an earlier journal of the same file.
        const size_t planEnd = static_cast<size_t>(in.tellg()) - l.size() - 1;
        char sum[40];
        std::snprintf(sum, sizeof sum, "P %s %016llx", count.c_str(),
                      static_cast<unsigned long long>(rt::fs::fnv1a(bytes.data(), planEnd)));
        c.planned = rt::trimRight(l) == sum;
      } else {
        c.planned = withBoot && l.substr(2) == count;
      }
      if (!c.planned) {
        if (summed) c.steps.clear();
        break;
      }
      continue;
    }
    char kind = 0;
    long long value = 0;
    if (std::sscanf(l.c_str(), "%c %lld", &kind, &value) != 2) break;
    c.steps.push_back({kind, value});
  }
  return c;
}

bool StoreJournal::begin(double serial, const std::string& date, const std::string& hora,
                         const std::vector<std::string>& subject, const std::vector<shell::Bet>* bets,
                         const std::vector<JournalStep>& plan) {
  unmapRoom();
  if (fd_ >= 0) ::close(fd_);
  failure_ = 0;
  end_ = roomEnd_ = 0;
  // Written after the journals of this terminal's earlier stores, which are never written over:
  // whatever a power cut leaves of this one, theirs stay whole. Emptied once it holds many.
  fd_ = path_.empty() ? -1 : ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (fd_ < 0) {
    failure_ = path_.empty() ? ENOENT : errno;
    return false;
  }
  rt::fs::noteCreate(path_);
  struct stat st;
  if (::fstat(fd_, &st) != 0 || (st.st_size > static_cast<off_t>(kJournalsKept) && ::ftruncate(fd_, 0) != 0)) {
    failure_ = errno;
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  if (st.st_size > static_cast<off_t>(kJournalsKept)) rt::fs::noteSize(fd_, 0);
  start_ = end_ = st.st_size > static_cast<off_t>(kJournalsKept) ? 0 : static_cast<uint64_t>(st.st_size);
  const std::string boot = rt::fs::bootIdentity();
  char head[64];
  std::snprintf(head, sizeof head, "QBJ3 %.0f %s ", serial, date.c_str());
  std::string text = head + (boot.empty() ? std::string("-") : boot) + " " + hora;
  for (const std::string& f : subject) text += "\nF " + f;
  if (bets)
    for (const shell::Bet& bet : *bets) text += "\n" + betLine(bet);
  for (const JournalStep& st : plan) text += "\n" + std::string(1, st.kind) + " " + std::to_string(st.value);
  text += "\n";
  char end[48];
  std::snprintf(end, sizeof end, "P %zu %016llx", plan.size(),
                static_cast<unsigned long long>(rt::fs::fnv1a(text.data(), text.size())));
  text += end;
  keepNextLineInItsSector(text, start_);
  // The marks' room: a line end for each, which a mark's one letter makes its line ("D", "X",
  // "C"); the first line left empty ends the journal.
  const size_t room = 2 * (plan.size() + 3);
  if ((failure_ = rt::fs::reserveSpace(fd_, start_, text.size() + 1 + room + 16)) != 0) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  line(text + std::string(room, '\n'));
  // On disk before the first table write: whatever of the store reaches the disk afterwards, a
  // restart finds every step's before-value.
  if (fd_ >= 0 && !rt::fs::dataSync(fd_)) {
    failure_ = errno ? errno : EIO;
    ::close(fd_);
    fd_ = -1;
  }
  if (fd_ < 0) return false;
  end_ = start_ + text.size() + 1;
  roomEnd_ = end_ + room;
  mapRoom();
  return true;
}

// The pages of the marks' room mapped, so that a mark is one byte stored in the file's page, no
// call: a stop leaves it there as a write would (a power cut loses it as it loses an unsynced
// write). Without the map the marks are written.
void StoreJournal::mapRoom() {
  const uint64_t page = static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  const uint64_t from = end_ / page * page;
  void* m = ::mmap(nullptr, roomEnd_ - from, PROT_READ | PROT_WRITE, MAP_SHARED, fd_, static_cast<off_t>(from));
  if (m == MAP_FAILED) return;
  map_ = static_cast<char*>(m);
  mapAt_ = from;
  mapLen_ = roomEnd_ - from;
}

void StoreJournal::unmapRoom() {
  if (map_) ::munmap(map_, mapLen_);
  map_ = nullptr;
}

void StoreJournal::mark(char letter) {
  if (fd_ < 0) return;
  if (!map_ || end_ + 2 > roomEnd_) {
    line(std::string(1, letter));
    return;
  }
  if (const int fault = rt::fs::injectedWriteFault()) {  // as a write that failed
    failure_ = fault;
    unmapRoom();
    ::close(fd_);
    fd_ = -1;
    writePoint();
    return;
  }
  map_[end_ - mapAt_] = letter;
  rt::fs::noteWrite(fd_, end_, &letter, 1);
  end_ += 2;
  writePoint();
}

bool StoreJournal::reopen() {
  if (fd_ >= 0 || path_.empty()) return fd_ >= 0;
  fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
  if (fd_ < 0) return false;
  const std::string file = readRest(fd_);
  start_ = lastJournalAt(file);
  // Its lines go on after its last line, over the marks' room (or at the end of an older journal).
  end_ = start_;
  for (size_t at = start_; at < file.size();) {
    const size_t lineEnd = file.find('\n', at);
    if (lineEnd == std::string::npos || lineEnd == at || file[at] == '\0') break;
    end_ = at = lineEnd + 1;
  }
  return true;
}

void StoreJournal::step(const JournalStep& st) {
  line(std::string(1, st.kind) + " " + std::to_string(st.value));
}

void StoreJournal::stepDone() { mark('D'); }

void StoreJournal::beginRecovery() { mark('X'); }

void StoreJournal::markComplete() {
  mark('C');
  if (fd_ >= 0) rt::fs::dataSync(fd_);
}

void StoreJournal::remove() {
  unmapRoom();
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!path_.empty() && ::unlink(path_.c_str()) == 0) rt::fs::noteUnlink(path_);
  writePoint();
}

void StoreJournal::clear() {
  // Not synced: the completion mark is.
  if (fd_ < 0 || !writeClearedHead(fd_, start_, kClearedHead)) {
    remove();
    return;
  }
  unmapRoom();
  ::close(fd_);
  fd_ = -1;
  writePoint();
}

void StoreJournal::line(const std::string& text) {
  const int failure = appendJournalLine(fd_, text, &end_);
  if (failure) failure_ = failure;
}

std::optional<std::string> readJournalBytes(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string bytes = readRest(fd);
  ::close(fd);
  return bytes;
}

void keepNextLineInItsSector(std::string& text, uint64_t start) {
  if ((start + text.size() + 1) % 512 == 0) text += ' ';
}

bool writeClearedHead(int fd, uint64_t at, std::string_view head) {
  if (rt::fs::injectedWriteFault() || ::pwrite(fd, head.data(), head.size(), static_cast<off_t>(at)) !=
                                          static_cast<ssize_t>(head.size()))
    return false;
  rt::fs::noteWrite(fd, at, head.data(), head.size());
  return true;
}

int appendJournalLine(int& fd, const std::string& text, uint64_t* at) {
  if (fd < 0) return 0;
  // One write per line: a stop leaves a line whole or absent (a torn last line is ignored). The
  // line end goes in the same write, from where it is, so that a long line is never copied.
  char end = '\n';
  iovec parts[2] = {{const_cast<char*>(text.data()), text.size()}, {&end, 1}};
  const size_t size = text.size() + 1;
  const int fault = rt::fs::injectedWriteFault();
  const ssize_t n = fault ? -1 : at ? ::pwritev(fd, parts, 2, static_cast<off_t>(*at)) : ::writev(fd, parts, 2);
  if (n > 0 && rt::fs::fileChangeHook()) {
    const std::string line = text + end;
    if (at) rt::fs::noteWrite(fd, *at, line.data(), static_cast<size_t>(n));
    else rt::fs::noteAppend(fd, line.data(), static_cast<size_t>(n));
  }
  if (n > 0 && at) *at += static_cast<uint64_t>(n);
  int failure = 0;
  if (n != static_cast<ssize_t>(size)) {
    failure = fault ? fault : n < 0 ? errno : ENOSPC;  // a short write: the disk is full
    ::close(fd);
    fd = -1;
  }
  writePoint();
  return failure;
}

}  // namespace store
