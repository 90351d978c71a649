// The seller extract's walk: the sellers with ticket lines in the period through a private index
// by seller and date, their tables and period files, the copies on drive A:, and the prizes of
// TOTALES in the last seller's table.
#include "reports/extractwalk.h"

#include <cctype>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "dictionary/keys.h"
#include "exchange/drivecopy.h"
#include "reports/countedamount.h"
#include "runtime/expr/functions.h"
#include "runtime/fs/fs.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/memfile/memfile.h"
#include "runtime/screen/colour.h"
#include "runtime/value/text.h"
#include "shell/indexedopen.h"
#include "shell/reportfiles.h"
#include "store/receivedtickets.h"

namespace reports {
namespace {

using rt::Value;

constexpr int kAreaLines = 1;
constexpr int kAreaWork = 2;
constexpr int kAreaPrizes = 3;

// A seller with lines in the period: the id as stored and the record of its first line there.
struct SellerStart {
  std::string stored;
  std::string id;  // trimmed, as it goes into file names
  uint32_t firstLine = 0;
  rt::Date firstDate;
};

class ExtractWalk {
 public:
  ExtractWalk(shell::Session& s, rt::Date from, rt::Date to)
      : s_(s), scr_(s.t.screen()), names_(s.t.names()), functions_(rt::expr::Functions::standard()),
        from_(from), to_(to) {}

  ~ExtractWalk() {
    s_.t.areas().closeAll();
    for (const std::string& f : scratch_) rt::fs::erase(names_, f);
  }

  ExtractResult run() {
    if (!driveReady()) return {ExtractEnd::DriveNotReady, {}};
    if (!firstDateWithLines()) return {ExtractEnd::NoLines, {}};
    if (!openSellerOrder()) return {ExtractEnd::Failed, "DETASERI"};
    const std::vector<SellerStart> sellers = sellersInPeriod();
    for (const SellerStart& seller : sellers)
      if (!extractSellerIdOk(seller.id)) return {ExtractEnd::BadSeller, seller.stored};
    if (sellers.empty()) return {ExtractEnd::NoLines, {}};
    const auto work = shell::createNumberedFile(names_, "TCOM", "DBF");
    if (!work) return {ExtractEnd::Failed, "TCOMISIO"};
    scratch_.push_back(*work);
    s_.t.areas().select(kAreaPrizes);
    if (!s_.t.use("GANADORE", rt::OpenMode::Shared)) return {ExtractEnd::Failed, "GANADORE"};
    for (const SellerStart& seller : sellers) {
      std::string failed = writeSeller(seller, *work);
      if (!failed.empty()) return {ExtractEnd::Failed, failed};
    }
    std::string failed = addPrizes(sellers.back().id);
    if (!failed.empty()) return {ExtractEnd::Failed, failed};
    return {ExtractEnd::Written, {}};
  }

 private:
  void status(const std::string& text) {
    scr_.write(15, 13, std::string(55, ' '));
    scr_.write(15, 20, text, rt::firstPairAttr(s_.g.colrvent));
    s_.t.refresh();
  }

  // Drive A: takes a new file (the probe of the sales exchange, which leaves nothing behind).
  bool driveReady() { return exchange::probeDrive(s_, 'A'); }

  // FEC1 becomes the first day of the period with a ticket line.
  bool firstDateWithLines() {
    s_.t.areas().select(kAreaLines);
    if (!shell::useIndexed(s_, "DETASERI", {"DETAVEND"})) return false;
    rt::WorkArea& lines = s_.t.areas().area(kAreaLines);
    for (rt::Date day = from_; day <= to_; day = day.plusDays(1))
      if (lines.seek(Value::text(dictionary::terminalDayKey(day)))) {
        from_ = day;
        lines.close();
        return true;
      }
    lines.close();
    return false;
  }

  // DETASERI ordered by seller, then date, then lottery, through an index file of this run only.
  bool openSellerOrder() {
    const auto index = shell::createNumberedFile(names_, "DVEN", "NTX");
    if (!index) return false;
    scratch_.push_back(*index);
    s_.t.areas().select(kAreaLines);
    if (!s_.t.use("DETASERI", rt::OpenMode::Shared)) return false;
    rt::WorkArea& lines = s_.t.areas().area(kAreaLines);
    return s_.t.errors().run([&] {
      lines.addOrder(
          rt::indexorder::NtxOrder::create(lines, names_, *index, dictionary::kSellerDayOrderKey, functions_));
      lines.setOrder(1);
    });
  }

  // Every distinct seller, in seller order, whose lines reach into the period.
  std::vector<SellerStart> sellersInPeriod() {
    rt::WorkArea& lines = s_.t.areas().area(kAreaLines);
    std::vector<std::string> all;
    for (lines.goTop(); !lines.eof(); lines.skip()) {
      if (received_.has(lines.field("SERIAL").asNumber())) continue;  // another agency's, under its number
      const std::string seller = lines.field("VENDEDOR").asText();
      if (all.empty() || all.back() != seller) all.push_back(seller);
    }
    std::vector<SellerStart> out;
    for (const std::string& seller : all)
      for (rt::Date day = from_; day <= to_; day = day.plusDays(1))
        if (lines.seek(Value::text(dictionary::sellerDayKey(seller, day)))) {
          out.push_back({seller, rt::trimRight(seller), lines.recno(), day});
          break;
        }
    return out;
  }

  // The seller's records of the period into the work table, then its three files and their copies.
  std::string writeSeller(const SellerStart& seller, const std::string& work) {
    const std::string mem = "I_" + seller.id + ".MEM";
    const std::string sales = "V_" + seller.id + ".DBF";
    const std::string prizes = "P_" + seller.id + ".DBF";
    status("Generando " + sales);
    rt::WorkArea& lines = s_.t.areas().area(kAreaLines);
    std::vector<std::tuple<rt::Date, std::string, rt::Money>> rows;
    lines.goTo(seller.firstLine);
    while (!lines.eof() && lines.field("VENDEDOR").asText() == seller.stored && lines.field("FECHA").asDate() <= to_) {
      const rt::Date date = lines.field("FECHA").asDate();
      const std::string lottery = lines.field("LOTERIA").asText();
      rt::Money sum;
      bool sold = false;
      for (; !lines.eof() && lines.field("VENDEDOR").asText() == seller.stored &&
             lines.field("FECHA").asDate() == date && lines.field("LOTERIA").asText() == lottery;
           lines.skip()) {
        if (received_.has(lines.field("SERIAL").asNumber())) continue;  // another agency's
        sum += countedAmount(lines);
        sold = true;
      }
      if (sold) rows.emplace_back(date, lottery, sum);
    }
    s_.t.areas().select(kAreaWork);
    if (!s_.t.use("COMISION", rt::OpenMode::Shared)) return "COMISION.DBF";
    if (!s_.t.errors().run([&] { s_.t.areas().current().copyStructure(work); })) return work;
    s_.t.areas().current().close();
    if (!s_.t.use(work, rt::OpenMode::Exclusive)) return work;
    const bool ok = s_.t.errors().run([&] {
      rt::WorkArea& w = s_.t.areas().current();
      for (const auto& [date, lottery, sum] : rows) {
        w.append();
        w.setField("FECHA", Value::date(date));
        w.setField("LOTERIA", Value::text(lottery));
        w.setAmount("VENTA_BRUT", sum);
        w.setAmount("PREMIOS", rt::Money());
      }
      w.commit();
      w.close();
      s_.t.areas().area(kAreaPrizes).copyStructure(prizes);
    });
    if (!ok) return sales;
    rt::Variables& vars = s_.t.variables();
    vars.set("FEC1", Value::date(from_));
    vars.set("FEC2", Value::date(to_));
    vars.set("FECX", Value::date(seller.firstDate));
    if (!rt::memfile::save(names_, mem, vars, "FEC?").ok) return mem;
    if (!rt::fs::copy(names_, work, sales)) return sales;
    for (const std::string& f : {mem, sales, prizes}) {
      status("Copiando " + f + " en A:" + f);
      if (!rt::fs::copy(names_, f, "A:" + f)) return "A:" + f;
    }
    return {};
  }

  // The agency's prizes per date and lottery of the period into the last seller's table.
  std::string addPrizes(const std::string& seller) {
    const std::string sales = "V_" + seller + ".DBF";
    s_.t.areas().closeAll();
    if (!rt::fs::exists(names_, "TOTALES.DBF")) return {};
    s_.t.areas().select(kAreaLines);
    if (!shell::useIndexed(s_, "TOTALES", {"TOTALES"})) return "TOTALES";
    rt::WorkArea& totals = s_.t.areas().area(kAreaLines);
    std::map<std::pair<int32_t, std::string>, rt::Money> sums;
    std::vector<std::pair<rt::Date, std::string>> order;
    rt::Date day = from_;
    while (day <= to_ && !totals.seek(Value::text(dictionary::dayTotalKey(day)))) day = day.plusDays(1);
    if (day <= to_) {
      while (!totals.eof() && totals.field("FECHA").asDate() <= to_) {
        const rt::Date date = totals.field("FECHA").asDate();
        const std::string lottery = totals.field("LOTERIA").asText();
        auto [it, fresh] = sums.try_emplace({date.julian(), lottery});
        if (fresh) order.emplace_back(date, lottery);
        it->second += totals.amount("PREMIOS");
        totals.skip();
      }
    }
    totals.close();
    if (order.empty()) return {};
    const auto index = shell::createNumberedFile(names_, "TCAJ", "NTX");
    if (!index) return "TCAJA";
    scratch_.push_back(*index);
    s_.t.areas().select(kAreaWork);
    if (!s_.t.use(sales, rt::OpenMode::Exclusive)) return sales;
    const bool ok = s_.t.errors().run([&] {
      rt::WorkArea& v = s_.t.areas().current();
      v.addOrder(rt::indexorder::NtxOrder::create(v, names_, *index, dictionary::kLotteryDayOrderKey, functions_));
      v.setOrder(1);
      for (const auto& [date, lottery] : order) {
        if (!v.seek(Value::text(dictionary::lotteryDayKey(date, lottery)))) {
          v.append();
          v.setField("FECHA", Value::date(date));
          v.setField("LOTERIA", Value::text(lottery));
          v.setAmount("VENTA_BRUT", rt::Money());
        }
        v.setAmount("PREMIOS", sums[{date.julian(), lottery}]);
        v.commit();
      }
      v.close();
    });
    if (!ok) return sales;
    status("Copiando " + sales + " en A:" + sales);
    if (!rt::fs::copy(names_, sales, "A:" + sales)) return "A:" + sales;
    return {};
  }

  shell::Session& s_;
  // The tickets received from other agencies: their lines carry the agency's number, no seller's.
  const store::ReceivedTickets received_{s_.t.names()};
  rt::Screen& scr_;
  const rt::fs::Names& names_;
  rt::expr::Functions functions_;
  rt::Date from_;
  rt::Date to_;
  std::vector<std::string> scratch_;  // this run's work table and index files, erased at the end
};

}  // namespace

bool extractSellerIdOk(const std::string& id) {
  if (id.empty() || id.size() > 3) return false;
  for (unsigned char c : id)
    if (c > 127 || !std::isalnum(c)) return false;
  return true;
}

ExtractResult writeSellerExtract(shell::Session& s, rt::Date from, rt::Date to) {
  return ExtractWalk(s, from, to).run();
}

}  // namespace reports
