// Tables written by another DBF program read exactly: fields, values, deleted mark, empty table.
#include <gtest/gtest.h>

#include "runtime/dbf/codec.h"
#include "runtime/dbf/table.h"

namespace rt::dbf {
namespace {

// The fixture tables are read from the directory that QB_DBF_FIXTURES names, and both tests open
// files under it by name.
const std::string kDir = QB_DBF_FIXTURES;

// Cuts field i out of a raw record using the table's offset for it and the field's length, then
// decodes only that slice, so the codec is checked against the bytes exactly as stored.
Value fieldOf(Table& t, const std::string& rec, size_t i) {
  const FieldDef& f = t.fields()[i];
  return decodeField(f, std::string_view(rec).substr(t.offsetOf(i), static_cast<size_t>(f.length)));
}

TEST(Foreign, MixedTableReadsExactly) {
  auto t = Table::open(kDir + "/MIXED.DBF", Access::Shared);
  ASSERT_TRUE(t);
  // Comparing name, type, length and decimals one field at a time lets a failure point at the
  // field that differs.
  const Layout expect = {{"LOTERIA", 'C', 3, 0}, {"NOMBRE", 'C', 30, 0}, {"MONTO", 'N', 10, 2},
                         {"NUMERO", 'N', 3, 0},  {"FECHA", 'D', 8, 0},   {"ACTIVA", 'L', 1, 0}};
  ASSERT_EQ(t->fields().size(), expect.size());
  for (size_t i = 0; i < expect.size(); ++i) {
    EXPECT_EQ(t->fields()[i].name, expect[i].name);
    EXPECT_EQ(t->fields()[i].type, expect[i].type);
    EXPECT_EQ(t->fields()[i].length, expect[i].length);
    EXPECT_EQ(t->fields()[i].decimals, expect[i].decimals);
  }
  // The count includes the deleted fourth record: a deleted record is still a record of the file.
  ASSERT_EQ(t->count(), 4u);
  struct Row {
    char flag;
    std::string loteria, nombre;
    double monto, numero;
    Date fecha;
    bool activa;
  } rows[] = {
      {' ', "ZUL", "ZULIA TRIPLE A", 1234.50, 7, Date::fromYmd(2024, 12, 13), true},
      {' ', "CAR", "CARACAS", 0.10, 999, Date::fromYmd(2000, 2, 29), false},
      {' ', "TAC", "TACHIRA \xA5" "A\xA5" "A", -12.25, 0, Date(), true},
      {'*', "DEL", "BORRADA", 5.00, 1, Date::fromYmd(2024, 1, 1), false},
  };
  // One buffer sized to the table's record length is reused for every read.
  std::string rec(t->recordLength(), '\0');
  for (uint32_t r = 1; r <= 4; ++r) {
    const Row& row = rows[r - 1];
    t->read(r, rec.data());
    EXPECT_EQ(rec[0], row.flag) << r;
    EXPECT_EQ(fieldOf(*t, rec, 0).asText(), row.loteria);
    // Character fields come back padded with spaces to their full width, so "CARACAS" (7) in
    // NOMBRE (30) is expected with 23 trailing spaces.
    EXPECT_EQ(fieldOf(*t, rec, 1).asText(), row.nombre + std::string(30 - row.nombre.size(), ' '));
    EXPECT_DOUBLE_EQ(fieldOf(*t, rec, 2).asNumber(), row.monto);
    EXPECT_EQ(fieldOf(*t, rec, 2).decimals(), 2);
    EXPECT_DOUBLE_EQ(fieldOf(*t, rec, 3).asNumber(), row.numero);
    // The third row's date field is blank and decodes to the default Date().
    EXPECT_EQ(fieldOf(*t, rec, 4).asDate(), row.fecha);
    EXPECT_EQ(fieldOf(*t, rec, 5).asLogical(), row.activa);
  }
}

TEST(Foreign, EmptyTableOpensWithItsFields) {
  auto t = Table::open(kDir + "/EMPTY.DBF", Access::Shared);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->count(), 0u);
  ASSERT_EQ(t->fields().size(), 3u);
  EXPECT_EQ(t->fields()[0].name, "SERIAL");
  EXPECT_EQ(t->fields()[2].name, "HORA");
  EXPECT_EQ(t->fields()[2].length, 10);
  EXPECT_EQ(t->recordLength(), 27u);
}

}  // namespace
}  // namespace rt::dbf
