// The lock-wait notice on the screen.
#include "shell/lockwait.h"

#include <memory>
#include <string>

#include "runtime/fs/filelock.h"
#include "runtime/screen/colour.h"

namespace shell {
namespace {

// The last row under the notice while waits are told: the notice goes up with the first wait
// told and comes down with the last one that ends (a wait may run inside another, as an append
// that waits for its places waits for the table's lock too), and a cell drawn over the notice
// meanwhile stays as drawn.
struct NoticeShown {
  int waits = 0;
  std::string under;   // the row's cells before the notice (character and colour pairs)
  std::string notice;  // the row's cells with the notice
};

}  // namespace

LockWaitsShown::LockWaitsShown(Session& s) {
  Session* session = &s;
  auto shown = std::make_shared<NoticeShown>();
  rt::fs::setLockWaitNotice([session, shown](bool waiting) {
    rt::Screen& scr = session->t.screen();
    const int row = scr.maxRow();
    if (waiting) {
      if (shown->waits++ == 0) {
        shown->under = scr.save(row, 0, row, scr.maxCol());
        scr.write(row, 0, kLockWaitText, rt::firstPairAttr(session->g.colvauxi));
        shown->notice = scr.save(row, 0, row, scr.maxCol());
      }
    } else if (shown->waits > 0 && --shown->waits == 0) {
      const std::string now = scr.save(row, 0, row, scr.maxCol());
      std::string back = now;
      for (size_t i = 0; i + 1 < back.size() && i + 1 < shown->under.size(); i += 2)
        if (now.compare(i, 2, shown->notice, i, 2) == 0) back.replace(i, 2, shown->under, i, 2);
      scr.restore(row, 0, row, scr.maxCol(), back);
    }
    session->t.refresh();
  });
}

LockWaitsShown::~LockWaitsShown() { rt::fs::setLockWaitNotice({}); }

}  // namespace shell
