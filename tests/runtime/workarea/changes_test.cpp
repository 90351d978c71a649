// Changes through a work area: fields by name and position, types and widths, append, commit,
// pack, zap, replace over all records, copy of the field list, table names.
#include <fstream>

#include <gtest/gtest.h>

#include "runtime/fs/fs.h"
#include "runtime/value/error.h"
#include "runtime/value/text.h"
#include "runtime/workarea/workarea.h"
#include "tests/runtime/workarea/fixture.h"

namespace rt::testing {
namespace {

// Each test starts from a fresh VENTAS.DBF in the fixture's sales layout: FECHA D8, SERIAL N8,
// NUMERO C3, BOLIVARES N10.2 and PAGADO L1.
class Changes : public DataDir {
 protected:
  void SetUp() override { create("VENTAS.DBF"); }
};

// Fields are numbered from 1. A name that matches no field gives 0 from fieldIndex, while
// fieldDef, field and setField throw Error for an unknown field.
TEST_F(Changes, FieldsByNameAndPositionAndTheirDescription) {
  WorkArea a{names};
  ASSERT_TRUE(a.open("VENTAS", OpenMode::Shared));
  EXPECT_EQ(a.alias(), "VENTAS");
  EXPECT_EQ(a.fieldCount(), 5);
  EXPECT_EQ(a.fieldNames(), (std::vector<std::string>{"FECHA", "SERIAL", "NUMERO", "BOLIVARES", "PAGADO"}));
  EXPECT_EQ(a.fieldIndex("bolivares"), 4);
  EXPECT_EQ(a.fieldIndex("NADA"), 0);
  EXPECT_EQ(a.fieldDef(4).type, 'N');
  EXPECT_EQ(a.fieldDef(4).length, 10);
  EXPECT_EQ(a.fieldDef(4).decimals, 2);
  // There are five fields, so position 6 is past the last one.
  EXPECT_THROW(a.fieldDef(6), Error);
  ASSERT_TRUE(a.append());
  // A text shorter than the C3 field is padded with spaces on the right, which is why it reads
  // back as "12 ".
  a.setField(3, Value::text("12"));
  // The number carries 3 decimals but the field keeps 2, so 0.285 is rounded to 0.29.
  a.setField("bolivares", Value::number(0.285, 3));
  EXPECT_EQ(a.field("NUMERO").asText(), "12 ");
  EXPECT_EQ(a.field(4).asNumber(), 0.29);
  EXPECT_THROW(a.setField("NADA", Value::text("x")), Error);
  EXPECT_THROW(a.field("NADA"), Error);
  // SERIAL is numeric, so a text value is refused rather than converted.
  EXPECT_THROW(a.setField("SERIAL", Value::text("1")), Error);
  EXPECT_THROW(a.setField("SERIAL", Value::number(123456789)), Error);  // too wide for N8
  EXPECT_EQ(a.field("SERIAL").asNumber(), 0);                          // left as it was
  // 99999999 has eight digits, exactly the width of N8, so it fits where 123456789 did not.
  a.setField("SERIAL", Value::number(99999999));
  // Commit, close and a fresh open prove the values reached the file, not just the area's buffer.
  a.commit();
  a.close();
  ASSERT_TRUE(a.open("VENTAS", OpenMode::Shared));
  EXPECT_EQ(a.field("SERIAL").asNumber(), 99999999);
  EXPECT_EQ(a.field("NUMERO").asText(), "12 ");
}

// A field is found by its name trimmed of spaces and upper-cased (ASCII letters only), as the
// name's upper-cased, trimmed copy compared with each field's name would find it.
TEST_F(Changes, FieldFoundByItsTrimmedUpperCasedName) {
  // Checks every name two ways: against a fixed position, and against a reference search that
  // gives the 1-based position of the first exact match of the trimmed, upper-cased name, or 0.
  WorkArea a{names};
  ASSERT_TRUE(a.open("VENTAS", OpenMode::Shared));
  const std::vector<std::string> fields = a.fieldNames();
  const auto byCopy = [&](const std::string& name) {
    const std::string want = upper(trim(name));
    for (size_t i = 0; i < fields.size(); ++i)
      if (fields[i] == want) return static_cast<int>(i) + 1;
    return 0;
  };
  // Only spaces are trimmed, so a tab still counts. The length 6 keeps the NUL inside the name, so
  // it cannot match FECHA. Inner spaces, prefixes, longer names and non-ASCII bytes must all miss.
  const std::vector<std::pair<std::string, int>> cases = {
      {"FECHA", 1},      {"fecha", 1},     {"FeChA", 1},        {"  serial ", 2},   {"numero   ", 3},
      {"   BOLIVARES", 4}, {"pagado", 5},  {"PAGADO ", 5},      {"", 0},            {"   ", 0},
      {"PAGAD", 0},      {"PAGADOS", 0},   {"PA GADO", 0},      {"\x81PAGADO", 0}, {"pagado\t", 0},
      {std::string("FECHA\0", 6), 0}, {"\xe9", 0},      {"N", 0},            {"bolivares x", 0}, {"_SERIAL", 0}};
  for (const auto& [name, pos] : cases) {
    EXPECT_EQ(a.fieldIndex(name), pos) << "'" << name << "'";
    EXPECT_EQ(a.fieldIndex(name), byCopy(name)) << "'" << name << "'";
  }
}

// A table from elsewhere may name two fields alike, or a field with a space in or before its name:
// a name is still found as the walk over the fields finds it (of two alike, the first).
TEST_F(Changes, FieldOfAForeignTableFoundAsTheWalkFindsIt) {
  // Renames fields by writing straight into the header. A dBase header is 32 bytes, then one
  // 32-byte descriptor per field whose name fills its first 11 bytes and is NUL-padded.
  create("FOREIGN.DBF");
  {
    // NUMERO named " NUM", BOLIVARES "BOLI VARES", PAGADO named FECHA as the first field is
    std::fstream f(dir.file("FOREIGN.DBF"), std::ios::in | std::ios::out | std::ios::binary);
    // Offset 32 + 2 * 32 is the descriptor of the third field, NUMERO. " NUM\0\0" covers all six
    // letters of the old name.
    f.seekp(32 + 2 * 32);
    f.write(" NUM\0\0", 6);
    f.seekp(32 + 3 * 32);
    // Ten bytes cover the nine letters of BOLIVARES plus the NUL after them, and still fit in the
    // 11-byte name slot.
    f.write("BOLI VARES", 10);
    f.seekp(32 + 4 * 32);
    // The fifth field, PAGADO, now has the same name as the first.
    f.write("FECHA\0", 6);
  }
  WorkArea a{names};
  ASSERT_TRUE(a.open("FOREIGN", OpenMode::Shared));
  const std::vector<std::string> fields = a.fieldNames();
  // A duplicate name is kept as it is, not refused or changed on open.
  ASSERT_EQ(fields.size(), 5u);
  EXPECT_EQ(fields[4], "FECHA");
  const auto byWalk = [&](const std::string& name) {
    const std::string want = upper(trim(name));
    for (size_t i = 0; i < fields.size(); ++i)
      if (fields[i] == want) return static_cast<int>(i) + 1;
    return 0;
  };
  // fields[2] and fields[3] pass the names exactly as the area reports them, whatever it did with
  // the leading space.
  for (const std::string& name : std::vector<std::string>{"FECHA", "fecha", " FECHA ", "SERIAL", " NUM", "NUM", "num", "BOLI VARES",
                                 "boli vares", "BOLIVARES", "PAGADO", fields[2], fields[3]}) {
    EXPECT_EQ(a.fieldIndex(name), byWalk(name)) << "'" << name << "'";
  }
  // With two fields named FECHA, the walk stops at the first one.
  EXPECT_EQ(a.fieldIndex("FECHA"), 1);
  // The inner space is kept, so "boli vares" upper-cases to the fourth field's name exactly.
  EXPECT_EQ(a.fieldIndex("boli vares"), 4);
}

// A change to a locked record stays in a's buffer. b, a second area on the same table, sees it
// only once one of the four steps writes it.
TEST_F(Changes, ChangesAreWrittenOnMovementUnlockCommitAndClose) {
  WorkArea a{names}, b{names};
  ASSERT_TRUE(a.open("VENTAS", OpenMode::Shared));
  ASSERT_TRUE(b.open("VENTAS", OpenMode::Shared));
  fill(a, {"001", "002"});
  // b moves to the record before reading, so it reads what is on disk, not a stale buffer.
  auto seenByB = [&](uint32_t r) { b.goTo(r); return b.field("NUMERO").asText(); };
  struct Step {
    const char* how;
    std::function<void()> write;
  } steps[] = {
      {"movement", [&] { a.skip(1); }},
      {"unlock", [&] { a.unlock(); }},
      {"commit", [&] { a.commit(); }},
      {"close", [&] { a.close(); }},
  };
  int i = 0;
  for (const Step& s : steps) {
    // Reopens only if an earlier step left the area closed.
    if (!a.isOpen()) {
      ASSERT_TRUE(a.open("VENTAS", OpenMode::Shared));
    }
    a.goTo(1);
    ASSERT_TRUE(a.lock());
    // Each step writes a different value (X0, X1, …), so a value left from an earlier step cannot
    // pass; C3 reads it back padded as "X0 ".
    std::string v = "X" + std::to_string(i++);
    a.setField("NUMERO", Value::text(v));
    // Before the step runs, the write must not be visible yet.
    EXPECT_NE(seenByB(1), v + " ") << s.how;
    s.write();
    EXPECT_EQ(seenByB(1), v + " ") << s.how;
  }
}

// fill leaves one record, so the append makes record 2.
TEST_F(Changes, AppendComesLockedAndBlank) {
  WorkArea a{names};
  ASSERT_TRUE(a.open("VENTAS", OpenMode::Shared));
  fill(a, {"001"});
  ASSERT_TRUE(a.append());
  EXPECT_EQ(a.recno(), 2u);
  EXPECT_TRUE(a.isLocked(2));
  EXPECT_FALSE(a.eof());
  // A blank C3 field is three spaces and a blank date is empty.
  EXPECT_EQ(a.field("NUMERO").asText(), "   ");
  EXPECT_TRUE(a.field("FECHA").asDate().empty());
  EXPECT_EQ(a.recCount(), 2u);
  ASSERT_TRUE(a.append());
  EXPECT_FALSE(a.isLocked(2));  // a new append releases the earlier locks
  EXPECT_TRUE(a.isLocked(3));
}

// In shared mode, pack and zap throw and change nothing; the same work then succeeds after an
// exclusive reopen.
TEST_F(Changes, PackAndZapNeedExclusiveUse) {
  WorkArea a{names};
  ASSERT_TRUE(a.open("VENTAS", OpenMode::Shared));
  fill(a, {"001", "002", "003"});
  a.goTo(2);
  a.markDeleted();
  EXPECT_THROW(a.pack(), Error);
  EXPECT_THROW(a.zap(), Error);
  a.close();
  ASSERT_TRUE(a.open("VENTAS", OpenMode::Exclusive));
  // Pack drops the deleted record 2, renumbers the rest and leaves the area on record 1.
  a.pack();
  EXPECT_EQ(a.recCount(), 2u);
  EXPECT_EQ(a.recno(), 1u);
  EXPECT_EQ(walk(a), "001 003 ");
  a.goTo(2);
  // The old record 3, serial 3, is now record 2.
  EXPECT_EQ(a.field("SERIAL").asNumber(), 3);
  a.zap();
  EXPECT_EQ(a.recCount(), 0u);
  EXPECT_TRUE(a.eof());
  // After a zap, numbering starts again at 1.
  ASSERT_TRUE(a.append());
  EXPECT_EQ(a.recno(), 1u);
}

// fill gives amounts 1.50 to 4.50 for serials 1 to 4. With record 4 deleted and hidden, the
// condition serial >= 2 holds only on records 2 and 3, and replaceWhere returns how many it
// changed.
TEST_F(Changes, ReplaceWithAConditionOverAllRecords) {
  WorkArea a{names};
  ASSERT_TRUE(a.open("VENTAS", OpenMode::Shared));
  fill(a, {"001", "002", "003", "004"});
  a.goTo(4);
  a.markDeleted();
  a.unlock();
  int n = a.replaceWhere([&] { return a.field("SERIAL").asNumber() >= 2; },
                         [&] { a.setField("BOLIVARES", Value::number(0)); });
  EXPECT_EQ(n, 2);  // record 4 is deleted, so hidden
  EXPECT_TRUE(a.eof());
  a.setShowDeleted(true);
  std::string amounts;
  // Amounts times ten as whole numbers: 15 for 1.50, then the two zeroed records, then 45 for the
  // deleted record 4, which was not touched.
  for (a.goTop(); !a.eof(); a.skip(1)) amounts += std::to_string(static_cast<int>(a.field("BOLIVARES").asNumber() * 10)) + " ";
  EXPECT_EQ(amounts, "15 0 0 45 ");
  EXPECT_FALSE(a.isLocked(2));
}

TEST_F(Changes, CopyStructureMakesAnEmptyTableReplacingAnOldOne) {
  WorkArea a{names};
  ASSERT_TRUE(a.open("VENTAS", OpenMode::Shared));
  fill(a, {"001"});
  // A file that is not a table is overwritten, not refused.
  dir.put("COPIA.DBF", "whatever was here");
  a.copyStructure("COPIA");
  WorkArea c{names};
  ASSERT_TRUE(c.open("COPIA", OpenMode::Exclusive));
  EXPECT_EQ(c.recCount(), 0u);
  EXPECT_EQ(c.fieldNames(), a.fieldNames());
  EXPECT_EQ(c.fieldDef(4).decimals, 2);
  // c holds COPIA open in exclusive mode, so it cannot be replaced.
  EXPECT_THROW(a.copyStructure("COPIA"), Error);  // open elsewhere
  // Copying onto its own open table throws, and the source keeps its one record.
  EXPECT_THROW(a.copyStructure("VENTAS"), Error);
  EXPECT_EQ(a.recCount(), 1u);
}

// A name without an extension gets .DBF, and other extensions are accepted as given. The alias is
// the bare name in upper case, even when the file on disk is mixed case.
TEST_F(Changes, TableNames) {
  dbf::createTable(dir.file("LOTERIA.CLR"), salesLayout(), Date());
  dbf::createTable(dir.file("Englobe.at"), salesLayout(), Date());
  struct Case {
    const char* name;
    bool opens;
    const char* alias;
  } cases[] = {
      {"VENTAS", true, "VENTAS"},      {"ventas.dbf", true, "VENTAS"},   {"LOTERIA.CLR", true, "LOTERIA"},
      {"ENGLOBE.AT", true, "ENGLOBE"}, {"LOTERIA", false, ""},           {"VENTAS.", false, ""},
  };
  for (const Case& c : cases) {
    WorkArea a{names};
    if (c.opens) {
      ASSERT_TRUE(a.open(c.name, OpenMode::Shared)) << c.name;
      EXPECT_EQ(a.alias(), c.alias);
    } else {
      // A failed open throws and leaves the area closed.
      EXPECT_THROW(a.open(c.name, OpenMode::Shared), Error) << c.name;
      EXPECT_FALSE(a.isOpen());
    }
  }
}

// A drive letter maps to a directory through names. Both "A:NAME" and "A:\NAME.DBF" resolve there,
// and mapping the letter to an empty path makes the drive unusable.
TEST_F(Changes, TableOnADrive) {
  Scratch drive;
  dbf::createTable(drive.file("ENGVEN.DBF"), salesLayout(), Date());
  names.mapDrive('A', drive.path());
  WorkArea a{names};
  ASSERT_TRUE(a.open("A:ENGVEN", OpenMode::Shared));
  EXPECT_EQ(a.alias(), "ENGVEN");
  a.close();
  ASSERT_TRUE(a.open("A:\\ENGVEN.DBF", OpenMode::Shared));
  a.close();
  names.mapDrive('A', "");
  EXPECT_THROW(a.open("A:ENGVEN", OpenMode::Shared), Error);
}

// 100 bytes of 'x' are not a valid table. The open throws, and the file must not be changed by the
// attempt.
TEST_F(Changes, DamagedTableIsAnErrorAndStaysUntouched) {
  dir.put("MALA.DBF", std::string(100, 'x'));
  WorkArea a{names};
  EXPECT_THROW(a.open("MALA", OpenMode::Shared), Error);
  EXPECT_FALSE(a.isOpen());
  EXPECT_EQ(dir.read("MALA.DBF"), std::string(100, 'x'));
}

}  // namespace
}  // namespace rt::testing
