// The least a build of an index from its table costs, written apart from the program (plain files,
// pread/pwrite/fsync, nothing of the project used): the table read in large reads, each record's
// key cut from its bytes, the entries sorted only when they did not come in order, the pages of a
// tree filled bottom-up and written in one stream to a new file, one sync, the file renamed over
// the old one. The keys are the fields' bytes as they stand (a date field's "MM/DD/YY" made from
// its digits where the key asks for it), so that they are as wide and come in the same order as the
// program's.
#pragma once
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace qbbench {

// One part of a key: `field`'s bytes, or (`asDtoc`) a date field's as "MM/DD/YY".
struct FloorKeyPart {
  std::string field;
  bool asDtoc = false;
};

class RebuildFloor {
 public:
  // Builds `index` (an NTX file of 1024-byte pages) from the table `table` (a DBF) with the key made
  // of `parts`.
  static void build(const std::string& table, const std::string& index, const std::vector<FloorKeyPart>& parts) {
    const int fd = ::open(table.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("floor: " + table);
    unsigned char head[32];
    readAt(fd, head, sizeof head, 0);
    const uint32_t count = static_cast<uint32_t>(head[4] | head[5] << 8 | head[6] << 16 | head[7] << 24);
    const size_t headerLength = static_cast<size_t>(head[8] | head[9] << 8);
    const size_t recordLength = static_cast<size_t>(head[10] | head[11] << 8);
    std::string fields(headerLength, '\0');
    readAt(fd, reinterpret_cast<unsigned char*>(fields.data()), headerLength, 0);
    struct Cut {
      size_t at, width;
      bool dtoc;
    };
    std::vector<Cut> cuts;
    size_t keySize = 0;
    for (const FloorKeyPart& p : parts) {
      size_t at = 1;
      bool found = false;
      for (size_t d = 32; d + 32 <= headerLength && fields[d] != '\r'; d += 32) {
        const size_t width = static_cast<unsigned char>(fields[d + 16]);
        if (std::strncmp(fields.data() + d, p.field.c_str(), 11) == 0) {
          cuts.push_back({at, width, p.asDtoc});
          keySize += p.asDtoc ? 8 : width;
          found = true;
          break;
        }
        at += width;
      }
      if (!found) throw std::runtime_error("floor: no field " + p.field);
    }
    const size_t width = keySize + 4;
    std::string entries;
    entries.reserve(static_cast<size_t>(count) * width);
    constexpr size_t kRead = 1 << 20;
    const uint32_t perRead = static_cast<uint32_t>(std::max<size_t>(1, kRead / recordLength));
    std::string buf(static_cast<size_t>(perRead) * recordLength, '\0');
    bool ordered = true;
    for (uint32_t first = 1; first <= count; first += perRead) {
      const uint32_t n = std::min(perRead, count - first + 1);
      readAt(fd, reinterpret_cast<unsigned char*>(buf.data()), static_cast<size_t>(n) * recordLength,
             headerLength + static_cast<uint64_t>(first - 1) * recordLength);
      for (uint32_t i = 0; i < n; ++i) {
        const char* rec = buf.data() + static_cast<size_t>(i) * recordLength;
        const size_t start = entries.size();
        for (const Cut& c : cuts) {
          if (c.dtoc) {  // "YYYYMMDD" to "MM/DD/YY"
            const char* d = rec + c.at;
            const char dtoc[8] = {d[4], d[5], '/', d[6], d[7], '/', d[2], d[3]};
            entries.append(dtoc, 8);
          } else {
            entries.append(rec + c.at, c.width);
          }
        }
        const uint32_t r = first + i;
        const char be[4] = {char(r >> 24), char(r >> 16), char(r >> 8), char(r)};
        entries.append(be, 4);
        if (ordered && start >= width && std::memcmp(entries.data() + start - width, entries.data() + start, width) > 0)
          ordered = false;
      }
    }
    ::close(fd);
    std::vector<uint32_t> order(count);
    for (uint32_t i = 0; i < count; ++i) order[i] = i;
    if (!ordered) {
      const char* base = entries.data();
      std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return std::memcmp(base + size_t{a} * width, base + size_t{b} * width, width) < 0;
      });
    }
    writeTree(index, entries, order, keySize);
  }

 private:
  static void readAt(int fd, unsigned char* out, size_t n, uint64_t at) {
    for (size_t done = 0; done < n;) {
      const ssize_t got = ::pread(fd, out + done, n - done, static_cast<off_t>(at + done));
      if (got <= 0) throw std::runtime_error("floor: read");
      done += static_cast<size_t>(got);
    }
  }
  static void put16(std::string& p, size_t at, uint32_t v) {
    p[at] = char(v);
    p[at + 1] = char(v >> 8);
  }
  static void put32(std::string& p, size_t at, uint32_t v) {
    for (int k = 0; k < 4; ++k) p[at + k] = char(v >> (8 * k));
  }

  // Leaves filled in key order, each upper level made of the last entry of every page but the last
  // below it, written as they fill; the root last, the header first.
  static void writeTree(const std::string& index, const std::string& entries, const std::vector<uint32_t>& order,
                        size_t keySize) {
    constexpr size_t kPage = 1024;
    const size_t item = keySize + 8;
    const size_t perPage = ((kPage - 4) / (item + 2) - 1) & ~size_t{1};
    const size_t firstSlot = 2 + 2 * (perPage + 1);
    const size_t width = keySize + 4;
    const std::string tmp = index + ".floor";
    const int out = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) throw std::runtime_error("floor: " + tmp);
    std::string stream;
    uint64_t written = kPage, next = kPage;
    auto page = [&](const std::vector<const char*>& items, const std::vector<uint32_t>& children) {
      std::string p(kPage, '\0');
      put16(p, 0, static_cast<uint32_t>(items.size()));
      for (size_t i = 0; i <= perPage; ++i) put16(p, 2 + 2 * i, static_cast<uint32_t>(firstSlot + i * item));
      for (size_t i = 0; i <= items.size(); ++i) {
        const size_t s = firstSlot + i * item;
        if (!children.empty()) put32(p, s, children[i]);
        if (i == items.size()) break;
        const auto* rn = reinterpret_cast<const unsigned char*>(items[i] + keySize);
        put32(p, s + 4, uint32_t(rn[0]) << 24 | uint32_t(rn[1]) << 16 | uint32_t(rn[2]) << 8 | rn[3]);
        std::memcpy(p.data() + s + 8, items[i], keySize);
      }
      stream += p;
      if (stream.size() >= (1u << 20)) {
        if (::pwrite(out, stream.data(), stream.size(), static_cast<off_t>(written)) != static_cast<ssize_t>(stream.size()))
          throw std::runtime_error("floor: write");
        written += stream.size();
        stream.clear();
      }
      const uint64_t at = next;
      next += kPage;
      return static_cast<uint32_t>(at);
    };
    // level by level: a level's pages and the separators between them
    std::vector<const char*> level;
    level.reserve(order.size());
    for (uint32_t i : order) level.push_back(entries.data() + size_t{i} * width);
    std::vector<uint32_t> children;
    uint32_t root = 0;
    for (bool leaves = true;; leaves = false) {
      std::vector<const char*> up;
      std::vector<uint32_t> pages;
      size_t i = 0;
      do {
        std::vector<const char*> items;
        std::vector<uint32_t> kids;
        const size_t take = std::min(perPage, level.size() - i);
        for (size_t k = 0; k < take; ++k) {
          if (!leaves) kids.push_back(children[i + k]);
          items.push_back(level[i + k]);
        }
        i += take;
        if (!leaves) kids.push_back(children[i]);
        if (i + 1 < level.size()) {
          up.push_back(level[i]);  // the separator after this page, with a page after it
          ++i;
        }
        pages.push_back(page(items, kids));
      } while (i < level.size());
      if (pages.size() == 1) {
        root = pages[0];
        break;
      }
      children = std::move(pages);  // one more than the separators between them
      level = std::move(up);
    }
    if (::pwrite(out, stream.data(), stream.size(), static_cast<off_t>(written)) != static_cast<ssize_t>(stream.size()))
      throw std::runtime_error("floor: write");
    std::string header(kPage, '\0');
    put16(header, 0, 6);
    put32(header, 4, root);
    put16(header, 12, static_cast<uint32_t>(item));
    put16(header, 14, static_cast<uint32_t>(keySize));
    put16(header, 18, static_cast<uint32_t>(perPage));
    if (::pwrite(out, header.data(), kPage, 0) != static_cast<ssize_t>(kPage) || ::fsync(out) != 0)
      throw std::runtime_error("floor: write");
    ::close(out);
    if (::rename(tmp.c_str(), index.c_str()) != 0) throw std::runtime_error("floor: rename");
  }
};

}  // namespace qbbench
