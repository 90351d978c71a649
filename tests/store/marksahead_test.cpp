// A step that gives its index files many keys has their unsynced marks made durable beside its
// journal: every index's mark is on disk before the first page of it is written, and all of them
// before the step's first record, not one after another between the records' changes. On the
// machine's disk the marks are sent to the disk right before the journal's sync, which makes them
// durable with it: one sync before the first record. On a network share each mark is forced.
#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/ntx/format.h"
#include "runtime/ntx/unsyncedmark.h"
#include "shell/indexedopen.h"
#include "store/writeplan.h"
#include "tests/support/testdisk.h"
#include "tests/support/window.h"

namespace storetest {
namespace {

const char* const kIndexes[] = {"NGANADOR.NTX", "NGANADO2.NTX", "NGANADO3.NTX", "NGANADO4.NTX"};

// The step's changes of the files, in order: by file, what it was.
struct Change {
  std::string file;
  enum Kind { MarkedHeader, Header, Page, Sync, Sent } kind;
};

struct DiskCase {
  const char* name;
  bool networkShare;
  size_t syncsBeforeFirstRecord;  // the journal's, and each mark's where it is forced
};

class MarksAhead : public ::testing::TestWithParam<DiskCase> {};

TEST_P(MarksAhead, EveryIndexMarkIsOnDiskBeforeTheStepsFirstRecord) {
  const DiskCase& d = GetParam();
  struct Share {
    explicit Share(bool on) { qbtest::disk().networkShare = on; }
    ~Share() { qbtest::disk().networkShare = false; }
  } share(d.networkShare);
  qbtest::Window w(rt::testing::HarnessOptions{}, qbtest::WindowSetup{.allIndexes = true});
  w.s.t.areas().select(1);
  ASSERT_TRUE(shell::useIndexed(w.s, "NGANADOR", {"NGANADOR", "NGANADO2", "NGANADO3", "NGANADO4"}));
  rt::WorkArea& a = w.s.t.areas().current();
  store::WritePlan plan(w.s);
  constexpr int kRecords = 300;
  for (int k = 0; k < kRecords; ++k) {
    std::string& rec = plan.append(a);
    store::WritePlan::setField(a, rec, "FECHA", rt::Value::date(rt::Date::fromYmd(2026, 1, 2)));
    store::WritePlan::setField(a, rec, "NO_LISTA", rt::Value::text("1"));
    store::WritePlan::setField(a, rec, "LOTERIA", rt::Value::text("AAA"));
    store::WritePlan::setField(a, rec, "LUGAR", rt::Value::number(static_cast<double>(k % 3 + 1), 0));
    store::WritePlan::setField(a, rec, "NUMERO", rt::Value::number((k * 337) % 1000, 0));
  }
  std::vector<Change> changes;
  qbtest::disk().watch = [&](const qbtest::FileChange& c) {
    const std::string file = std::filesystem::path(c.path).filename().string();
    if (c.kind == qbtest::ChangeKind::Sync) changes.push_back({file, Change::Sync});
    if (c.kind == qbtest::ChangeKind::Sent) changes.push_back({file, Change::Sent});
    if (c.kind != qbtest::ChangeKind::Write) return;
    if (c.offset == 0 && c.bytes.size() >= rt::ntx::kPageSize && file.size() > 4 &&
        file.substr(file.size() - 4) == ".NTX")
      changes.push_back({file, rt::ntx::markedUnsynced(reinterpret_cast<const unsigned char*>(c.bytes.data()))
                                   ? Change::MarkedHeader
                                   : Change::Header});
    else changes.push_back({file, Change::Page});
  };
  const bool written = plan.run("CAJA_1.PRE", {"SORTEO 02/01/2026 AAA"});
  qbtest::disk().watch = nullptr;
  ASSERT_TRUE(written);
  // where each index's mark was on disk, where its first page and the table's first record went
  const size_t never = changes.size();
  auto first = [&](const std::string& file, Change::Kind kind, size_t from = 0) {
    for (size_t i = from; i < changes.size(); ++i)
      if (changes[i].file == file && changes[i].kind == kind) return i;
    return never;
  };
  const size_t firstRecord = first("NGANADOR.DBF", Change::Page);
  ASSERT_NE(firstRecord, never);
  EXPECT_LT(first("CAJA_1.PRE", Change::Sync), firstRecord);
  EXPECT_EQ(static_cast<size_t>(std::count_if(changes.begin(), changes.begin() + static_cast<std::ptrdiff_t>(firstRecord),
                                              [](const Change& c) { return c.kind == Change::Sync; })),
            d.syncsBeforeFirstRecord);
  for (const char* index : kIndexes) {
    SCOPED_TRACE(index);
    const size_t marked = first(index, Change::MarkedHeader);
    ASSERT_NE(marked, never);
    // durable at its own sync, or at the first sync of any file after it was sent
    size_t durable = first(index, Change::Sync, marked);
    if (const size_t sent = first(index, Change::Sent, marked); sent < durable)
      for (size_t i = sent + 1; i < changes.size(); ++i)
        if (changes[i].kind == Change::Sync) {
          durable = std::min(durable, i);
          break;
        }
    EXPECT_LT(durable, first(index, Change::Page));
    EXPECT_LT(durable, firstRecord);
  }
  // every key there
  for (int k = 1; k <= 4; ++k) {
    a.setOrder(k);
    int n = 0;
    for (a.goTop(); !a.eof(); a.skip()) ++n;
    EXPECT_EQ(n, kRecords) << k;
  }
}

INSTANTIATE_TEST_SUITE_P(Disks, MarksAhead,
                         ::testing::Values(DiskCase{"machine_disk", false, 1}, DiskCase{"network_share", true, 5}),
                         [](const ::testing::TestParamInfo<DiskCase>& i) { return std::string(i.param.name); });

}  // namespace
}  // namespace storetest
