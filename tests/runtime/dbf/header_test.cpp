// The header of a table file: the bytes we write, and damaged headers refused with rt::Error.
#include <gtest/gtest.h>

#include "runtime/dbf/format.h"
#include "runtime/dbf/table.h"
#include "runtime/value/error.h"
#include "tests/runtime/dbf/scratch.h"

namespace rt::dbf {
namespace {

// The descriptors sit 32 bytes apart after the 32-byte fixed header, so SERIAL's starts at 64 and
// BOLIVARES's at 96, the offsets checked below.
const Layout kLayout = {{"FECHA", 'D', 8, 0}, {"SERIAL", 'N', 8, 0}, {"BOLIVARES", 'N', 10, 2},
                        {"VENDEDOR", 'C', 3, 0}, {"PAGADO", 'L', 1, 0}};

TEST(Header, CreatedTableHasTheDBaseIIIBytes) {
  testing::Scratch dir;
  createTable(dir.file("T.DBF"), kLayout, Date::fromYmd(2026, 12, 13));
  std::string b = dir.read("T.DBF");
  // The fixed header, five descriptors, the terminator and the end-of-file mark, with no records
  // between them.
  ASSERT_EQ(b.size(), 32u + 32 * 5 + 1 + 1);
  EXPECT_EQ(b[0], '\x03');
  EXPECT_EQ(b.substr(1, 3), std::string("\x7E\x0C\x0D", 3));    // 2026 − 1900, 12, 13
  EXPECT_EQ(b.substr(4, 4), std::string(4, '\0'));              // no record
  EXPECT_EQ(b.substr(8, 2), std::string("\xC1\x00", 2));        // 193
  EXPECT_EQ(b.substr(10, 2), std::string("\x1F\x00", 2));       // 1 + 8 + 8 + 10 + 3 + 1 = 31
  EXPECT_EQ(b[29], '\x01');                                     // code page 437
  EXPECT_EQ(b.substr(64, 11), std::string("SERIAL\0\0\0\0\0", 11));
  EXPECT_EQ(b[64 + 11], 'N');
  // Bytes 16 and 17 of the BOLIVARES descriptor hold its length and decimals.
  EXPECT_EQ(b[96 + 16], 10);
  EXPECT_EQ(b[96 + 17], 2);
  EXPECT_EQ(b[192], '\x0D');
  EXPECT_EQ(b[193], '\x1A');
}

TEST(Header, CreateReplacesAnExistingFileAndLeavesNoTemporary) {
  testing::Scratch dir;
  dir.put("T.DBF", "old contents");
  createTable(dir.file("T.DBF"), kLayout, Date());
  // Only the new table is left: the old contents were replaced, and no second name remains beside
  // it.
  EXPECT_EQ(dir.listing(), "T.DBF ");
  auto t = Table::open(dir.file("T.DBF"), Access::Shared);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->fields().size(), 5u);
  EXPECT_EQ(t->count(), 0u);
}

TEST(Header, InvalidLayoutsAreRefused) {
  testing::Scratch dir;
  // Each layout differs from a valid one in a single way: no fields, empty, long, digit-led or
  // case-duplicate names, or a length, decimals or type that the field's kind does not allow.
  const Layout bad[] = {
      {},
      {{"", 'C', 3, 0}},
      {{"NOMBRE_LARGO", 'C', 3, 0}},
      {{"1ABC", 'C', 3, 0}},
      {{"A", 'C', 3, 0}, {"a", 'C', 3, 0}},
      {{"A", 'C', 0, 0}},
      {{"A", 'C', 300, 0}},
      {{"A", 'N', 3, 2}},
      {{"A", 'D', 6, 0}},
      {{"A", 'L', 2, 0}},
      {{"A", 'M', 10, 0}},
  };
  for (const Layout& l : bad) {
    EXPECT_THROW(createTable(dir.file("B.DBF"), l, Date()), Error);
    // A refused layout must leave no file behind, not even a partial one.
    EXPECT_EQ(dir.listing(), "");
  }
}

// Builds a two-record table (193 + 2 × 31 + 1 = 256 bytes) in its own scratch directory and keeps
// only its bytes; the table is closed first, so the read sees the file as closing leaves it.
std::string validTable() {
  testing::Scratch dir;
  createTable(dir.file("T.DBF"), kLayout, Date());
  auto t = Table::open(dir.file("T.DBF"), Access::Exclusive);
  std::string rec(31, ' ');
  t->append(rec.data());
  t->append(rec.data());
  t.reset();
  return dir.read("T.DBF");
}

TEST(Header, DamagedHeadersAreRefused) {
  const std::string good = validTable();
  // Overwrites bytes at one offset of a copy of the good file.
  auto with = [&](size_t at, std::string bytes) {
    std::string b = good;
    b.replace(at, bytes.size(), bytes);
    return b;
  };
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"shorter than the fixed header", good.substr(0, 20)},
      {"shorter than the descriptors", good.substr(0, 100)},
      {"record length too long", with(10, std::string("\x20\x00", 2))},
      {"record length too short", with(10, std::string("\x1E\x00", 2))},
      {"header length too short", with(8, std::string("\x40\x00", 2))},
      {"header length beyond the file", with(8, std::string("\xFF\xFF", 2))},
      {"header length past the terminator", with(8, std::string("\xC1\x01", 2))},
      {"no terminator", with(192, "X")},
      {"field of length zero", with(96 + 16, std::string(1, '\0'))},
      {"field without name", with(64, std::string(1, '\0'))},
      {"more records than the file holds", with(4, std::string("\x03\x00\x00\x00", 4))},
      {"a foreign file", std::string(400, 'x')},
  };
  // Each case gets a fresh directory, so no damaged file outlives its case.
  for (const Case& c : cases) {
    testing::Scratch dir;
    dir.put("T.DBF", c.bytes);
    EXPECT_THROW(Table::open(dir.file("T.DBF"), Access::Shared), Error) << c.what;
  }
}

// A table from another program may carry any code-page mark: it opens, and writing, appending,
// packing and emptying it leave the mark as it was.
TEST(Header, AForeignCodePageMarkIsReadAndKept) {
  const std::string good = validTable();
  const unsigned char marks[] = {0x00, 0x03, 0x57, 0x64, 0xC8, 0xFF};
  for (unsigned char mark : marks) {
    SCOPED_TRACE(static_cast<int>(mark));
    testing::Scratch dir;
    std::string b = good;
    b[29] = static_cast<char>(mark);
    dir.put("T.DBF", b);
    {
      auto t = Table::open(dir.file("T.DBF"), Access::Exclusive);
      ASSERT_TRUE(t);
      EXPECT_EQ(t->count(), 2u);
      std::string rec(31, ' ');
      rec[0] = '*';
      // Record 1 is marked deleted, so after the append (3 records) the pack below leaves 2.
      t->write(1, rec.data());
      t->append(std::string(31, ' ').data());
      t->flush(true);
      EXPECT_EQ(static_cast<unsigned char>(dir.read("T.DBF")[29]), mark);
      t->pack();
      EXPECT_EQ(t->count(), 2u);
      EXPECT_EQ(static_cast<unsigned char>(dir.read("T.DBF")[29]), mark);
      // The zap's result is checked after the table is closed, so closing must keep the mark too.
      t->zap();
      t->flush(true);
    }
    EXPECT_EQ(static_cast<unsigned char>(dir.read("T.DBF")[29]), mark);
  }
}

// What a damaged header reports is a Spanish description short enough for the narrowest window
// that shows one (54 columns), with the file after it.
TEST(Header, DamageIsDescribedInSpanish) {
  const std::string good = validTable();
  struct Case {
    std::string bytes;
    const char* description;
  } cases[] = {
      {good.substr(0, 20), "Archivo da\xa4" "ado (m\xa0s corto que un encabezado)"},
      {good.substr(0, 100), "Archivo da\xa4" "ado (m\xa0s corto que su encabezado)"},
      {good.substr(0, good.size() - 20), "Archivo da\xa4" "ado (m\xa0s corto que sus registros)"},
      {std::string(good).replace(10, 2, std::string("\x20\x00", 2)), "Archivo da\xa4" "ado (largo de registro)"},
  };
  for (const Case& c : cases) {
    testing::Scratch dir;
    dir.put("T.DBF", c.bytes);
    try {
      Table::open(dir.file("T.DBF"), Access::Shared);
      ADD_FAILURE() << c.description;
    } catch (const Error& e) {
      EXPECT_EQ(e.description(), c.description);
      // The description must fit 54 bytes, and the subject must be the file's path.
      EXPECT_LE(e.description().size(), 54u);
      EXPECT_EQ(e.subject(), dir.file("T.DBF"));
    }
  }
}

// 194 offsets times 6 values gives 1164 opens; each must either open and read every record it
// counts, or throw Error, and at least one must be refused.
TEST(Header, AnyCorruptedHeaderByteOpensOrFailsCleanly) {
  const std::string good = validTable();
  testing::Scratch dir;
  const unsigned char values[] = {0x00, 0x01, 0x0D, 0x20, 0x7F, 0xFF};
  int refused = 0;
  // Offsets 0 to 193 cover the fixed header, the descriptors, the terminator at 192 and the first
  // byte of record 1.
  for (size_t at = 0; at < 194; ++at)
    for (unsigned char v : values) {
      std::string b = good;
      b[at] = static_cast<char>(v);
      dir.put("T.DBF", b);
      try {
        auto t = Table::open(dir.file("T.DBF"), Access::Shared);
        ASSERT_TRUE(t);
        std::string rec(t->recordLength(), '\0');
        for (uint32_t r = 1; r <= t->count(); ++r) t->read(r, rec.data());
      } catch (const Error&) {
        ++refused;
      }
    }
  EXPECT_GT(refused, 0);
}

// A missing file throws Error rather than returning an empty table.
TEST(Header, MissingFileIsAnOpenError) {
  testing::Scratch dir;
  EXPECT_THROW(Table::open(dir.file("NADA.DBF"), Access::Shared), Error);
}

}  // namespace
}  // namespace rt::dbf
