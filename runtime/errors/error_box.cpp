// Drawing the standard error box and carrying out the user's choice.
#include "runtime/errors/error_box.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "runtime/errors/error_log.h"
#include "runtime/keys/keys.h"

namespace rt {
namespace {

constexpr int kLeft = 10;
constexpr int kRight = 69;
// Text starts at kLeft + 2 and may run to column 67, which leaves one blank at 68 before the right
// frame at 69: 69 - 10 - 3 = 56 bytes.
constexpr int kTextWidth = kRight - kLeft - 3;   // one blank inside each side of the frame
// Text past the eighth wrapped line is dropped, so the box is at most 8 + 5 = 13 rows high.
constexpr int kMaxLines = 8;
constexpr uint8_t kBoxAttr = 0x4F;               // W+/R
constexpr uint8_t kBarAttr = 0x70;               // N/W
const char kFrame[] = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA ";
const char kTitle[] = " E r r o r ";

const char* label(ErrorChoice c) {
  switch (c) {
    case ErrorChoice::Quit: return " Salir ";
    case ErrorChoice::QuitWithLog: return " Grabar registro y salir ";
    case ErrorChoice::Retry: return " Reintentar ";
    case ErrorChoice::Ignore: return " Ignorar ";
  }
  return "";
}

// The description cut into lines of at most `width` bytes, at blanks where it can be.
std::vector<std::string> wrap(const std::string& text, size_t width) {
  std::vector<std::string> lines;
  size_t pos = 0;
  // Each pass first skips the blanks that open a line, including the blank a previous cut stopped
  // on, so no line starts with a blank.
  while (pos < text.size() && lines.size() < kMaxLines) {
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos >= text.size()) break;
    size_t len = std::min(width, text.size() - pos);
    if (pos + len < text.size()) {
      // rfind looks at indexes up to pos + len, so a blank just after a full-width run still cuts
      // there. With width 5, "abc defgh" gives "abc" and then "defgh". With no blank after pos,
      // the line is cut hard at the width.
      size_t blank = text.rfind(' ', pos + len);
      if (blank != std::string::npos && blank > pos) len = blank - pos;
    }
    lines.push_back(text.substr(pos, len));
    pos += len;
  }
  if (lines.empty()) lines.emplace_back();
  return lines;
}

}  // namespace

ErrorBox::ErrorBox(Screen& screen, Keyboard& keyboard, const fs::Names& names, const Clock& clock,
                   ExitHook onExit)
    : screen_(screen), keyboard_(keyboard), names_(names), clock_(clock), onExit_(std::move(onExit)) {}

std::vector<ErrorChoice> ErrorBox::choices(const Error& error) {
  std::vector<ErrorChoice> list{ErrorChoice::Quit, ErrorChoice::QuitWithLog};
  if (error.canRetry()) list.push_back(ErrorChoice::Retry);
  if (error.canIgnore()) list.push_back(ErrorChoice::Ignore);
  return list;
}

ErrorChoice ErrorBox::show(const Error& error) {
  const std::vector<ErrorChoice> offered = choices(error);
  const std::vector<std::string> lines = wrap(error.what(), kTextWidth);
  // The rows are: frame, blank, the text lines, blank, choice bar, frame. One line of text gives a
  // box of 6 rows.
  const int height = static_cast<int>(lines.size()) + 5;
  const int top = std::max(0, (screen_.rows() - height) / 2);
  const int bottom = top + height - 1;

  // The covered area and the cursor are saved before anything is drawn, so that Retry and Ignore
  // can put them back.
  const std::string under = screen_.save(top, kLeft, bottom, kRight);
  const int curRow = screen_.cursorRow(), curCol = screen_.cursorCol();
  const CursorShape shape = screen_.cursorShape();

  screen_.box(top, kLeft, bottom, kRight, std::string_view(kFrame, 9), kBoxAttr);
  // Centred in the 60 columns from kLeft to kRight; the title's trailing NUL is not counted in its
  // width.
  const int titleCol = kLeft + (kRight - kLeft + 1 - static_cast<int>(sizeof kTitle - 1)) / 2;
  screen_.write(top, titleCol, kTitle, kBoxAttr);
  for (size_t i = 0; i < lines.size(); ++i)
    screen_.write(top + 2 + static_cast<int>(i), kLeft + 2, lines[i], kBoxAttr);
  screen_.setCursorShape(CursorShape::None);

  int barWidth = 0;
  for (ErrorChoice c : offered) barWidth += static_cast<int>(std::string_view(label(c)).size()) + 2;
  // Each label is followed by a two-column gap, and the last gap is taken off before centring.
  barWidth -= 2;
  const int barRow = bottom - 1;
  const int barCol = kLeft + (kRight - kLeft + 1 - barWidth) / 2;

  // Retry, when offered, always sits at index 2 after the two quits, so it starts selected;
  // otherwise Quit does.
  size_t sel = std::find(offered.begin(), offered.end(), ErrorChoice::Retry) != offered.end() ? 2 : 0;
  std::optional<ErrorChoice> chosen;
  while (!chosen) {
    int col = barCol;
    for (size_t i = 0; i < offered.size(); ++i) {
      std::string_view text = label(offered[i]);
      screen_.write(barRow, col, text, i == sel ? kBarAttr : kBoxAttr);
      col += static_cast<int>(text.size()) + 2;
    }
    int k = keyboard_.wait(0);
    if (k == key::Left || k == key::Up) {
      sel = sel == 0 ? offered.size() - 1 : sel - 1;
    } else if (k == key::Right || k == key::Down || k == key::Tab) {
      sel = sel + 1 == offered.size() ? 0 : sel + 1;
    } else if (k == key::Enter) {
      chosen = offered[sel];
    } else if (k > 0 && k < 256) {
      char letter = static_cast<char>(std::toupper(k));
      for (ErrorChoice c : offered)
        if (label(c)[1] == letter) chosen = c;
    }
  }

  // quit() never returns, so the screen is restored only for Retry and Ignore.
  if (*chosen == ErrorChoice::Quit || *chosen == ErrorChoice::QuitWithLog)
    quit(error, *chosen == ErrorChoice::QuitWithLog);
  screen_.restore(top, kLeft, bottom, kRight, under);
  screen_.setCursor(curRow, curCol);
  screen_.setCursorShape(shape);
  return *chosen;
}

void ErrorBox::quit(const Error& error, bool writeLog) {
  // A log that cannot be written does not stop the exit, because the result of appendErrorLog is
  // not checked.
  if (writeLog) appendErrorLog(names_, clock_, error);
  if (onExit_) onExit_(1);
  throw ProgramExit{1};
}

bool ErrorBox::run(const std::function<void()>& op) {
  // Retry falls through to the next pass and runs op again. The ProgramExit thrown by quit is no
  // std::exception, so it leaves run uncaught.
  for (;;) {
    try {
      op();
      return true;
    } catch (const Error& e) {
      if (show(e) == ErrorChoice::Ignore) return false;
    } catch (const std::exception& e) {
      show(Error(e.what()));  // offers only the quits: never returns
    }
  }
}

}  // namespace rt
