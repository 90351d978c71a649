// Opening a table with a short retry on refusal and the error box after it.
#include "runtime/errors/use.h"

#include <unistd.h>

#include "runtime/fs/filelock.h"

namespace rt {

namespace {

// True when the refusal comes from the file's permissions, not from another open.
bool notWritable(const fs::Names* names, const std::string& name) {
  if (!names) return false;
  const std::optional<std::string> path = names->find(fs::withDefaultExtension(name, ".DBF"));
  return path && !fs::inUse(*path) && ::access(path->c_str(), W_OK) != 0;
}

}  // namespace

bool use(WorkAreas& areas, ErrorBox& box, Clock& clock, const std::string& name,
         std::optional<OpenMode> mode, const fs::Names* names) {
  const OpenMode how = mode.value_or(areas.defaultMode());
  return box.run([&] {
    for (int attempt = 1;; ++attempt) {
      if (areas.use(name, how)) return;
      if (notWritable(names, name)) throw Error(kNotWritableDescription, name, true, true);
      if (attempt == kUseAttempts) throw Error(kInUseDescription, name, true, true);
      clock.sleep(kUsePause);
    }
  });
}

}  // namespace rt
