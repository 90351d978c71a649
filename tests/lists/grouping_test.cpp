// The grouped table of a list and its index, written whole from the rows in key order: the same
// files, byte for byte, as a table filled through a work area and indexed on its key text, for
// every way of grouping, with no row and with signs, numbers and amounts of every kind.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "listfixture.h"
#include "lists/grouping.h"
#include "runtime/expr/functions.h"
#include "tests/support/testdisk.h"
#include "runtime/indexorder/ntx_order.h"

namespace liststest {
namespace {

std::string bytesOf(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  return all.str();
}

// The grouped table as a work area writes it: an empty copy of NUM_JUGA, a record appended per
// row, the index built over the records from its key text.
void writeThroughAWorkArea(shell::Session& s, const std::string& table, const std::string& index, lists::Gather how,
                           const std::vector<lists::GroupedRow>& rows) {
  rt::WorkAreas& areas = s.t.areas();
  areas.select(2);
  ASSERT_TRUE(s.t.use("NUM_JUGA", rt::OpenMode::Shared));
  areas.current().copyStructure(table);
  areas.current().close();
  ASSERT_TRUE(s.t.use(table, rt::OpenMode::Exclusive));
  rt::WorkArea& g = areas.current();
  for (const lists::GroupedRow& r : rows) {
    g.append();
    g.setField("FECHA", rt::Value::date(r.fecha));
    g.setField("LOTERIA", rt::Value::text(r.loteria));
    g.setField("TIPO", rt::Value::text(r.tipo));
    g.setField("NUMERO", rt::Value::number(r.numero, 0));
    g.setField("SIGNO", rt::Value::text(r.signo));
    g.setAmount("BOLIVARES", r.bolivares);
  }
  g.addOrder(rt::indexorder::NtxOrder::create(g, s.t.names(), index, lists::groupedKeyText(how),
                                              rt::expr::Functions::standard()));
  areas.closeAll();
}

struct GroupCase {
  const char* name;
  lists::Gather how;
  bool sales;  // whether the lottery sold anything
};

void PrintTo(const GroupCase& c, std::ostream* os) { *os << c.name; }

class GroupedFiles : public testing::TestWithParam<GroupCase> {};

TEST_P(GroupedFiles, AreThoseAWorkAreaWrites) {
  const GroupCase& c = GetParam();
  Lists l;
  l.lottery("AAA", "TRIPLE PRUEBA", 10);
  if (c.sales) {
    for (const auto& [tipo, number, sign, amount] :
         std::vector<std::tuple<const char*, int, const char*, double>>{{"3", 999, "9", 0.25},  {"3", 123, " ", 2.00},
                                                                         {"3", 123, "1", 3.50},  {"3", 0, " ", 1234567.89},
                                                                         {"2", 45, " ", 1.00},   {"3", 123, " ", 0.05},
                                                                         {"2", 7, "A", 99.99},   {"3", 5, "2", 12.10}})
      l.sold("AAA", tipo, number, sign, amount);
  }
  l.sold("BBB", "3", 123, " ", 4.00);
  lists::ListContext ctx;
  ctx.lot = "AAA";
  ctx.modo = "3";
  ctx.xmonto = rt::Money::ofCents(200);
  lists::Grouped grouped;
  lists::collect(l.s, ctx, l.today(), c.how, grouped);
  ASSERT_EQ(grouped.rows.empty(), !c.sales);

  writeThroughAWorkArea(l.s, "WANT.DBF", "WANT.NTX", c.how, grouped.rows);
  lists::ListFiles files(l.s);
  ASSERT_TRUE(files.takeGrouped());
  int syncs = 0;
  qbtest::disk().watch = [&](const qbtest::FileChange& f) { syncs += f.kind == qbtest::ChangeKind::Sync; };
  const bool written = lists::writeGrouped(l.s, files, c.how, grouped);
  qbtest::disk().watch = nullptr;
  ASSERT_TRUE(written);
  EXPECT_EQ(syncs, 0);
  const std::string dir = l.harness().dataDir() + "/";
  EXPECT_EQ(bytesOf(dir + files.grouped()), bytesOf(dir + "WANT.DBF"));
  EXPECT_EQ(bytesOf(dir + files.groupedIndex()), bytesOf(dir + "WANT.NTX"));
}

INSTANTIATE_TEST_SUITE_P(Ways, GroupedFiles,
                         testing::Values(GroupCase{"bySign", lists::Gather::BySign, true},
                                         GroupCase{"byNumber", lists::Gather::ByNumber, true},
                                         GroupCase{"wholeLottery", lists::Gather::WholeLottery, true},
                                         GroupCase{"noRow", lists::Gather::BySign, false},
                                         GroupCase{"noRowWholeLottery", lists::Gather::WholeLottery, false}));

}  // namespace
}  // namespace liststest
