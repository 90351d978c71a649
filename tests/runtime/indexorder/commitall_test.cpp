// A commit of every work area: each changed table and index file is started towards the disk before
// the first sync; the syncs then come area by area, a table before its index files, each file once;
// files nothing was written to, and the area left unforced, are neither started nor synced.
#include <unistd.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/testdisk.h"
#include "runtime/workarea/workareas.h"
#include "tests/runtime/indexorder/order_fixture.h"

namespace qbtest {
namespace {

using rt::indexorder::NtxOrder;

// The file name an open descriptor refers to.
std::string fileOf(int fd) {
  char target[4096];
  const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
  if (n <= 0) return "?";
  const std::string path(target, static_cast<size_t>(n));
  return path.substr(path.find_last_of('/') + 1);
}

class CommitAll : public OrderTest {
 protected:
  ~CommitAll() override {
    qbtest::disk().beforeSync = nullptr;
    qbtest::disk().onWriteback = nullptr;
  }
  // Every start and sync from now on, as "start FILE" / "sync FILE".
  void record() {
    qbtest::disk().onWriteback = [this](int fd) { events.push_back("start " + fileOf(fd)); };
    qbtest::disk().beforeSync = [this](int fd) { events.push_back("sync " + fileOf(fd)); };
  }
  void open(rt::WorkAreas& areas, int n, const std::string& table, const std::vector<std::pair<std::string, std::string>>& orders) {
    areas.select(n);
    ASSERT_TRUE(areas.use(table));
    for (const auto& [file, key] : orders) areas.current().addOrder(NtxOrder::create(areas.current(), names, file, key, functions));
    areas.current().commit();
  }
  std::vector<std::string> events;
};

TEST_F(CommitAll, EveryChangedFileStartedBeforeTheFirstSyncThenSyncedInAreaOrder) {
  rt::dbf::createTable(dir.file("OTRA.DBF"), {{"NOMBRE", 'C', 5, 0}}, rt::Date::fromYmd(2026, 1, 2), qbtest::disk());
  rt::dbf::createTable(dir.file("TEMPORAL.DBF"), {{"NOMBRE", 'C', 5, 0}}, rt::Date::fromYmd(2026, 1, 2), qbtest::disk());
  rt::WorkAreas areas{names};
  open(areas, 1, "DETASERI", {{"DETASERI", "SERIAL"}, {"DETAVEND", "DTON(FECHA)+VENDEDOR+LOTERIA"}});
  open(areas, 2, "OTRA", {});
  open(areas, 3, "NGANADOR", {{"NGANADOR", "LOTERIA+STR(LUGAR,1)"}});
  open(areas, 4, "TEMPORAL", {});
  // Changes in every area but the second; the last one is left unforced.
  rt::WorkArea& sales = areas.area(1);
  ASSERT_TRUE(sales.append());
  sales.setField("FECHA", rt::Value::date(rt::Date::fromYmd(2026, 1, 2)));
  sales.setField("SERIAL", rt::Value::number(7));
  sales.setField("VENDEDOR", rt::Value::text("001"));
  ASSERT_TRUE(areas.area(3).append());
  areas.area(3).setField("LOTERIA", rt::Value::text("ZUL"));
  ASSERT_TRUE(areas.area(4).append());
  areas.area(4).setField("NOMBRE", rt::Value::text("UNO"));
  record();
  areas.commitAllBut(4);
  const std::vector<std::string> syncs = {"sync DETASERI.DBF", "sync DETASERI.NTX", "sync DETAVEND.NTX",
                                          "sync NGANADOR.DBF", "sync NGANADOR.NTX"};
  ASSERT_EQ(events.size(), 2 * syncs.size()) << testing::PrintToString(events);
  const std::set<std::string> started(events.begin(), events.begin() + static_cast<long>(syncs.size()));
  EXPECT_EQ(started, (std::set<std::string>{"start DETASERI.DBF", "start DETASERI.NTX", "start DETAVEND.NTX",
                                            "start NGANADOR.DBF", "start NGANADOR.NTX"}));
  EXPECT_EQ(std::vector<std::string>(events.begin() + static_cast<long>(syncs.size()), events.end()), syncs);
  // The unforced area was written out all the same: another open sees its record.
  rt::WorkArea other{names};
  ASSERT_TRUE(other.open("TEMPORAL", rt::OpenMode::Shared));
  EXPECT_EQ(other.recCount(), 1u);
  other.close();
  // The next commit forces what was left; then nothing is left to start or sync.
  events.clear();
  areas.commitAll();
  EXPECT_EQ(events, (std::vector<std::string>{"start TEMPORAL.DBF", "sync TEMPORAL.DBF"}));
  events.clear();
  areas.commitAll();
  EXPECT_TRUE(events.empty()) << testing::PrintToString(events);
  areas.closeAll();
}

}  // namespace
}  // namespace qbtest
