// The ncurses terminal backend: cells as wide characters in 16 colours, decoded keys, beeps.
#ifndef _XOPEN_SOURCE_EXTENDED
#define _XOPEN_SOURCE_EXTENDED 1
#endif
#include "runtime/term/ncurses_backend.h"

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <clocale>
#include <cmath>
#include <cstring>
#include <map>
#include <string>

#include "runtime/keys/keys.h"
#include "runtime/screen/cp437.h"
#include "runtime/term/curses_keys.h"
#include "runtime/term/keydecode.h"
#include "runtime/value/error.h"

namespace rt::term {
namespace {

// PC colour bits (blue 1, green 2, red 4) to curses colour numbers (red 1, green 2, blue 4).
constexpr short kCursesColour[8] = {COLOR_BLACK, COLOR_BLUE, COLOR_GREEN, COLOR_CYAN,
                                    COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

bool localeIsUtf8() {
  const char* cs = nl_langinfo(CODESET);
  return cs && (std::strcmp(cs, "UTF-8") == 0 || std::strcmp(cs, "utf8") == 0);
}

}  // namespace

struct NcursesBackend::State {
  Clock* clock = nullptr;
  SCREEN* term = nullptr;
  bool colour = false;
  bool sixteen = false;   // 16 foreground and background colours of their own
  bool spare = false;     // a pair for every colour index besides pair 0
  bool resized = false;   // the terminal changed size since the last frame
  bool fits = true;       // the frame fits the terminal
  int rows = 0, cols = 0;
  std::map<int, int> dynamicKeys;  // extended key codes ncurses made up (Ctrl-arrows, …)

  // The pair number of a colour index (background * n + foreground). Pair 0 is the terminal's
  // own colours: when pairs are short it stands for white on black (index 7), and pair 7 takes
  // black on black (index 0) instead.
  short pairOf(int index) const {
    if (spare) return static_cast<short>(index + 1);
    return static_cast<short>(index == 7 ? 0 : index == 0 ? 7 : index);
  }

  // The curses pair number and extra attributes of a cell attribute.
  void style(uint8_t attr, short& pair, attr_t& extra) const {
    int fg = attr & 0x0F, bg = (attr >> 4) & 0x0F;
    extra = A_NORMAL;
    if (!colour) {
      pair = 0;
      if ((bg & 7) != 0 && (fg & 7) == 0) extra |= A_REVERSE;
      if (fg & 8) extra |= A_BOLD;
      if (fg == 1) extra |= A_UNDERLINE;
      return;
    }
    if (sixteen) {
      pair = pairOf(bg * 16 + fg);
      return;
    }
    if (fg & 8) extra |= A_BOLD;   // bright foreground by boldness
    if (bg & 8) extra |= A_BLINK;  // shown as a bright background where blinking is off
    pair = pairOf((bg & 7) * 8 + (fg & 7));
  }
};

NcursesBackend::NcursesBackend(Clock& clock) : s_(std::make_unique<State>()) {
  s_->clock = &clock;
  std::setlocale(LC_ALL, "");
  if (!localeIsUtf8()) std::setlocale(LC_ALL, "C.UTF-8");
  if (!isatty(STDOUT_FILENO) || !isatty(STDIN_FILENO)) throw Error("La salida no es una terminal");
  s_->term = newterm(nullptr, stdout, stdin);
  if (!s_->term) throw Error("Terminal desconocida", getenv("TERM") ? getenv("TERM") : "");
  set_term(s_->term);
  // A terminal that cannot put the cursor at a row and column (TERM=dumb, a printing terminal)
  // would show only what is written at its start: refused as an unknown one is.
  const char* move = tigetstr(const_cast<char*>("cup"));
  if (move == nullptr || move == reinterpret_cast<char*>(-1)) {
    endwin();
    delscreen(s_->term);
    s_->term = nullptr;
    throw Error("Terminal sin posicionamiento del cursor", getenv("TERM") ? getenv("TERM") : "");
  }
  set_escdelay(25);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  meta(stdscr, TRUE);
  leaveok(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  if (has_colors() && start_color() == OK) {
    s_->colour = true;
    s_->sixteen = COLORS >= 16 && COLOR_PAIRS >= 256;
    int n = s_->sixteen ? 16 : 8;
    s_->spare = COLOR_PAIRS > n * n;
    for (int bg = 0; bg < n; ++bg)
      for (int fg = 0; fg < n; ++fg) {
        short pair = s_->pairOf(bg * n + fg);
        if (pair == 0) continue;
        short cf = static_cast<short>(kCursesColour[fg & 7] + (fg & 8));
        short cb = static_cast<short>(kCursesColour[bg & 7] + (bg & 8));
        if (pair < COLOR_PAIRS) init_pair(pair, cf, cb);
      }
  }
  // Keys ncurses knows only under made-up codes.
  static const std::pair<const char*, int> named[] = {
      {"kUP5", key::CtrlUp},     {"kDN5", key::CtrlDown}, {"kLFT5", key::CtrlLeft},
      {"kRIT5", key::CtrlRight}, {"kHOM5", key::CtrlHome}, {"kEND5", key::CtrlEnd},
      {"kPRV5", key::CtrlPgUp},  {"kNXT5", key::CtrlPgDn}, {"kUP3", 408},
      {"kDN3", 416},             {"kLFT3", 411},          {"kRIT3", 413},
  };
  for (const auto& [name, k] : named) {
    char* def = tigetstr(const_cast<char*>(name));
    if (def == nullptr || def == reinterpret_cast<char*>(-1)) continue;
    int code = key_defined(def);
    if (code > 0) s_->dynamicKeys[code] = k;
  }
}

NcursesBackend::~NcursesBackend() {
  if (s_->term) {
    curs_set(1);
    endwin();
    delscreen(s_->term);
  }
}

bool NcursesBackend::hasColour() const { return s_->colour; }

bool NcursesBackend::needsFullRedraw() {
  bool r = s_->resized;
  s_->resized = false;
  return r;
}

void NcursesBackend::suspend() {
  def_prog_mode();
  endwin();
}

void NcursesBackend::resume() {
  reset_prog_mode();
  clearok(curscr, TRUE);
  s_->resized = true;
}

bool NcursesBackend::setSize(int rows, int cols) {
  s_->rows = rows;
  s_->cols = cols;
  attrset(A_NORMAL);
  bkgdset(' ');
  erase();
  s_->fits = LINES >= rows && COLS >= cols;
  if (!s_->fits) {
    std::string need = "La pantalla necesita " + std::to_string(cols) + " columnas x " + std::to_string(rows) + " filas";
    std::string has = "y tiene " + std::to_string(COLS) + " x " + std::to_string(LINES) + ": agr\xc3\xa1ndela, por favor.";
    mvaddnstr(0, 0, need.c_str(), COLS);
    if (LINES > 1) mvaddnstr(1, 0, has.c_str(), COLS);
    curs_set(0);
  }
  return s_->fits;
}

void NcursesBackend::putCell(int row, int col, Cell cell) {
  if (!s_->fits || row < 0 || col < 0 || row >= s_->rows || col >= s_->cols) return;
  wchar_t text[2] = {static_cast<wchar_t>(cp437ToUnicode(cell.ch)), 0};
  short pair;
  attr_t extra;
  s_->style(cell.attr, pair, extra);
  cchar_t cc;
  setcchar(&cc, text, extra, pair, nullptr);
  mvadd_wch(row, col, &cc);
}

void NcursesBackend::setCursor(int row, int col, CursorShape shape) {
  if (!s_->fits) return;
  int vis = shape == CursorShape::None ? 0 : shape == CursorShape::Underline || shape == CursorShape::LowerHalf ? 1 : 2;
  curs_set(vis);
  move(row, col);
}

void NcursesBackend::flush() { refresh(); }

int NcursesBackend::poll(double seconds) {
  int ms = seconds < 0 ? -1 : static_cast<int>(std::ceil(std::fmin(seconds, 3600.0) * 1000.0));
  timeout(ms);
  wint_t ch = 0;
  int kind = get_wch(&ch);
  if (kind == ERR) return 0;
  if (kind == KEY_CODE_YES) {
    if (ch == KEY_RESIZE) {
      s_->resized = true;
      return 0;
    }
    auto it = s_->dynamicKeys.find(static_cast<int>(ch));
    if (it != s_->dynamicKeys.end()) return it->second;
    return keyFromCurses(static_cast<int>(ch));
  }
  if (ch != 27) return keyFromChar(static_cast<char32_t>(ch));
  // Esc: alone it is Esc; followed at once by more bytes it starts Alt or a sequence ncurses
  // did not know.
  std::string seq;
  timeout(0);
  for (;;) {
    wint_t next = 0;
    int k = get_wch(&next);
    if (k != OK || next >= 0x80) {
      if (k == OK) unget_wch(static_cast<wchar_t>(next));
      if (k == KEY_CODE_YES) ungetch(static_cast<int>(next));
      break;
    }
    seq += static_cast<char>(next);
    int len = escapeLength(seq);
    if (len > 0 && len <= static_cast<int>(seq.size())) break;
  }
  if (seq.empty()) return key::Esc;
  int len = escapeLength(seq);
  if (len == 0) return 0;
  return decodeEscape(std::string_view(seq).substr(0, len));
}

void NcursesBackend::tone(double, double) { beep(); }

void NcursesBackend::bell() { beep(); }

}  // namespace rt::term
