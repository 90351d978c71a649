// Start-up notices: kept in the session, shown over the main screen.
#include "shell/startupnotices.h"

#include <algorithm>

#include "runtime/screen/screen.h"
#include "shell/beeps.h"
#include "shell/session.h"
#include "shell/windows.h"

namespace shell {

namespace {
// The queue cuts each notice to these bounds, so the window drawn below stays between rows 9 and
// 20 (9 + 8 + 3), and text starting at column 13 ends by column 69, inside the frame's right edge
// at 70.
constexpr size_t kMaxLines = 8;
constexpr size_t kWidth = 56;
}  // namespace

void queueStartupNotice(Session& s, StartupNotice notice) {
  if (notice.lines.size() > kMaxLines) notice.lines.resize(kMaxLines);
  for (std::string& l : notice.lines)
    if (l.size() > kWidth) l.resize(kWidth);
  s.notices.push_back(std::move(notice));
}

void showStartupNotices(Session& s) {
  std::vector<StartupNotice> notices;
  // The swap empties the session's queue before any window opens, so a later call shows nothing
  // until new notices are queued.
  notices.swap(s.notices);
  rt::Screen& scr = s.t.screen();
  for (const StartupNotice& n : notices) {
    const std::string saved = scr.saveAll();
    // A notice with no lines still gets one row inside its frame: with a count of 1 the window
    // spans rows 9 to 13.
    const int count = static_cast<int>(std::max<size_t>(n.lines.size(), 1));
    const int top = 9;
    openWindow(s, top, 10, top + count + 3, 70, n.title, {}, s.g.colvauxi, s.g.coltitle, s.g.colvauxi);
    for (int i = 0; i < static_cast<int>(n.lines.size()); ++i) s.t.say(top + 2 + i, 13, n.lines[static_cast<size_t>(i)]);
    scr.setCursorShape(rt::CursorShape::None);
    doubleBeep(s);
    s.t.keyboard().waitTyped();
    scr.restoreAll(saved);
  }
}

}  // namespace shell
