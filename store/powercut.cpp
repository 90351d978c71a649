// Building index files again after a power cut.
#include "store/powercut.h"

#include "shell/indexbuild.h"
#include "dictionary/catalogue.h"
#include "runtime/dbf/fitcount.h"
#include "runtime/fs/fs.h"
#include "runtime/value/error.h"
#include "runtime/workarea/workarea.h"

namespace store {

void fitWorkTable(shell::Session& s) {
  if (const auto path = s.t.names().find(rt::fs::withDefaultExtension(s.g.arch_tem, ".DBF")))
    rt::dbf::fitCountToFile(s.t.names().files(), *path);
}

bool rebuildIndexesOf(shell::Session& s, const std::vector<std::string>& tables) {
  bool all = true;
  for (const std::string& table : tables) {
    try {
      rt::WorkArea a(s.t.names());
      if (!a.open(table, rt::OpenMode::Exclusive)) {
        all = false;
        continue;
      }
      rt::dbf::fitCountToFile(s.t.names().files(), a.path());
      // Opened again: closing the descriptor above gave up this process's locks on the file.
      if (!a.open(table, rt::OpenMode::Exclusive)) {
        all = false;
        continue;
      }
      for (const dictionary::IndexEntry* e : dictionary::indexesOf(table)) {
        // A change the index journal would roll back belongs to the index being replaced.
        rt::fs::erase(s.t.names(), std::string(e->index) + ".NTJ");
        shell::buildIndex(s, a, *e);
      }
      a.close();
    } catch (const rt::Error&) {
      all = false;
    }
  }
  return all;
}

}  // namespace store
