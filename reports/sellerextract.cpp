// The seller extract's dialogue: the extraction password, the seller shown, the last period
// extracted and the new period; the writing itself is the extract walk's.
#include "reports/sellerextract.h"

#include <string>

#include "reports/extractwalk.h"
#include "reports/period.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/forms/forminput.h"
#include "runtime/fs/fs.h"
#include "runtime/keys/keys.h"
#include "runtime/memfile/memfile.h"
#include "runtime/screen/colour.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "sales/functionkeys.h"
#include "shell/confirm.h"
#include "shell/currentpassword.h"
#include "shell/screenscope.h"
#include "shell/windows.h"

namespace reports {
namespace {

using rt::Value;
using rt::forms::Exit;
using rt::forms::Field;

// How long a message stays on the dialogue's line.
constexpr double kMessageSeconds = 3;

class SellerExtract {
 public:
  explicit SellerExtract(shell::Session& s) : s_(s), scr_(s.t.screen()) {}

  // The steps run in order: password, seller, id check, last period shown, new period, then the
  // walk. Leaving at any step writes nothing.
  void run() {
    if (!access()) return;
    if (!chooseSeller()) return;
    // The work areas are closed before the extract window opens.
    s_.t.areas().closeAll();
    shell::ventWindow(s_, 10, 10, 18, 70, "Extraer totales de ventas \xb3 Vendedor " + seller_);
    scr_.box(14, 12, 16, 68, "\xda\xc4\xbf\xb3\xd9\xc4\xc0\xb3", scr_.currentAttr());
    if (!extractSellerIdOk(seller_)) {
      message("Vendedor(a) no v\xa0lido: " + seller_);
      return;
    }
    showLastPeriod();
    rt::Date from, to;
    if (!askPeriod(from, to)) return;
    // Blanks row 15, where the last period was shown, before the walk starts.
    scr_.write(15, 13, std::string(55, ' '));
    const ExtractResult r = writeSellerExtract(s_, from, to);
    // A written extract and a period with no lines both end silently. The other outcomes show
    // r.detail, the seller or the file name, for a few seconds.
    switch (r.end) {
      case ExtractEnd::Written:
      case ExtractEnd::NoLines: break;
      case ExtractEnd::BadSeller: message("Vendedor(a) no v\xa0lido: " + rt::trimRight(r.detail)); break;
      case ExtractEnd::DriveNotReady: message("La unidad A: no est\xa0 lista"); break;
      case ExtractEnd::Failed: message("No se pudo escribir " + r.detail); break;
    }
  }

 private:
  // The row is blanked over 55 columns, then the text is cut to 47 characters so it ends at column
  // 66, inside the box drawn to column 68.
  void message(const std::string& text) {
    scr_.write(15, 13, std::string(55, ' '));
    scr_.write(15, 20, text.substr(0, 47), rt::firstPairAttr(s_.g.colrvent));
    s_.t.keyboard().wait(kMessageSeconds);
  }

  // The extraction password, when one is set: a wrong one leaves without a word.
  bool access() {
    if (shell::currentPassword(s_, shell::PasswordFile::Extraccion).isBlank()) return true;
    shell::ventWindow(s_, 8, 20, 16, 60, "Acceso");
    scr_.write(12, 27, "Clave :");
    const std::string typed = shell::readMaskedEntry(s_, 12, 35, 10, "\xb1");
    // Esc is recognised from the last key pressed, since the masked entry returns only the typed
    // text.
    if (s_.t.keyboard().lastKey() == rt::key::Esc) return false;
    return shell::currentPassword(s_, shell::PasswordFile::Extraccion).matches(typed);
  }

  // The terminal id, or at a terminal without one the seller number typed (three digits).
  bool chooseSeller() {
    if (!rt::trimRight(s_.g.nven).empty()) {
      seller_ = rt::trimRight(s_.g.nven);
      return true;
    }
    const std::string saved = scr_.saveAll();
    shell::ventWindow(s_, 10, 25, 14, 55);
    scr_.write(11, 35, "Vendedor(a) N\xa7");
    // Alt-G ends the field as Enter does; the binding lasts as long as the dialogue.
    shell::Session* session = &s_;
    s_.t.keyboard().hotKeys().set(rt::key::AltG,
                                  [session](const rt::HotKeyArgs&) { sales::endFormAtOnce(*session); });
    // The destructor clears Alt-G on every way out of this method, the Esc return included, so the
    // binding never outlives the dialogue.
    struct Unbind {
      shell::Session& s;
      ~Unbind() { s.t.keyboard().hotKeys().clear(rt::key::AltG); }
    } unbind{s_};
    for (;;) {
      // A fresh blank field on each pass, so a refused number is not shown again.
      Value number = Value::text("   ");
      rt::forms::FormInput& f = s_.t.forms();
      f.add(Field::over(12, 39, "VENDEDOR", number, "@K999"));
      f.read("EXTRAERT");
      if (f.lastExit() == Exit::Escape) return false;
      const double n = rt::textToNumber(number.asText());
      seller_ = rt::expr::NTOS(n, 3);
      scr_.write(12, 39, seller_, rt::firstPairAttr(s_.g.colget));
      // A number of 0 or less, such as a blank entry, keeps the loop asking.
      if (n > 0) break;
    }
    scr_.restoreAll(saved);
    return true;
  }

  void showLastPeriod() {
    // The last period is kept in I_<seller>.MEM. If that file is missing or cannot be restored,
    // nothing is shown and the dialogue goes on.
    const std::string mem = "I_" + seller_ + ".MEM";
    if (!rt::fs::exists(s_.t.names(), mem)) return;
    rt::Variables vars;  // the period file's two dates, read apart: nothing of it reaches the session
    if (!rt::memfile::restore(s_.t.names(), mem, vars).ok) return;
    scr_.write(15, 15,
               "Ultimo periodo : " + vars.get("FEC1").asDate().dmy() + " al " + vars.get("FEC2").asDate().dmy(),
               rt::firstPairAttr(s_.g.colrvent));
  }

  // Both dates default to today. The pair is asked again until periodAccepted takes it, and from
  // and to are set only then.
  bool askPeriod(rt::Date& from, rt::Date& to) {
    const rt::Date today = s_.t.clock().today();
    Value fec1 = Value::date(today);
    Value fec2 = Value::date(today);
    scr_.write(12, 22, "Del :          al :");
    for (;;) {
      rt::forms::FormInput& f = s_.t.forms();
      f.add(Field::over(12, 28, "FEC1", fec1));
      f.add(Field::over(12, 42, "FEC2", fec2));
      f.read("EXTRAERT");
      if (f.lastExit() == Exit::Escape) return false;
      if (periodAccepted(fec1.asDate(), fec2.asDate())) break;
    }
    from = fec1.asDate();
    to = fec2.asDate();
    return true;
  }

  shell::Session& s_;
  rt::Screen& scr_;
  std::string seller_;
};

}  // namespace

// The dialogue runs inside runScreenClosingTables, so the extract has its own screen scope.
void extractSellerSales(shell::Session& s) {
  shell::runScreenClosingTables(s, [&] { SellerExtract(s).run(); });
}

}  // namespace reports
