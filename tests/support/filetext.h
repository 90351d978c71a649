// A whole file's bytes as a test reads them back: "" when it cannot be read.
#pragma once
#include <fstream>
#include <iterator>
#include <string>

namespace qbtest {

inline std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace qbtest
