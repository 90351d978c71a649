// The send-sales screen: the list of the day's transfer files and its keys.
#include "exchange/sendscreen.h"

#include <string>
#include <vector>

#include "dictionary/keys.h"
#include "exchange/alert.h"
#include "exchange/transferbuild.h"
#include "exchange/dayfiles.h"
#include "exchange/drivecopy.h"
#include "exchange/modem.h"
#include "exchange/sendstate.h"
#include "exchange/transferfile.h"
#include "runtime/fs/fs.h"
#include "runtime/keys/keys.h"
#include "runtime/menus/lightbar.h"
#include "runtime/menus/listbox.h"
#include "runtime/screen/colour.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/indexedopen.h"
#include "shell/screenscope.h"
#include "shell/windows.h"

namespace exchange {
namespace {

// Rows 8 to 14 give the list seven visible lines (kLastRow - kFirstRow + 1 = 7), and rebuild draws
// no more than that.
constexpr int kFirstRow = 8;
constexpr int kLastRow = 14;
constexpr double kKeyWait = 11;  // seconds between two redraws of the highlighted row

// One drawn line per readable transfer file. After rebuild, rows_[k] belongs to st_.listas[k]. The
// name is 14 blanks when the file's lottery is not in LOTERIAS.
struct Row {
  std::string name;  // short name of the lottery
  rt::Money total;
};

class SendScreen {
 public:
  // The list box holds rows 8 to 14 and columns 27 to 51. It counts rows_ for its items and draws
  // through drawRow. Note that its callback passes (index, row) while drawRow takes (row, index).
  explicit SendScreen(shell::Session& s)
      : s_(s),
        scr_(s.t.screen()),
        list_(scr_, s.t.keyboard(), {kFirstRow, 27, kLastRow, 51},
              rt::menus::ListBox::Items{[this] { return rows_.size(); },
                                        [this](size_t k, int row, bool highlighted) { drawRow(row, k, highlighted); }}) {
    list_.setWait(kKeyWait);  // a time-out draws the highlighted row again
    list_.setPlainOnClose(true);
    // Ins leaves only when a file was built and the rebuilt list then has nothing readable. After
    // Esc in the builder, rebuild is not called and the list stays as it was.
    list_.decide(rt::key::Ins, [this] { return buildTransferFile(s_, st_) && !rebuild() ? leave() : stay(); });
    // Del erases the highlighted file on disk and then lists again. Deleting the last file makes
    // rebuild open the builder, and Esc there leaves the screen.
    list_.decide(rt::key::Del, [this] {
      rt::fs::erase(s_.t.names(), st_.listas[list_.current()]);
      return rebuild() ? stay() : leave();
    });
    // Only a drive outlet closes the list. The modem choice and Esc return to it.
    list_.decide(rt::key::F2, [this] { return send() ? leave() : stay(); });
  }

  void run() {
    drawLayout();
    // The agency is checked before any table is opened or any file is listed, so a bad agency
    // leaves nothing touched.
    if (!validAgency(s_.g.no_agencia)) {
      badAgencyAlert(s_, "No se env\xa1" "a nada.");
      return;
    }
    phones_ = readPhoneList(s_);
    // The order matters here. Tables are opened before rebuild because it reads LOTERIAS and the
    // builder seeks NUM_JUGA. fechax must be set before any build, and empty_ is saved after the
    // layout so rebuild can wipe old rows.
    if (!openTables()) return;
    st_.fechax = s_.t.clock().today();
    empty_ = scr_.saveAll();
    if (!rebuild()) return;
    list_.run();
  }

 private:
  static rt::menus::ListNext stay() { return rt::menus::ListNext::stay(); }
  static rt::menus::ListNext leave() { return rt::menus::ListNext::close(); }

  void drawLayout() {
    shell::ventWindow(s_, 4, 20, 22, 59, "ENVIAR VENTAS POR MODEM/DISCO");
    const uint8_t attr = scr_.currentAttr();
    const uint8_t prompt = rt::firstPairAttr(s_.g.colpromt);
    scr_.box(6, 26, 17, 52, "\xda\xc4\xbf\xb3\xd9\xc4\xc0\xb3", attr);
    scr_.write(7, 27, "    Sorteo    \xb3  Monto   ", prompt);
    scr_.write(15, 26, "\xc3" + std::string(25, '\xc4') + "\xb4", attr);
    drawKeyLabels();
  }

  void drawKeyLabels() {
    const uint8_t attr = scr_.standardAttr();
    const uint8_t prompt = rt::firstPairAttr(s_.g.colpromt);
    scr_.write(21, 22, "[Ins]", prompt);
    scr_.write(21, 28, "A\xa4" "adir", attr);
    scr_.write(21, 35, "[Sup]", prompt);
    scr_.write(21, 41, "Elim.", attr);
    scr_.write(21, 47, "[F2]", prompt);
    scr_.write(21, 52, "Enviar", attr);
  }

  void clearKeyLabels() { scr_.write(21, 22, std::string(37, ' '), scr_.standardAttr()); }

  bool openTables() {
    rt::WorkAreas& areas = s_.t.areas();
    areas.select(area::LOTERIAS);
    if (!shell::useIndexed(s_, "LOTERIAS", {"LOTERIAS"})) return false;
    areas.select(area::NUM_JUGA);
    if (!shell::useIndexed(s_, "NUM_JUGA", {"NUM_JUGA"})) return false;
    // Only the template's field list is needed: shared, never written, so that several terminals
    // may send at once.
    areas.select(area::TEMPLATE);
    return s_.t.use(kTemplateTable, rt::OpenMode::Shared);
  }

  // The list again from the directory; a first build when there is none. False when the screen
  // is to be left (no file and the build abandoned).
  bool rebuild() {
    // Restoring the row-less screen clears the lines left over from a longer previous list.
    scr_.restoreAll(empty_);
    st_.listas = listTransferFiles(s_, st_);
    if (st_.listas.empty() && !buildTransferFile(s_, st_)) return false;
    if (st_.listas.empty()) return false;
    rows_.clear();
    std::vector<std::string> readable;
    rt::WorkArea& lotteries = s_.t.areas().area(area::LOTERIAS);
    for (const std::string& name : st_.listas) {
      const TransferContents c = readSummary(s_.t.areas().area(area::TRANSFER), s_.t.names(), name);
      if (c.status != ReadStatus::Ok) continue;  // gone or taken meanwhile by another terminal
      // The seek leaves LOTERIAS on the lottery's record, and NOMBRE is read from there.
      const bool known = lotteries.seek(rt::Value::text(dictionary::lotteryKey(c.summary.codLot)));
      readable.push_back(name);
      rows_.push_back({known ? rt::padRight(lotteries.field("NOMBRE").asText(), 14) : std::string(14, ' '),
                       c.summary.monJug});
    }
    // Keeping only the readable names keeps st_.listas index for index with rows_. Del depends on
    // this when it erases st_.listas[list_.current()].
    st_.listas = readable;
    // When every listed file turned out unreadable, the screen is left.
    if (st_.listas.empty()) return false;
    // Only the first seven rows are drawn here, since that is all the window holds.
    for (size_t k = 0; k < rows_.size() && k < kLastRow - kFirstRow + 1; ++k)
      drawRow(kFirstRow + static_cast<int>(k), k, false);
    list_.toFirst();
    return true;
  }

  void drawRow(int row, size_t k, bool highlighted) {
    const uint8_t attr = highlighted ? rt::firstPairAttr(s_.g.colget) : rt::firstPairAttr(s_.g.colvent);
    // An index past the end draws a blank line, for example when three files fill rows 8 to 10 and
    // the list box asks for row 11.
    if (k >= rows_.size()) {
      scr_.write(row, 27, std::string(25, ' '), attr);
      return;
    }
    scr_.write(row, 27, rows_[k].name, attr);
    scr_.write(row, 40, rows_[k].total.picture("99999,999.99"), attr);
  }

  // The outlet choice. True when the screen is to be left (a drive outlet ran).
  bool send() {
    // The screen is saved with the key labels still on it. Each restore therefore brings the
    // labels back, and they are cleared again after it.
    const std::string saved = scr_.saveAll();
    clearKeyLabels();
    rt::menus::LightBar bar(scr_, s_.t.keyboard());
    bar.setWrap(true);
    bar.add(19, 25, " Modem ");
    bar.add(19, 35, " Disco ");
    bar.add(19, 45, " Pendrive");
    // Choosing starts on the first option. A result of 1 to 3 is an outlet, and anything else
    // falls to the default case, which stays.
    const int outlet = bar.choose(1, "ENVIAR4");
    scr_.restoreAll(saved);
    clearKeyLabels();
    switch (outlet) {
      case 1: {
        // With the modem, a chosen phone (positive) ends the program after dialling is chosen.
        // Otherwise the list comes back unchanged.
        const int phone = choosePhone(s_, phones_);
        scr_.restoreAll(saved);
        if (phone > 0) endProgramAfterDialChoice(s_);
        return false;
      }
      case 2:
        copyListsToDiskette(s_, st_);
        return true;
      case 3:
        copyListsToDrive(s_, st_);
        return true;
      default:
        return false;
    }
  }

  shell::Session& s_;
  rt::Screen& scr_;
  SendState st_;
  std::vector<PhoneEntry> phones_;
  std::vector<Row> rows_;
  std::string empty_;  // the screen without rows
  rt::menus::ListBox list_;  // one row per file of st_.listas
};

}  // namespace

void sendSalesFiles(shell::Session& s) {
  shell::runScreenClosingTables(s, [&] { SendScreen(s).run(); });
}

}  // namespace exchange
