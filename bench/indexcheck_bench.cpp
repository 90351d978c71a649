// What holding the indexes against their tables costs. Per store: F2 on the demo agency whose
// tables hold 100,000 ticket lines and 126,000 sold amounts, each ticket ten bets of 1.00, and
// beside it, ticket by ticket, the look the store's step makes at the indexes of the tables it
// reads and writes (each file still the one opened, its count of entries against its table's
// records), made again alone after the store: the store without it is the floor (check_us,
// store_ms, check_over_floor = check / (store - check)); and the processor time of the store
// (store_cpu_ms), which the checks of the pages each look-up reads add to, where the store's
// wall time is mostly its syncs. Per open: NUM_JUGA (126,000 sold amounts)
// and DETASERI (100,000 lines) opened with their indexes as the sales screen opens them (the table,
// the index, the count held against the records, the newest records' keys looked up), and the same
// open of a file whose header keeps no count (written by another program), which walks the file
// once to count it (open_us, open_uncounted_us); and the walk of the whole file checking its keys
// in order, as the sales screen's open makes it for the indexes a limit is sought in (walk_us),
// against its floor: the same file's pages read and their keys held in order by a walk written
// apart from the program's index code (walk_floor_us, walk_over_floor).
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/benchsession.h"
#include "bench/ntxwalk.h"
#include "bench/salesfixture.h"
#include "bench/scratch.h"
#include "install/demo.h"
#include "install/setup.h"
#include "runtime/expr/functions.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/keys/keys.h"
#include "runtime/ntx/format.h"
#include "sales/betlist.h"
#include "sales/defaultlottery.h"
#include "sales/frame.h"
#include "sales/functionkeys.h"
#include "sales/salestables.h"
#include "shell/session.h"
#include "store/ticketstore.h"

namespace {

using qbbench::ScratchDir;
using Clock = std::chrono::steady_clock;

const rt::Date kDay = rt::Date::fromYmd(2026, 1, 2);
const char* const kLots[] = {"AUR", "OCA"};
constexpr int kLines = 100000;

void fill(const std::string& dir) {
  install::SetupOptions options;
  options.today = kDay;
  options.terminals = {"1"};
  install::SetupResult made = install::createDemoDirectory(dir, options);
  if (!made.ok) throw std::runtime_error(made.message);
  qbbench::fillSales(dir, kDay, kLines / 10, {std::begin(kLots), std::end(kLots)}, kLines / 10);
}

std::string freeTriple(std::mt19937& rng) {
  for (;;) {
    const int n = static_cast<int>(rng() % 1000);
    if (n == 0 || n == 123 || n == 777) continue;
    std::string text = std::to_string(n);
    return std::string(3 - text.size(), '0') + text;
  }
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

double microsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

// The processor time of this process, in milliseconds.
double cpuMillis() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

void IndexCheckPerStore(benchmark::State& state) {
  ScratchDir dir{"qbixcheck"};
  const std::string data = dir.path() + "/data";
  fill(data);
  rt::printer::DeviceMap devices;
  devices.set("LPT1", dir.path() + "/lpt1.out");
  qbbench::BenchSession bs(data, kDay, devices);
  shell::Session& s = bs.s;
  s.g.arch_tem = "CAJA_1";
  s.g.tipo_user = "VENDEDOR";
  bs.buildIndexes();
  sales::SalesState st;
  if (!sales::markClosedLotteries(s)) throw std::runtime_error("LOTERIAS");
  sales::chooseDefaultLottery(s, st);
  if (!sales::openSalesTables(s, st)) throw std::runtime_error("open");
  sales::drawSalesFrame(s, st, false);
  rt::WorkAreas& areas = s.t.areas();
  const std::vector<std::string> tables = store::kTicketStep.finished();
  std::mt19937 rng(5);
  std::vector<double> store, check, storeCpu;
  for (auto _ : state) {
    state.PauseTiming();
    s.t.keyboard().clearTypeAhead();
    sales::startTicket(st);
    for (int j = 0; j < 10; ++j) st.ticket.push_back({kLots[rng() % 2], "3", freeTriple(rng), rt::Money::ofCents(100), " "});
    sales::showFreePosition(s, st);
    state.ResumeTiming();
    const Clock::time_point start = Clock::now();
    const double cpuStart = cpuMillis();
    const sales::KeyAction action = sales::dispatchKey(s, st, rt::key::F2, sales::FieldEnded::Lottery);
    storeCpu.push_back(cpuMillis() - cpuStart);
    store.push_back(microsSince(start) / 1e3);
    if (action != sales::KeyAction::Restart || st.bets() != 0) {
      state.SkipWithError("a ticket was not stored");
      break;
    }
    // The step's look at the indexes, alone: as the store just made it.
    const Clock::time_point look = Clock::now();
    for (const std::string& table : tables)
      if (const int n = areas.findAlias(table); n > 0) areas.area(n).checkOrders();
    check.push_back(microsSince(look));
  }
  if (store.empty()) return;
  const double storeMs = median(store), checkUs = median(check);
  state.counters["store_ms"] = storeMs;
  state.counters["check_us"] = checkUs;
  state.counters["store_cpu_ms"] = median(storeCpu);
  state.counters["check_over_floor"] = checkUs / 1e3 / std::max(storeMs - checkUs / 1e3, 1e-6);
  areas.closeAll();
}

void IndexCheckPerOpen(benchmark::State& state) {
  ScratchDir dir{"qbixopen"};
  const std::string data = dir.path() + "/data";
  fill(data);
  qbbench::BenchSession bs(data, kDay);
  bs.buildIndexes();
  const std::string table = state.range(0) == 0 ? "NUM_JUGA" : "DETASERI";
  const std::string indexPath = data + "/" + table + ".NTX";
  const rt::expr::Functions functions = rt::expr::Functions::standard();
  rt::fs::Names names(data);
  std::vector<double> walked;
  auto open = [&] {
    rt::WorkArea a(names);
    if (!a.open(table, rt::OpenMode::Shared)) throw std::runtime_error(table);
    const Clock::time_point start = Clock::now();
    a.addOrder(rt::indexorder::NtxOrder::open(a, names, table, functions));
    const double took = microsSince(start);
    const Clock::time_point walk = Clock::now();
    a.checkOrdersWhole();
    walked.push_back(microsSince(walk));
    return took;
  };
  // The header's count taken off, as a file written by another program comes.
  auto uncount = [&] {
    std::FILE* f = std::fopen(indexPath.c_str(), "r+b");
    const char zero[rt::ntx::kEntriesSize] = {};
    std::fseek(f, static_cast<long>(rt::ntx::kEntriesAt), SEEK_SET);
    std::fwrite(zero, 1, sizeof zero, f);
    std::fclose(f);
  };
  std::vector<double> counted, uncounted, floor;
  // The floor: the file's pages walked in key order apart from the program's code.
  auto walkFloor = [&] {
    const int fd = ::open(indexPath.c_str(), O_RDONLY);
    if (fd < 0) throw std::runtime_error(indexPath);
    const Clock::time_point start = Clock::now();
    const size_t entries = qbbench::NtxOrderWalk(fd).run();
    floor.push_back(microsSince(start));
    ::close(fd);
    benchmark::DoNotOptimize(entries);
  };
  for (auto _ : state) {
    state.PauseTiming();
    walkFloor();
    state.ResumeTiming();
    counted.push_back(open());
    state.PauseTiming();
    uncount();
    state.ResumeTiming();
    uncounted.push_back(open());  // walks the file once and writes the count again
  }
  state.counters["open_us"] = median(counted);
  state.counters["open_uncounted_us"] = median(uncounted);
  state.counters["walk_us"] = median(walked);
  state.counters["walk_floor_us"] = median(floor);
  state.counters["walk_over_floor"] = median(walked) / std::max(median(floor), 1e-6);
  state.counters["records"] = table == "NUM_JUGA" ? 126000 : kLines;
}

}  // namespace

BENCHMARK(IndexCheckPerStore)->Iterations(100)->Unit(benchmark::kMillisecond);
// 0: NUM_JUGA, 1: DETASERI.
BENCHMARK(IndexCheckPerOpen)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);
