// How a floor finds the records of a key range: a walk of an NTX file's pages written apart from
// the program's index code (nothing of the project used, only the file's bytes): the header's root
// and key size read, the tree walked in key order from the first entry at or above the prefix,
// each page read once with pread, the walk ended at the first key past the prefix.
#pragma once
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace qbbench {

inline uint16_t u16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline uint32_t u32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

// The page of the file open at `fd` at `offset`, counted in `pages`.
inline std::array<unsigned char, 1024> ntxPage(int fd, uint32_t offset, size_t& pages) {
  std::array<unsigned char, 1024> p;
  if (::pread(fd, p.data(), p.size(), offset) != static_cast<ssize_t>(p.size())) throw std::runtime_error("ntx page");
  ++pages;
  return p;
}

// The entries of the index open at `fd` whose key begins with `prefix`: their record numbers, in
// key order, appended to `out`. The pages read are counted in `pages`.
class NtxPrefixWalk {
 public:
  NtxPrefixWalk(int fd, const std::string& prefix, std::vector<uint32_t>& out) : fd_(fd), prefix_(prefix), out_(out) {}

  size_t run() {
    const std::array<unsigned char, 1024> header = page(0);
    keySize_ = u16(header.data() + 14);
    if (prefix_.size() > keySize_) prefix_.resize(keySize_);
    walk(u32(header.data() + 4), 0);
    return pages_;
  }

 private:
  std::array<unsigned char, 1024> page(uint32_t offset) { return ntxPage(fd_, offset, pages_); }
  // In key order through the subtree at `offset`: child 0, key 0, child 1, key 1, ..., child n.
  // False once a key past the prefix was met (the walk is over).
  bool walk(uint32_t offset, int depth) {
    if (offset == 0) return true;
    if (depth > 40) throw std::runtime_error("ntx depth");
    const std::array<unsigned char, 1024> p = page(offset);
    const unsigned n = u16(p.data());
    for (unsigned i = 0; i <= n; ++i) {
      const unsigned char* slot = p.data() + u16(p.data() + 2 + 2 * i);
      if (i == n) return walk(u32(slot), depth + 1);
      const int order = std::memcmp(slot + 8, prefix_.data(), prefix_.size());
      if (order < 0) continue;  // this key and every key of its left child lie before the range
      if (!walk(u32(slot), depth + 1)) return false;
      if (order > 0) return false;
      out_.push_back(u32(slot + 4));
    }
    return true;
  }

  int fd_;
  std::string prefix_;
  std::vector<uint32_t>& out_;
  size_t keySize_ = 0;
  size_t pages_ = 0;
};

// Every entry of the index open at `fd` walked in key order, each key held against the one before
// it (bytes compared): the plain way to see a whole file's keys in order. Throws at the first key
// below its predecessor; returns the number of entries.
class NtxOrderWalk {
 public:
  explicit NtxOrderWalk(int fd) : fd_(fd) {}

  size_t run() {
    const std::array<unsigned char, 1024> header = ntxPage(fd_, 0, pages_);
    keySize_ = u16(header.data() + 14);
    walk(u32(header.data() + 4), 0);
    return entries_;
  }

 private:
  void walk(uint32_t offset, int depth) {
    if (offset == 0) return;
    if (depth > 40) throw std::runtime_error("ntx depth");
    const std::array<unsigned char, 1024> p = ntxPage(fd_, offset, pages_);
    const unsigned n = u16(p.data());
    for (unsigned i = 0; i <= n; ++i) {
      const unsigned char* slot = p.data() + u16(p.data() + 2 + 2 * i);
      walk(u32(slot), depth + 1);
      if (i == n) return;
      const std::string key(reinterpret_cast<const char*>(slot + 8), keySize_);
      if (entries_ > 0 && key < previous_) throw std::runtime_error("ntx key out of order");
      previous_ = key;
      ++entries_;
    }
  }

  int fd_;
  size_t keySize_ = 0;
  size_t pages_ = 0;
  size_t entries_ = 0;
  std::string previous_;
};

}  // namespace qbbench
