// Windows, shadows, filled areas and separator lines.
#include "shell/windows.h"

#include <algorithm>
#include <string>
#include <vector>

#include "runtime/screen/colour.h"
#include "runtime/value/text.h"
#include "shell/beeps.h"

namespace shell {
namespace {

// Single-line frame of a monochrome display.
constexpr std::string_view kMonoFrame = "\xda\xc4\xbf\xb3\xd9\xc4\xc0\xb3";
// The title bar: a box of nine "░", which fills the row.
constexpr uint8_t kTitleFill = 0xB0;
// The bottom mark: its brackets in the default frame colour, "Esc" between them.
constexpr std::string_view kMarkFrame = "\xb4   \xc3";
constexpr std::string_view kMarkText = "Esc";

}  // namespace

void openWindow(Session& s, std::optional<int> top, std::optional<int> left, std::optional<int> bottom,
                std::optional<int> right, std::string_view title, std::string_view frame,
                std::string_view colour, std::string_view titleColour, std::string_view frameColour) {
  rt::Screen& scr = s.t.screen();
  // An empty frame colour falls back to colbvent, the same colour the brackets of the bottom mark
  // are drawn in.
  const std::string frameCol = frameColour.empty() ? s.g.colbvent : std::string(frameColour);
  const int t = top.value_or(0);
  const int l = left.value_or(0);
  // The bottom row is kept at least two rows under the top and never past the last row: top 8 with
  // bottom 9 gives 10, and on a 25-row screen (maxRow 24) bottom 30 gives 24. The right column is
  // clamped the same way, at least three columns right of the left.
  const int b = std::min(scr.maxRow(), std::max(t + 2, bottom.value_or(scr.maxRow())));
  const int r = std::min(scr.maxCol(), std::max(l + 3, right.value_or(scr.maxCol())));
  const std::string frameText =
      !frame.empty() ? std::string(frame) : scr.isColour() ? s.g.bordvent : std::string(kMonoFrame);
  const std::string winCol = colour.empty() ? scr.colourText() : std::string(colour);
  scr.setColour(winCol);

  const uint8_t frameAttr = rt::firstPairAttr(frameCol);
  // The whole rectangle is blanked in the window colour just made current, before the frame is
  // drawn over its edge.
  scr.fill(t, l, b, r, ' ', scr.standardAttr());
  scr.setCursor(t, l);
  scr.box(t, l, b, r, frameText, frameAttr);

  if (!title.empty()) {
    // With a title the frame is drawn again one row lower, and the top row is then covered by the
    // title bar.
    scr.box(t + 1, l, b, r, frameText, frameAttr);
    if (!titleColour.empty()) scr.setColour(titleColour);
    scr.fill(t, l, t, r, kTitleFill, scr.standardAttr());
    const int len = static_cast<int>(title.size());
    // Left 20, right 60 and the six-letter "Acceso" give 20 + (40 - 6) / 2 + 1 = 38, so the title
    // takes columns 38 to 43.
    scr.write(t, l + (r - l - len) / 2 + 1, title, scr.standardAttr());
    scr.setColour(winCol);
    // With right 60 the brackets span columns 54 to 58 and "Esc" fills columns 55 to 57 between
    // them.
    scr.write(b, r - 6, kMarkFrame, rt::firstPairAttr(s.g.colbvent));
    scr.write(b, r - 5, kMarkText, rt::firstPairAttr(s.g.colrvent));
  }

  shadeBox(s, t, l + 1, b, r);
  // On a 25-row screen a second shade one column further right makes the shadow two columns wide.
  if (scr.maxRow() == 24) shadeBox(s, t, l + 1, b, r + 1);
  scr.setColour(winCol);
}

void ventWindow(Session& s, int top, int left, int bottom, int right, std::string_view title, std::string_view frame) {
  openWindow(s, top, left, bottom, right, title, frame, s.g.colvent, s.g.coltitle);
}

void attentionNotice(Session& s, int bottom, const std::vector<std::string>& lines) {
  doubleBeep(s);
  rt::Screen& scr = s.t.screen();
  const std::string saved = scr.saveAll();
  const std::string colour = scr.colourText();
  openWindow(s, 8, 5, bottom, 74, "ATENCION", {}, s.g.colvauxi, s.g.coltitle);
  // Only rows above the bottom frame row are written, each line cut to 66 characters, columns 7 to
  // 72.
  for (size_t k = 0; k < lines.size() && 10 + static_cast<int>(k) < bottom; ++k)
    scr.write(10 + static_cast<int>(k), 7, lines[k].substr(0, 66));
  rt::Keyboard& kb = s.t.keyboard();
  std::vector<int> ahead;
  while (kb.pending() > 0) ahead.push_back(kb.inkey());
  kb.wait(5);
  for (const int key : ahead) kb.stuff(key);  // the user's keys typed ahead, kept for later waits
  scr.setColour(colour);
  scr.restoreAll(saved);
}

void shadeBox(Session& s, int top, int left, int bottom, int right) {
  rt::Screen& scr = s.t.screen();
  const int row = std::min(bottom + 1, scr.maxRow());
  const int col = std::min(right + 1, scr.maxCol());
  scr.setAttr(row, left + 1, row, col, rt::kShadowAttr);
  scr.setAttr(top + 1, col, bottom, col, rt::kShadowAttr);
}

void fillBox(Session& s, int top, int left, int bottom, int right, std::string_view colour, int code) {
  rt::Screen& scr = s.t.screen();
  scr.setColour(colour);
  scr.fill(top, left, bottom, right, static_cast<uint8_t>(code), scr.standardAttr());
}

bool drawFrameSeparator(Session& s, int row, int first, int last) {
  // For first 20 and last 60 the line has 39 dashes between its ends and covers columns 20 to 60;
  // max(0, ...) keeps the repeat count from going negative when last is not after first.
  std::string line = "\xc7" + rt::replicate("\xc4", std::max(0, last - first - 1)) + "\xb6";
  rt::Screen& scr = s.t.screen();
  scr.write(row, first, line, scr.standardAttr());
  return true;
}

}  // namespace shell
