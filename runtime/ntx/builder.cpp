#include "runtime/ntx/builder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>

#include "runtime/fs/filelock.h"
#include "runtime/ntx/format.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"

namespace rt::ntx {

namespace {

// Streams pages to a file in the order they are completed (children before their parent).
class PageWriter {
 public:
  PageWriter(rt::fs::FileSystem& files, int fd, const std::string& subject) : files_(files), fd_(fd), subject_(subject) {}
  uint32_t put(const std::string& page) {
    if (next_ > UINT32_MAX - kPageSize) throw rt::Error(rt::texts::kIndexWrite, subject_);
    uint32_t off = static_cast<uint32_t>(next_);
    next_ += kPageSize;
    buf_ += page;
    if (buf_.size() >= 256 * kPageSize) drain();
    return off;
  }
  void drain() {
    writeAt(flushed_, buf_);
    flushed_ += buf_.size();
    buf_.clear();
  }
  void writeAt(uint64_t off, const std::string& bytes) {
    if (files_.writeAt(fd_, off, bytes.data(), bytes.size()) != 0) throw rt::Error(rt::texts::kIndexWrite, subject_);
  }

 private:
  rt::fs::FileSystem& files_;
  int fd_;
  const std::string& subject_;
  uint64_t next_ = kPageSize;     // page 0 is the header
  uint64_t flushed_ = kPageSize;
  std::string buf_;
};

// The entries in key order, one at a time.
class EntrySource {
 public:
  virtual ~EntrySource() = default;
  // The next entry (key bytes, record number big-endian), valid until the next call.
  virtual const char* next() = 0;
};

// The entries held in memory, in the order given.
class HeldEntries : public EntrySource {
 public:
  HeldEntries(const std::string& records, std::vector<uint32_t> order, size_t width)
      : records_(records), order_(std::move(order)), width_(width) {}
  const char* next() override { return records_.data() + static_cast<size_t>(order_[at_++]) * width_; }

 private:
  const std::string& records_;
  std::vector<uint32_t> order_;
  size_t width_;
  size_t at_ = 0;
};

// The sorted runs of the scratch file merged, each read in slices.
class MergedRuns : public EntrySource {
  // Heap order: the run whose next entry comes later sinks.
  struct Later {
    const MergedRuns* runs;
    bool operator()(size_t a, size_t b) const {
      const auto& r = runs->readers_;
      return std::memcmp(r[a].slice.data() + r[a].pos, r[b].slice.data() + r[b].pos, runs->width_) > 0;
    }
  };

 public:
  static constexpr size_t kSlice = 256 * 1024;
  MergedRuns(int fd, const std::vector<std::pair<uint64_t, size_t>>& runs, size_t width, const std::string& subject)
      : fd_(fd), width_(width), subject_(subject) {
    for (const auto& [at, entries] : runs) {
      if (entries == 0) continue;
      readers_.push_back(Reader{at, at + entries * width_, {}, 0});
      fill(readers_.back());
    }
    for (size_t i = 0; i < readers_.size(); ++i) heap_.push_back(i);
    std::make_heap(heap_.begin(), heap_.end(), Later{this});
  }
  const char* next() override {
    if (pending_) advance(*pending_);  // the entry given last is no longer needed
    std::pop_heap(heap_.begin(), heap_.end(), Later{this});
    const size_t r = heap_.back();
    heap_.pop_back();
    pending_ = r;
    return readers_[r].slice.data() + readers_[r].pos;
  }

 private:
  struct Reader {
    uint64_t at, end;   // what is left of the run on the file
    std::string slice;  // read from it, the entries from `pos` on not yet given
    size_t pos;
  };
  void fill(Reader& r) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(r.end - r.at, kSlice / width_ * width_));
    r.slice.resize(n);
    r.pos = 0;
    if (n == 0) return;
    ssize_t got = 0;
    for (size_t done = 0; done < n; done += static_cast<size_t>(got)) {
      do {
        got = ::pread(fd_, r.slice.data() + done, n - done, static_cast<off_t>(r.at + done));
      } while (got < 0 && errno == EINTR);
      if (got <= 0) throw rt::Error(rt::texts::kIndexWrite, subject_);
    }
    r.at += n;
  }
  void advance(size_t i) {
    Reader& r = readers_[i];
    r.pos += width_;
    if (r.pos == r.slice.size()) fill(r);
    if (r.pos < r.slice.size()) {
      heap_.push_back(i);
      std::push_heap(heap_.begin(), heap_.end(), Later{this});
    }
  }

  int fd_;
  size_t width_;
  const std::string& subject_;
  std::vector<Reader> readers_;
  std::vector<size_t> heap_;
  std::optional<size_t> pending_;  // the run of the entry given last
};

struct Layout {
  EntrySource& source;
  size_t keySize;
  uint16_t maxKeys;
  std::vector<uint64_t> capacity;  // capacity[h]: entries a tree of height h holds at most
  PageWriter& out;

  size_t firstSlot() const { return 2 + 2 * (static_cast<size_t>(maxKeys) + 1); }
  unsigned char* slot(std::string& page, size_t i) const {
    return reinterpret_cast<unsigned char*>(page.data()) + firstSlot() + i * (keySize + 8);
  }
  std::string startPage() const {
    std::string page(kPageSize, '\0');
    auto* p = reinterpret_cast<unsigned char*>(page.data());
    for (size_t i = 0; i <= maxKeys; ++i) putU16(p + 2 + 2 * i, static_cast<uint16_t>(firstSlot() + i * (keySize + 8)));
    return page;
  }
  // The next entry of the source into slot `i` of `page`, with the child before it (0 in a leaf).
  void putEntry(std::string& page, size_t i, uint32_t child) const {
    const char* r = source.next();
    unsigned char* s = slot(page, i);
    putU32(s, child);
    auto* b = reinterpret_cast<const unsigned char*>(r + keySize);
    putU32(s + 4, (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]);
    std::memcpy(s + 8, r, keySize);
  }
  uint32_t endPage(std::string& page, size_t count, uint32_t lastChild) const {
    putU16(reinterpret_cast<unsigned char*>(page.data()), static_cast<uint16_t>(count));
    putU32(slot(page, count), lastChild);
    return out.put(page);
  }

  // Writes the next `count` entries of the source as a tree of height h and returns its root page.
  // The children of a page share its entries evenly, so every page but the root is at least about
  // half full. The entries are taken in key order: a child's before the entry that follows it.
  uint32_t build(size_t count, size_t h) const {
    std::string page = startPage();
    if (h == 1) {
      for (size_t i = 0; i < count; ++i) putEntry(page, i, 0);
      return endPage(page, count, 0);
    }
    uint64_t childCap = capacity[h - 1];
    size_t n = static_cast<size_t>((count + 1 + childCap) / (childCap + 1));  // ceil((count+1)/(cap+1))
    size_t rest = count - (n - 1);
    size_t base = rest / n, extra = rest % n;
    for (size_t c = 0;; ++c) {
      const uint32_t child = build(base + (c < extra ? 1 : 0), h - 1);
      if (c + 1 == n) return endPage(page, c, child);
      putEntry(page, c, child);
    }
  }
};

// A new file beside `path` that nobody else has (its name into `tmp`), for the tree to be built in
// and then renamed over `path`: permissions 0666 less the process's mask, as a file the program
// makes. Throws "cannot write index" when none can be made.
int createBuildFile(rt::fs::FileSystem& files, const std::string& path, std::string& tmp) {
  static std::atomic<unsigned> made{0};
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  for (int tries = 0; tries < 100; ++tries) {
    tmp = dir + "/.ntxbuild." + std::to_string(::getpid()) + "." + std::to_string(made.fetch_add(1));
    const int fd = files.createFile(tmp, O_RDWR | O_EXCL, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;  // one left by a stopped build of a process with the same number
  }
  throw rt::Error(rt::texts::kIndexWrite, path);
}

}  // namespace

Builder::Builder(size_t keySize, size_t memory, rt::fs::FileSystem& files)
    : files_(files), keySize_(keySize), memory_(memory) {
  if (keySize == 0 || keySize > kMaxKeySize) throw rt::Error(rt::texts::kIndexKey);
}

Builder::~Builder() {
  if (scratch_ >= 0) ::close(scratch_);
}

void Builder::add(std::string_view key, uint32_t recno) {
  const size_t width = keySize_ + 4;
  if (records_.size() + width > memory_ && !records_.empty()) spill();
  // Grown to its bound in one step once it is past an eighth of it: a string that doubles would
  // hold the old bytes and the new at once.
  if (records_.size() >= memory_ / 8 && records_.capacity() < memory_) records_.reserve(memory_);
  const size_t start = records_.size();
  size_t n = std::min(key.size(), keySize_);
  records_.append(key.data(), n);
  records_.append(keySize_ - n, ' ');
  char be[4] = {char(recno >> 24), char(recno >> 16), char(recno >> 8), char(recno)};
  records_.append(be, 4);
  if (heldInOrder_) {
    const char* before = start >= width ? records_.data() + start - width : last_.empty() ? nullptr : last_.data();
    if (before && std::memcmp(before, records_.data() + start, width) > 0) heldInOrder_ = false;
  }
  ++count_;
}

std::vector<uint32_t> Builder::orderHeld() const {
  const size_t held = records_.size() / (keySize_ + 4);
  std::vector<uint32_t> order(held);
  for (size_t i = 0; i < held; ++i) order[i] = static_cast<uint32_t>(i);
  if (!heldInOrder_) sortEntries(order);
  return order;
}

void Builder::spill() {
  const size_t width = keySize_ + 4;
  if (scratch_ < 0 && (scratch_ = files_.createScratchFile(scratchDir_)) < 0)
    throw rt::Error(rt::texts::kIndexWrite, scratchDir_);
  const uint64_t at = runs_.empty() ? 0 : runs_.back().at + runs_.back().entries * width;
  const std::vector<uint32_t> order = orderHeld();
  std::string slice;
  slice.reserve(MergedRuns::kSlice);
  uint64_t written = at;
  auto drain = [&] {
    if (files_.writeAt(scratch_, written, slice.data(), slice.size()) != 0)
      throw rt::Error(rt::texts::kIndexWrite, scratchDir_);
    written += slice.size();
    slice.clear();
  };
  for (uint32_t i : order) {
    slice.append(records_.data() + static_cast<size_t>(i) * width, width);
    if (slice.size() + width > MergedRuns::kSlice) drain();
  }
  drain();
  runs_.push_back(Run{at, order.size()});
  // The order across runs is checked from the last entry as it came, not as sorted.
  last_.assign(records_.data() + records_.size() - width, width);
  records_.clear();
}

void Builder::sortEntries(std::vector<uint32_t>& order) const {
  const size_t width = keySize_ + 4;
  // Sorted on the first 16 bytes as two big-endian numbers, the rest compared only on a tie.
  struct Item {
    uint64_t head[2];
    uint32_t index;
  };
  const char* base = records_.data();
  const size_t held = order.size();
  std::vector<Item> items(held);
  const size_t headLen = std::min<size_t>(16, width);
  for (size_t i = 0; i < held; ++i) {
    const auto* r = reinterpret_cast<const unsigned char*>(base + i * width);
    Item& it = items[i];
    it.head[0] = it.head[1] = 0;
    for (size_t k = 0; k < 16; ++k) it.head[k / 8] = (it.head[k / 8] << 8) | (k < headLen ? r[k] : 0);
    it.index = static_cast<uint32_t>(i);
  }
  std::sort(items.begin(), items.end(), [&](const Item& a, const Item& b) {
    if (a.head[0] != b.head[0]) return a.head[0] < b.head[0];
    if (a.head[1] != b.head[1]) return a.head[1] < b.head[1];
    return std::memcmp(base + size_t(a.index) * width + headLen, base + size_t(b.index) * width + headLen,
                       width - headLen) < 0;
  });
  for (size_t i = 0; i < held; ++i) order[i] = items[i].index;
}

void Builder::finish(const std::string& path, const std::string& keyText, int decimals, bool forceToDisk) {
  rt::fs::FileSystem& files = files_;
  // Another open of the old file would go on reading it after the rename: refuse instead.
  if (rt::fs::inUse(path)) throw rt::Error(rt::texts::kIndexWrite, path, true);
  const size_t width = keySize_ + 4;
  std::unique_ptr<EntrySource> source;
  if (runs_.empty()) {
    source = std::make_unique<HeldEntries>(records_, orderHeld(), width);
  } else {
    if (!records_.empty()) spill();
    std::vector<std::pair<uint64_t, size_t>> runs;
    for (const Run& r : runs_) runs.emplace_back(r.at, r.entries);
    source = std::make_unique<MergedRuns>(scratch_, runs, width, path);
  }

  Header h = newHeader(keyText, keySize_, decimals);
  h.counted = true;
  h.entries = static_cast<uint32_t>(count_);
  std::vector<uint64_t> capacity{0, h.maxKeys};
  while (capacity.back() < count_) capacity.push_back(h.maxKeys + (uint64_t(h.maxKeys) + 1) * capacity.back());
  size_t height = capacity.size() - 1;

  std::string tmp;
  int fd = createBuildFile(files, path, tmp);
  try {
    PageWriter out(files, fd, path);
    Layout layout{*source, keySize_, h.maxKeys, capacity, out};
    h.root = layout.build(count_, height);
    out.drain();
    out.writeAt(0, encodeHeader(h));
    if (forceToDisk && !files.fileSync(fd)) throw rt::Error(rt::texts::kIndexWrite, path);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) throw rt::Error(rt::texts::kIndexWrite, path);
    if (!files.renameFile(tmp, path)) throw rt::Error(rt::texts::kIndexWrite, path);
  } catch (...) {
    if (fd >= 0) ::close(fd);
    files.unlinkFile(tmp);
    throw;
  }
  // Forced to disk: the new file's name with it, before anything is written into it at its name.
  if (forceToDisk && !files.syncDirectoryOf(path)) throw rt::Error(rt::texts::kIndexWrite, path);
}

}  // namespace rt::ntx
