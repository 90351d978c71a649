// The journalled write of several records and its recovery.
//
// Write order: the plan read under the step's gate; the disk space of every record the step
// appends, of every index key it adds and of the journal set aside (a full disk stops the step
// here: nothing written, no journal); the journal (head line, subject lines, every planned write
// with its bytes before and after, the plan's end with the plan's sum, a room of empty lines for
// the marks) in one write over the start of the step's journal file, synced; each record written in
// plan order, its end marked in the journal (not synced); every table and its index files
// committed; the completion mark synced; the journal's head cleared (or left for the caller). The
// file stays for the next step: writing it over costs the disk far less than making it again.
// What a stop leaves behind:
//  - before the journal is on disk: nothing written (a journal without its plan's end, or whose
//    plan does not match its sum, is void);
//  - from then on: a journal that finishPlan finishes, under the same gate. In the same boot the
//    end marks tell which writes were done (the one after the last mark is compared with its bytes
//    before and after). Under another boot (a power cut, which stopped every terminal) the index
//    files of the plan's tables are built again first and every planned record not found as the
//    plan leaves it is written again, a new record torn by the cut found by its bytes. A new record
//    is looked for past the count the plan saw; blank or zero-filled records an append left there
//    without its write are marked deleted. Every record the step writes gets its keys put right in
//    every index of its table, so that an index never misses a record or keeps it under its old key.
#include "store/writeplan.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "dictionary/catalogue.h"
#include "runtime/dbf/codec.h"
#include "runtime/fs/bootid.h"
#include "runtime/fs/checksum.h"
#include "runtime/fs/datasync.h"
#include "runtime/fs/diskspace.h"
#include "runtime/fs/filechanges.h"
#include "runtime/fs/filelock.h"
#include "runtime/fs/fs.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/value/error.h"
#include "runtime/value/text.h"
#include "shell/session.h"
#include "store/powercut.h"
#include "store/storejournal.h"

namespace store {

namespace {

// Appends `n` bytes in hexadecimal to `out`.
void appendHex(std::string& out, const char* bytes, size_t n) {
  // The two digits of every byte value, side by side.
  static const auto pairs = [] {
    std::array<char, 512> t{};
    const char* digits = "0123456789ABCDEF";
    for (int c = 0; c < 256; ++c) {
      t[static_cast<size_t>(2 * c)] = digits[c >> 4];
      t[static_cast<size_t>(2 * c + 1)] = digits[c & 15];
    }
    return t;
  }();
  const size_t at = out.size();
  out.resize(at + n * 2);
  char* p = out.data() + at;
  for (size_t i = 0; i < n; ++i) {
    std::memcpy(p, pairs.data() + 2 * static_cast<unsigned char>(bytes[i]), 2);
    p += 2;
  }
}

// Appends the bytes in hexadecimal ("-" for none) to `out`.
void appendHex(std::string& out, const std::string& bytes) {
  if (bytes.empty()) out += '-';
  else appendHex(out, bytes.data(), bytes.size());
}

// Appends `after` as its differences from `prev`, a record of the same length: "~", then each run
// of changed bytes as "<offset>:<hex>", the runs parted by commas (changes fewer than five bytes
// apart go in one run). The new records of a step mostly differ from the one before in a few fields.
void appendDifference(std::string& out, const std::string& prev, const std::string& after) {
  out += '~';
  const char* a = after.data();
  const char* p = prev.data();
  const size_t n = after.size();
  bool first = true;
  for (size_t i = 0; i < n;) {
    // the bytes alike passed over a word at a time
    for (uint64_t x, y; i + 8 <= n && (std::memcpy(&x, a + i, 8), std::memcpy(&y, p + i, 8), x == y);) i += 8;
    while (i < n && a[i] == p[i]) ++i;
    if (i == n) break;
    size_t last = i;  // the run's last changed byte
    for (size_t k = i + 1; k < n && k - last <= 4; ++k)
      if (a[k] != p[k]) last = k;
    if (!first) out += ',';
    first = false;
    char offset[24];
    char* d = offset + sizeof offset;
    *--d = ':';
    size_t v = i;
    do *--d = static_cast<char>('0' + v % 10);
    while ((v /= 10) != 0);
    out.append(d, static_cast<size_t>(offset + sizeof offset - d));
    appendHex(out, a + i, last - i + 1);
    i = last + 1;
  }
}

std::string hex(const std::string& bytes) {
  std::string out;
  appendHex(out, bytes);
  return out;
}

bool unhex(const std::string& text, std::string& out) {
  out.clear();
  if (text == "-") return true;
  if (text.size() % 2) return false;
  auto val = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
  for (size_t i = 0; i < text.size(); i += 2) {
    const int hi = val(text[i]), lo = val(text[i + 1]);
    if (hi < 0 || lo < 0) return false;
    out += static_cast<char>(hi * 16 + lo);
  }
  return true;
}

// The record `text` (appendDifference()) describes from `prev`; false when it is not one.
bool undifference(const std::string& text, const std::string& prev, std::string& out) {
  if (text.empty() || text[0] != '~') return false;
  out = prev;
  std::string bytes;
  for (size_t at = 1; at < text.size();) {
    const size_t colon = text.find(':', at);
    if (colon == std::string::npos || colon == at || colon - at > 9) return false;
    size_t offset = 0;
    for (size_t k = at; k < colon; ++k) {
      if (text[k] < '0' || text[k] > '9') return false;
      offset = offset * 10 + static_cast<size_t>(text[k] - '0');
    }
    size_t end = text.find(',', colon + 1);
    if (end == std::string::npos) end = text.size();
    if (!unhex(text.substr(colon + 1, end - colon - 1), bytes) || bytes.empty() || offset + bytes.size() > out.size())
      return false;
    out.replace(offset, bytes.size(), bytes);
    if (end == text.size()) break;
    at = end + 1;
    if (at == text.size()) return false;  // a comma with no run after it
  }
  return true;
}

size_t offsetOf(const rt::WorkArea& a, int pos) {
  size_t at = 1;
  for (int k = 1; k < pos; ++k) at += static_cast<size_t>(a.fieldDef(k).length);
  return at;
}

// A record an append left without its write: blanks, or zero bytes where the machine lost power
// before the record's page reached the disk.
bool blankBytes(const std::string& b) {
  return b.size() > 1 && b.find_first_not_of(std::string(" \0", 2), 1) == std::string::npos;
}

// A record a power cut tore while it was being appended as `after`: each byte is either the one
// written or what the new record held before (blanks, or zeros where the file grew).
bool tornFrom(const std::string& rec, const std::string& after) {
  if (rec.size() != after.size()) return false;
  for (size_t i = 0; i < rec.size(); ++i)
    if (rec[i] != after[i] && rec[i] != ' ' && rec[i] != '\0') return false;
  return true;
}

// The plan's change carried onto a record another writer changed since it was planned: every
// field the plan changes takes the plan's difference (a number) or the plan's value (any other
// field); the deleted mark likewise.
std::string carried(const rt::WorkArea& a, const std::string& before, const std::string& after,
                    const std::string& now) {
  std::string out = now;
  if (before[0] != after[0]) out[0] = after[0];
  for (int k = 1; k <= a.fieldCount(); ++k) {
    const rt::dbf::FieldDef& def = a.fieldDef(k);
    const size_t at = offsetOf(a, k);
    const size_t w = static_cast<size_t>(def.length);
    if (before.compare(at, w, after, at, w) == 0) continue;
    if (def.type == 'N') {
      const double b = rt::dbf::decodeField(def, std::string_view(before).substr(at, w)).asNumber();
      const double f = rt::dbf::decodeField(def, std::string_view(after).substr(at, w)).asNumber();
      const double n = rt::dbf::decodeField(def, std::string_view(now).substr(at, w)).asNumber();
      try {
        rt::dbf::encodeField(def, rt::Value::number(n + (f - b), def.decimals), out.data() + at);
        continue;
      } catch (const rt::Error&) {
      }
    }
    out.replace(at, w, after, at, w);
  }
  return out;
}

// The heads of a step's journal. "QBW2 <boot or -> <nonce>": the plan is summed and written over
// the start of the file, which stays between steps; its marks go into a room of empty lines left
// after it, and the first empty line ends the journal. "QBW1 <boot or ->": the older journal, a
// file of its own whose lines go at its end. A cleared journal starts "QBW0": no step is pending.
constexpr char kSummedPlan[] = "QBW2 ";
constexpr char kOlderPlan[] = "QBW1 ";
constexpr char kClearedPlan[] = "QBW0";

// A number of this step alone, in the head, so that no byte of an earlier journal of the file can
// pass for this one's.
std::string nonce() {
  timespec t{};
  ::clock_gettime(CLOCK_REALTIME, &t);
  const uint64_t n = static_cast<uint64_t>(t.tv_sec) * 1000000000ull + static_cast<uint64_t>(t.tv_nsec);
  char out[24];
  std::snprintf(out, sizeof out, "%016llx",
                static_cast<unsigned long long>(n ^ (static_cast<uint64_t>(::getpid()) << 40)));
  return out;
}

// The plan's end line of a summed journal whose bytes before it are `plan`.
std::string planEnd(std::string_view plan, size_t writes) {
  char end[48];
  std::snprintf(end, sizeof end, "P %zu %016llx", writes,
                static_cast<unsigned long long>(rt::fs::wordSum(plan.data(), plan.size())));
  return end;
}

// A journal as read back.
struct PlanContents {
  bool sound = false;     // the head line and the whole plan are there
  bool summed = false;    // a "QBW2" journal
  std::string boot;       // the machine's boot identity at the step ("" when unknown)
  std::vector<std::string> subject;
  std::vector<PlannedWrite> writes;
  size_t done = 0;        // writes whose end the step marked
  bool resumed = false;   // a recovery has begun on it
  bool complete = false;
  uint64_t next = 0;      // a summed journal: where its next line goes (its first empty line)
  uint64_t roomEnd = 0;   // and where the empty lines from there end
};

PlanContents readPlan(const std::string& bytes) {
  PlanContents c;
  std::istringstream in(bytes);
  std::string head;
  if (!std::getline(in, head) || in.eof()) return c;
  c.summed = head.rfind(kSummedPlan, 0) == 0;
  if (!c.summed && head.rfind(kOlderPlan, 0) != 0) return c;
  c.boot = head.substr(5);
  if (c.summed) c.boot = c.boot.substr(0, c.boot.find(' '));
  if (c.boot == "-") c.boot.clear();
  bool planned = false;
  for (std::string l; std::getline(in, l);) {
    if (in.eof()) break;  // a line without its end was never finished
    if (planned && c.summed && l.empty()) {  // the first empty line of the room: the journal's end
      c.next = static_cast<uint64_t>(in.tellg()) - 1;
      break;
    }
    std::istringstream f(l);
    std::string tag;
    f >> tag;
    if (!planned) {
      if (tag == "F") {
        c.subject.push_back(l.size() > 2 ? l.substr(2) : "");
      } else if (tag == "W") {
        PlannedWrite w;
        std::string b, a;
        f >> w.table >> w.recno >> w.countBefore >> b >> a;
        if (!f || !unhex(b, w.before)) return c;
        // a new record after a new record of the same table may be told by its differences
        const PlannedWrite* prev = c.writes.empty() ? nullptr : &c.writes.back();
        const bool told = a.rfind('~', 0) == 0
                              ? prev && !w.recno && !prev->recno && prev->table == w.table &&
                                    undifference(a, prev->after, w.after)
                              : unhex(a, w.after);
        if (!told) return c;
        c.writes.push_back(std::move(w));
      } else if (tag == "P") {
        size_t n = 0;
        f >> n;
        if (!f || n != c.writes.size()) return c;
        // A summed plan: everything the first write put before its end, whole. A write cut short by
        // a power cut may leave this line beside bytes of an earlier journal of the file.
        if (c.summed) {
          const size_t at = static_cast<size_t>(in.tellg()) - l.size() - 1;
          if (rt::trimRight(l) != planEnd(std::string_view(bytes).substr(0, at), n)) return c;
        }
        planned = true;
      } else {
        return c;
      }
      continue;
    }
    if (tag == "D") {
      ++c.done;
    } else if (tag == "X") {
      c.resumed = true;
    } else if (tag == "R") {  // a write carried onto a record another writer had changed
      size_t k = 0;
      std::string a, bytesAfter;
      f >> k >> a;
      if (f && k < c.writes.size() && unhex(a, bytesAfter)) c.writes[k].after = bytesAfter;
    } else if (tag == "C") {
      c.complete = true;
    }
  }
  c.sound = planned;
  if (c.summed && c.sound) {
    if (c.next == 0) c.next = bytes.size();
    c.roomEnd = c.next;
    while (c.roomEnd < bytes.size() && bytes[c.roomEnd] == '\n') ++c.roomEnd;
  }
  return c;
}

// The journal file of a step: lines, each in one write (appendJournalLine).
class PlanJournal {
 public:
  PlanJournal(shell::Session& s, const std::string& name) {
    if (const auto p = s.t.names().pathFor(name)) path_ = *p;
  }
  ~PlanJournal() {
    if (fd_ >= 0) ::close(fd_);
  }
  PlanJournal(const PlanJournal&) = delete;
  PlanJournal& operator=(const PlanJournal&) = delete;

  // The journal of a step written over the start of its file (made when missing) and synced:
  // `plan` (the head and plan lines, each ended), the plan's end for its `writes` writes with their
  // sum, and a room of empty lines for the `marks` bytes of the marks that follow; the disk space of
  // all of it set aside first. 0, or the error (ENOSPC: the disk lacks the space); the journal is
  // then closed, for remove().
  int create(std::string plan, size_t writes, uint64_t marks) {
    fd_ = path_.empty() ? -1 : ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) return path_.empty() ? ENOENT : errno;
    rt::fs::tryLock(fd_, 0, 1, rt::fs::LockKind::Write);  // no recovery takes it while it is written
    rt::fs::noteCreate(path_);
    const std::string end = planEnd(plan, writes);
    plan += end;
    keepNextLineInItsSector(plan, 0);
    const uint64_t room = marks + 2;
    if (const int err = rt::fs::reserveSpace(fd_, 0, plan.size() + 1 + room + 16)) {
      ::close(fd_);
      fd_ = -1;
      return err;
    }
    const size_t planBytes = plan.size();
    plan.append(room, '\n');
    at_ = 0;
    if (const int err = appendJournalLine(fd_, plan, &at_)) return err;
    at_ = planBytes + 1;
    roomEnd_ = at_ + room + 1;
    summed_ = true;
    errno = 0;
    if (!rt::fs::dataSync(fd_)) {
      const int err = errno ? errno : EIO;
      ::close(fd_);
      fd_ = -1;
      return err;
    }
    return 0;
  }
  // Opens the journal a stop left for its recovery and takes its lock; false when it is gone or
  // the terminal writing it still holds it.
  bool takeOver() {
    if (fd_ < 0 && !path_.empty()) fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    if (fd_ >= 0 && !rt::fs::tryLock(fd_, 0, 1, rt::fs::LockKind::Write)) {
      ::close(fd_);
      fd_ = -1;
    }
    return fd_ >= 0;
  }
  // The lines of a recovery go on after the journal read back: over a summed journal's room, at
  // the end of an older one.
  void goOnAfter(const PlanContents& c) {
    summed_ = c.summed;
    struct stat st;
    at_ = c.summed ? c.next : ::fstat(fd_, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
    roomEnd_ = c.summed ? c.roomEnd : at_;
  }
  // A line of a summed journal within its room keeps an empty line after it, which ends the
  // journal; past the room (a recovery that began many times) the line goes with an empty line of
  // its own and is synced, so that no byte of an earlier journal can follow it.
  void line(const std::string& text) {
    if (!summed_) {
      appendJournalLine(fd_, text, &at_);
      return;
    }
    if (at_ + text.size() + 1 < roomEnd_) {
      appendJournalLine(fd_, text, &at_);
      return;
    }
    const uint64_t at = at_;
    appendJournalLine(fd_, text + "\n", &at_);
    at_ = at + text.size() + 1;
    roomEnd_ = at_ + 1;
    if (fd_ >= 0) rt::fs::dataSync(fd_);
  }
  bool sync() {
    if (fd_ >= 0 && !rt::fs::dataSync(fd_)) {
      ::close(fd_);
      fd_ = -1;
    }
    return fd_ >= 0;
  }
  // Ends the journal: its head cleared (not synced: a journal found complete, or with no sound
  // plan, holds nothing to do), the file left for the next step. Erased when that write fails.
  void remove() {
    if (fd_ < 0 && !path_.empty()) fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    if (!(fd_ >= 0 && writeClearedHead(fd_, 0, kClearedPlan)) && !path_.empty() && ::unlink(path_.c_str()) == 0)
      rt::fs::noteUnlink(path_);
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    writePoint();
  }
  bool exists() const { return !path_.empty() && planJournalHeld(path_); }
  std::string contents() const { return path_.empty() ? "" : readJournalBytes(path_).value_or(""); }

 private:
  std::string path_;
  int fd_ = -1;
  uint64_t at_ = 0;       // where the next line goes
  uint64_t roomEnd_ = 0;  // a summed journal: where the empty lines after `at_` end
  bool summed_ = false;
};

// The planned record written through its work area: locked, carried onto what another writer wrote
// since it was planned, written, unlocked (the area keeps its orders in step). Returns the record.
uint32_t writeRecord(rt::WorkArea& a, PlannedWrite& w, size_t k, PlanJournal& journal) {
  if (w.recno) {
    a.goTo(w.recno);
    a.waitLock();
    if (a.recordBytes() != w.before) {
      w.after = carried(a, w.before, w.after, a.recordBytes());
      journal.line("R " + std::to_string(k) + " " + hex(w.after));
    }
    a.setRecordBytes(w.after);
    a.unlock();
    writePoint();
    return w.recno;
  }
  while (!a.append()) {
    ::usleep(50000);  // another terminal holds the header a moment
  }
  writePoint();
  a.setRecordBytes(w.after);
  const uint32_t r = a.recno();
  a.unlock();
  writePoint();
  return r;
}

// The planned new records writes[k] … writes[end - 1] of one table appended together, each one's
// end marked in the journal; returns the first record's number.
uint32_t appendRun(rt::WorkArea& a, std::deque<PlannedWrite>& writes, size_t k, size_t end, PlanJournal& journal) {
  std::vector<std::string> records;
  records.reserve(end - k);
  // the bytes taken over: once appended, a new record's planned bytes are read no more
  for (size_t i = k; i < end; ++i) records.push_back(std::move(writes[i].after));
  uint32_t first = 0;
  while (!(first = a.appendRecords(records, writePoint))) {
    ::usleep(50000);  // another terminal holds the header a moment
  }
  std::string marks = "D";
  for (size_t i = k + 1; i < end; ++i) marks += "\nD";
  journal.line(marks);
  return first;
}

}  // namespace

rt::Value WritePlan::field(const rt::WorkArea& a, const std::string& rec, const std::string& name) {
  const int pos = a.fieldIndex(name);
  if (!pos) throw rt::Error("Unknown field", name);
  const rt::dbf::FieldDef& def = a.fieldDef(pos);
  return rt::dbf::decodeField(def, std::string_view(rec).substr(offsetOf(a, pos), static_cast<size_t>(def.length)));
}

void WritePlan::setField(const rt::WorkArea& a, std::string& rec, const std::string& name, const rt::Value& v) {
  const int pos = a.fieldIndex(name);
  if (!pos) throw rt::Error("Unknown field", name);
  setField(a, rec, pos, v);
}

void WritePlan::setField(const rt::WorkArea& a, std::string& rec, int pos, const rt::Value& v) {
  rt::dbf::encodeField(a.fieldDef(pos), v, rec.data() + offsetOf(a, pos));
}

std::string& WritePlan::change(rt::WorkArea& a, uint32_t recno) {
  for (auto it = writes_.rbegin(); it != writes_.rend(); ++it)
    if (it->area == &a && it->recno == recno) {
      // Written again: a second write from where the first leaves it.
      writes_.push_back({&a, a.alias(), recno, 0, it->after, it->after});
      return writes_.back().after;
    }
  a.goTo(recno);
  writes_.push_back({&a, a.alias(), recno, 0, a.recordBytes(), a.recordBytes()});
  return writes_.back().after;
}

std::string& WritePlan::append(rt::WorkArea& a) {
  a.goTo(a.recCount() + 1);  // end of file: the blank record
  writes_.push_back({&a, a.alias(), 0, a.recCount(), "", a.recordBytes()});
  return writes_.back().after;
}

std::string& WritePlan::append(rt::WorkArea& a, const std::string& bytes) {
  if (bytes.size() != a.recordBytes().size()) throw rt::Error("Record length", a.alias());
  // made in place: the record's bytes copied once
  return writes_.emplace_back(&a, a.alias(), 0u, a.recCount(), std::string(), bytes).after;
}

std::vector<std::string*> WritePlan::appended(const rt::WorkArea& a) {
  std::vector<std::string*> out;
  for (PlannedWrite& w : writes_)
    if (w.area == &a && !w.recno) out.push_back(&w.after);
  return out;
}

int WritePlan::reserveRecords() const {
  std::map<rt::WorkArea*, uint32_t> appends;
  std::map<std::pair<rt::WorkArea*, size_t>, uint32_t> rekeyed;  // new keys of changed records, per order
  for (const PlannedWrite& w : writes_) {
    rt::WorkArea& a = *w.area;
    if (!w.recno) {
      ++appends[&a];
      continue;
    }
    for (size_t k = 1; k <= a.orderCount(); ++k) {
      const rt::Order& o = *a.orderAt(static_cast<int>(k));
      if (a.keyOfBytes(o, w.before) != a.keyOfBytes(o, w.after)) ++rekeyed[{&a, k}];
    }
  }
  for (const auto& [a, count] : appends)
    if (const int err = a->reserveAppends(count)) return err;
  for (const auto& [order, count] : rekeyed)
    if (const int err = order.first->orderAt(static_cast<int>(order.second))->reserve(count)) return err;
  return 0;
}

bool WritePlan::run(const std::string& name, const std::vector<std::string>& subject, bool keep) {
  PlanJournal journal(s_, name);
  const std::string boot = rt::fs::bootIdentity();
  std::string text = kSummedPlan + (boot.empty() ? std::string("-") : boot) + " " + nonce();
  for (const std::string& l : subject) text += "\nF " + l;
  // Room for a done mark per write, a carried write per change, the recovery and completion marks.
  uint64_t marks = 64;
  size_t bytes = text.size() + 32;
  for (const PlannedWrite& w : writes_) bytes += w.table.size() + 32 + 2 * (w.before.size() + w.after.size());
  text.reserve(bytes);
  const PlannedWrite* prev = nullptr;
  for (const PlannedWrite& w : writes_) {
    text += "\nW ";
    text += w.table;
    text += ' ';
    text += std::to_string(w.recno);
    text += ' ';
    text += std::to_string(w.countBefore);
    text += ' ';
    appendHex(text, w.before);
    text += ' ';
    if (prev && !w.recno && !prev->recno && prev->area == w.area && prev->after.size() == w.after.size())
      appendDifference(text, prev->after, w.after);
    else
      appendHex(text, w.after);
    prev = &w;
    marks += 2 + (w.recno ? 2 * w.after.size() + 24 : 0);
  }
  text += '\n';
  if ((failure_ = reserveRecords()) != 0) return false;
  if ((failure_ = journal.create(std::move(text), writes_.size(), marks)) != 0) {
    journal.remove();
    return false;
  }
  std::vector<rt::WorkArea*> areas;
  for (size_t k = 0; k < writes_.size();) {
    PlannedWrite& w = writes_[k];
    size_t end = k + 1;
    while (!w.recno && end < writes_.size() && !writes_[end].recno && writes_[end].area == w.area) ++end;
    if (end - k > 1) {
      appendRun(*w.area, writes_, k, end, journal);
    } else {
      writeRecord(*w.area, w, k, journal);
      journal.line("D");
    }
    if (std::find(areas.begin(), areas.end(), w.area) == areas.end()) areas.push_back(w.area);
    k = end;
  }
  // every file written out and started towards the disk first, so that the syncs mostly wait
  // for writes already under way
  for (rt::WorkArea* a : areas) a->startCommit();
  for (rt::WorkArea* a : areas) a->commit();
  writePoint();
  journal.line("C");
  journal.sync();
  if (!keep) journal.remove();
  return true;
}

namespace {

// The tables of a recovery, each open shared with every index file of it that exists.
class RecoveryAreas {
 public:
  explicit RecoveryAreas(shell::Session& s) : s_(s) {}
  rt::WorkArea& operator[](const std::string& table) {
    auto it = open_.find(table);
    if (it != open_.end()) return *it->second;
    auto a = std::make_unique<rt::WorkArea>(s_.t.names());
    if (!a->open(table, rt::OpenMode::Shared)) throw rt::Error("Open error", table);
    const rt::expr::Functions functions = rt::expr::Functions::standard();
    for (const dictionary::IndexEntry* e : dictionary::indexesOf(table))
      if (s_.t.names().find(e->indexFile()))
        a->addOrder(rt::indexorder::NtxOrder::open(*a, s_.t.names(), e->index, functions));
    a->setOrder(0);
    return *open_.emplace(table, std::move(a)).first->second;
  }
  void commitAll() {
    for (auto& [name, a] : open_) a->commit();
  }

 private:
  shell::Session& s_;
  std::map<std::string, std::unique_ptr<rt::WorkArea>> open_;
};

// Every index of the area carries record `r` (current) under its key now and under no key the
// step's writes gave it before (`others`).
void putKeysRight(rt::WorkArea& a, uint32_t r, const std::vector<std::string>& others) {
  a.goTo(r);
  for (size_t k = 1; k <= a.orderCount(); ++k) {
    rt::Order* o = a.orderAt(static_cast<int>(k));
    const std::string key = o->keyOf(a);
    for (const std::string& bytes : others) {
      if (bytes.size() != a.recordBytes().size()) continue;
      const std::string old = a.keyOfBytes(*o, bytes);
      if (old != key && o->position(old, r)) o->remove(old, r);
    }
    if (!o->position(key, r)) o->insert(key, r);
  }
}

// A record an append left blank: marked deleted under its lock (zero bytes made blanks first, so
// that every reader can read the table). A record whose lock another terminal holds is its own
// append in progress and is left alone.
void dropLeftover(rt::WorkArea& a, uint32_t r) {
  a.goTo(r);
  if (!a.lock()) return;
  if (a.deleted() || !blankBytes(a.recordBytes())) {
    a.unlock();
    return;
  }
  a.goTo(a.recCount() + 1);
  std::string blank = a.recordBytes();
  a.goTo(r);
  a.waitLock();
  blank[0] = '*';
  a.setRecordBytes(blank);
  a.unlock();
  writePoint();
}

PlanRecovery finishJournal(shell::Session& s, const std::string& name);

}  // namespace

PlanRecovery finishPlan(shell::Session& s, const std::string& name) {
  try {
    return finishJournal(s, name);
  } catch (const rt::Error&) {  // a table or index that cannot be read: the journal waits
    PlanRecovery out;
    out.found = true;
    out.pending = true;
    return out;
  }
}

namespace {

PlanRecovery finishJournal(shell::Session& s, const std::string& name) {
  PlanJournal journal(s, name);
  PlanRecovery out;
  if (!journal.exists()) return out;
  out.found = true;
  if (!journal.takeOver()) {
    out.pending = true;
    return out;
  }
  PlanContents c = readPlan(journal.contents());
  journal.goOnAfter(c);
  out.subject = c.subject;
  if (!c.sound) {  // stopped while the journal was written: nothing of the step was
    journal.remove();
    return out;
  }
  if (c.complete) {
    out.whole = true;
    return out;
  }
  std::set<std::string> tables;
  for (const PlannedWrite& w : c.writes) tables.insert(w.table);
  // The machine went down during the step: index pages may be lost or torn.
  if (!c.boot.empty() && c.boot != rt::fs::bootIdentity()) rebuildIndexesOf(s, {tables.begin(), tables.end()});
  const bool marks = !c.resumed && !c.boot.empty() && c.boot == rt::fs::bootIdentity();
  // After a power cut every terminal went down with this one: no writer has changed a record of the
  // plan since, and a record in neither state is one whose write the cut tore.
  const bool cut = !c.boot.empty() && c.boot != rt::fs::bootIdentity();
  journal.line("X");
  RecoveryAreas areas(s);
  std::set<std::pair<std::string, uint32_t>> taken;
  for (size_t k = 0; k < c.writes.size(); ++k) {
    PlannedWrite& w = c.writes[k];
    rt::WorkArea& a = areas[w.table];
    const bool knownDone = marks && k < c.done;
    const bool knownUndone = marks && k > c.done;
    if (w.recno) {
      a.goTo(w.recno);
      if (!knownDone) {
        a.waitLock();
        const std::string now = a.recordBytes();
        // A record found as the plan left it, or changed since by another writer (neither before
        // nor after) when the marks cannot tell, was written.
        if (now != w.after && (now == w.before || knownUndone || cut)) {
          a.setRecordBytes(now == w.before || cut ? w.after : carried(a, w.before, w.after, now));
          a.unlock();
          writePoint();
        } else {
          a.unlock();
        }
      }
      putKeysRight(a, w.recno, {w.before, w.after});
      continue;
    }
    uint32_t found = 0;
    const uint32_t count = a.recCount();
    for (uint32_t r = w.countBefore + 1; r <= count; ++r) {
      if (taken.count({w.table, r})) continue;
      a.goTo(r);
      if (!found && !a.deleted() && a.recordBytes() == w.after) {
        found = r;
      } else if (!found && cut && tornFrom(a.recordBytes(), w.after)) {
        a.waitLock();
        a.setRecordBytes(w.after);
        a.unlock();
        writePoint();
        found = r;
      } else if (!a.deleted() && blankBytes(a.recordBytes())) {
        dropLeftover(a, r);
      }
    }
    if (!found) {
      while (!a.append()) ::usleep(50000);
      a.setRecordBytes(w.after);
      found = a.recno();
      a.unlock();
      writePoint();
    }
    taken.insert({w.table, found});
    a.goTo(a.recCount() + 1);
    putKeysRight(a, found, {a.recordBytes()});
  }
  areas.commitAll();
  writePoint();
  journal.line("C");
  journal.sync();
  out.whole = true;
  return out;
}

}  // namespace

bool planJournalHeld(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char head[sizeof kClearedPlan - 1];
  const ssize_t n = ::pread(fd, head, sizeof head, 0);
  ::close(fd);
  return n > 0 && !(n == static_cast<ssize_t>(sizeof head) && std::memcmp(head, kClearedPlan, sizeof head) == 0);
}

std::string subjectValue(const std::vector<std::string>& subject, const std::string& key) {
  for (const std::string& l : subject)
    if (l.rfind(key + " ", 0) == 0) return l.substr(key.size() + 1);
  return "";
}

void dropPlanJournal(shell::Session& s, const std::string& name) { PlanJournal(s, name).remove(); }

}  // namespace store
