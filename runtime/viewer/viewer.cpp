/*
 * run splits the text once, then loops: paint from top_ and leftCol_, wait for a key, call the
 * handler, and move the position within 0..lastTop and 0..lastLeft. Both positions are reset on
 * entry and stay where Esc left them.
 */
#include "runtime/viewer/viewer.h"

#include <algorithm>

#include "runtime/keys/keys.h"
#include "runtime/viewer/textlines.h"

namespace rt::viewer {

void Viewer::paint(const std::vector<std::string>& lines, int top, int left, int bottom, int right) {
  const size_t width = static_cast<size_t>(right - left + 1);
  const uint8_t attr = screen_.standardAttr();
  for (int row = top; row <= bottom; ++row) {
    // Rows past the last line, and lines no longer than leftCol_, are painted as blanks, so every
    // pass rewrites the whole rectangle.
    const size_t i = static_cast<size_t>(top_ + (row - top));
    std::string shown(width, ' ');
    if (i < lines.size() && static_cast<size_t>(leftCol_) < lines[i].size()) {
      const std::string& line = lines[i];
      shown.replace(0, std::min(width, line.size() - static_cast<size_t>(leftCol_)),
                    line, static_cast<size_t>(leftCol_), width);
    }
    screen_.write(row, left, shown, attr);
  }
  screen_.setCursor(top, left);
}

void Viewer::run(std::string_view text, int top, int left, int bottom, int right, int lineLength,
                 const KeyHandler& handler) {
  top_ = 0;
  leftCol_ = 0;
  // An empty rectangle returns without drawing or reading any key.
  if (bottom < top || right < left) return;
  const std::vector<std::string> lines = splitLines(text, lineLength);
  const int height = bottom - top + 1;
  const int width = right - left + 1;
  // With 100 lines and a height of 20, lastTop is 80, so the last page shown is a full one.
  const int lastTop = std::max(0, static_cast<int>(lines.size()) - height);
  // Bounded by lineLength, not by the longest line: 132 columns in a width of 80 allow 52 steps
  // right.
  const int lastLeft = std::max(0, lineLength - width);
  for (;;) {
    paint(lines, top, left, bottom, right);
    const int k = keyboard_.wait(0);
    // The key is already read when the handler runs; keys it puts into the buffer are read by the
    // next waits.
    if (handler) handler();
    switch (k) {
      case key::Up: top_ = std::max(0, top_ - 1); break;
      case key::Down: top_ = std::min(lastTop, top_ + 1); break;
      case key::PgUp: top_ = std::max(0, top_ - height); break;
      case key::PgDn: top_ = std::min(lastTop, top_ + height); break;
      case key::CtrlPgUp: top_ = 0; break;
      case key::CtrlPgDn: top_ = lastTop; break;
      case key::Left: leftCol_ = std::max(0, leftCol_ - 1); break;
      case key::Right: leftCol_ = std::min(lastLeft, leftCol_ + 1); break;
      case key::Home: leftCol_ = 0; break;
      case key::End: leftCol_ = lastLeft; break;
      case key::Esc: return;
      default: break;
    }
  }
}

}  // namespace rt::viewer
