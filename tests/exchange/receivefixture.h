// A headless window of agency 002 receiving transfer files of other agencies from drive A:: the
// indexes of the receiving tables, transfer files written onto the drive, the screen run to its end.
#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "dictionary/tables.h"
#include "exchange/transferfile.h"
#include "exchange/receivescreen.h"
#include "fixture.h"
#include "runtime/dbf/table.h"
#include "tests/support/tempdir.h"

namespace exchangetest {

struct Num {
  double mode, number, amount;
};

class ReceiveFixture : public Fixture {
 public:
  explicit ReceiveFixture(rt::testing::HarnessOptions o = {}) : Fixture(std::move(o)) {
    s.g.no_agencia = "002";
  }

  void buildReceivingIndexes() {
    buildIndexes();
    for (const char* table : {"SERIALES", "DETASERI", "TIPOLOTE"})
      for (const dictionary::IndexEntry* e : dictionary::indexesOf(table))
        shell::buildIndexFile(s, e->table, e->index, e->key);
  }

  // A transfer file `name` written onto `where` ("A:\\" or "") with the given summary.
  void writeFile(const std::string& path, const exchange::TransferRecord& summary, const std::vector<exchange::TransferRecord>& recs) {
    rt::WorkArea templ(s.t.names());
    ASSERT_TRUE(templ.open("ENGLOBE.AT", rt::OpenMode::Shared));
    rt::WorkArea out(s.t.names());
    exchange::TransferWriter w(out, s.t.names());
    ASSERT_TRUE(w.begin(templ));
    for (const exchange::TransferRecord& r : recs) ASSERT_TRUE(w.add(r));
    ASSERT_TRUE(w.finish(summary, path));
  }

  // The same as writeFile with the template's MON_JUG widened to `width` columns, as another
  // agency's program may write it.
  void writeWideFile(const std::string& path, int width, const exchange::TransferRecord& summary,
                     const std::vector<exchange::TransferRecord>& recs) {
    rt::dbf::Layout layout = dictionary::findTable("ENGLOBE.AT")->layout;
    for (rt::dbf::FieldDef& d : layout)
      if (d.name == "MON_JUG") d.length = width;
    rt::dbf::createTable(s.t.names().pathFor(path).value(), layout, kDay);
    rt::WorkArea a(s.t.names());
    ASSERT_TRUE(a.open(path, rt::OpenMode::Exclusive));
    std::vector<exchange::TransferRecord> all{summary};
    all.insert(all.end(), recs.begin(), recs.end());
    for (const exchange::TransferRecord& r : all) {
      ASSERT_TRUE(a.append());
      a.setField("FECHA", rt::Value::date(r.fecha));
      a.setField("NRO_AGE", rt::Value::number(r.nroAge));
      a.setField("COD_LOT", rt::Value::text(r.codLot));
      a.setField("TIP_JUG", rt::Value::number(r.tipJug));
      a.setField("NRO_JUG", rt::Value::number(r.nroJug));
      a.setAmount("MON_JUG", r.monJug);
    }
    a.commit();
    a.close();
  }

  // A sound file of agency `agency` and lottery `code` with these numbers, dated `day`.
  void soundFile(const std::string& path, double agency, const std::string& code, const std::vector<Num>& nums,
                 rt::Date day = kDay) {
    std::vector<exchange::TransferRecord> recs;
    rt::Money total;
    for (const Num& n : nums) {
      recs.push_back({day, agency, code, n.mode, n.number, rt::Money::nearest(n.amount)});
      total += rt::Money::nearest(n.amount);
    }
    writeFile(path, {day, agency, code, 0, static_cast<double>(nums.size()), total}, recs);
  }

  // The screen with Enter at its first wait and at the confirmation, run until its last wait.
  void receive() {
    h.press({rt::key::Enter, rt::key::Enter});
    runUntilWait([&] { exchange::receiveSales(s); });
  }
};

// One try of a kill test: the tables and the diskette as made, copied afresh under data/ and drive/.
struct KillRound {
  KillRound(const std::string& madeData, const std::string& madeDrive) {
    std::filesystem::copy(madeData, dir, std::filesystem::copy_options::recursive);
    std::filesystem::copy(madeDrive, driveDir, std::filesystem::copy_options::recursive);
  }
  qbtest::TempDir scratch;
  const std::string dir = scratch.path() + "/data";
  const std::string driveDir = scratch.path() + "/drive";
};

}  // namespace exchangetest
