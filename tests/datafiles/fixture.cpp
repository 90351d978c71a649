// Records for every table of the catalogue.
#include "fixture.h"

#include <cmath>

namespace datafilestest {

namespace {

// A value for a field from a seed: texts, numbers and dates that sort differently from the order
// in which the records are appended.
rt::Value valueFor(const rt::dbf::FieldDef& f, int seed) {
  switch (f.type) {
    case 'N': {
      const int digits = std::min(3, f.length - (f.decimals ? f.decimals + 1 : 0));
      const int mod = static_cast<int>(std::pow(10, digits));
      return rt::Value::number((seed * 37) % mod);
    }
    case 'D': return rt::Value::date(rt::Date::fromYmd(2026, 1, 1).plusDays(seed * 41 % 400));
    case 'L': return rt::Value::logical(seed % 2 == 1);
    default: {
      std::string s;
      for (int i = 0; i < f.length && i < 12; ++i) s += static_cast<char>('A' + (seed * 7 + i * 3) % 26);
      return rt::Value::text(s);
    }
  }
}

}  // namespace

void Fixture::fillCatalogueTables() const {
  makeTable("ARTICULO.DBF", {{"CODIGO", 'C', 6, 0}, {"NOMBRE", 'C', 20, 0}});
  makeTable("VENT_ART.DBF", {{"FTON", 'C', 8, 0}, {"CODIGO", 'C', 6, 0}, {"NO_TICKET", 'N', 8, 0}});
  const int seeds[] = {5, 2, 9, 1, 7, 2};
  for (const std::string& table : dictionary::cataloguedTables()) {
    rt::WorkArea a(names);
    ASSERT_TRUE(a.open(table, rt::OpenMode::Shared)) << table;
    for (size_t k = 0; k < std::size(seeds); ++k) {
      ASSERT_TRUE(a.append());
      for (int p = 1; p <= a.fieldCount(); ++p) a.setField(p, valueFor(a.fieldDef(p), seeds[k]));
      if (k == 3) a.markDeleted();
    }
    a.close();
  }
}

}  // namespace datafilestest
