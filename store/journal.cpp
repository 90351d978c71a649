// The journal file.
//
// Layout: the head line "QBJ5 <state> <owner> <boot> <nonce>" (the boot "-" when unknown; the
// nonce a number of this journal alone, so that no byte of an earlier journal of the file can pass
// for this one's), the subject lines "S <text>", the step's lines, and the end line
// "E <lines> <sum>", the sum taken over every byte after the state up to the end line. All of it
// goes in one write over the start of the file, which stays between steps: writing a file over
// costs the disk far less than making it and erasing it again. Stale bytes of an earlier, longer
// journal may follow the end line; a write that a power cut tore leaves a sum that does not match.
//
// The state byte is the one thing rewritten: "W" (or "D" when its terminal owes nothing after the
// step) once every record is written in place but not yet forced to disk (not synced: read "P"
// after a power cut, it is replayed all the same), "C" once the step's tables are on disk (synced;
// "0" instead of "D", synced too: a journal whose tables another step made durable since must never
// be read "W" or "D" again, or its replay would write over that step's changes), "F"
// once a terminal other than its writer's running step finished it (synced), "V" once one found
// its plan never written whole (not synced: such a plan reads void again), "0" when nothing is left
// (not synced). It lies in the first sector of the file, so a later journal written over this one
// either replaces the whole head or leaves it as it was: a completed journal is never read as
// pending again.
#include "store/journal.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "runtime/fs/checksum.h"
#include "runtime/fs/lastblock.h"
#include "runtime/fs/processid.h"
#include "runtime/fs/readat.h"

namespace store {

namespace {

constexpr char kMagic[] = "QBJ5 ";
constexpr size_t kStateAt = sizeof kMagic - 1;

// A number of this journal alone.
std::string nonce() {
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  const uint64_t n = static_cast<uint64_t>(t.tv_sec) * 1000000000ull + static_cast<uint64_t>(t.tv_nsec);
  char out[24];
  std::snprintf(out, sizeof out, "%016llx",
                static_cast<unsigned long long>(n ^ (static_cast<uint64_t>(rt::fs::processId()) << 40)));
  return out;
}

// The end line of a journal whose bytes after the state up to it are `text`.
std::string endLine(std::string_view text, size_t lines) {
  char end[48];
  std::snprintf(end, sizeof end, "E %zu %016llx", lines,
                static_cast<unsigned long long>(rt::fs::wordSum(text.data(), text.size())));
  return end;
}

bool knownState(char c) {
  for (JournalState s : {JournalState::Pending, JournalState::Complete, JournalState::Written,
                         JournalState::WrittenEnded, JournalState::Finished, JournalState::Void, JournalState::Cleared})
    if (c == static_cast<char>(s)) return true;
  return false;
}

// The next word of `text` into `out`, the white space before it skipped, at most `most` characters
// of it taken (the rest starts the next word), as scanf's "%s" reads one; false at the end of
// `text`.
bool nextWord(std::string_view& text, size_t most, std::string& out) {
  auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  size_t from = 0;
  while (from < text.size() && space(text[from])) ++from;
  size_t to = from;
  while (to < text.size() && to - from < most && !space(text[to])) ++to;
  if (to == from) return false;
  out.assign(text.substr(from, to - from));
  text.remove_prefix(to);
  return true;
}

// The head line at the start of `bytes` (its line end included in `headEnd`).
JournalHead parseHead(const std::string& bytes, size_t& headEnd) {
  JournalHead h;
  const size_t end = bytes.find('\n');
  if (end == std::string::npos || bytes.compare(0, kStateAt, kMagic) != 0 || bytes.size() <= kStateAt ||
      !knownState(bytes[kStateAt]))
    return h;
  headEnd = end + 1;
  // The owner and the boot, up to 63 and 79 characters, read as far as a NUL byte.
  std::string_view line = std::string_view(bytes).substr(kStateAt + 1, end - kStateAt - 1);
  line = line.substr(0, line.find('\0'));
  std::string owner, boot;
  if (!nextWord(line, 63, owner) || !nextWord(line, 79, boot)) return h;
  h.state = static_cast<JournalState>(bytes[kStateAt]);
  h.owner = std::move(owner);
  h.boot = std::move(boot);
  if (h.owner == "-") h.owner.clear();
  if (h.boot == "-") h.boot.clear();
  return h;
}

}  // namespace

namespace {

constexpr size_t kHeadBytes = 160;  // more than a head line holds

JournalHead headIn(const std::optional<std::string>& bytes) {
  size_t headEnd = 0;
  return bytes ? parseHead(*bytes, headEnd) : JournalHead{};
}

JournalHead headOf(rt::fs::OpenFile& f) { return headIn(f.read(0, kHeadBytes)); }

}  // namespace

JournalHead readJournalHead(const std::string& path) {
  rt::fs::OpenFile f;
  if (!f.open(path, rt::fs::OpenFile::Mode::Read)) return {};
  return headOf(f);
}

JournalHead readJournalHead(int fd) { return headIn(rt::fs::readAt(fd, 0, kHeadBytes)); }

JournalHead Journal::head() { return file().isOpen() ? headOf(file()) : JournalHead{}; }

namespace {

// The journal at `path` whose bytes are `read` (nullopt: they could not be read).
JournalContents contentsOf(const std::string& path, const std::optional<std::string>& read) {
  JournalContents c;
  c.path = path;
  if (!read) return c;
  const std::string& bytes = *read;
  size_t at = 0;
  c.head = parseHead(bytes, at);
  if (c.head.state == JournalState::None || c.head.state == JournalState::Cleared) return c;
  std::vector<std::string> lines;
  while (at < bytes.size()) {
    const size_t end = bytes.find('\n', at);
    if (end == std::string::npos) break;  // a line without its end was never written whole
    std::string line = bytes.substr(at, end - at);
    if (line.rfind("E ", 0) == 0) {
      c.sound = line == endLine(std::string_view(bytes).substr(kStateAt + 1, at - kStateAt - 1), lines.size());
      break;
    }
    if (line.rfind("S ", 0) == 0 && lines.empty()) c.subject.push_back(line.substr(2));
    else lines.push_back(std::move(line));
    at = end + 1;
  }
  if (c.sound) c.lines = std::move(lines);
  return c;
}

}  // namespace

JournalContents readJournal(const std::string& path) {
  rt::fs::OpenFile f;
  if (!f.open(path, rt::fs::OpenFile::Mode::Read)) return contentsOf(path, std::nullopt);
  return contentsOf(path, f.read());
}

JournalContents Journal::contents() {
  return contentsOf(path_, file().isOpen() ? file().read() : std::nullopt);
}

JournalContents Journal::contentsAtName() {
  if (kept_ && kept_->file.stillAt(path_)) return contents();
  return readJournal(path_);
}

std::string subjectValue(const std::vector<std::string>& subject, const std::string& key) {
  for (const std::string& l : subject)
    if (l.rfind(key + " ", 0) == 0) return l.substr(key.size() + 1);
  return "";
}

Journal::Journal(const rt::fs::Names& names, const std::string& name) : names_(names), name_(name) {
  // The name as given, looked up only when no regular file has it (openAtName): a step opens its
  // journal at that name again and again, and the open itself tells whether a file has it.
  if (const auto p = names.exactPath(name)) path_ = *p;
}

uint64_t Journal::lastLook() const {
  const rt::fs::DirStamp& look = names_.keptListing().stamp();
  return look.covers(path_) ? look.id : 0;
}

bool Journal::lendKept() {
  // Found at its name after a look under seen_, else its name looked at now (after the last look).
  bool unconfirmed = false;
  rt::fs::KeptFiles::Kept* const kept = names_.keptFiles().give(
      path_, {rt::fs::KeptFor::Journals, seen_, &names_.keptListing().stamp()}, unconfirmed);
  if (!kept) return false;
  kept_ = kept;
  sizeAtLeast_ = kept->sizeAtLeast;
  return true;
}

bool Journal::openAtName(bool create, struct stat& st) {
  close();
  if (path_.empty()) return false;
  if (keep_ && lendKept()) {
    st = {};
    st.st_size = static_cast<off_t>(sizeAtLeast_);
    st.st_blocks = -1;
    return true;
  }
  // The open below finds the file at its name after the last look.
  ownFoundUnder_ = keep_ ? lastLook() : 0;
  sizeAtLeast_ = 0;
  if (!resolved_) {
    // Where a regular file has the name as given, that is where the name leads (Names::pathFor).
    if (own_.open(path_, rt::fs::OpenFile::Mode::Write, names_.files())) {
      if (::fstat(own_.fd(), &st) == 0 && S_ISREG(st.st_mode)) {
        sizeAtLeast_ = static_cast<uint64_t>(st.st_size);
        return true;
      }
      own_.close();
    }
    resolved_ = true;
    const std::optional<std::string> p = names_.pathFor(name_);
    if (!p) {
      path_.clear();
      return false;
    }
    path_ = *p;
  }
  if (!own_.open(path_, create ? rt::fs::OpenFile::Mode::Create : rt::fs::OpenFile::Mode::Write, names_.files()))
    return false;
  if (::fstat(own_.fd(), &st) != 0) st = {};
  sizeAtLeast_ = static_cast<uint64_t>(st.st_size);
  return true;
}

bool Journal::open() {
  struct stat st {};
  return openAtName(false, st);
}

int Journal::begin(const std::string& owner, const std::vector<std::string>& subject, std::string lines,
                   size_t lineCount, const std::function<void(int)>& beforeSync) {
  close();
  if (path_.empty()) return ENOENT;
  // `st`: the file's status as the open found it; nothing but this terminal's own steps writes
  // the file past its head's state, so its size stays as found under the writer's lock below.
  struct stat st {};
  if (!openAtName(true, st)) return path_.empty() ? ENOENT : own_.error();
  rt::fs::OpenFile& file = this->file();
  // Held from here until the step is whole: no other terminal finishes it meanwhile (one that is
  // finishing the journal a stop left in this file is waited for).
  file.waitLock(rt::fs::kJournalWriteLock, rt::fs::LockKind::Write);
  writeLocked_ = true;
  // A step written in place whose tables are not on disk yet is made durable before its journal
  // is written over (store/hotjournals.h: settleWritten); one found here was not.
  if (const std::optional<std::string> was = file.read(0, 160)) {
    size_t headEnd = 0;
    const JournalState state = parseHead(*was, headEnd).state;
    if (state == JournalState::Written || state == JournalState::WrittenEnded) {
      close();
      return EBUSY;
    }
  }
  const std::string boot = names_.files().bootIdentity();
  std::string head = kMagic;
  head += static_cast<char>(JournalState::Pending);
  head += " " + (owner.empty() ? std::string("-") : owner) + " " + (boot.empty() ? std::string("-") : boot) + " " +
          nonce() + "\n";
  for (const std::string& l : subject) {
    head += "S ";
    head += l;
    head += '\n';
  }
  // the head put before the lines in their own text, which a long step's lines fill by megabytes
  std::string& text = lines;
  text.reserve(head.size() + text.size() + 64);
  text.insert(0, head);
  text += endLine(std::string_view(text).substr(kStateAt + 1), lineCount);
  text += '\n';
  // Space is set aside only past the file's end. The journal is only ever written from its start
  // and never cut short, so the blocks before its end are the file's already; setting them aside
  // again would mark the file's inode changed, and the sync below would then write it to disk too.
  uint64_t held = static_cast<uint64_t>(st.st_size);
  // A file kept open since an earlier step is known by the least its size is (st_blocks -1): its
  // status is asked only for a journal longer than that.
  if (text.size() > held && st.st_blocks < 0) {
    if (::fstat(file.fd(), &st) != 0) st = {};
    held = static_cast<uint64_t>(st.st_size);
  }
  // Nor does a journal that ends within the file's last block need any set aside.
  int err = text.size() <= held                                  ? 0
            : rt::fs::withinLastBlock(st, text.size() - held) ? file.reserve(held, 0)
                                                               : file.reserve(held, text.size() - held);
  if (!err) err = file.write(0, text);
  if (!err) sizeAtLeast_ = std::max<uint64_t>(held, text.size());
  if (!err && beforeSync) beforeSync(file.fd());
  // On disk before the first table write: whatever of the step reaches the disk afterwards, its
  // journal is there to finish it.
  if (!err) err = file.syncUnasked();
  // A journal that failed to reach the disk whole may reach it later all the same: its clear is
  // forced to disk too, so that no plan of a step that wrote nothing is ever found pending.
  if (err) clear(true);
  return err;
}

bool Journal::mark(JournalState state, bool sync) {
  const char c = static_cast<char>(state);
  bool ok = file().write(kStateAt, std::string_view(&c, 1)) == 0;
  if (ok && sync) ok = file().syncUnasked() == 0;
  return ok;
}

bool Journal::clear(bool sync) {
  if (!file().isOpen()) open();
  const char c = static_cast<char>(JournalState::Cleared);
  bool cleared =
      file().isOpen() && file().write(kStateAt, std::string_view(&c, 1)) == 0 && (!sync || file().syncUnasked() == 0);
  if (!cleared) {
    drop();
    cleared = rt::fs::erase(names_, name_) && (!sync || path_.empty() || names_.files().syncDirectoryOf(path_));
  }
  close();
  return cleared;
}

void Journal::close() {
  if (kept_ || (keep_ && own_.isOpen())) {
    letGo();
    return;
  }
  own_.close();
  writeLocked_ = finishLocked_ = false;
}

void Journal::letGo() {
  rt::fs::OpenFile& file = this->file();
  bool unlocked = true;
  // The writer's and the finisher's locks lie side by side: both let go in one call.
  if (writeLocked_ || finishLocked_) {
    const off_t from = writeLocked_ ? rt::fs::kJournalWriteLock : rt::fs::kJournalFinishLock;
    const off_t to = finishLocked_ ? rt::fs::kJournalFinishLock + 1 : rt::fs::kJournalWriteLock + 1;
    unlocked = file.unlock(from, to - from);
  }
  writeLocked_ = finishLocked_ = false;
  rt::fs::KeptFiles& keptFiles = names_.keptFiles();
  if (kept_) {
    if (unlocked) {
      kept_->sizeAtLeast = sizeAtLeast_;
      keptFiles.giveBack(*kept_);
    } else {
      keptFiles.drop(*kept_);
    }
    kept_ = nullptr;
  } else if (unlocked && names_.files().coherentFile(own_.fd())) {
    // Kept only where the file system shows every terminal's writes and names to every reader
    // as they are made: a network share's client may serve a file held open from its own cache,
    // where an open at the name would look again.
    keptFiles.keep(rt::fs::KeptFor::Journals, path_, std::move(own_), ownFoundUnder_, sizeAtLeast_);
  }
  own_.close();
}

void Journal::drop() {
  if (kept_) names_.keptFiles().drop(*kept_);
  kept_ = nullptr;
  own_.close();
  writeLocked_ = finishLocked_ = false;
}

void clearJournal(const rt::fs::Names& names, const std::string& name) { Journal(names, name).clear(); }

bool endKeptJournal(const rt::fs::Names& names, const std::string& name, bool wait) {
  Journal journal(names, name);
  journal.keepOpen();
  switch (journal.takeOver(true, wait)) {
    case Journal::Takeover::Gone: return true;
    case Journal::Takeover::Live: return false;
    case Journal::Takeover::Held: break;
  }
  if (journal.head().state != JournalState::Written) {
    journal.clear();
    return true;
  }
  // Not synced: a power cut that leaves "W" has the ticket told as stored unprinted, as a cut
  // just before the print would.
  journal.mark(JournalState::WrittenEnded, false);
  journal.close();
  return true;
}

Journal::Takeover Journal::takeOver(bool waitForWriter, bool waitForFinisher) {
  if (!file().isOpen() && !open()) return Takeover::Gone;
  rt::fs::OpenFile& file = this->file();
  // Most often nobody holds either lock: the writer's and the finisher's, side by side, asked for
  // in one call, granted both or neither.
  if (file.tryLock(rt::fs::kJournalWriteLock, rt::fs::LockKind::Write, 2)) {
    writeLocked_ = finishLocked_ = true;
    return Takeover::Held;
  }
  if (!waitForFinisher) {
    if (!file.tryLock(rt::fs::kJournalFinishLock, rt::fs::LockKind::Write)) {
      close();
      return Takeover::Live;
    }
  } else {
    file.waitLock(rt::fs::kJournalFinishLock, rt::fs::LockKind::Write);
  }
  finishLocked_ = true;
  if (waitForWriter ? file.waitLock(rt::fs::kJournalWriteLock, rt::fs::LockKind::Write)
                    : file.tryLock(rt::fs::kJournalWriteLock, rt::fs::LockKind::Write)) {
    writeLocked_ = true;
    return Takeover::Held;
  }
  close();
  return Takeover::Live;
}

}  // namespace store
