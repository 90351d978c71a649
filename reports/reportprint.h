// The lines of a report printed on the ticket printer: one line a row from the margin, a value
// struck twice over its own line, and the closing feed with the printer reset.
#pragma once
#include <string>

#include "shell/printcodes.h"
#include "shell/ticketprinter.h"

namespace reports {

class LinePrinter {
 public:
  // The first line goes on the printer's current row.
  LinePrinter(shell::ticket::Output& out, int margin) : out_(out), margin_(margin) {}

  // The next line, from the margin.
  void line(const std::string& text) {
    out_.at(out_.row() + (first_ ? 0 : 1) + skipped_, margin_, text);
    first_ = false;
    skipped_ = 0;
  }
  // Printed again over the last line, from the margin (a blank leaves what is under it).
  void over(const std::string& text) { out_.same(margin_, text); }
  // Leaves one row empty.
  void skipLine() { ++skipped_; }
  // `feed` + 1 rows below the last line: a single blank, then the printer reset on that row.
  void finish(int feed) {
    out_.at(out_.row() + feed + 1, margin_, " ");
    out_.same(margin_, shell::printcodes::kReset);
  }

 private:
  shell::ticket::Output& out_;
  int margin_;
  bool first_ = true;
  int skipped_ = 0;
};

}  // namespace reports
