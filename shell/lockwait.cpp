// The lock-wait notice on the screen.
#include "shell/lockwait.h"

#include <memory>
#include <string>

#include "runtime/fs/filelock.h"
#include "runtime/screen/colour.h"

namespace shell {

LockWaitsShown::LockWaitsShown(Session& s) {
  Session* session = &s;
  auto saved = std::make_shared<std::string>();
  rt::fs::setLockWaitNotice([session, saved](bool waiting) {
    rt::Screen& scr = session->t.screen();
    const int row = scr.maxRow();
    if (waiting) {
      *saved = scr.save(row, 0, row, scr.maxCol());
      scr.write(row, 0, kLockWaitText, rt::firstPairAttr(session->g.colvauxi));
    } else if (!saved->empty()) {
      scr.restore(row, 0, row, scr.maxCol(), *saved);
      saved->clear();
    }
    session->t.refresh();
  });
}

LockWaitsShown::~LockWaitsShown() { rt::fs::setLockWaitNotice({}); }

}  // namespace shell
