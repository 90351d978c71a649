// An index file is the one its table needs wherever a terminal relies on it, not only when it is
// opened: an old copy put back is found by the count of entries its header keeps and given the
// keys it lacks, or refused; another file put at the name of an open index (copied over it, or
// renamed over it) is refused before the next seek or check.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <optional>

#include "runtime/fs/filelock.h"
#include "runtime/ntx/format.h"
#include "runtime/ntx/index.h"
#include "runtime/ntx/keycodec.h"
#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "tests/runtime/indexorder/order_fixture.h"
#include "tests/support/child.h"
#include "tests/support/indexstamp.h"
#include "tests/support/until.h"

namespace qbtest {
namespace {

using rt::OpenMode;
using rt::indexorder::NtxOrder;

const rt::Date kDay = rt::Date::fromYmd(2026, 3, 4);

class IndexIdentityTest : public OrderTest {
 protected:
  IndexIdentityTest() : emptyTable(dir.read("DETASERI.DBF")) {}

  // DETASERI with `sales` more records and its SERIAL index, built whole.
  void build(rt::fs::Names& at, int sales) {
    rt::WorkArea a(at);
    ASSERT_TRUE(a.open("DETASERI", OpenMode::Exclusive));
    for (int k = 1; k <= sales; ++k) {
      ASSERT_TRUE(a.append());
      a.setField("FECHA", rt::Value::date(kDay));
      a.setField("SERIAL", rt::Value::number(k));
      a.setField("VENDEDOR", rt::Value::text("V01"));
      a.setField("LOTERIA", rt::Value::text("ZUL"));
      a.unlock();
    }
    NtxOrder::create(a, at, "DETASERI", "SERIAL", functions);
  }
  // DETASERI empty again, here and in `other`, without index files.
  void emptyTables(const TempDir* other = nullptr) {
    for (const TempDir* d : std::initializer_list<const TempDir*>{&dir, other}) {
      if (!d) continue;
      for (const std::string& name : d->names())
        if (name.size() > 4 && name.substr(name.size() - 4) == ".NTX") std::filesystem::remove(d->file(name));
      d->put("DETASERI.DBF", emptyTable);
    }
  }
  rt::WorkArea& openSales() {
    rt::WorkArea& a = newArea();
    EXPECT_TRUE(a.open("DETASERI", OpenMode::Shared));
    a.addOrder(NtxOrder::open(a, names, "DETASERI", functions));
    return a;
  }
  void sell(int from, int to) {
    rt::WorkArea a(names);
    ASSERT_TRUE(a.open("DETASERI", OpenMode::Shared));
    a.addOrder(NtxOrder::open(a, names, "DETASERI", functions));
    for (int k = from; k <= to; ++k) addSale(a, kDay, k, "V02", "TAC");
  }
  // The description of the error `f` throws ("" when none).
  template <typename F>
  static std::string errorOf(F&& f) {
    try {
      f();
    } catch (const rt::Error& e) {
      return e.description();
    }
    return "";
  }
  static uint32_t countInHeader(const std::string& bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    EXPECT_EQ(std::string(bytes, rt::ntx::kEntriesAt, 2), "QB");
    EXPECT_EQ(rt::ntx::getU16(p + rt::ntx::kEntriesAt + 2), rt::ntx::getU16(p + 2));  // the header's version
    return rt::ntx::getU32(p + rt::ntx::kEntriesAt + 4);
  }

  const std::string emptyTable;  // DETASERI as the fixture made it
};

TEST_F(IndexIdentityTest, TheHeaderKeepsTheCountOfEntriesThroughEveryChange) {
  build(names, 100);
  EXPECT_EQ(countInHeader(dir.read("DETASERI.NTX")), 100u);
  sell(101, 141);
  EXPECT_EQ(countInHeader(dir.read("DETASERI.NTX")), 141u);
  {
    rt::ntx::Index ix(dir.file("DETASERI.NTX"), true);
    const std::optional<rt::ntx::Entry> e = ix.seek(rt::ntx::valueKey(rt::Value::number(7), 8, 0));
    ASSERT_TRUE(e);
    EXPECT_TRUE(ix.remove(e->key, e->recno));
    EXPECT_FALSE(ix.remove(e->key, e->recno));
    ix.insert(e->key, e->recno);
    ix.insert(e->key, e->recno);  // there already: not counted twice
  }
  EXPECT_EQ(countInHeader(dir.read("DETASERI.NTX")), 141u);
  // A file whose header keeps no count (written by another program) is counted at its open, once.
  std::string bytes = dir.read("DETASERI.NTX");
  bytes.replace(rt::ntx::kEntriesAt, 8, std::string(8, '\0'));
  dir.put("DETASERI.NTX", bytes);
  openSales();
  EXPECT_EQ(countInHeader(dir.read("DETASERI.NTX")), 141u);
}

// Another program that writes NTX files changes the tree and either writes its header anew (no
// count) or leaves the bytes of the count as they were, under its new version: the count is not
// taken, the file is counted in one walk at its next open and the count written again; a file that
// then lacks an entry of an older record is refused.
TEST_F(IndexIdentityTest, AFileChangedByAnotherProgramIsCountedByAWalkOnce) {
  for (bool keepsTheBytes : {false, true}) {
    SCOPED_TRACE(keepsTheBytes ? "the count's bytes left as they were" : "the header written anew");
    emptyTables();
    build(names, 100);
    const std::string stamp = dir.read("DETASERI.NTX").substr(rt::ntx::kEntriesAt, rt::ntx::kEntriesSize);
    {
      rt::ntx::Index ix(dir.file("DETASERI.NTX"), true);
      const std::optional<rt::ntx::Entry> e = ix.seek(rt::ntx::valueKey(rt::Value::number(20), 8, 0));
      ASSERT_TRUE(e);
      ASSERT_TRUE(ix.remove(e->key, e->recno));
    }
    std::string bytes = dir.read("DETASERI.NTX");
    bytes.replace(rt::ntx::kEntriesAt, rt::ntx::kEntriesSize,
                  keepsTheBytes ? stamp : std::string(rt::ntx::kEntriesSize, '\0'));
    dir.put("DETASERI.NTX", bytes);
    ASSERT_EQ(stampedEntries(dir.file("DETASERI.NTX")), std::nullopt);
    rt::WorkArea a(names);
    ASSERT_TRUE(a.open("DETASERI", OpenMode::Shared));
    EXPECT_EQ(errorOf([&] { a.addOrder(NtxOrder::open(a, names, "DETASERI", functions)); }), rt::texts::kIndexStale);
    EXPECT_EQ(stampedEntries(dir.file("DETASERI.NTX")), std::optional<uint32_t>(99));  // walked once, written
  }
  emptyTables();
}

// An old copy of the right index put back, as at the agency: saved, sales made, copied back.
TEST_F(IndexIdentityTest, AnOldCopyPutBackGetsAtItsOpenEveryKeyItLacks) {
  build(names, 100);
  const std::string saved = dir.read("DETASERI.NTX");
  sell(101, 141);  // 41 sales: more than the newest records an open always looks at
  dir.put("DETASERI.NTX", saved);
  rt::WorkArea& a = openSales();
  for (int k : {101, 105, 109, 110, 141}) EXPECT_TRUE(a.seek(rt::Value::number(k))) << k;
  // Every record's key: TearDown.
}

TEST_F(IndexIdentityTest, AnIndexThatDoesNotMatchItsTableIsNeverUsed) {
  TempDir other;
  rt::fs::Names at(other.path());
  struct Case {
    const char* what;
    const char* error;
    std::function<void()> make;
  };
  const std::vector<Case> cases = {
      {"an older entry missing (its record is not among the newest)", rt::texts::kIndexStale,
       [&] {
         build(names, 100);
         rt::ntx::Index ix(dir.file("DETASERI.NTX"), true);
         const std::optional<rt::ntx::Entry> e = ix.seek(rt::ntx::valueKey(rt::Value::number(20), 8, 0));
         ASSERT_TRUE(e);
         ASSERT_TRUE(ix.remove(e->key, e->recno));
       }},
      {"a copy older by more records than are mended", rt::texts::kIndexStale,
       [&] {
         build(at, 10);
         build(names, 4200);
         dir.put("DETASERI.NTX", other.read("DETASERI.NTX"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    emptyTables(&other);
    c.make();
    const std::string before = dir.read("DETASERI.DBF");
    rt::WorkArea a(names);
    ASSERT_TRUE(a.open("DETASERI", OpenMode::Shared));
    EXPECT_EQ(errorOf([&] { a.addOrder(NtxOrder::open(a, names, "DETASERI", functions)); }), c.error);
    EXPECT_EQ(a.orderCount(), 0u);
    a.close();
    EXPECT_EQ(dir.read("DETASERI.DBF"), before);
  }
}

// The files put at the name of an index a terminal has open, as another program or a person would.
TEST_F(IndexIdentityTest, AnotherFileAtTheNameOfAnOpenIndexIsFoundBeforeItIsReliedOn) {
  struct Case {
    const char* what;
    const char* error;  // "" none: the file is mended
    const char* filesError;  // of the look at the files alone ("" for a file that is still the one opened)
    std::function<void()> put;
  };
  const std::vector<Case> cases = {
      {"another table's index copied over it", rt::texts::kIndexForeign, rt::texts::kIndexForeign,
       [&] {
         rt::WorkArea a(names);
         ASSERT_TRUE(a.open("DETASERI", OpenMode::Shared));
         NtxOrder::create(a, names, "DETAVEND", "VENDEDOR+LOTERIA", functions);
         dir.put("DETASERI.NTX", dir.read("DETAVEND.NTX"));
       }},
      {"an old copy of its own copied over it", "", "",
       [&] {
         const std::string saved = dir.read("DETASERI.NTX");
         sell(201, 260);  // 60 sales: more than the newest records an open always looks at
         dir.put("DETASERI.NTX", saved);
       }},
      {"a new file renamed over it", rt::texts::kIndexReplaced, rt::texts::kIndexReplaced,
       [&] {
         std::filesystem::copy_file(dir.file("DETASERI.NTX"), dir.file("NEW.NTX"));
         std::filesystem::rename(dir.file("NEW.NTX"), dir.file("DETASERI.NTX"));
       }},
  };
  // Opened with maps, the header is looked at in its map; opened without (a job that reads a few
  // records of many tables), it is read.
  for (const bool mapped : {true, false})
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (mapped ? ", opened with maps" : ", opened without maps"));
      emptyTables();
      build(names, 200);
      rt::WorkArea a(names);
      {
        std::optional<rt::WorkArea::OpenedWithoutMaps> plain;
        if (!mapped) plain.emplace(a);
        ASSERT_TRUE(a.open("DETASERI", OpenMode::Shared));
        a.addOrder(NtxOrder::open(a, names, "DETASERI", functions));
      }
      EXPECT_TRUE(a.seek(rt::Value::number(150)));
      c.put();
      EXPECT_EQ(errorOf([&] { a.checkOrderFiles(); }), c.filesError);
      EXPECT_EQ(errorOf([&] { a.checkOrders(); }), c.error);
      if (*c.error == 0) {
        EXPECT_TRUE(a.seek(rt::Value::number(230)));
        expectIndexesAgree(a);
      }
    }
}

}  // namespace
}  // namespace qbtest
