// What a disk may hold after a power cut: the changes a process made to the files of one directory,
// recorded in order, replayed up to a cut, keeping what was synced and some or none of the rest.
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "runtime/fs/filechanges.h"

namespace crashimage {

using Files = std::map<std::string, std::string>;  // file name in the directory -> its bytes

struct Op {
  rt::fs::ChangeKind kind;
  std::string name;  // the file's name in the directory
  std::string to;    // Rename: the new name
  uint64_t offset = 0;
  std::string bytes;
};

inline std::string describe(const Op& op) {
  switch (op.kind) {
    case rt::fs::ChangeKind::Write:
      return "write " + op.name + " @" + std::to_string(op.offset) + " +" + std::to_string(op.bytes.size());
    case rt::fs::ChangeKind::Size: return "size " + op.name + " " + std::to_string(op.offset);
    case rt::fs::ChangeKind::Sync: return "sync " + op.name;
    case rt::fs::ChangeKind::Create: return "create " + op.name;
    case rt::fs::ChangeKind::Unlink: return "unlink " + op.name;
    case rt::fs::ChangeKind::Rename: return "rename " + op.name + " " + op.to;
  }
  return "?";
}

// Every regular file of `dir` as it reads now, each name after `prefix` (added to `into`).
inline Files snapshot(const std::string& dir, const std::string& prefix = "", Files into = {}) {
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    into[prefix + e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return into;
}

// The files under `dir`; a name "A/X" goes into the subdirectory A.
inline void writeFiles(const std::string& dir, const Files& files) {
  std::filesystem::create_directories(dir);
  for (const auto& [name, bytes] : files) {
    const std::filesystem::path path = std::filesystem::path(dir) / name;
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
  }
}

// While it lives, tables and indexes opened write their shared first pages with plain writes, so
// that no change escapes a Recorder: made before the files are opened.
class PlainWrites {
 public:
  PlainWrites() { rt::fs::setPlainWrites(true); }
  ~PlainWrites() { rt::fs::setPlainWrites(false); }
  PlainWrites(const PlainWrites&) = delete;
  PlainWrites& operator=(const PlainWrites&) = delete;
};

// Records, while it lives, the changes this process makes to the files directly in `dir`, and
// in each directory of `more` under the name prefix given with it ("A/").
class Recorder {
 public:
  explicit Recorder(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& more = {}) {
    dirs_.emplace_back(std::filesystem::canonical(dir).string() + "/", "");
    for (const auto& [d, prefix] : more) dirs_.emplace_back(std::filesystem::canonical(d).string() + "/", prefix);
    rt::fs::fileChangeHook() = [this](const rt::fs::FileChange& c) { take(c); };
  }
  ~Recorder() { rt::fs::fileChangeHook() = nullptr; }
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;

  std::vector<Op> ops;

 private:
  // The name inside a watched directory, "" for a file elsewhere.
  std::string inside(const std::string& path) const {
    for (const auto& [dir, prefix] : dirs_)
      if (path.compare(0, dir.size(), dir) == 0 && path.find('/', dir.size()) == std::string::npos)
        return prefix + path.substr(dir.size());
    return "";
  }
  void take(const rt::fs::FileChange& c) {
    Op op{c.kind, inside(c.path), "", c.offset, std::string(c.bytes)};
    if (c.kind == rt::fs::ChangeKind::Rename) op.to = inside(c.to);
    if (op.name.empty() && op.to.empty()) return;
    ops.push_back(std::move(op));
  }
  std::vector<std::pair<std::string, std::string>> dirs_;  // with a slash at the end; name prefix
};

// A change not yet synced: bytes at an offset, or a new size.
struct Pending {
  bool resize = false;
  uint64_t offset = 0;
  std::string bytes;
  size_t seq = 0;  // its place among the recorded changes
};

struct FileState {
  std::string durable;  // what a sync made sure of
  std::vector<Pending> pending;
};

using Disk = std::map<std::string, FileState>;

inline void apply(std::string& content, uint64_t offset, const std::string& bytes) {
  if (content.size() < offset + bytes.size()) content.resize(offset + bytes.size(), '\0');
  content.replace(offset, bytes.size(), bytes);
}

inline void apply(std::string& content, const Pending& p) {
  if (p.resize) content.resize(p.offset, '\0');
  else apply(content, p.offset, p.bytes);
}

// The directory after the first `cut` changes: per file what its last sync made durable, and the
// changes since. Creations, erasures and renames are kept in their order (a journalling file
// system commits them so); data and sizes only by a sync of their file.
inline Disk replay(const Files& before, const std::vector<Op>& ops, size_t cut) {
  Disk d;
  for (const auto& [name, bytes] : before) d[name].durable = bytes;
  for (size_t i = 0; i < cut; ++i) {
    const Op& op = ops[i];
    switch (op.kind) {
      case rt::fs::ChangeKind::Write: d[op.name].pending.push_back({false, op.offset, op.bytes, i}); break;
      case rt::fs::ChangeKind::Size: d[op.name].pending.push_back({true, op.offset, "", i}); break;
      case rt::fs::ChangeKind::Sync: {
        FileState& f = d[op.name];
        for (const Pending& p : f.pending) apply(f.durable, p);
        f.pending.clear();
        break;
      }
      case rt::fs::ChangeKind::Create: d.try_emplace(op.name); break;
      case rt::fs::ChangeKind::Unlink: d.erase(op.name); break;
      case rt::fs::ChangeKind::Rename: {
        auto from = d.find(op.name);
        if (from == d.end()) break;
        FileState moved = std::move(from->second);
        d.erase(from);
        if (!op.to.empty()) d[op.to] = std::move(moved);
        break;
      }
    }
  }
  return d;
}

// Which of the unsynced changes reached the disk.
enum class Policy {
  Nothing,    // none
  Everything, // all (as after a kill: the page cache survived)
  SomePages,  // per page of each file, what it held at some moment since its sync: the writes to it
              // up to a seeded point, each page on its own; each size change by a coin (seeded)
  Torn,       // all, but the latest write only up to a 512-byte sector boundary inside it (seeded)
  LaterPages, // none, but the pages of the latest write after its first: a write over the start of
              // a file (the next journal over a cleared one) whose first page never came
};

struct Choice {
  Policy policy;
  uint32_t seed = 0;
};

inline std::string name(Policy p) {
  switch (p) {
    case Policy::Nothing: return "nothing";
    case Policy::Everything: return "everything";
    case Policy::SomePages: return "some pages";
    case Policy::Torn: return "torn";
    case Policy::LaterPages: return "later pages";
  }
  return "?";
}

inline std::string describe(const Choice& c) {
  switch (c.policy) {
    case Policy::Nothing: return "nothing unsynced";
    case Policy::Everything: return "everything";
    case Policy::SomePages: return "some pages (seed " + std::to_string(c.seed) + ")";
    case Policy::Torn: return "latest write torn (seed " + std::to_string(c.seed) + ")";
    case Policy::LaterPages: return "only the latest write's pages after its first";
  }
  return "?";
}

inline Files materialize(const Disk& d, const Choice& c) {
  constexpr uint64_t kPage = 4096, kSector = 512;
  std::mt19937 coin(c.seed);
  size_t latest = SIZE_MAX;
  for (const auto& [name, f] : d)
    for (const Pending& p : f.pending)
      if (!p.resize && (latest == SIZE_MAX || p.seq > latest)) latest = p.seq;
  Files out;
  for (const auto& [name, f] : d) {
    std::string content = f.durable;
    // Some pages: per page, how many of the writes touching it reached the disk (a page written
    // back holds every write made to it before, never a later one without an earlier).
    std::map<uint64_t, size_t> writesTo, keptOf, seenOf;
    if (c.policy == Policy::SomePages) {
      for (const Pending& p : f.pending)
        if (!p.resize && !p.bytes.empty())
          for (uint64_t pg = p.offset / kPage; pg <= (p.offset + p.bytes.size() - 1) / kPage; ++pg) ++writesTo[pg];
      for (const auto& [pg, n] : writesTo) keptOf[pg] = coin() % (n + 1);
    }
    for (const Pending& p : f.pending) {
      switch (c.policy) {
        case Policy::Nothing: break;
        case Policy::Everything: apply(content, p); break;
        case Policy::SomePages:
          if (p.resize) {
            if (coin() & 1) apply(content, p);
            break;
          }
          for (uint64_t at = p.offset, end = p.offset + p.bytes.size(); at < end;) {
            const uint64_t next = std::min(end, (at / kPage + 1) * kPage);
            if (seenOf[at / kPage]++ < keptOf[at / kPage]) apply(content, at, p.bytes.substr(at - p.offset, next - at));
            at = next;
          }
          break;
        case Policy::LaterPages: {
          if (p.resize || p.seq != latest) break;
          const uint64_t from = (p.offset / kPage + 1) * kPage, end = p.offset + p.bytes.size();
          if (from < end) apply(content, from, p.bytes.substr(from - p.offset));
          break;
        }
        case Policy::Torn: {
          if (p.seq != latest) {
            apply(content, p);
            break;
          }
          const uint64_t first = (p.offset / kSector + 1) * kSector, end = p.offset + p.bytes.size();
          if (first >= end) break;  // within one sector: all or nothing, here nothing
          const uint64_t boundaries = (end - 1 - first) / kSector + 1;
          const uint64_t tear = first + kSector * (coin() % boundaries);
          apply(content, p.offset, p.bytes.substr(0, tear - p.offset));
          break;
        }
      }
    }
    out[name] = std::move(content);
  }
  return out;
}

}  // namespace crashimage
