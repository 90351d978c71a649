// Appends of several terminals through real processes: a second process finds a new record through
// an index only whole; a writer killed at any point leaves, once the indexes are opened again,
// tables and indexes in agreement as readers no code of ours wrote see them (python3-dbfread for
// the table, Perl's XBase::Index for the index files).
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <thread>

#include "runtime/indexorder/ntx_order.h"
#include "tests/runtime/indexorder/order_fixture.h"
#include "tests/support/child.h"
#include "tests/support/until.h"

namespace qbtest {
namespace {

using rt::OpenMode;
using rt::Value;
using rt::WorkArea;
using rt::indexorder::NtxOrder;

// Runs `argv` and returns its standard output; *code gets the exit status (77: cannot run).
std::string runTool(const std::vector<std::string>& argv, int* code) {
  if (::access(argv[0].c_str(), X_OK) != 0) {
    *code = 77;
    return "";
  }
  Program program;
  program.argv = argv;
  Child tool(program);
  const std::string text = tool.output();
  const Ending end = tool.wait();
  *code = end.exited ? end.code : 1;
  return text;
}

// Every record as "recno|deleted|SERIAL|VENDEDOR|LOTERIA" lines, read by dbfread.
constexpr const char* kTableReader = R"(
import sys
try:
    import dbfread
except ImportError:
    sys.exit(77)
t = dbfread.DBF(sys.argv[1], encoding='cp437', char_decode_errors='strict')
if len(t.deleted) != 0:
    sys.exit(3)  # these tests delete nothing: record numbers are the order of the live records
# dbfread reads on to the end-of-file mark; the header's count says which records the table holds
# (a writer stopped between a record and the count leaves one more beyond it)
for n, rec in enumerate(t, 1):
    if n > t.header.numrecords:
        break
    print('%d|0|%s|%s|%s' % (n, rec['SERIAL'], rec['VENDEDOR'], rec['LOTERIA']))
)";

// Every index entry as "key|recno" lines, in key order, read by XBase::Index.
constexpr const char* kIndexReader = R"(
use strict;
my $ok = eval { require XBase::Index; 1 };
exit 77 unless $ok;
my $idx = XBase::Index->new($ARGV[0], type => 'ntx') or die XBase::Index->errstr;
$idx->prepare_select or die $idx->errstr;
while (my ($key, $recno) = $idx->fetch) { print "$key|$recno\n"; }
)";

std::vector<std::vector<std::string>> lines(const std::string& text) {
  std::vector<std::vector<std::string>> out;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    std::vector<std::string> parts;
    std::string part;
    std::istringstream ls(line);
    while (std::getline(ls, part, '|')) parts.push_back(part);
    if (line.back() == '|') parts.emplace_back();
    out.push_back(parts);
  }
  return out;
}

class SharedAppendTest : public OrderTest {
 protected:
  void SetUp() override {
    WorkArea& a = newArea();
    ASSERT_TRUE(a.open("DETASERI", OpenMode::Exclusive));
    NtxOrder::create(a, names, "DETASERI", "SERIAL", functions);
    NtxOrder::create(a, names, "DETAVEND", "VENDEDOR+LOTERIA", functions);
    a.close();
  }

  // A terminal's work area on DETASERI with both indexes.
  void openBoth(WorkArea& a) {
    ASSERT_TRUE(a.open("DETASERI", OpenMode::Shared));
    a.addOrder(NtxOrder::open(a, names, "DETASERI", functions));
    a.addOrder(NtxOrder::open(a, names, "DETAVEND", functions));
  }

  // Child: tickets of three lines, each line appended, filled and the ticket committed and
  // unlocked, for ever (until killed) or `tickets` times.
  [[noreturn]] void sell(int tickets, std::atomic<int>* progress) {
    try {
      WorkArea a(names);
      if (!a.open("DETASERI", OpenMode::Shared)) ::_exit(2);
      a.addOrder(NtxOrder::open(a, names, "DETASERI", functions));
      a.addOrder(NtxOrder::open(a, names, "DETAVEND", functions));
      for (int t = 0; tickets < 0 || t < tickets; ++t) {
        for (int line = 0; line < 3; ++line) {
          if (!a.append()) ::_exit(3);
          int serial = 1000 + t * 3 + line;
          a.setField("SERIAL", Value::number(serial));
          a.setField("VENDEDOR", Value::text(std::to_string(100 + serial % 7)));
          a.setField("LOTERIA", Value::text(serial % 2 ? "ZUL" : "TAC"));
        }
        a.commit();
        a.unlock();
        if (progress) progress->store(t + 1);
      }
      a.close();
    } catch (...) {
      ::_exit(1);
    }
    ::_exit(0);
  }
};

TEST_F(SharedAppendTest, SecondProcessFindsNewRecordsOnlyWhole) {
  constexpr int kTickets = 150;
  void* mem = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  auto* progress = new (mem) std::atomic<int>(0);
  Child seller([&] {
    sell(kTickets, progress);
    return 0;
  });

  WorkArea& a = newArea();
  openBoth(a);
  std::mt19937 rng(5);
  int looks = 0;
  for (;;) {
    int done = progress->load();
    // every committed ticket's lines are found by serial, whole
    if (done > 0) {
      int serial = 1000 + static_cast<int>(rng() % static_cast<unsigned>(done * 3));
      a.setOrder(1);
      ASSERT_TRUE(a.seek(Value::number(serial))) << serial;
      EXPECT_EQ(a.field("SERIAL").asNumber(), serial);
      EXPECT_NE(a.field("LOTERIA").asText(), "   ");
    }
    // a walk in either index meets only records whose key is the entry's: never a blank one
    a.setOrder(looks % 2 + 1);
    for (a.goTop(); !a.eof(); a.skip(1)) {
      ASSERT_NE(a.field("SERIAL").asNumber(), 0) << "record " << a.recno();
      ASSERT_NE(a.field("VENDEDOR").asText(), "   ") << "record " << a.recno();
    }
    ++looks;
    if (!seller.running()) {
      ASSERT_TRUE(seller.wait().exitedWith(0));
      break;
    }
  }
  EXPECT_GT(looks, 3);
  a.setOrder(1);
  int n = 0;
  for (a.goTop(); !a.eof(); a.skip(1)) ++n;
  EXPECT_EQ(n, kTickets * 3);
  ::munmap(mem, sizeof(std::atomic<int>));
}

TEST_F(SharedAppendTest, WriterKilledAtAnyPointLeavesTablesAndIndexesAgreeing) {
  std::mt19937 rng(11);
  size_t total = 0;
  void* mem = ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  auto* progress = new (mem) std::atomic<int>(0);
  for (int round = 0; round < 12; ++round) {
    progress->store(0);
    Child seller([&] {
      sell(-1, progress);
      return 0;
    });
    // a few tickets in, then at a random point of the next ones
    int tickets = 1 + static_cast<int>(rng() % 4);
    ASSERT_TRUE(waitUntil([&] { return progress->load() >= tickets; }));
    std::this_thread::sleep_for(std::chrono::microseconds(rng() % 3000));
    seller.kill();

    // start-up: the indexes opened again
    {
      WorkArea a(names);
      openBoth(a);
      a.close();
    }
    int code = 0;
    auto records = lines(runTool({"/usr/bin/python3", "-c", kTableReader, dir.file("DETASERI.DBF")}, &code));
    if (code == 77) GTEST_SKIP() << "python3-dbfread is not installed";
    ASSERT_EQ(code, 0);
    std::map<uint32_t, std::vector<std::string>> byRecno;
    for (auto& r : records) byRecno[static_cast<uint32_t>(std::stoul(r[0]))] = r;
    total = byRecno.size();

    for (const char* ix : {"DETASERI.NTX", "DETAVEND.NTX"}) {
      SCOPED_TRACE(testing::Message() << "round " << round << " " << ix);
      auto entries = lines(runTool({"/usr/bin/perl", "-e", kIndexReader, dir.file(ix)}, &code));
      if (code == 77) GTEST_SKIP() << "libdbd-xbase-perl is not installed";
      ASSERT_EQ(code, 0);
      std::set<uint32_t> seen;
      for (auto& e : entries) {
        ASSERT_EQ(e.size(), 2u);
        uint32_t r = static_cast<uint32_t>(std::stoul(e[1]));
        ASSERT_TRUE(byRecno.count(r)) << "entry for a record the table lacks: " << r;
        ASSERT_TRUE(seen.insert(r).second) << "two entries for record " << r;
        const auto& rec = byRecno[r];
        if (std::string(ix) == "DETASERI.NTX") {
          // a blank SERIAL (a line whose filling the kill cut off) reads as None
          long serial = rec[2] == "None" ? 0 : std::stol(rec[2]);
          EXPECT_EQ(std::stol(e[0]), serial) << "record " << r;
        } else {
          std::string want = rec[3] + rec[4];
          std::string key = e[0];
          while (!key.empty() && key.back() == ' ') key.pop_back();
          while (!want.empty() && want.back() == ' ') want.pop_back();
          EXPECT_EQ(key, want) << "record " << r;
        }
      }
      for (auto& [r, rec] : byRecno)
        EXPECT_TRUE(seen.count(r)) << "record " << r << " of " << byRecno.size() << " missing from the index: " << rec[2]
                                   << " " << rec[3];
    }
  }
  EXPECT_GT(total, 30u);  // the kills fell among real work
  ::munmap(mem, sizeof(std::atomic<int>));
}

}  // namespace
}  // namespace qbtest

namespace qbtest {
namespace {

// The points of one line's store where a kill leaves the most to mend: right after the blank
// record is appended, and after it is written but before any index has its key.
TEST_F(SharedAppendTest, KillRightAfterTheAppendOrTheRecordWrite) {
  for (bool written : {false, true}) {
    SCOPED_TRACE(written ? "record written" : "blank record");
    Child([&] {
      WorkArea a(names);
      openBoth(a);
      a.append();
      a.setField("SERIAL", Value::number(written ? 77 : 0));
      a.setField("VENDEDOR", Value::text(written ? "123" : ""));
      if (written) {
        // what flushRecord does first, through a second open of the table, then the kill
        auto t = rt::dbf::Table::open(dir.file("DETASERI.DBF"), rt::dbf::Access::Shared);
        t->write(a.recno(), a.recordBytes().data());
      }
      ::kill(::getpid(), SIGKILL);
      return 0;
    }).wait();
    WorkArea& b = newArea();
    openBoth(b);  // start-up; the fixture's check then walks both indexes against the table
    b.setOrder(1);
    EXPECT_TRUE(b.seek(Value::number(written ? 77 : 0)));
    b.close();
    NtxScan scan = scanNtx(dir.file("DETAVEND.NTX"));
    EXPECT_EQ(scan.entries.size(), written ? 2u : 1u);
  }
}

}  // namespace
}  // namespace qbtest
