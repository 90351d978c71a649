// Opening a table with a short retry on refusal and the error box after it.
#include "runtime/errors/use.h"

namespace rt {

bool use(WorkAreas& areas, ErrorBox& box, Clock& clock, const std::string& name,
         std::optional<OpenMode> mode) {
  const OpenMode how = mode.value_or(areas.defaultMode());
  return box.run([&] {
    for (int attempt = 1;; ++attempt) {
      if (areas.use(name, how)) return;
      if (attempt == kUseAttempts) throw Error(kInUseDescription, name, true, true);
      clock.sleep(kUsePause);
    }
  });
}

}  // namespace rt
