// Tables a maintenance job holds for exclusive use from before its first change until its end, so
// that no other terminal opens one half-way: the job either runs whole or changes nothing.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "runtime/workarea/workarea.h"
#include "shell/session.h"

namespace datafiles {

class TableHold {
 public:
  enum class Outcome { Held, InUse, Failed };

  explicit TableHold(shell::Session& s) : s_(s) {}
  // Closes every table still held.
  ~TableHold();
  TableHold(const TableHold&) = delete;
  TableHold& operator=(const TableHold&) = delete;

  // Opens `table` (".DBF" added without an extension) for exclusive use in the lowest free work
  // area. InUse: some other open of the table exists (nothing held). Failed: the table is missing
  // or damaged; the standard error box showed it and the user gave it up there. A table already
  // held is Held at once.
  Outcome hold(const std::string& table);
  // The work area holding `table` (any case, with or without ".DBF"); nullptr when not held.
  rt::WorkArea* area(const std::string& table);
  // Closes one held table (nothing when it is not held).
  void release(const std::string& table);
  // Closes every held table.
  void releaseAll();

 private:
  shell::Session& s_;
  std::vector<std::pair<std::string, int>> held_;  // table name (upper case, no extension), area
};

// Holds every table of `tables` and checks that no one has any of `files` open (files that do not
// exist are passed over), the steps a stop left pending on those tables finished first
// (store/hotjournals.h) and none left pending once they are held. At the first refusal it releases
// everything, shows the in-use message naming the file (a table, an index file, or the journal of
// a step still pending) with `consequence`, and returns false; also false, silently, after a table
// the user gave up in the error box. True when everything is held.
bool holdAll(shell::Session& s, TableHold& hold, const std::vector<std::string>& tables,
             const std::vector<std::string>& files, std::string_view consequence);

// The file name of a table as the program names it: "SERIALES" gives "SERIALES.DBF".
std::string tableFileName(const std::string& table);

}  // namespace datafiles
