// The temporary files of one run of a list screen.
#include "lists/listfiles.h"

#include "runtime/dbf/worktable.h"
#include "runtime/fs/fs.h"
#include "runtime/value/error_texts.h"
#include "shell/reportfiles.h"

namespace lists {

// The grouped table and its index go through eraseGrouped(). The page table and the text file are
// erased only when a name was taken for them.
ListFiles::~ListFiles() {
  eraseGrouped();
  for (const std::string* name : {&page_, &text_})
    if (!name->empty()) rt::fs::erase(s_.t.names(), *name);
}

bool ListFiles::take(const std::string& prefix, const std::string& extension, std::string& name) {
  auto taken = shell::createNumberedFile(s_.t.names(), prefix, extension);
  if (!taken) {
    // The message names the pattern, such as LISTA*.TXT. `name` is left unchanged on failure.
    s_.t.errors().show(rt::Error(rt::texts::kCreate, prefix + "*." + extension, false, true));
    return false;
  }
  name = *taken;
  return true;
}

bool ListFiles::takeText() { return take("LISTA", "TXT", text_); }

bool ListFiles::makePageTable() {
  if (!take("LISTA", "DBF", page_)) return false;
  rt::WorkAreas& areas = s_.t.areas();
  // The caller's selected work area is restored at the end, whether or not the copy was written.
  const int keep = areas.selected();
  areas.select(0);
  // LISTA3 is opened only to read its field list, and it is closed before the empty copy is
  // written.
  bool ok = s_.t.use("LISTA3", rt::OpenMode::Shared);
  if (ok) {
    // A work table: written without a sync, nothing needs it after a crash.
    rt::WorkArea& a = areas.current();
    rt::dbf::Layout layout;
    for (int i = 1; i <= a.fieldCount(); ++i) layout.push_back(a.fieldDef(i));
    a.close();
    ok = s_.t.errors().run([&] {
      const std::optional<std::string> path = s_.t.names().pathFor(page_);
      if (!path) throw rt::Error(rt::texts::kCreate, page_, true);
      rt::dbf::writeWorkTable(*path, layout, areas.today(), {}, s_.t.names().files());
    });
  }
  areas.select(keep);
  return ok;
}

bool ListFiles::takeGrouped() {
  if (!take("TEMP", "DBF", grouped_)) return false;
  // The last three characters are replaced, so TEMP0001.DBF gives TEMP0001.NTX.
  groupedIndex_ = grouped_.substr(0, grouped_.size() - 3) + "NTX";
  return true;
}

void ListFiles::eraseGrouped() {
  for (std::string* name : {&grouped_, &groupedIndex_}) {
    if (!name->empty()) rt::fs::erase(s_.t.names(), *name);
    // Cleared so that a later call, including the one in the destructor, does not erase the files
    // again.
    name->clear();
  }
}

}  // namespace lists
