// The line a text-file printer target is building: bytes placed at columns, a blank leaving the
// byte already under it, so that text printed over the line overlays it as on paper.
#pragma once
#include <string>
#include <string_view>

namespace rt::printer {

class TextLine {
 public:
  // Places `bytes` from column `col` on: a blank keeps the byte under it (or pads the line when
  // the line is shorter), any other byte replaces it.
  void put(int col, std::string_view bytes);
  // The line as built so far.
  const std::string& bytes() const { return line_; }
  bool empty() const { return line_.empty(); }
  void clear() { line_.clear(); }

 private:
  std::string line_;
};

}  // namespace rt::printer
