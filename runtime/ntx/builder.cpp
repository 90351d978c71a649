#include "runtime/ntx/builder.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>

#include "runtime/fs/datasync.h"
#include "runtime/fs/filechanges.h"
#include "runtime/fs/filelock.h"
#include "runtime/ntx/format.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"

namespace rt::ntx {

namespace {

// Streams pages to a file in the order they are completed (children before their parent).
class PageWriter {
 public:
  PageWriter(int fd, const std::string& subject) : fd_(fd), subject_(subject) {}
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
    if (rt::fs::writeAt(fd_, off, bytes.data(), bytes.size()) != 0) throw rt::Error(rt::texts::kIndexWrite, subject_);
  }

 private:
  int fd_;
  const std::string& subject_;
  uint64_t next_ = kPageSize;     // page 0 is the header
  uint64_t flushed_ = kPageSize;
  std::string buf_;
};

struct Layout {
  const std::string& records;
  const std::vector<uint32_t>& order;
  size_t keySize;
  uint16_t maxKeys;
  std::vector<uint64_t> capacity;  // capacity[h]: entries a tree of height h holds at most
  PageWriter& out;

  const char* rec(size_t i) const { return records.data() + static_cast<size_t>(order[i]) * (keySize + 4); }

  // Writes one page straight from the sorted records: the entries at positions `items` of the
  // sorted order, and `children` (count + 1 page offsets; empty for a leaf, whose children are 0).
  uint32_t put(const std::vector<size_t>& items, const std::vector<uint32_t>& children) const {
    std::string page(kPageSize, '\0');
    auto* p = reinterpret_cast<unsigned char*>(page.data());
    const size_t itemSize = keySize + 8, firstSlot = 2 + 2 * (static_cast<size_t>(maxKeys) + 1);
    putU16(p, static_cast<uint16_t>(items.size()));
    for (size_t i = 0; i <= maxKeys; ++i) putU16(p + 2 + 2 * i, static_cast<uint16_t>(firstSlot + i * itemSize));
    for (size_t i = 0; i <= items.size(); ++i) {
      unsigned char* slot = p + firstSlot + i * itemSize;
      if (!children.empty()) putU32(slot, children[i]);
      if (i == items.size()) break;
      const char* r = rec(items[i]);
      auto* b = reinterpret_cast<const unsigned char*>(r + keySize);
      putU32(slot + 4, (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | b[3]);
      std::memcpy(slot + 8, r, keySize);
    }
    return out.put(page);
  }

  // Writes the entries [lo, hi) as a tree of height h and returns its root page. The children of
  // a page share its entries evenly, so every page but the root is at least about half full.
  uint32_t build(size_t lo, size_t hi, size_t h) const {
    std::vector<size_t> items;
    std::vector<uint32_t> children;
    size_t count = hi - lo;
    if (h == 1) {
      for (size_t i = lo; i < hi; ++i) items.push_back(i);
      return put(items, children);
    }
    uint64_t childCap = capacity[h - 1];
    size_t n = static_cast<size_t>((count + 1 + childCap) / (childCap + 1));  // ceil((count+1)/(cap+1))
    size_t rest = count - (n - 1);
    size_t base = rest / n, extra = rest % n;
    size_t pos = lo;
    for (size_t c = 0; c < n; ++c) {
      size_t len = base + (c < extra ? 1 : 0);
      children.push_back(build(pos, pos + len, h - 1));
      pos += len;
      if (c + 1 < n) items.push_back(pos++);
    }
    return put(items, children);
  }
};

// A new file beside `path` that nobody else has (its name into `tmp`), for the tree to be built in
// and then renamed over `path`: permissions 0666 less the process's mask, as a file the program
// makes. Throws "cannot write index" when none can be made.
int createBuildFile(const std::string& path, std::string& tmp) {
  static std::atomic<unsigned> made{0};
  const size_t slash = path.rfind('/');
  const std::string dir = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
  for (int tries = 0; tries < 100; ++tries) {
    tmp = dir + "/.ntxbuild." + std::to_string(::getpid()) + "." + std::to_string(made.fetch_add(1));
    const int fd = rt::fs::createFile(tmp, O_RDWR | O_EXCL, 0666);
    if (fd >= 0) return fd;
    if (errno != EEXIST) break;  // one left by a stopped build of a process with the same number
  }
  throw rt::Error(rt::texts::kIndexWrite, path);
}

}  // namespace

Builder::Builder(size_t keySize) : keySize_(keySize) {
  if (keySize == 0 || keySize > kMaxKeySize) throw rt::Error(rt::texts::kIndexKey);
}

void Builder::add(std::string_view key, uint32_t recno) {
  size_t n = std::min(key.size(), keySize_);
  records_.append(key.data(), n);
  records_.append(keySize_ - n, ' ');
  char be[4] = {char(recno >> 24), char(recno >> 16), char(recno >> 8), char(recno)};
  records_.append(be, 4);
  ++count_;
}

bool Builder::inOrder() const {
  const size_t width = keySize_ + 4;
  for (size_t i = 1; i < count_; ++i)
    if (std::memcmp(records_.data() + (i - 1) * width, records_.data() + i * width, width) > 0) return false;
  return true;
}

void Builder::sortEntries(std::vector<uint32_t>& order) const {
  const size_t width = keySize_ + 4;
  // Sorted on the first 16 bytes as two big-endian numbers, the rest compared only on a tie.
  struct Item {
    uint64_t head[2];
    uint32_t index;
  };
  const char* base = records_.data();
  std::vector<Item> items(count_);
  const size_t headLen = std::min<size_t>(16, width);
  for (size_t i = 0; i < count_; ++i) {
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
  for (size_t i = 0; i < count_; ++i) order[i] = items[i].index;
}

void Builder::finish(const std::string& path, const std::string& keyText, int decimals, bool forceToDisk) {
  // Another open of the old file would go on reading it after the rename: refuse instead.
  if (rt::fs::inUse(path)) throw rt::Error(rt::texts::kIndexWrite, path, true);
  std::vector<uint32_t> order(count_);
  for (size_t i = 0; i < count_; ++i) order[i] = static_cast<uint32_t>(i);
  if (!inOrder()) sortEntries(order);

  Header h = newHeader(keyText, keySize_, decimals);
  std::vector<uint64_t> capacity{0, h.maxKeys};
  while (capacity.back() < count_) capacity.push_back(h.maxKeys + (uint64_t(h.maxKeys) + 1) * capacity.back());
  size_t height = capacity.size() - 1;

  std::string tmp;
  int fd = createBuildFile(path, tmp);
  try {
    PageWriter out(fd, path);
    Layout layout{records_, order, keySize_, h.maxKeys, capacity, out};
    h.root = layout.build(0, count_, height);
    out.drain();
    out.writeAt(0, encodeHeader(h));
    if (forceToDisk && !rt::fs::fileSync(fd)) throw rt::Error(rt::texts::kIndexWrite, path);
    const int closed = ::close(fd);
    fd = -1;
    if (closed != 0) throw rt::Error(rt::texts::kIndexWrite, path);
    if (!rt::fs::renameFile(tmp, path)) throw rt::Error(rt::texts::kIndexWrite, path);
  } catch (...) {
    if (fd >= 0) ::close(fd);
    rt::fs::unlinkFile(tmp);
    throw;
  }
}

}  // namespace rt::ntx
