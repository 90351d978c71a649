// What a disk may hold after a power cut: the changes a process made to the files of one directory
// (through the test disk, so on the program's own write path: stores through a map among them),
// recorded in order, replayed up to a cut, keeping what was synced and some or none of the rest. A
// file's bytes are durable once the file is synced, or once any file is synced after they were sent
// to the disk (FileSystem::sendToDisk); its name (a creation, a rename, an erasure) once
// its directory is, or, on a journalling file system, once the file itself is synced after it (it
// commits the file's name with the inode it syncs, and every name change before it with that);
// images of a file system that commits names only with their directory are made too. The changes
// of several terminals recorded in one list cross in one image: a page holds some prefix of the
// writes made to it, by whichever terminal, the pages apart.
#pragma once
#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <cstdint>
#include <map>
#include <mutex>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/testdisk.h"

namespace crashimage {

using Files = std::map<std::string, std::string>;  // file name in the directory -> its bytes

struct Op {
  qbtest::ChangeKind kind;
  std::string name;  // the file's name in the directory
  std::string to;    // Rename: the new name
  uint64_t offset = 0;
  std::string bytes;
  bool mapped = false;  // Write: stored through a map of the file
};

inline std::string describe(const Op& op) {
  switch (op.kind) {
    case qbtest::ChangeKind::Write:
      return "write " + op.name + " @" + std::to_string(op.offset) + " +" + std::to_string(op.bytes.size());
    case qbtest::ChangeKind::Size: return "size " + op.name + " " + std::to_string(op.offset);
    case qbtest::ChangeKind::Sync: return "sync " + op.name;
    case qbtest::ChangeKind::Create: return "create " + op.name;
    case qbtest::ChangeKind::Unlink: return "unlink " + op.name;
    case qbtest::ChangeKind::Rename: return "rename " + op.name + " " + op.to;
    case qbtest::ChangeKind::DirSync: return "sync of the directory";
    case qbtest::ChangeKind::Sent: return "sent " + op.name;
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

// Records, while it lives, the changes this process makes to the files directly in `dir`, and
// in each directory of `more` under the name prefix given with it ("A/"): those of every terminal
// (thread) of the process, in the order they happened.
class Recorder {
 public:
  explicit Recorder(const std::string& dir, const std::vector<std::pair<std::string, std::string>>& more = {}) {
    dirs_.emplace_back(std::filesystem::canonical(dir).string() + "/", "");
    for (const auto& [d, prefix] : more) dirs_.emplace_back(std::filesystem::canonical(d).string() + "/", prefix);
    qbtest::disk().watch = [this](const qbtest::FileChange& c) { take(c); };
  }
  ~Recorder() { qbtest::disk().watch = nullptr; }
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
  void take(const qbtest::FileChange& c) {
    std::lock_guard<std::mutex> hold(guard_);
    if (c.kind == qbtest::ChangeKind::DirSync) {  // named "." in its directory: "A/." for A/
      for (const auto& [dir, prefix] : dirs_)
        if (c.path + "/" == dir) ops.push_back(Op{c.kind, prefix + ".", "", 0, "", false});
      return;
    }
    Op op{c.kind, inside(c.path), "", c.offset, std::string(c.bytes), c.mapped};
    if (c.kind == qbtest::ChangeKind::Rename) op.to = inside(c.to);
    if (op.name.empty() && op.to.empty()) return;
    ops.push_back(std::move(op));
  }
  std::vector<std::pair<std::string, std::string>> dirs_;  // with a slash at the end; name prefix
  std::mutex guard_;
};

// A change not yet synced: bytes at an offset, or a new size.
struct Pending {
  bool resize = false;
  uint64_t offset = 0;
  std::string bytes;
  size_t seq = 0;  // its place among the recorded changes
};

// One file (an inode) as the disk holds it.
struct FileState {
  std::string durable;  // what a sync made sure of
  std::vector<Pending> pending;
  size_t sent = 0;      // the first changes of `pending` sent to the disk: durable at the next sync
};

// A change of a directory's names not yet made durable by a sync of the directory.
struct NameChange {
  qbtest::ChangeKind kind;  // Create, Unlink or Rename
  std::string name, to;     // Rename: from `name` to `to` ("" when it left the directories watched)
  size_t file = SIZE_MAX;   // Create: the new file; Rename: the file moved
};

// The directory after a cut: the files by identity, the names as the last syncs of the
// directories and of the files named left them, and the name changes since, in their order; the
// same as the directories' syncs alone left them.
struct Disk {
  std::map<size_t, FileState> files;
  std::map<std::string, size_t> names;
  std::vector<NameChange> namesPending;
  std::map<std::string, size_t> dirNames;
  std::vector<NameChange> dirNamesPending;
  std::map<std::string, size_t> live;  // the names with every change kept (the process's view)

  // The file at `name` as the process saw it.
  const FileState& at(const std::string& name) const { return files.at(live.at(name)); }
};

// The directory part of a recorded name ("" or "A/").
inline std::string dirOf(const std::string& name) {
  const size_t slash = name.rfind('/');
  return slash == std::string::npos ? "" : name.substr(0, slash + 1);
}

inline void applyName(std::map<std::string, size_t>& names, const NameChange& c) {
  switch (c.kind) {
    case qbtest::ChangeKind::Create: names[c.name] = c.file; break;
    case qbtest::ChangeKind::Unlink: names.erase(c.name); break;
    case qbtest::ChangeKind::Rename: {
      auto from = names.find(c.name);
      if (from == names.end()) break;
      const size_t file = from->second;
      names.erase(from);
      if (!c.to.empty()) names[c.to] = file;
      break;
    }
    default: break;
  }
}

inline void apply(std::string& content, uint64_t offset, const std::string& bytes) {
  if (content.size() < offset + bytes.size()) content.resize(offset + bytes.size(), '\0');
  content.replace(offset, bytes.size(), bytes);
}

inline void apply(std::string& content, const Pending& p) {
  if (p.resize) content.resize(p.offset, '\0');
  else apply(content, p.offset, p.bytes);
}

// The directory after the first `cut` changes: per file what its last sync made durable, and the
// changes since; the names as the last sync of their directory (or of a file they name) left them,
// and the name changes since (a journalling file system commits those in their order, so that any
// prefix of them may have reached the disk). A file written that was neither there before nor created counts as there
// before, empty.
inline Disk replay(const Files& before, const std::vector<Op>& ops, size_t cut) {
  Disk d;
  size_t next = 0;
  for (const auto& [name, bytes] : before) {
    d.files[next].durable = bytes;
    d.names[name] = d.dirNames[name] = d.live[name] = next++;
  }
  auto fileAt = [&](const std::string& name) -> FileState& {
    auto at = d.live.find(name);
    if (at == d.live.end()) {
      d.names[name] = d.dirNames[name] = next;
      at = d.live.emplace(name, next++).first;
    }
    return d.files[at->second];
  };
  auto change = [&](NameChange c) {
    applyName(d.live, c);
    d.dirNamesPending.push_back(c);
    d.namesPending.push_back(std::move(c));
  };
  // A sync of the directory `dir`: its name changes in `pending` made durable in `names`.
  auto syncDirectory = [](const std::string& dir, std::map<std::string, size_t>& names,
                          std::vector<NameChange>& pending) {
    std::vector<NameChange> rest;
    for (NameChange& c : pending) {
      if (dirOf(c.name) == dir || (!c.to.empty() && dirOf(c.to) == dir)) applyName(names, c);
      else rest.push_back(std::move(c));
    }
    pending = std::move(rest);
  };
  for (size_t i = 0; i < cut; ++i) {
    const Op& op = ops[i];
    switch (op.kind) {
      case qbtest::ChangeKind::Write: fileAt(op.name).pending.push_back({false, op.offset, op.bytes, i}); break;
      case qbtest::ChangeKind::Size: fileAt(op.name).pending.push_back({true, op.offset, "", i}); break;
      case qbtest::ChangeKind::Sent: {
        FileState& f = fileAt(op.name);
        f.sent = f.pending.size();
        break;
      }
      case qbtest::ChangeKind::Sync: {
        FileState& f = fileAt(op.name);
        for (const Pending& p : f.pending) apply(f.durable, p);
        f.pending.clear();
        f.sent = 0;
        // what was sent to the disk before, whatever the file, durable with it
        for (auto& [id, other] : d.files) {
          for (size_t k = 0; k < other.sent; ++k) crashimage::apply(other.durable, std::as_const(other.pending[k]));
          other.pending.erase(other.pending.begin(), other.pending.begin() + static_cast<std::ptrdiff_t>(other.sent));
          other.sent = 0;
        }
        // the file's own name changes committed with it, and every one before them
        const size_t file = d.live.at(op.name);
        size_t upTo = 0;
        for (size_t k = 0; k < d.namesPending.size(); ++k)
          if (d.namesPending[k].file == file) upTo = k + 1;
        for (size_t k = 0; k < upTo; ++k) applyName(d.names, d.namesPending[k]);
        d.namesPending.erase(d.namesPending.begin(), d.namesPending.begin() + static_cast<std::ptrdiff_t>(upTo));
        break;
      }
      case qbtest::ChangeKind::Create:
        if (!d.live.count(op.name)) {
          d.files[next];
          change({op.kind, op.name, "", next++});
        }
        break;
      case qbtest::ChangeKind::Unlink: change({op.kind, op.name, "", SIZE_MAX}); break;
      case qbtest::ChangeKind::Rename:
        if (op.name.empty()) {  // moved in from elsewhere: a new file here, its bytes unknown
          d.files[next];
          change({qbtest::ChangeKind::Create, op.to, "", next++});
        } else {
          const auto moved = d.live.find(op.name);
          change({op.kind, op.name, op.to, moved == d.live.end() ? SIZE_MAX : moved->second});
        }
        break;
      case qbtest::ChangeKind::DirSync:
        syncDirectory(dirOf(op.name), d.names, d.namesPending);
        syncDirectory(dirOf(op.name), d.dirNames, d.dirNamesPending);
        break;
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
  // The names as only the syncs of their directories left them (a file system that does not
  // commit a file's name when the file is synced), then the policy's share of the changes since.
  bool namesByDirectory = false;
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

inline std::string describeData(const Choice& c) {
  switch (c.policy) {
    case Policy::Nothing: return "nothing unsynced";
    case Policy::Everything: return "everything";
    case Policy::SomePages: return "some pages (seed " + std::to_string(c.seed) + ")";
    case Policy::Torn: return "latest write torn (seed " + std::to_string(c.seed) + ")";
    case Policy::LaterPages: return "only the latest write's pages after its first";
  }
  return "?";
}

inline std::string describe(const Choice& c) {
  return describeData(c) + (c.namesByDirectory ? ", names only by the directory's syncs" : "");
}

inline Files materialize(const Disk& d, const Choice& c) {
  constexpr uint64_t kPage = 4096, kSector = 512;
  std::mt19937 coin(c.seed);
  size_t latest = SIZE_MAX;
  for (const auto& [id, f] : d.files)
    for (const Pending& p : f.pending)
      if (!p.resize && (latest == SIZE_MAX || p.seq > latest)) latest = p.seq;
  // The names: none of the changes since the directories' syncs, all of them, or (some pages) a
  // seeded prefix of them.
  std::map<std::string, size_t> names = c.namesByDirectory ? d.dirNames : d.names;
  const std::vector<NameChange>& pending = c.namesByDirectory ? d.dirNamesPending : d.namesPending;
  size_t keptNames = c.policy == Policy::Nothing    ? 0
                     : c.policy == Policy::SomePages ? coin() % (pending.size() + 1)
                                                      : pending.size();
  for (size_t i = 0; i < keptNames; ++i) applyName(names, pending[i]);
  std::map<size_t, std::string> contents;
  for (const auto& [id, f] : d.files) {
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
    contents[id] = std::move(content);
  }
  Files out;
  for (const auto& [name, id] : names) out[name] = contents.at(id);
  return out;
}

}  // namespace crashimage
