// The torn-index build's window on the screen.
#include "shell/rebuildwindow.h"

#include <memory>

#include "runtime/indexorder/ntx_order.h"
#include "shell/windows.h"

namespace shell {

namespace {

// The window, and the screen under it with its shadow.
constexpr int kTop = 8, kLeft = 5, kBottom = 13, kRight = 74;
// The saved area reaches one row below and two columns to the right of the window, so restoring it
// also removes the shadow.
constexpr int kUnderBottom = kBottom + 1, kUnderRight = kRight + 2;

// The state one progress report leaves for the next. The callback's copies share it through a
// shared_ptr.
struct Shown {
  std::string under;  // the screen under the window while it is up
  std::string file;   // the file whose build it shows
  int percent = -1;   // the share it shows
};

}  // namespace

std::string rebuildCause(const std::string& file) { return "Un corte de luz pudo da\xa4" "ar " + file; }

std::string rebuildProgressLine(uint32_t done, uint32_t total) {
  const uint32_t percent = total == 0 ? 100 : static_cast<uint32_t>(uint64_t{done} * 100 / total);
  return "Le\xa1" "dos " + std::to_string(done) + " de " + std::to_string(total) + " registros (" +
         std::to_string(percent) + "%)";
}

RebuildsShown::RebuildsShown(Session& s) {
  Session* session = &s;
  auto shown = std::make_shared<Shown>();
  rt::indexorder::setRebuildProgress([session, shown](const std::string& file, uint32_t done, uint32_t total,
                                                      bool failed) {
    rt::Screen& scr = session->t.screen();
    const bool over = failed || done >= total;
    // The screen is saved only on the first report while nothing is saved, so later reports draw
    // over the window without saving again. Clearing file forces the window to be drawn in full.
    if (shown->under.empty() && !over) {
      shown->under = scr.save(kTop, kLeft, kUnderBottom, kUnderRight);
      shown->file.clear();
    }
    if (over) {
      if (!shown->under.empty()) scr.restore(kTop, kLeft, kUnderBottom, kUnderRight, shown->under);
      shown->under.clear();
      shown->percent = -1;
      session->t.refresh();
      return;
    }
    const int percent = total == 0 ? 100 : static_cast<int>(uint64_t{done} * 100 / total);
    // Only a new file or a new whole percent redraws, so a build redraws about a hundred times at
    // most. For example, 1000 records give a new line every 10 records.
    if (file == shown->file && percent == shown->percent) return;
    if (file != shown->file) {
      ventWindow(*session, kTop, kLeft, kBottom, kRight, kRebuildTitle);
      scr.write(kTop + 2, kLeft + 2, rebuildCause(file));
      shown->file = file;
    }
    std::string line = rebuildProgressLine(done, total);
    // The line is padded with blanks to the window's inner width of 66, so a shorter line clears
    // what the previous one left.
    line.resize(static_cast<size_t>(kRight - kLeft - 3), ' ');
    scr.write(kTop + 3, kLeft + 2, line);
    shown->percent = percent;
    session->t.refresh();
  });
}

RebuildsShown::~RebuildsShown() { rt::indexorder::setRebuildProgress({}); }

}  // namespace shell
