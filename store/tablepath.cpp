// Where a step finds the file of a table it locks bytes of.
#include "store/tablepath.h"

#include "runtime/workarea/workarea.h"
#include "shell/session.h"

namespace store {

std::optional<std::string> tablePath(shell::Session& s, const std::string& alias) {
  rt::WorkAreas& areas = s.t.areas();
  if (const int n = areas.findAlias(alias); n > 0) return areas.area(n).path();  // only open areas answer
  return s.t.names().find(alias + ".DBF");
}

}  // namespace store
