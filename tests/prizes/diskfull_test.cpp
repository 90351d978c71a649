// A disk that fails (full, or an I/O error) from each write of a cancellation, a payment, a prize
// computation and a manager's re-run on, each run on its screen in a process of its own: a full disk or a journal
// that cannot be written is found before anything is written and the screen says so; a write that
// fails after the step began ends the program with the step's journal on disk (as a kill at that
// write, which the kill tests try at every write: here the first few). Either way the next
// start-up leaves the step whole or absent, and the step done again is whole.
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "fixture.h"
#include "prizes/cancelareas.h"
#include "prizes/cancelwrite.h"
#include "prizes/paymentareas.h"
#include "prizes/paymentmark.h"
#include "prizes/recovery.h"
#include "prizes/register.h"
#include "prizes/writefailure.h"
#include "prizesfixture.h"
#include "runtime/fs/diskspace.h"
#include "runtime/value/error.h"
#include "tests/shell/startupfixture.h"
#include "tests/support/killedchild.h"
#include "tests/support/smalldisk.h"
#include "tests/support/tempdir.h"
#include "tests/support/xbasecheck.h"
#include "tests/support/journalfile.h"

namespace prizesdisk {
namespace {

namespace fs = std::filesystem;

constexpr int kEnded = 87;  // a write failed halfway: the program ended (its error box)

// Every table and index file of a data directory, by name.
std::map<std::string, std::string> dataFiles(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string ext = e.path().extension().string();
    if (ext != ".DBF" && ext != ".NTX") continue;
    std::ifstream in(e.path(), std::ios::binary);
    out[e.path().filename().string()].assign(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

// One writer: its fixture, its step on its screen (the disk armed to fail just before the screen
// runs; every screen the user saw at Alt-C appended to `shown`), the step again without failures,
// and what it changes, as text.
struct Writer {
  std::string name;
  std::string journal;             // its journal file, beside the tables
  prizes::NotWrittenTexts texts;   // its messages when the disk refuses the step
  std::function<void(const std::string& dir)> prepare = {};
  std::function<void(const std::string& dir, const std::function<void()>& arm, std::string& shown)> onScreen = {};
  std::function<void(const std::string& dir)> again = {};
  std::function<std::string(const std::string& dir)> tables = {};
};

// --- cancellation and payment: the payment screens' fixture ---

std::unique_ptr<prizestest::Day> cashier(const std::string& dir) {
  rt::testing::HarnessOptions o;
  o.dataDir = dir;
  auto d = std::make_unique<prizestest::Day>(o);
  d->w.s.g.nven = "1";
  d->w.s.g.arch_tem = "CAJA_1";
  return d;
}

// In `dir`: ticket 2 of terminal 1 (AAA 418, a run AAA 88*, BBB 418) among tickets of other
// terminals; with `prizes`, two prizes of ticket 2 and one of ticket 3, unpaid.
void prepareTickets(const std::string& dir, bool prizes) {
  prizestest::Day d;
  d.standardDay();
  d.sell({{"AAA", "3", "418", 2.0}, {"AAA", "3", "885", 1.0}}, "2");
  const double ser = d.sell({{"AAA", "3", "418", 1.0}, {"AAA", "3", "88*", 0.10}, {"BBB", "3", "418", 1.0}});
  const double third = d.sell({{"BBB", "3", "418", 0.5}}, "3");
  if (prizes) {
    d.prize(ser, {"AAA", "3", 1, 418, 500});
    d.prize(ser, {"BBB", "3", 2, 418, 60});
    d.prize(third, {"BBB", "3", 2, 418, 30});
  }
  d.w.s.t.areas().closeAll();
  fs::copy(d.w.harness().dataDir(), dir, fs::copy_options::recursive);
}

// Ticket 2 typed on a cashier's screen, `enters` Enter keys up to the step, Alt-C (the screen
// appended to `shown`) and Enter for the message, if any.
void onCashierScreen(const std::string& dir, const std::function<void()>& arm, std::string& shown, int enters,
                     const std::function<void(prizestest::Day&)>& screen) {
  auto d = cashier(dir);
  d->onSnap = [&] { shown += d->snaps.back(); };
  d->enter("2");
  for (int k = 0; k < enters; ++k) d->press(rt::key::Enter);
  d->snap();
  d->press(rt::key::Enter);
  arm();
  screen(*d);
}

Writer cancellation() {
  Writer w{"cancellation", "CAJA_1.ELI", prizes::kCancelNotWritten};
  w.prepare = [](const std::string& dir) { prepareTickets(dir, false); };  // a ticket with prizes is not cancelled
  w.onScreen = [](const std::string& dir, const std::function<void()>& arm, std::string& shown) {
    onCashierScreen(dir, arm, shown, 2, [](prizestest::Day& d) { d.cancel(); });  // the list, " Sí "
  };
  w.again = [](const std::string& dir) {
    auto d = cashier(dir);
    EXPECT_TRUE(prizes::cancel::openTables(d->w.s));
    EXPECT_EQ(prizes::cancel::cancelTicket(d->w.s, 2).outcome, prizes::cancel::Outcome::Done);
    d->w.s.t.areas().closeAll();
  };
  w.tables = [](const std::string& dir) {
    auto d = cashier(dir);
    std::string all;
    for (const auto& [k, v] : d->sold()) all += k + "=" + v + "\n";
    for (const auto& r : d->rows("DETASERI", {"SERIAL", "LOTERIA", "NUMERO", "BOLIVARES"})) all += r + "\n";
    for (const char* t : {"TICKELIM", "NUM_ELIM"})
      for (const auto& r : d->rows(t, {"SERIAL", "MONTO"})) all += std::string(t) + " " + r + "\n";
    return all;
  };
  return w;
}

Writer payment() {
  Writer w{"payment", "CAJA_1.PAG", prizes::kPaymentNotWritten};
  w.prepare = [](const std::string& dir) { prepareTickets(dir, true); };
  w.onScreen = [](const std::string& dir, const std::function<void()>& arm, std::string& shown) {
    onCashierScreen(dir, arm, shown, 1, [](prizestest::Day& d) { d.pay(); });  // " Sí "
  };
  w.again = [](const std::string& dir) {
    auto d = cashier(dir);
    EXPECT_TRUE(prizes::pay::openTables(d->w.s));
    EXPECT_EQ(prizes::pay::markTicketPaid(d->w.s, 2).records, 2);
    prizes::pay::receiptDone(d->w.s);
    d->w.s.t.areas().closeAll();
  };
  w.tables = [](const std::string& dir) {
    auto d = cashier(dir);
    std::string all;
    for (const auto& r : d->rows("GANADORE", {"SERIAL", "LOTERIA", "PAGADO", "FECHA_PAGO", "PAGADO_POR"})) all += r + "\n";
    for (const auto& r : d->rows("TIPOLOTE", {"LOTERIA", "TIPO", "ACUM_PAGAD"})) all += r + "\n";
    return all;
  };
  return w;
}

// --- the prize computation: the results screen's fixture ---

std::unique_ptr<prizetest::Day> manager(const std::string& dir) {
  rt::testing::HarnessOptions o;
  o.dataDir = dir;
  return std::make_unique<prizetest::Day>(o);
}

// The results screen's step: `typed` keys the draw in (and passes what comes before the
// computation), then the screen runs on.
void drawOnScreen(Writer& w, const std::function<void(prizetest::Day&)>& typed) {
  w.onScreen = [typed](const std::string& dir, const std::function<void()>& arm, std::string& shown) {
    auto d = manager(dir);
    rt::Keyboard& kb = d->s.t.keyboard();
    kb.setAbortEnabled(true);
    kb.setAbortHandler([&] { shown += d->harness().dump(); });
    typed(*d);
    d->harness().press({rt::key::AltC, rt::key::Enter, rt::key::Esc});
    arm();
    d->run();
  };
  w.again = [typed](const std::string& dir) {
    auto d = manager(dir);
    typed(*d);
    d->harness().press({rt::key::Enter, rt::key::Esc});
    d->run();
  };
}

// The draw of AAA with 512, 300 and 047 keyed in at terminal 1.
void compute(prizetest::Day& d) {
  d.s.g.arch_tem = "CAJA_1";
  d.enter("AAA", "512", "300", "047");
}

Writer computation() {
  Writer w{"computation", "CAJA_1.PRE", prizes::kPrizesNotWritten};
  // Lottery AAA (blocked: the block record is written too) with five winning lines of terminals 1
  // and 2, terminal 1 with an agency-totals record.
  w.prepare = [](const std::string& dir) {
    prizetest::Day d;
    d.lottery("AAA", "LOTO ORIENTE", true);
    d.mode("AAA", "3");
    d.ticket({{"512", 1.00}, {"300", 2.00}});
    d.ticket({{"047", 1.00, "3", " ", "2"}});
    d.ticket({{"512", 0.50, "3", " ", "2"}, {"5*2", 0.10}});
    d.received("1", "AAA", 0);
    d.s.t.areas().closeAll();
    fs::copy(d.harness().dataDir(), dir, fs::copy_options::recursive);
  };
  drawOnScreen(w, compute);
  w.tables = [](const std::string& dir) {
    auto d = manager(dir);
    std::string all;
    for (const std::string& p : d->prizes()) all += p + "\n";
    for (const char* t : {"TOTALES", "TOTALCAJ", "MTOTALES"})
      for (const prizetest::Record& r : d->records(t)) all += std::string(t) + " " + r.at("PREMIOS") + "\n";
    for (const prizetest::Record& r : d->records("NGANADOR")) all += "NGANADOR " + r.at("LUGAR") + " " + r.at("NUMERO") + "\n";
    for (const prizetest::Record& r : d->records("BLOQUEO")) all += "BLOQUEO " + r.at("LOTERIA") + " " + r.at("NUMERO") + "\n";
    return all;
  };
  return w;
}

// A manager's re-run of the draw computed by `computation`, with other numbers: on a full disk the
// draw stays as it was, with its prizes and totals.
Writer rerun() {
  Writer w = computation();
  w.name = "re-run";
  w.prepare = [first = w.prepare](const std::string& dir) {
    first(dir);
    auto d = manager(dir);
    compute(*d);
    d->harness().press({rt::key::Enter, rt::key::Esc});
    d->run();
  };
  drawOnScreen(w, [](prizetest::Day& d) {
    d.s.g.arch_tem = "CAJA_1";
    d.enter("AAA", "300", "512", "047");
    d.harness().press(rt::key::Enter);  // "Este proceso se hiso con esta fecha"
  });
  return w;
}

// The start-up's recovery of the prize writers, on a terminal of its own (an owed receipt printed).
void startUp(const std::string& dir) {
  auto d = cashier(dir);
  d->press(rt::key::Enter);
  d->run(prizes::recoverInterruptedWrites);
}

// The rounds' directory: on a memory file system where there is one (the many syncs of the rounds
// cost nothing there), else in the temporary directory; removed with the test.
class RoundsDir {
 public:
  RoundsDir() {
    for (const fs::path& base : {fs::path("/dev/shm"), fs::temp_directory_path()}) {
      std::string tmpl = (base / "qbdisk-XXXXXX").string();
      if (::access(base.c_str(), W_OK) == 0 && ::mkdtemp(tmpl.data())) {
        path_ = tmpl;
        return;
      }
    }
  }
  ~RoundsDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  RoundsDir(const RoundsDir&) = delete;
  RoundsDir& operator=(const RoundsDir&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

class FailingDisk : public ::testing::TestWithParam<Writer (*)()> {};

TEST_P(FailingDisk, AFailingDiskAtEveryWriteLeavesTheStepWholeOrAbsentAndSaysWhy) {
  const Writer w = GetParam()();
  RoundsDir scratch;
  ASSERT_FALSE(scratch.path().empty());
  const std::string clean = scratch.path() + "/clean";
  w.prepare(clean);
  const std::string before = w.tables(clean);
  std::string whole;
  {
    const std::string ref = scratch.path() + "/ref";
    fs::copy(clean, ref, fs::copy_options::recursive);
    w.again(ref);
    whole = w.tables(ref);
  }
  ASSERT_NE(before, whole);
  const auto cleanFiles = dataFiles(clean);
  const std::string shownFile = scratch.path() + "/shown";
  for (int error : {ENOSPC, EIO}) {
    int refused = 0, ended = 0;
    for (int n = 1;; ++n) {
      ASSERT_LT(n, 400) << w.name << " never ended";
      SCOPED_TRACE(w.name + ", error " + std::to_string(error) + " from write " + std::to_string(n));
      const std::string dir = scratch.path() + "/round";
      fs::remove_all(dir);
      fs::copy(clean, dir, fs::copy_options::recursive);
      fs::remove(shownFile);
      const int code = qbtest::exitOfChild([&] {
        std::string shown;
        int result = 0;
        try {
          w.onScreen(dir, [&] { qbtest::disk().writeFault = [calls = 0, n, error]() mutable { return ++calls >= n ? error : 0; }; },
                     shown);
        } catch (const rt::Error&) {
          result = kEnded;
        }
        qbtest::disk().writeFault = nullptr;
        std::ofstream(shownFile) << shown;
        return result;
      });
      ASSERT_TRUE(code == 0 || code == kEnded) << code;
      std::ifstream in(shownFile);
      const std::string shown(std::istreambuf_iterator<char>(in), {});
      const bool told = shown.find(error == ENOSPC ? "Disco lleno: no hay espacio para" : w.texts.other1) != std::string::npos;
      if (told) {
        ++refused;
        if (error == ENOSPC) {
          EXPECT_NE(shown.find(w.texts.full), std::string::npos) << shown;
        }
        EXPECT_TRUE(dataFiles(dir) == cleanFiles) << "a table or index was written";
        EXPECT_FALSE(qbtest::journalHeld(dir + "/" + w.journal));
      } else if (code == 0) {
        EXPECT_EQ(w.tables(dir), whole) << "the step went on as if done";
      } else {
        ++ended;
      }
      // The disk works again: the start-up leaves the step whole or absent, and it can be done.
      startUp(dir);
      EXPECT_FALSE(qbtest::journalHeld(dir + "/" + w.journal));
      const std::string now = w.tables(dir);
      EXPECT_TRUE(now == before || now == whole) << now;
      if (now == before) w.again(dir);
      EXPECT_EQ(w.tables(dir), whole);
      // A write that fails once the step has begun ends the program with the journal on disk, as a
      // kill at that write does: the kill tests try each of them, here the first few.
      if ((code == 0 && !told) || ended == 3) break;
    }
    EXPECT_GT(refused, 2);  // the reservations and the journal
    EXPECT_GE(ended, 3);    // the table and index writes after them
  }
  if (!qbtest::haveProgram("/usr/bin/perl")) GTEST_SKIP() << "/usr/bin/perl missing: the index reader did not run";
  const std::string final = scratch.path() + "/final";
  fs::create_directories(final);
  fs::copy(scratch.path() + "/round", final + "/1", fs::copy_options::recursive);
  const std::string indexes = qbtest::runCheckScript("/usr/bin/perl", scratch.path(), qbtest::kIndexCheck, final);
  EXPECT_EQ(indexes.rfind("OK ", 0), 0u) << indexes;
}

// A real full disk (a tmpfs with 0 bytes free, then 8 KB): the step is refused on its screen with
// nothing changed (or, in 8 KB, done whole); once there is space the terminal starts and the step
// is done.
TEST_P(FailingDisk, OnAFullDiskTheStepSaysSoChangesNothingAndTheTerminalStartsOnceSpaceIsFree) {
  const Writer w = GetParam()();
  qbtest::TempDir scratch;
  const std::string disk = scratch.path() + "/disk";
  qbtest::SmallDisk small(disk);
  if (!small.mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (not root)";
  const std::string clean = scratch.path() + "/clean";
  w.prepare(clean);
  for (const auto& e : fs::directory_iterator(clean))
    fs::copy(e.path(), fs::path(disk) / e.path().filename(), fs::copy_options::recursive);
  const std::string before = w.tables(disk);
  w.again(clean);
  const std::string whole = w.tables(clean);
  for (uint64_t free : {uint64_t{0}, uint64_t{8192}}) {
    SCOPED_TRACE(std::to_string(free) + " bytes free");
    const auto files = dataFiles(disk);
    ASSERT_TRUE(small.leaveFree(free));
    std::string shown;
    w.onScreen(disk, [] {}, shown);
    ASSERT_TRUE(small.leaveFree(uint64_t{16} << 20));
    if (free > 0 && w.tables(disk) == whole) break;  // room enough for this step
    EXPECT_NE(shown.find("Disco lleno: no hay espacio para"), std::string::npos) << shown;
    EXPECT_NE(shown.find(w.texts.full), std::string::npos) << shown;
    EXPECT_TRUE(dataFiles(disk) == files) << "a table or index was written";
    EXPECT_FALSE(qbtest::journalHeld(disk + "/" + w.journal));
  }
  // Space again: the terminal starts (nothing to finish, no damaged index) and the step is done.
  {
    rt::testing::HarnessOptions o;
    o.dataDir = disk;
    startuptest::StartupFixture f(o);
    prizes::registerPrizes(f.s.reg);
    EXPECT_EQ(f.runAndExit({"1", "007", "VENDEDOR"}), 0) << f.h.dump();
  }
  if (w.tables(disk) == before) w.again(disk);
  EXPECT_EQ(w.tables(disk), whole);
}

std::string writerName(const ::testing::TestParamInfo<Writer (*)()>& info) {
  const char* names[] = {"Cancellation", "Payment", "Computation", "Rerun"};
  return names[info.index];
}

INSTANTIATE_TEST_SUITE_P(PrizeWriters, FailingDisk, ::testing::Values(&cancellation, &payment, &computation, &rerun),
                         writerName);

}  // namespace
}  // namespace prizesdisk
