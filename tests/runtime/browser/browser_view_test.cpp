// What the browser shows: headings, cells, order, filter, the current cell, sideways scrolling.
#include "tests/runtime/browser/browse_fixture.h"

namespace {

namespace key = rt::key;
using Names = std::vector<std::string>;

class BrowserView : public qbtest::BrowseTest {};

// Row 1 holds the headings, row 2 the line under them, and data starts on row 3. Column 0 is left
// for the deleted mark. Each cell is as wide as its field, with one byte between cells.
TEST_F(BrowserView, HeadingsLineAndCells) {
  open({{"CARLOS", 12.5}, {"ANA", 3}});
  browse({});
  EXPECT_EQ(h.rowText(1).substr(0, 35), " NOMBRE  \xB3MONTO  \xB3" "FECHA     \xB3" "ACTIVO");
  EXPECT_EQ(h.rowText(2).substr(0, 20), "\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4\xC4\xC4\xC4\xC4\xC4\xC5\xC4\xC4");
  EXPECT_EQ(h.rowText(3).substr(0, 30), " CARLOS  \xB3  12.50\xB3" "02/01/2026\xB3" "T");
  EXPECT_EQ(h.rowText(4).substr(0, 30), " ANA     \xB3   3.00\xB3" "02/01/2026\xB3" "F");
  // With only two records, row 5 is blank across all 80 columns.
  EXPECT_EQ(h.rowText(5), std::string(80, ' '));
}

TEST_F(BrowserView, CurrentCellInTheEnhancedColour) {
  open({{"CARLOS", 12.5}, {"ANA", 3}});
  t().screen().setColour("W/B,N/W");
  // Down then Right puts the bar on ANA's MONTO. That cell starts at row 4, column 10: after the
  // mark column, the 8-wide NOMBRE and one separator byte.
  browse({key::Down, key::Right});
  // The current cell takes the second colour pair. Cells beside it on the same row or column keep
  // the first pair.
  EXPECT_EQ(h.attr(4, 10), 0x70);  // MONTO of ANA
  EXPECT_EQ(h.attr(4, 1), 0x17);
  EXPECT_EQ(h.attr(3, 10), 0x17);
}

TEST_F(BrowserView, RecordOrderThenIndexOrder) {
  open({{"CARLOS", 1}, {"ANA", 2}, {"DIEGO", 3}, {"BEATRIZ", 4}});
  browse({});
  EXPECT_EQ(names(), (Names{"CARLOS", "ANA", "DIEGO", "BEATRIZ"}));
  indexByName();
  browse({});
  EXPECT_EQ(names(), (Names{"ANA", "BEATRIZ", "CARLOS", "DIEGO"}));
}

TEST_F(BrowserView, ThroughTheFilterAndHidingDeleted) {
  open({{"CARLOS", 12.5}, {"ANA", 3}, {"DIEGO", 30}, {"BEATRIZ", 40}});
  area().goTo(4);
  area().waitLock();
  area().markDeleted();
  area().unlock();
  auto& a = area();
  a.setFilter([&a] { return rt::Value(a.field("MONTO")).asNumber() > 10; });
  // Record 4 is hidden, so the area is first moved to a record the filter passes. Only CARLOS and
  // DIEGO show, and the extra Downs still leave the area on DIEGO.
  a.goTop();
  browse({key::Down, key::Down, key::Down});
  EXPECT_EQ(names(), (Names{"CARLOS", "DIEGO"}));
  EXPECT_EQ(name().substr(0, 5), "DIEGO");
}

TEST_F(BrowserView, NarrowRectangleScrollsSideways) {
  open({{"CARLOS", 12.5}});
  h.press({key::End, key::Esc});
  // The rectangle is rows 1 to 10 and columns 0 to 20. The two columns shown fill columns 1 to 17,
  // so MONTO's 7 plus a separator would pass column 20.
  t().browse(1, 0, 10, 20);
  // As many whole columns as fit, ending with the current one: FECHA (10) and ACTIVO (6).
  EXPECT_EQ(h.text(1, 1, 17), "FECHA     \xB3" "ACTIVO");
  EXPECT_EQ(h.rowText(1).substr(21), std::string(59, ' '));  // nothing beyond the rectangle
  h.press({key::End, key::Home, key::Esc});
  t().browse(1, 0, 10, 20);
  EXPECT_EQ(h.text(1, 1, 6), "NOMBRE");
}

}  // namespace
