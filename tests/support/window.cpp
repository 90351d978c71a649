// The headless window the screen tests share: its session set up, index files, records put in,
// the screen read back and kept at Alt-C.
#include "tests/support/window.h"

#include <gtest/gtest.h>

#include "datafiles/indices.h"
#include "dictionary/catalogue.h"
#include "shell/indexcheck.h"
#include "shell/indexedopen.h"

namespace qbtest {
namespace {

// The work area add() borrows for its inserts, so appending a record leaves the test's own
// selected area alone.
constexpr int kScratchArea = 40;

}  // namespace

void buildIndexFiles(shell::Session& s, std::initializer_list<const char*> indexes) {
  for (const char* index : indexes) {
    const dictionary::IndexEntry& e = dictionary::indexEntry(index);
    shell::buildIndexFile(s, e.table, e.index, e.key);
  }
}

Window::Window(rt::testing::HarnessOptions options, const WindowSetup& setup)
    : Window(std::make_unique<rt::testing::Harness>(std::move(options)), setup) {}

Window::Window(std::unique_ptr<rt::testing::Harness> harness, const WindowSetup& setup)
    : harness_(std::move(harness)), h(*harness_), s{h.terminal(), {}} {
  s.g.nven = setup.nven;
  s.g.tipo_user = setup.user;
  s.t.forms().setEdgesLeave(setup.edgesLeave);
  // With allIndexes, every missing index file is built up front and then all areas are closed, so
  // the test starts with none open.
  if (setup.allIndexes) {
    datafiles::buildMissingIndexes(s, nullptr);
    s.t.areas().closeAll();
  }
}

// Opens `table` with `indexes` in area 40, appends one record, sets each named field, commits and
// closes, then reselects the area that was current. A failed open or append fails the test and
// returns before that reselect.
void Window::add(const std::string& table, std::initializer_list<std::string> indexes, const Fields& fields) {
  const int keep = s.t.areas().selected();
  s.t.areas().select(kScratchArea);
  ASSERT_TRUE(shell::useIndexed(s, table, indexes)) << table;
  rt::WorkArea& a = s.t.areas().current();
  ASSERT_TRUE(a.append()) << table;
  for (const auto& [name, value] : fields) a.setField(name, value);
  a.commit();
  a.close();
  s.t.areas().select(keep);
}

std::string Window::shown(int row, int col, int len) const {
  return h.shownRowText(row).substr(static_cast<size_t>(col), static_cast<size_t>(len));
}

void Window::snapOnAltC() {
  rt::Keyboard& kb = s.t.keyboard();
  kb.setAbortEnabled(true);
  // Each Alt-C stores the screen dump and the variable being edited at the same index of snaps and
  // editing, then calls onSnap when one is set.
  kb.setAbortHandler([this] {
    snaps.push_back(h.dump());
    editing.push_back(s.t.forms().editingVar());
    if (onSnap) onSnap();
  });
}

bool Window::snapped(const std::string& text) const {
  for (const std::string& shot : snaps)
    if (shot.find(text) != std::string::npos) return true;
  return false;
}

// Finds row `row` by skipping that many newlines; for example, row 2 starts after the second '\n'.
// A snapshot index past the end gives a placeholder text instead.
std::string Window::snapRow(size_t n, int row) const {
  if (n >= snaps.size()) return "<no snapshot " + std::to_string(n) + ">";
  size_t start = 0;
  for (int k = 0; k < row; ++k) start = snaps[n].find('\n', start) + 1;
  return snaps[n].substr(start, snaps[n].find('\n', start) - start);
}

}  // namespace qbtest
