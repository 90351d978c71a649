// The numbered work areas of one running program (1 … 250), the selected one, and the open
// mode that opens use unless told otherwise.
#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "runtime/fs/fs.h"
#include "runtime/workarea/workarea.h"

namespace rt {

class WorkAreas {
 public:
  static constexpr int kCount = 250;

  // `names` resolves table names and must outlive the areas.
  explicit WorkAreas(const fs::Names& names);
  ~WorkAreas();

  // Selects area n (1 … kCount); 0 selects the lowest area with no table open.
  // rt::Error for any other number, or for 0 when every area is in use.
  void select(int n);
  // Selects the area whose table answers to `alias` (case-insensitive); false when none does.
  bool select(const std::string& alias);
  int selected() const { return selected_; }
  // The area with that alias, 0 when none.
  int findAlias(const std::string& alias) const;
  // The selected area / area n (1 … kCount; rt::Error otherwise).
  WorkArea& current() { return area(selected_); }
  WorkArea& area(int n);

  // The mode of opens that do not name one (shared until switched).
  OpenMode defaultMode() const { return defaultMode_; }
  void setDefaultMode(OpenMode mode) { defaultMode_ = mode; }
  // Opens `name` in the selected area, in the default mode or the one given; see WorkArea::open.
  bool use(const std::string& name) { return current().open(name, defaultMode_); }
  bool use(const std::string& name, OpenMode mode) { return current().open(name, mode); }

  // Closes every area (each is closed even when another fails; the first failure is rethrown),
  // and selects area 1.
  void closeAll();
  // Commits every open area.
  void commitAll();
  // The same, but area `notForced` is only written out (WorkArea::writeOut()): nothing of it is
  // forced to disk. Every area is written out and its files started towards the disk before the
  // first sync (WorkArea::startCommit()), so that their writes go to disk together; the syncs then
  // come in area order as before.
  void commitAllBut(int notForced);
  // The date written into the headers of tables changed from now on.
  void setToday(Date today);
  Date today() const { return today_; }

  // The read buffers of the scans over these tables (readRange, one per thread), kept from one
  // scan to the next: a job run again reads into memory it already holds instead of faulting a
  // fresh megabyte in on every run. One scan at a time uses them.
  std::vector<std::string>& scanBuffers() { return scanBuffers_; }

 private:
  const fs::Names* names_;
  std::array<std::unique_ptr<WorkArea>, kCount> areas_;
  int selected_ = 1;
  OpenMode defaultMode_ = OpenMode::Shared;
  Date today_;
  std::vector<std::string> scanBuffers_;
};

}  // namespace rt
