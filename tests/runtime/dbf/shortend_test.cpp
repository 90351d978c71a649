// A table whose file ends short of the records its header counts, as a power cut leaves it when the
// count reached the disk and the records did not: the open fits it to the whole records it holds
// when the file was last changed before the machine's current boot, under the header lock, so that
// two terminals opening and appending meanwhile lose nothing. A file changed since the boot began,
// a file the caller takes as it is, or a header damaged in another way is refused and left alone.
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <set>

#include <gtest/gtest.h>

#include "runtime/dbf/table.h"
#include "tests/support/testdisk.h"
#include "runtime/value/error.h"
#include "tests/runtime/dbf/scratch.h"
#include "tests/support/child.h"
#include "tests/support/crashimage.h"

namespace rt::dbf {
namespace {

const Layout kLayout = {{"NUMERO", 'C', 6, 0}};
constexpr size_t kRecord = 7;

// While it lives the machine's boot began `offset` seconds from now.
class BootAt {
 public:
  explicit BootAt(std::time_t offset) { qbtest::disk().bootBegan = std::time(nullptr) + offset; }
  ~BootAt() { qbtest::disk().bootBegan.reset(); }
  BootAt(const BootAt&) = delete;
  BootAt& operator=(const BootAt&) = delete;
};

std::string record(int n) {
  std::string r = " " + std::to_string(100000 + n);
  r.resize(kRecord, ' ');
  return r;
}

// A table of `n` records at `path`; its bytes.
std::string tableOf(const testing::Scratch& dir, const std::string& name, int n) {
  createTable(dir.file(name), kLayout, Date::fromYmd(2026, 3, 4), qbtest::disk());
  {
    auto t = Table::open(dir.file(name), Access::Shared, rt::dbf::ShortEnd::FitIfCut, qbtest::disk());
    for (int k = 1; k <= n; ++k) t->append(record(k).data());
    t->flush(true);
  }
  return dir.read(name);
}

size_t headerLength(const std::string& bytes) {
  return static_cast<unsigned char>(bytes[8]) | static_cast<unsigned char>(bytes[9]) << 8;
}

uint32_t countIn(const std::string& bytes) {
  return static_cast<unsigned char>(bytes[4]) | static_cast<unsigned char>(bytes[5]) << 8;
}

std::unique_ptr<Table> openAs(const std::string& path, int how) {
  if (how == 2) return Table::openForReading(path, rt::dbf::ShortEnd::FitIfCut, qbtest::disk());
  return Table::open(path, how == 0 ? Access::Shared : Access::Exclusive, rt::dbf::ShortEnd::FitIfCut, qbtest::disk());
}

TEST(ShortEnd, ATableCutByAPowerCutIsFittedToItsWholeRecordsByTheOpen) {
  testing::Scratch dir;
  const std::string full = tableOf(dir, "T.DBF", 5);
  const size_t header = headerLength(full);
  struct Case {
    const char* what;
    size_t kept;    // bytes of the file that reached the disk; the count says 5
    uint32_t fits;  // whole records among them
  };
  const Case cases[] = {{"the last record and the mark lost", header + 4 * kRecord, 4},
                        {"the last record torn", header + 4 * kRecord + 3, 4},
                        {"two and a half records lost", header + 2 * kRecord + 3, 2},
                        {"no record at all", header, 0}};
  BootAt boot(+5);  // the machine started again after the file was last changed
  for (const Case& c : cases)
    for (int how : {0, 1, 2}) {
      SCOPED_TRACE(std::string(c.what) + (how == 0 ? ", shared" : how == 1 ? ", exclusive" : ", for reading"));
      dir.put("T.DBF", full.substr(0, c.kept));
      auto t = openAs(dir.file("T.DBF"), how);
      ASSERT_TRUE(t);
      EXPECT_EQ(t->count(), c.fits);
      std::string rec(kRecord, '\0');
      for (uint32_t k = 1; k <= c.fits; ++k) {
        t->read(k, rec.data());
        EXPECT_EQ(rec, record(static_cast<int>(k)));
      }
      t.reset();
      const std::string fitted = dir.read("T.DBF");
      EXPECT_EQ(countIn(fitted), c.fits);
      EXPECT_EQ(fitted.size(), header + c.fits * kRecord + 1);
      EXPECT_EQ(fitted.back(), '\x1a');
      EXPECT_EQ(fitted.substr(0, header + c.fits * kRecord).substr(8), full.substr(8, header + c.fits * kRecord - 8));
    }
}

TEST(ShortEnd, AShortTableNotLeftByAPowerCutIsRefusedAndLeftAsItIs) {
  testing::Scratch dir;
  const std::string full = tableOf(dir, "T.DBF", 5);
  const size_t header = headerLength(full);
  const std::string cut = full.substr(0, header + 3 * kRecord + 2);
  std::string otherDamage = cut;
  otherDamage[10] = static_cast<char>(kRecord + 1);  // a record length its fields do not add up to
  struct Case {
    const char* what;
    std::time_t boot;  // when the machine's boot began, from now
    std::string bytes;
    ShortEnd shortEnd;
    const char* said;
  };
  const Case cases[] = {
      {"changed since the boot began", -3600, cut, ShortEnd::FitIfCut, "m\xa0s corto que sus registros"},
      {"taken as it is (a diskette's file)", +5, cut, ShortEnd::Refuse, "m\xa0s corto que sus registros"},
      {"its header damaged besides", +5, otherDamage, ShortEnd::FitIfCut, "largo de registro"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    BootAt boot(c.boot);
    dir.put("T.DBF", c.bytes);
    try {
      Table::open(dir.file("T.DBF"), Access::Shared, c.shortEnd, qbtest::disk());
      ADD_FAILURE() << "opened";
    } catch (const Error& e) {
      EXPECT_EQ(e.description(), std::string("Archivo da\xa4" "ado (") + c.said + ")");
    }
    EXPECT_EQ(dir.read("T.DBF"), c.bytes);
  }
}

// Appends of two terminals to a table of several pages, cut by a power cut after any change, every
// disk image the cut may leave (unsynced data lost, kept, kept page by page, the latest write
// torn) opened in the next boot: each opens, and holds the records of before and, in order, some of
// the new ones whole, never a record it does not hold.
TEST(ShortEnd, EveryImageAPowerCutLeavesOfAppendsOpensWithWholeRecords) {
  testing::Scratch dir;
  tableOf(dir, "T.DBF", 700);  // the count on the first page, the records appended on the second
  const crashimage::Files before = crashimage::snapshot(dir.path());
  std::vector<crashimage::Op> ops;
  {
    crashimage::Recorder rec(dir.path());
    auto one = Table::open(dir.file("T.DBF"), Access::Shared, ShortEnd::FitIfCut, qbtest::disk());
    auto other = Table::open(dir.file("T.DBF"), Access::Shared, ShortEnd::FitIfCut, qbtest::disk());
    for (int k = 701; k <= 706; ++k) (k % 2 ? one : other)->append(record(k).data());
    one->appendRun((record(707) + record(708)).data(), 2);
    one->flush(true);
    other->flush(false);
    ops = std::move(rec.ops);
  }
  BootAt boot(+5);
  int opened = 0, fitted = 0;
  for (size_t cut = 0; cut <= ops.size(); ++cut) {
    const crashimage::Disk disk = crashimage::replay(before, ops, cut);
    for (const crashimage::Choice& c :
         {crashimage::Choice{crashimage::Policy::Nothing}, crashimage::Choice{crashimage::Policy::Everything},
          crashimage::Choice{crashimage::Policy::SomePages, static_cast<uint32_t>(cut) * 2 + 1},
          crashimage::Choice{crashimage::Policy::SomePages, static_cast<uint32_t>(cut) * 2 + 2},
          crashimage::Choice{crashimage::Policy::Torn, static_cast<uint32_t>(cut)}}) {
      const std::string image = crashimage::materialize(disk, c).at("T.DBF");
      SCOPED_TRACE("cut after change " + std::to_string(cut) + ", " + crashimage::describe(c));
      testing::Scratch restart;
      restart.put("T.DBF", image);
      try {
        auto t = Table::open(restart.file("T.DBF"), Access::Shared, rt::dbf::ShortEnd::FitIfCut, qbtest::disk());
        ASSERT_TRUE(t);
        const uint32_t n = t->count();
        EXPECT_GE(n, 700u);
        EXPECT_LE(n, 708u);
        std::string rec(kRecord, '\0');
        for (uint32_t k = 1; k <= n; ++k) {
          t->read(k, rec.data());
          EXPECT_EQ(rec, record(static_cast<int>(k))) << "record " << k;
        }
        ++opened;
        fitted += restart.read("T.DBF") != image;
      } catch (const Error& e) {
        ADD_FAILURE() << e.what();
      }
    }
  }
  EXPECT_GT(fitted, 0);  // some images had a count whose records never reached the disk
  EXPECT_GT(opened, 50);
}

// Rounds of: the file cut as a power cut leaves it; two processes open it at once and each appends
// records. Whoever opens first fits it; the other, fitting under the header lock and looking at the
// file again there, never cuts a record the first appended meanwhile.
TEST(ShortEnd, TwoTerminalsOpeningAndAppendingAfterACutLoseNothing) {
  testing::Scratch dir;
  const std::string full = tableOf(dir, "T.DBF", 30);
  const size_t header = headerLength(full);
  constexpr int kRounds = 20, kEach = 5;
  void* mem = ::mmap(nullptr, 2 * sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mem, MAP_FAILED);
  auto* go = new (mem) std::atomic<int>(0);
  auto* done = new (static_cast<std::atomic<int>*>(mem) + 1) std::atomic<int>(0);
  BootAt boot(+3600);
  auto appendAll = [&](int who, int round) {
    auto t = Table::open(dir.file("T.DBF"), Access::Shared, rt::dbf::ShortEnd::FitIfCut, qbtest::disk());
    if (!t) return false;
    for (int k = 0; k < kEach; ++k) {
      std::string r = " " + std::to_string(who) + std::to_string(10 + round) + std::to_string(10 + k);
      r.resize(kRecord, ' ');
      if (t->append(r.data()) == 0) return false;
    }
    t->flush(false);
    return true;
  };
  // A round that fails ends the test: the other process, waiting for the next round, with it.
  qbtest::Child other([&] {
    int rc = 0;
    for (int round = 1; round <= kRounds; ++round) {
      while (go->load() < round) {
      }
      try {
        if (!appendAll(2, round)) rc = 1;
      } catch (...) {
        rc = 2;
      }
      done->store(round);
    }
    return rc;
  });
  for (int round = 1; round <= kRounds; ++round) {
    const size_t kept = 10 + round % 7;  // whole records kept; the count says 30
    dir.put("T.DBF", full.substr(0, header + kept * kRecord + round % kRecord));
    go->store(round);
    EXPECT_NO_THROW(EXPECT_TRUE(appendAll(1, round)));
    while (done->load() < round) {
    }
    auto t = Table::open(dir.file("T.DBF"), Access::Shared, rt::dbf::ShortEnd::FitIfCut, qbtest::disk());
    ASSERT_TRUE(t);
    ASSERT_EQ(t->count(), kept + 2 * kEach) << "round " << round;
    std::set<std::string> appended;
    std::string rec(kRecord, '\0');
    for (uint32_t k = 1; k <= t->count(); ++k) {
      t->read(k, rec.data());
      if (k <= kept) EXPECT_EQ(rec, record(static_cast<int>(k)));
      else appended.insert(rec);
    }
    EXPECT_EQ(appended.size(), 2u * kEach) << "round " << round;
  }
  EXPECT_TRUE(other.wait().exitedWith(0));
  ::munmap(mem, 2 * sizeof(std::atomic<int>));
}

}  // namespace
}  // namespace rt::dbf
