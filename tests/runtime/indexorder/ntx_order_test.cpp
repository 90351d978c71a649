// NTX files as orders of a work area: creation from a table, opening, seeks by value, movement
// in key order, and keys kept in step by appends, changes, pack and zap.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>

#include "runtime/fs/localfile.h"
#include "runtime/ntx/builder.h"
#include "runtime/ntx/keycodec.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "tests/runtime/indexorder/order_fixture.h"

namespace qbtest {
namespace {

using rt::Date;
using rt::OpenMode;
using rt::Value;
using rt::WorkArea;
using rt::indexorder::NtxOrder;

std::vector<double> serialsInOrder(WorkArea& a) {
  std::vector<double> out;
  for (a.goTop(); !a.eof(); a.skip(1)) out.push_back(a.field("SERIAL").asNumber());
  return out;
}

TEST_F(OrderTest, EmptyTableGivesEmptyIndexWithItsKeyText) {
  WorkArea& a = newArea();
  ASSERT_TRUE(a.open("DETASERI", OpenMode::Exclusive));
  auto o = NtxOrder::create(a, names, "DETAVEND", "DTON(FECHA)+VENDEDOR+LOTERIA", functions);
  EXPECT_EQ(o->fileName(), "DETAVEND.NTX");
  o.reset();
  NtxScan scan = scanNtx(dir.file("DETAVEND.NTX"));
  EXPECT_TRUE(scan.problems.empty());
  EXPECT_EQ(scan.keyText, "DTON(FECHA)+VENDEDOR+LOTERIA");
  EXPECT_EQ(scan.keySize, 14);
  EXPECT_TRUE(scan.entries.empty());
}

TEST_F(OrderTest, CreatedFromTableThenSeekByNumberDateAndTextPrefix) {
  WorkArea& a = newArea();
  ASSERT_TRUE(a.open("DETASERI", OpenMode::Shared));
  Date d1 = Date::fromYmd(2026, 1, 2), d0 = Date::fromYmd(2025, 12, 15);
  addSale(a, d1, 30, "002", "TAC");
  addSale(a, d0, 12, "001", "ZUL");
  addSale(a, d1, 7, "001", "TAC");
  addSale(a, d1, 12, "001", "CAR");
  auto bySerial = NtxOrder::create(a, names, "DETASERI", "SERIAL", functions);
  auto byVendor = NtxOrder::create(a, names, "DETAVEND.NTX", "DTON(FECHA)+VENDEDOR+LOTERIA", functions);
  EXPECT_EQ(scanNtx(dir.file("DETASERI.NTX")).keySize, 8);
  EXPECT_EQ(bySerial->seekKey(Value::number(12)), "00000012");
  EXPECT_EQ(byVendor->seekKey(Value::text("20260102001")), "20260102001");
  a.addOrder(std::move(bySerial));
  a.addOrder(std::move(byVendor));

  EXPECT_EQ(serialsInOrder(a), (std::vector<double>{7, 12, 12, 30}));
  EXPECT_TRUE(a.seek(Value::number(12)));
  EXPECT_EQ(a.recno(), 2u);  // equal keys: record-number order
  EXPECT_FALSE(a.seek(Value::number(13)));
  EXPECT_TRUE(a.eof());
  EXPECT_EQ(a.field("SERIAL").asNumber(), 0);  // blank after a failed seek

  a.setOrder(2);
  EXPECT_EQ(serialsInOrder(a), (std::vector<double>{12, 12, 7, 30}));  // by date, seller, lottery
  EXPECT_TRUE(a.seek(Value::text("20260102001")));
  EXPECT_EQ(a.field("LOTERIA").asText(), "CAR");
  EXPECT_TRUE(a.seek(Value::text("2025")));
  EXPECT_EQ(a.recno(), 2u);
  EXPECT_FALSE(a.seek(Value::text("20260102003")));  // never soft
}

TEST_F(OrderTest, AppendsChangesAndDeletionsKeepEveryIndexInStep) {
  WorkArea& a = newArea();
  ASSERT_TRUE(a.open("DETASERI", OpenMode::Shared));
  a.addOrder(NtxOrder::create(a, names, "DETASERI", "SERIAL", functions));
  a.addOrder(NtxOrder::create(a, names, "DETAVEND", "DTON(FECHA)+VENDEDOR+LOTERIA", functions));
  for (int i = 0; i < 600; ++i)
    addSale(a, Date::fromYmd(2026, 1, 1 + i % 28), (i * 7919) % 1000, i % 2 ? "001" : "002", i % 3 ? "TAC" : "ZUL");
  ASSERT_TRUE(a.seek(Value::number(7919 % 1000)));
  ASSERT_TRUE(a.lock());
  a.setField("SERIAL", Value::number(99999));
  a.setField("VENDEDOR", Value::text("009"));
  a.unlock();
  EXPECT_FALSE(a.seek(Value::number(7919 % 1000)));
  EXPECT_TRUE(a.seek(Value::number(99999)));
  auto order = serialsInOrder(a);
  EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  EXPECT_EQ(order.size(), 600u);
}

// Where the records of a range of keys lie, and how many entries it holds, asked of an open index
// by its file's name (apart, and both in one look): a range of numbers, a prefix of a text key, one whole date key met several
// times (its first and last records), a range no record has, and an index that is not open.
TEST_F(OrderTest, TheRecordsOfARangeOfKeysAndTheirCount) {
  WorkArea& a = newArea();
  ASSERT_TRUE(a.open("DETASERI", OpenMode::Shared));
  const Date d0 = Date::fromYmd(2026, 1, 1), d1 = Date::fromYmd(2026, 1, 2), d2 = Date::fromYmd(2026, 1, 3);
  const struct {
    Date day;
    double serial;
  } sales[] = {{d0, 1}, {d0, 2}, {d1, 3}, {d1, 4}, {d0, 9}, {d1, 5}, {d2, 6}, {d1, 5}, {d2, 7}};
  for (const auto& sale : sales) addSale(a, sale.day, sale.serial, "001", "TAC");
  a.addOrder(NtxOrder::create(a, names, "DETASERI", "SERIAL", functions));
  a.addOrder(NtxOrder::create(a, names, "DETAVEND", "DTON(FECHA)+VENDEDOR+LOTERIA", functions));
  a.addOrder(NtxOrder::create(a, names, "BYDAY", "FECHA", functions));
  a.goTo(4);

  struct Case {
    const char* index;
    Value low, high;
    bool known;
    uint32_t first, last;
    uint64_t count;
  };
  const Case cases[] = {
      {"DETASERI", Value::number(3), Value::number(5), true, 3, 8, 4},
      {"detaseri", Value::number(9), Value::number(9), true, 5, 5, 1},
      {"DETASERI", Value::number(10), Value::number(20), true, 1, 0, 0},
      {"DETAVEND", Value::text("20260102"), Value::text("20260102"), true, 3, 8, 4},
      {"DETAVEND", Value::text("20260101001"), Value::text("20260101001"), true, 1, 5, 3},
      {"BYDAY", Value::date(d1), Value::date(d1), true, 3, 8, 4},
      {"BYDAY", Value::date(d2), Value::date(d2), true, 7, 9, 2},
      {"GANADORE", Value::number(1), Value::number(9), false, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.index) + " case " + std::to_string(&c - cases));
    const rt::KeySpan span = a.keySpan(c.index, c.low, c.high);
    const std::optional<uint64_t> count = a.keyCount(c.index, c.low, c.high);
    const std::optional<rt::KeyTally> tally = a.keyTally(c.index, c.low, c.high);
    EXPECT_EQ(span.known, c.known);
    EXPECT_EQ(count.has_value(), c.known);
    EXPECT_EQ(tally.has_value(), c.known);
    if (!c.known) continue;
    EXPECT_EQ(span.first, c.first);
    EXPECT_EQ(span.last, c.last);
    EXPECT_EQ(*count, c.count);
    // both in one look
    EXPECT_TRUE(tally->span.known);
    EXPECT_EQ(tally->span.first, c.first);
    EXPECT_EQ(tally->span.last, c.last);
    EXPECT_EQ(tally->count, c.count);
  }
  EXPECT_EQ(a.recno(), 4u);  // left where it was
}

TEST_F(OrderTest, PackAndZapThroughTheWorkArea) {
  WorkArea& a = newArea();
  ASSERT_TRUE(a.open("DETASERI", OpenMode::Exclusive));
  for (int i = 1; i <= 50; ++i) addSale(a, Date::fromYmd(2026, 1, 2), i, "001", "TAC");
  a.addOrder(NtxOrder::create(a, names, "DETASERI", "SERIAL", functions));
  for (int i = 2; i <= 50; i += 2) {
    ASSERT_TRUE(a.seek(Value::number(i)));
    a.markDeleted();
  }
  a.pack();
  EXPECT_EQ(a.recCount(), 25u);
  EXPECT_EQ(serialsInOrder(a).front(), 1);
  EXPECT_FALSE(a.seek(Value::number(2)));
  a.zap();
  EXPECT_EQ(a.recCount(), 0u);
  a.goTop();
  EXPECT_TRUE(a.eof());
}

TEST_F(OrderTest, CatalogueKeysWithFunctionsOverNganador) {
  WorkArea& a = newArea();
  ASSERT_TRUE(a.open("NGANADOR", OpenMode::Shared));
  ASSERT_TRUE(a.append());
  a.setField("FECHA", Value::date(Date::fromYmd(2026, 1, 2)));
  a.setField("NO_LISTA", Value::text("2"));
  a.setField("LOTERIA", Value::text("TAC"));
  a.setField("LUGAR", Value::number(2));
  a.setField("NUMERO", Value::number(507));
  a.commit();
  struct Case {
    const char* file;
    const char* key;
    const char* expected;
  } cases[] = {
      {"NGANADOR", "DTOC(FECHA)+NO_LISTA+LOTERIA", "02/01/20262TAC"},
      {"NGANADO2", "DTOC(FECHA)+LOTERIA+STR(LUGAR,1)", "02/01/2026TAC2"},
      {"NGANADO3", "STR(LUGAR,1)+SUBS(NTOS(NUMERO,3),2,  2)+SUBS(NTOS(NUMERO,3),1,1)+LOTERIA", "2075TAC"},
      {"NGANADO4", "STR(LUGAR,1)+NTOS(NUMERO,3)+LOTERIA", "2507TAC"},
  };
  for (const auto& c : cases) {
    auto o = NtxOrder::create(a, names, c.file, c.key, functions);
    NtxScan scan = scanNtx(dir.file(std::string(c.file) + ".NTX"));
    ASSERT_EQ(scan.entries.size(), 1u) << c.file;
    EXPECT_EQ(scan.entries[0].first, c.expected) << c.file;
    EXPECT_EQ(scan.keyText, c.key);
    auto reopened = NtxOrder::open(a, names, c.file, functions);
    EXPECT_EQ(reopened->seek(c.expected), 1u);
  }
}

TEST_F(OrderTest, OpenErrors) {
  WorkArea& a = newArea();
  ASSERT_TRUE(a.open("DETASERI", OpenMode::Shared));
  struct Case {
    const char* keyText;
    const char* description;
  } cases[] = {
      {"NOSUCHFIELD", rt::texts::kIndexDamaged},
      {"SERIAL+", rt::texts::kIndexDamaged},
      {"SYSTEM('rm -rf /')", rt::texts::kIndexDamaged},  // only registered functions exist
  };
  for (const auto& c : cases) {
    rt::ntx::Builder b(8);
    b.finish(dir.file("BAD.NTX"), c.keyText, 0);
    try {
      NtxOrder::open(a, names, "BAD", functions);
      ADD_FAILURE() << c.keyText;
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.description(), c.description) << c.keyText;
    }
  }
  EXPECT_THROW(NtxOrder::open(a, names, "MISSING", functions), rt::Error);
  EXPECT_THROW(NtxOrder::create(a, names, "X", "NOSUCHFIELD", functions), rt::Error);
}

// The index file's own open tells whether it is there: a name in another case still finds the
// file; a missing file, or a directory of the name, cannot be opened as an index.
TEST_F(OrderTest, IndexFileNames) {
  WorkArea& a = newArea();
  ASSERT_TRUE(a.open("DETASERI", OpenMode::Exclusive));
  NtxOrder::create(a, names, "DETASERI", "SERIAL", functions);
  a.close();
  ASSERT_TRUE(a.open("DETASERI", OpenMode::Shared));
  EXPECT_EQ(NtxOrder::open(a, names, "detaseri", functions)->index().keyText(), "SERIAL");
  std::filesystem::create_directory(dir.file("HUECO.NTX"));
  for (const char* name : {"MISSING", "HUECO", "hueco"}) {
    try {
      NtxOrder::open(a, names, name, functions);
      ADD_FAILURE() << name;
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.description(), rt::texts::kIndexOpen) << name;
    }
  }
}

// The catalogue a test gives every open while it lives: DETASERI.NTX (key SERIAL) and DETAVEND.NTX
// over DETASERI, NGANADOR.NTX over NGANADOR.
std::optional<rt::indexorder::IndexExpectation> testCatalogue(const std::string& file) {
  if (file == "DETASERI.NTX") return rt::indexorder::IndexExpectation{"SERIAL", "DETASERI"};
  if (file == "DETAVEND.NTX") return rt::indexorder::IndexExpectation{"DTON(FECHA)+VENDEDOR+LOTERIA", "DETASERI"};
  if (file == "NGANADOR.NTX") return rt::indexorder::IndexExpectation{"DTOC(FECHA)+NO_LISTA+LOTERIA", "NGANADOR"};
  return std::nullopt;
}
struct CatalogueInForce {
  CatalogueInForce() { rt::indexorder::setIndexCatalogue(testCatalogue); }
  ~CatalogueInForce() { rt::indexorder::setIndexCatalogue(nullptr); }
};

// Where the file was made: another directory's table of the same name, with `layout` (DETASERI's
// fields, VENDEDOR 5 wide) and these serials, or none.
std::string builtElsewhere(const TempDir& where, const std::string& index, const std::string& key,
                           const std::vector<double>& serials, int vendorWidth = 3) {
  rt::dbf::createTable(where.file("DETASERI.DBF"),
                       {{"FECHA", 'D', 8, 0}, {"NO_LISTA", 'C', 1, 0}, {"SERIAL", 'N', 8, 0}, {"NUMERO", 'C', 3, 0},
                        {"LOTERIA", 'C', 3, 0}, {"TIPO", 'C', 1, 0}, {"BOLIVARES", 'N', 10, 2},
                        {"VENDEDOR", 'C', vendorWidth, 0}, {"SIGNO", 'C', 1, 0}},
                       rt::Date::fromYmd(2026, 1, 2));
  rt::fs::Names there(where.path());
  WorkArea a(there);
  EXPECT_TRUE(a.open("DETASERI", OpenMode::Exclusive));
  for (double serial : serials) {
    EXPECT_TRUE(a.append());
    a.setField("SERIAL", Value::number(serial));
  }
  rt::expr::Functions functions = rt::expr::Functions::standard();
  NtxOrder::create(a, there, index, key, functions);
  a.close();
  return where.file(index + ".NTX");
}

// An index file of the catalogue is used only when it stores the catalogue's key text, orders the
// table it is opened for, and has the key size that key gives over that table; a file the
// catalogue does not list is opened as it is.
TEST_F(OrderTest, AnIndexOfAnotherKeyTableOrWidthIsRefusedByTheCatalogue) {
  CatalogueInForce catalogue;
  TempDir other;
  WorkArea& a = newArea();
  ASSERT_TRUE(a.open("DETASERI", OpenMode::Shared));
  addSale(a, Date::fromYmd(2026, 1, 2), 5, "001", "TAC");
  struct Case {
    const char* what;
    std::function<void()> make;
    const char* open;
  } cases[] = {
      {"another key under the file's name",
       [&] { NtxOrder::create(a, names, "DETAVEND", "SERIAL", functions); }, "DETAVEND"},
      {"the key of another table",
       [&] { NtxOrder::create(a, names, "NGANADOR", "DTOC(FECHA)+NO_LISTA+LOTERIA", functions); }, "NGANADOR"},
      {"the key built over a wider field",
       [&] {
         std::filesystem::copy_file(builtElsewhere(other, "DETAVEND", "DTON(FECHA)+VENDEDOR+LOTERIA", {5}, 5),
                                    dir.file("DETAVEND.NTX"), std::filesystem::copy_options::overwrite_existing);
       },
       "DETAVEND"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.make();
    try {
      a.addOrder(NtxOrder::open(a, names, c.open, functions));
      ADD_FAILURE() << "opened";
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.description(), rt::texts::kIndexForeign);
      EXPECT_NE(e.subject().find(std::string(c.open) + ".NTX"), std::string::npos) << e.subject();
    }
    EXPECT_EQ(a.orderCount(), 0u);
    std::filesystem::remove(dir.file(std::string(c.open) + ".NTX"));
  }
  // The catalogue's own files, and a file it does not list, are used.
  NtxOrder::create(a, names, "DETAVEND", "DTON(FECHA)+VENDEDOR+LOTERIA", functions);
  NtxOrder::create(a, names, "OTRO", "LOTERIA", functions);
  a.addOrder(NtxOrder::open(a, names, "DETAVEND", functions));
  a.addOrder(NtxOrder::open(a, names, "OTRO", functions));
  EXPECT_EQ(a.orderCount(), 2u);
}

// An index whose entries lead to records of other keys, or past the table's end, is damaged: the
// index is named, never the table, and a seek that lands on a record of another key is never taken
// for a key that is not there.
TEST(OrderDamage, EntriesOfOtherRecordsBlameTheIndexFile) {
  TempDir dir, other;
  rt::fs::Names names(dir.path());
  rt::expr::Functions functions = rt::expr::Functions::standard();
  const auto table = [&](const std::vector<double>& serials) {
    std::filesystem::remove(dir.file("DETASERI.NTX"));
    builtElsewhere(dir, "SCRATCH", "SERIAL", serials);
  };
  struct Case {
    const char* what;
    std::vector<double> here, there;  // the serials of the table, and of the table the index was built over
    std::function<void(WorkArea&)> use;
  } cases[] = {
      {"a seek of the first key, whose record holds another", {11, 20, 30}, {10, 20, 30},
       [](WorkArea& a) { a.seek(Value::number(10)); }},
      {"the last entry past the end", {10, 20}, {10, 20, 30}, [](WorkArea& a) { a.goBottom(); }},
      {"a seek that lands on another key", {10, 25, 30}, {10, 20, 30}, [](WorkArea& a) { a.seek(Value::number(20)); }},
      {"a walk past the end", {10, 20, 40}, {10, 20, 40, 30}, [](WorkArea& a) {
         for (a.goTop(); !a.eof(); a.skip(1)) {
         }
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    table(c.here);
    std::filesystem::copy_file(builtElsewhere(other, "DETASERI", "SERIAL", c.there), dir.file("DETASERI.NTX"),
                               std::filesystem::copy_options::overwrite_existing);
    WorkArea a(names);
    ASSERT_TRUE(a.open("DETASERI", OpenMode::Shared));
    try {
      a.addOrder(NtxOrder::open(a, names, "DETASERI", functions));
      c.use(a);
      ADD_FAILURE() << "no damage found";
    } catch (const rt::Error& e) {
      EXPECT_EQ(e.description(), rt::texts::kIndexDamaged);
      EXPECT_EQ(e.subject(), "DETASERI.NTX");
    }
    a.close();
  }
}

TEST_F(OrderTest, TwoTerminalsShareAnIndex) {
  WorkArea& a = newArea();
  WorkArea& b = newArea();
  ASSERT_TRUE(a.open("DETASERI", OpenMode::Shared));
  ASSERT_TRUE(b.open("DETASERI", OpenMode::Shared));
  NtxOrder::create(a, names, "DETASERI", "SERIAL", functions);  // built, then closed
  a.addOrder(NtxOrder::open(a, names, "DETASERI", functions));
  b.addOrder(NtxOrder::open(b, names, "DETASERI", functions));
  EXPECT_FALSE(b.seek(Value::number(5)));
  addSale(a, Date::fromYmd(2026, 1, 2), 5, "001", "TAC");
  EXPECT_TRUE(b.seek(Value::number(5)));
  addSale(b, Date::fromYmd(2026, 1, 2), 3, "002", "TAC");
  EXPECT_EQ(serialsInOrder(a), (std::vector<double>{3, 5}));
}

// The maps of this process over files whose path holds `name`.
size_t mapsOf(const std::string& name) {
  std::ifstream maps("/proc/self/maps");
  size_t n = 0;
  for (std::string line; std::getline(maps, line);) n += line.find(name) != std::string::npos;
  return n;
}

// Both ways an open maps nothing: through a file system that maps no file (the test disk's plain
// reads, as on a network share) and an area opened so (WorkArea::OpenedWithoutMaps).
TEST_F(OrderTest, AnOpenThatMapsNothingSharesWithAMappedOne) {
  WorkArea& a = newArea();
  const Date d = Date::fromYmd(2026, 1, 2);
  ASSERT_TRUE(a.open("DETASERI", OpenMode::Shared));
  NtxOrder::create(a, names, "DETASERI", "SERIAL", functions);
  a.addOrder(NtxOrder::open(a, names, "DETASERI", functions));
  addSale(a, d, 5, "001", "TAC");
  EXPECT_EQ(serialsInOrder(a), (std::vector<double>{5}));
  const size_t maps = mapsOf(dir.file("DETASERI"));
  std::vector<double> serials{5};
  struct Way {
    const char* what;
    bool byArea;
    double own, other;  // the serials sold through the unmapped open and through the mapped one
  };
  for (const Way& w : {Way{"file system that maps nothing", false, 3, 9}, Way{"area opened without maps", true, 2, 11}}) {
    SCOPED_TRACE(w.what);
    WorkArea& b = newArea();
    {
      std::optional<qbtest::PlainReads> plain;
      std::optional<WorkArea::OpenedWithoutMaps> unmapped;
      if (w.byArea) unmapped.emplace(b);
      else plain.emplace();
      ASSERT_TRUE(b.open("DETASERI", OpenMode::Shared));
      b.addOrder(NtxOrder::open(b, names, "DETASERI", functions));
    }
    EXPECT_FALSE(qbtest::disk().plainReads);
    EXPECT_TRUE(b.seek(Value::number(5)));
    addSale(b, d, w.own, "002", "TAC");
    serials.push_back(w.own);
    std::sort(serials.begin(), serials.end());
    EXPECT_EQ(serialsInOrder(b), serials);
    EXPECT_EQ(mapsOf(dir.file("DETASERI")), maps);  // b mapped neither the table nor its index
    addSale(a, d, w.other, "003", "ZUL");
    serials.push_back(w.other);
    ASSERT_TRUE(b.seek(Value::number(w.other)));
    EXPECT_EQ(b.field("VENDEDOR").asText(), "003");
    EXPECT_EQ(serialsInOrder(a), serials);
    EXPECT_EQ(serialsInOrder(b), serials);
  }
  WorkArea& c = newArea();  // the way an area was opened does not outlast the open
  ASSERT_TRUE(c.open("DETASERI", OpenMode::Shared));
  c.addOrder(NtxOrder::open(c, names, "DETASERI", functions));
  EXPECT_GT(mapsOf(dir.file("DETASERI")), maps);
}

// A key compiled once in the process serves the opens of the same key over a table of the same
// fields; over a table whose fields lie elsewhere, or are other fields, the key is its own.
TEST_F(OrderTest, TheSameKeyOverTablesOfOtherFieldsIsEachTablesOwn) {
  const rt::expr::Functions& standard = rt::expr::Functions::standard();  // the keys kept are of these
  rt::dbf::createTable(dir.file("OTRA.DBF"),
                       {{"VENDEDOR", 'C', 3, 0}, {"SERIAL", 'N', 8, 0}, {"LOTERIA", 'C', 3, 0}, {"FECHA", 'D', 8, 0}},
                       Date::fromYmd(2026, 1, 2));
  rt::dbf::createTable(dir.file("ANCHA.DBF"),
                       {{"LOTERIA", 'C', 4, 0}, {"VENDEDOR", 'C', 2, 0}, {"FECHA", 'D', 8, 0}, {"SERIAL", 'N', 8, 0}},
                       Date::fromYmd(2026, 1, 2));
  std::filesystem::copy_file(dir.file("DETASERI.DBF"), dir.file("COPIA.DBF"));
  struct Case {
    const char* table;
    const char* key;
  };
  const std::vector<Case> cases = {
      {"DETASERI", "LOTERIA+VENDEDOR"},  {"OTRA", "LOTERIA+VENDEDOR"},  {"ANCHA", "LOTERIA+VENDEDOR"},
      {"COPIA", "LOTERIA+VENDEDOR"},     {"DETASERI", "STR(SERIAL,8)+LOTERIA"},
      {"OTRA", "STR(SERIAL,8)+LOTERIA"}, {"ANCHA", "STR(SERIAL,8)+LOTERIA"}};
  for (const char* table : {"DETASERI", "OTRA", "ANCHA", "COPIA"}) {
    WorkArea a(names);
    ASSERT_TRUE(a.open(table, OpenMode::Exclusive));
    for (int k = 1; k <= 3; ++k) {
      ASSERT_TRUE(a.append());
      a.setField("FECHA", Value::date(Date::fromYmd(2026, 1, k)));
      a.setField("SERIAL", Value::number(100 + k));
      a.setField("VENDEDOR", Value::text(k == 2 ? "07" : "15"));
      a.setField("LOTERIA", Value::text(k == 3 ? "ZUL" : "TAC"));
    }
  }
  for (int round = 0; round < 2; ++round)  // the second round finds every key compiled
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.table) + " " + c.key + (round ? ", compiled before" : ""));
      WorkArea& a = newArea();
      ASSERT_TRUE(a.open(c.table, OpenMode::Shared));
      const std::string file = std::string(c.table).substr(0, 4) + (c.key[0] == 'L' ? "LV" : "FS");
      if (round == 0) NtxOrder::create(a, names, file, c.key, standard);
      a.addOrder(NtxOrder::open(a, names, file, standard));
      const int lottery = a.fieldIndex("LOTERIA"), seller = a.fieldIndex("VENDEDOR");
      for (uint32_t r = 1; r <= 3; ++r) {
        a.goTo(r);
        const std::string want =
            c.key[0] == 'L'
                ? a.field(lottery).asText() + a.field(seller).asText()
                : "     " + std::to_string(100 + r) + a.field(lottery).asText();
        EXPECT_EQ(a.orderAt(1)->keyOf(a), want) << "record " << r;
      }
      EXPECT_TRUE(a.seek(Value::text(c.key[0] == 'L' ? "ZUL" : "     103"))) << a.recno();
      EXPECT_EQ(a.recno(), 3u);
    }
}

TEST_F(OrderTest, ExclusiveAppendsReachTheFileWhenTheAreaCloses) {
  {
    WorkArea a{names};
    ASSERT_TRUE(a.open("DETASERI", OpenMode::Exclusive));
    NtxOrder::create(a, names, "DETASERI", "SERIAL", functions);
    NtxOrder::create(a, names, "DETAVEND", "DTON(FECHA)+VENDEDOR+LOTERIA", functions);
    a.addOrder(NtxOrder::open(a, names, "DETASERI", functions));
    a.addOrder(NtxOrder::open(a, names, "DETAVEND", functions));
    for (int i = 1; i <= 300; ++i) addSale(a, Date::fromYmd(2026, 1, 2 + i % 5), 1000 - i, i % 2 ? "001" : "002", "TAC");
    EXPECT_TRUE(a.seek(Value::number(999)));
    EXPECT_EQ(a.recno(), 1u);
    ASSERT_TRUE(a.append());  // the last one: appended, never written to
  }  // closing settles and flushes every order
  WorkArea& a = newArea();
  ASSERT_TRUE(a.open("DETASERI", OpenMode::Shared));
  a.addOrder(NtxOrder::open(a, names, "DETASERI", functions));
  a.addOrder(NtxOrder::open(a, names, "DETAVEND", functions));
  EXPECT_EQ(a.recCount(), 301u);
  EXPECT_TRUE(a.seek(Value::number(700)));
  EXPECT_EQ(a.recno(), 300u);
  a.goTop();
  EXPECT_EQ(a.recno(), 301u);  // the blank record's serial 0 sorts first
}

}  // namespace
}  // namespace qbtest
