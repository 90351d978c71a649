// The yes/no confirmation and the masked password entry.
#include "shell/confirm.h"

#include "runtime/keys/keys.h"
#include "shell/errorwindow.h"
#include "shell/keyline.h"
#include "runtime/menus/lightbar.h"
#include "runtime/screen/colour.h"
#include "runtime/value/text.h"

namespace shell {

namespace {

// Ctrl-C as the keyboard gives it: the code that PgDn shares.
constexpr int kCtrlC = rt::key::PgDn;

}  // namespace

bool confirmYesNo(Session& s, int row, int col) {
  rt::Screen& scr = s.t.screen();
  scr.write(row, col, "Es correcto ?", scr.standardAttr());
  rt::menus::LightBar bar(scr, s.t.keyboard());
  bar.setWrap(true);
  bar.add(row, col + 15, " S\xa1 ");
  bar.add(row, col + 22, " No ");
  // Starts on prompt 1, " Sí "; only a result of 1 is yes, and every other result is no.
  const int choice = bar.choose(1, "SN");
  // 26 columns reach from col past " No ", which starts at col + 22 and is 4 wide.
  scr.write(row, col, std::string(26, ' '), scr.standardAttr());
  return choice == 1;
}

bool leftPasswordEntry(const Session& s) {
  const int key = s.t.keyboard().lastKey();
  // The keyboard's last key tells how readMaskedEntry ended, so this must be asked before another
  // key is read.
  return key == rt::key::Esc || key == kCtrlC;
}

void passwordKeys(Session& s, std::string_view escape) {
  std::string text = "Escriba la clave  [Enter] Entra";
  if (!escape.empty()) text += "  [Esc] " + std::string(escape);
  keyLine(s, text);
}

void wrongPassword(Session& s, bool bell) {
  if (bell) s.t.sound().bell();
  showErrorWindow(s, "La clave no es correcta.", 22, "Pulse una tecla.", 22, 0);
}

std::string readMaskedEntry(Session& s, int row, int col, int length, std::string_view mask) {
  if (length < 1) return "";
  rt::Screen& scr = s.t.screen();
  rt::Keyboard& kb = s.t.keyboard();
  // Field colour: the current colour text after its first comma, cut to 10 characters, taken as
  // the attribute of its first pair.
  const uint8_t fieldAttr = rt::firstPairAttr(rt::afterFirstComma(scr.colourText()).substr(0, 10));
  const rt::CursorShape shape = scr.cursorShape();
  // Only the first character of mask is echoed; an empty mask echoes a blank.
  const std::string maskChar = mask.empty() ? std::string(" ") : std::string(mask.substr(0, 1));

  scr.write(row, col, std::string(static_cast<size_t>(length), ' '), fieldAttr);
  scr.setCursor(row, col);
  std::string typed;
  // at is the cursor column: col plus the number of characters typed.
  int at = col;
  for (;;) {
    const int key = kb.wait(0);
    if (key == rt::key::Backspace) {
      if (typed.empty()) {
        s.t.sound().tone(500, 0);
      } else {
        typed.pop_back();
        --at;
        scr.write(row, at, " ", fieldAttr);
        scr.setCursor(row, at);
      }
    } else if (key == rt::key::Esc || key == rt::key::Enter || key == kCtrlC) {
      scr.setCursorShape(shape);
      break;
    } else {
      // Keys beyond one byte (function and Alt keys) give the byte of their code's low 8 bits.
      typed.push_back(static_cast<char>(key & 0xFF));
      scr.write(row, at, maskChar, fieldAttr);
      ++at;
      scr.setCursor(row, at);
    }
    scr.setCursorShape(shape);
    // A full field ends the entry without Enter: with length 4, the fourth key typed returns at
    // once.
    if (static_cast<int>(typed.size()) >= length) break;
  }
  // Padding comes before upper-casing, so "ab" with length 4 returns "AB  ".
  return rt::upper(rt::padRight(typed, static_cast<size_t>(length)));
}

}  // namespace shell
