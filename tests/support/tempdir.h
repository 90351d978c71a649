// A temporary directory for one test, removed with everything in it when the test ends, with
// helpers to put files in it and read them back. Every test folder uses this one.
#pragma once
#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qbtest {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "qbtest-XXXXXX").string();
    char* made = ::mkdtemp(tmpl.data());
    path_ = made ? made : "";
  }
  ~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  std::string operator/(const std::string& name) const { return file(name); }

  // Writes a whole file (replacing it).
  void put(const std::string& name, const std::string& bytes = "x") const {
    std::ofstream(file(name), std::ios::binary | std::ios::trunc) << bytes;
  }
  void write(const std::string& name, const std::string& bytes) const { put(name, bytes); }
  // A whole file; "" when it cannot be read.
  std::string read(const std::string& name) const {
    std::ifstream in(file(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool has(const std::string& name) const { return std::filesystem::exists(file(name)); }
  // The names of the files in the directory, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(path_, ec)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }
  // The same names joined with blanks, for failure messages.
  std::string listing() const {
    std::string out;
    for (const auto& n : names()) out += n + " ";
    return out;
  }

 private:
  std::string path_;
};

}  // namespace qbtest
