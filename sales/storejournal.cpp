// The store journal: a text file, one line per step, appended with single writes.
#include "sales/storejournal.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "runtime/fs/datasync.h"
#include "runtime/fs/filechanges.h"
#include "runtime/fs/fs.h"
#include "shell/session.h"

namespace sales {

std::function<void()>& storeWriteHook() {
  // A function-local static: one hook shared by every journal and caller, made on first use.
  static std::function<void()> hook;
  return hook;
}

StoreJournal::StoreJournal(shell::Session& s, const std::string& workTable) {
  const std::optional<std::string> p = s.t.names().pathFor(workTable + ".JRN");
  if (p) path_ = *p;
}

StoreJournal::~StoreJournal() {
  if (fd_ >= 0) ::close(fd_);
}

JournalContents StoreJournal::read() const {
  JournalContents c;
  if (path_.empty()) return c;
  const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return c;
  c.present = true;
  std::string bytes;
  char buf[4096];
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) bytes.append(buf, static_cast<size_t>(n));
  ::close(fd);
  std::istringstream in(bytes);
  std::string first;
  // The header must begin with "QBJ1 " and be followed by more text; otherwise only present is
  // set.
  if (!std::getline(in, first) || first.rfind("QBJ1 ", 0) != 0 || in.eof()) return c;
  // "QBJ1 <serial> <dd/mm/yyyy> <hora>"
  std::istringstream head(first.substr(5));
  head >> c.serial >> c.date;
  if (!head || c.serial <= 0) return c;
  std::getline(head >> std::ws, c.hora);
  c.sound = true;
  for (std::string l; std::getline(in, l);) {
    if (in.eof()) break;  // a line without its end was never finished
    // Subject lines count only before the first step.
    if (l.rfind("F ", 0) == 0 && c.steps.empty()) {
      c.subject.push_back(l.substr(2));
      continue;
    }
    if (l == "C") {
      c.complete = true;
      break;
    }
    char kind = 0;
    long long value = 0;
    // The first line that is not a kind character and a number ends the reading, keeping the steps
    // before it.
    if (std::sscanf(l.c_str(), "%c %lld", &kind, &value) != 2) break;
    c.steps.push_back({kind, value});
  }
  return c;
}

bool StoreJournal::begin(double serial, const std::string& date, const std::string& hora,
                         const std::vector<std::string>& subject) {
  if (fd_ >= 0) ::close(fd_);
  // O_TRUNC empties an earlier journal, and O_APPEND makes every write land at the end.
  fd_ = path_.empty() ? -1 : ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0666);
  if (fd_ < 0) return false;
  rt::fs::noteCreate(path_);
  rt::fs::noteSize(fd_, 0);
  char head[64];
  // Serial 1234 gives "QBJ1 1234 " plus the date and a space, then hora. The subject lines are
  // joined onto this text so that line() writes them in one write with the header.
  std::snprintf(head, sizeof head, "QBJ1 %.0f %s ", serial, date.c_str());
  std::string first = head + hora;
  for (const std::string& f : subject) first += "\nF " + f;
  line(first);
  return fd_ >= 0;
}

bool StoreJournal::reopen() {
  if (fd_ < 0 && !path_.empty()) fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
  return fd_ >= 0;
}

void StoreJournal::step(const JournalStep& st) {
  line(std::string(1, st.kind) + " " + std::to_string(st.value));
}

void StoreJournal::markComplete() {
  line("C");
  // Only the completion line is followed by a data sync.
  if (fd_ >= 0) rt::fs::dataSync(fd_);
}

void StoreJournal::remove() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!path_.empty() && ::unlink(path_.c_str()) == 0) rt::fs::noteUnlink(path_);
  // The hook runs here too, so a stop can be tested just after the file is erased.
  writePoint();
}

void StoreJournal::line(const std::string& text) {
  if (fd_ < 0) return;
  const std::string l = text + "\n";
  // One write per line: a stop leaves a line whole or absent (a torn last line is ignored).
  const ssize_t n = ::write(fd_, l.data(), l.size());
  if (n > 0) rt::fs::noteAppend(fd_, l.data(), static_cast<size_t>(n));
  // A short or failed write closes the file. writable() then reports false, and later lines are
  // dropped until begin or reopen opens it again.
  if (n != static_cast<ssize_t>(l.size())) {
    ::close(fd_);
    fd_ = -1;
  }
  writePoint();
}

}  // namespace sales
