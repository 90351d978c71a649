// One catalogue index file built over an open table.
#include "shell/indexbuild.h"

#include "runtime/expr/functions.h"
#include "runtime/indexorder/ntx_order.h"

namespace shell {

void buildIndex(shell::Session& s, rt::WorkArea& area, const dictionary::IndexEntry& entry) {
  const rt::expr::Functions& functions = rt::expr::Functions::standard();
  // The order the build opens is closed again at once: the caller opens what it needs.
  rt::indexorder::NtxOrder::create(area, s.t.names(), entry.index, entry.key, functions).reset();
}

}  // namespace shell
