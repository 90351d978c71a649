// The colour editor: thirteen elements, one per row, each stepped through the pair list with
// Right and Left while the preview shows every element in its colour; F2 stores the set in the
// display kind's record of LOTERIA.CLR, Esc takes the stored set back.
#include "settings/colours.h"

#include <array>

#include "runtime/fs/fs.h"
#include "runtime/keys/keys.h"
#include "runtime/menus/listbox.h"
#include "runtime/screen/colour.h"
#include "runtime/value/text.h"
#include "shell/beeps.h"
#include "shell/waitred.h"
#include "shell/windows.h"

namespace settings {
namespace {

// Thirty-two foreground codes for a colour display; crossed with the eight backgrounds of
// kColourBack, colourPairs gives 256 pairs.
const std::vector<std::string> kColourFore = {
    "W",  "W+",  "W*",  "W+*",  "B",  "B+",  "B*",  "B+*",  "R",  "R+",  "R*",  "R+*",  "G",  "G+",  "G*",  "G+*",
    "BG", "BG+", "BG*", "BG+*", "GR", "GR+", "GR*", "GR+*", "BR", "BR+", "BR*", "BR+*", "N",  "N+",  "N*",  "N+*"};
// The monochrome lists are shorter: ten foregrounds by two backgrounds give 20 pairs.
const std::vector<std::string> kMonoFore = {"W", "W+", "W*", "W+*", "B", "B+", "B*", "B+*", "N", "N*"};
const std::vector<std::string> kColourBack = {"W", "B", "R", "G", "BG", "GR", "BR", "N"};
const std::vector<std::string> kMonoBack = {"W", "N"};

// Rows 4 to 16 hold the thirteen elements: rows 4 to 15 are colour values found by valueOf, and
// row 16 is the fill character.
constexpr int kFirstRow = 4;
constexpr int kLastRow = 16;
// Used for the help line, the arrows, the fill-character labels and the editor window itself.
constexpr const char* kDefault = "W/N";

// The text before the first comma of a two-pair value, and the up to 7 characters after it.
std::string firstPair(const std::string& v) { return v.substr(0, v.find(',')); }
// For "W+/B,GR+/N" firstPair gives "W+/B" and secondPair gives "GR+/N"; with no comma firstPair
// returns the whole value and secondPair an empty text.
std::string secondPair(const std::string& v) {
  const size_t comma = v.find(',');
  return comma == std::string::npos ? std::string() : rt::trimRight(v.substr(comma + 1, 7));
}

class Editor {
 public:
  Editor(shell::Session& s, rt::WorkArea& a) : s_(s), a_(a), pairs_(colourPairs(s.t.screen().isColour())) {}
  void run();

 private:
  std::string* valueOf(int row);
  void step(int line, int dir);
  void preview();
  void save();
  void takeBack();
  uint8_t attr(const std::string& colour) const { return rt::firstPairAttr(colour); }

  shell::Session& s_;
  rt::WorkArea& a_;
  std::vector<std::string> pairs_;
  std::string colpro_;  // the menu's selected-item pair while the editor runs
  int bottom_ = 0;      // B: the screen's last row minus 4
  int right_ = 0;       // R: the screen's last column
};

// Returns a pointer to the live setting, so step changes what preview draws at once; row 8 is
// colpro_, kept apart until save joins it back to the menu colour. Rows outside 4 to 15 give
// nullptr, so step handles row 16 before it calls this.
std::string* Editor::valueOf(int row) {
  shell::Globals& g = s_.g;
  switch (row) {
    case 4: return &g.colvent;
    case 5: return &g.colget;
    case 6: return &g.coltitle;
    case 7: return &g.colmenup;
    case 8: return &colpro_;
    case 9: return &g.colpromt;
    case 10: return &g.coltmenu;
    case 11: return &g.colestad;
    case 12: return &g.colvauxi;
    case 13: return &g.colbvent;
    case 14: return &g.colrvent;
    case 15: return &g.colfondo;
    default: return nullptr;
  }
}

// The element of row `line` one pair on (+1) or back (-1); the last row is the fill character.
void Editor::step(int line, int dir) {
  // The fill character wraps over the byte range: 255 plus one gives 0, and 0 minus one gives 255.
  if (line == kLastRow) {
    int n = static_cast<int>(s_.g.nchr) + dir;
    s_.g.nchr = n > 255 ? 0 : (n < 0 ? 255 : n);
    return;
  }
  std::string* value = valueOf(line);
  const std::string wanted = rt::trimRight(*value);
  const int count = static_cast<int>(pairs_.size());
  // A value that matches no pair leaves pos at 0, so Right then picks the first pair and Left the
  // last.
  int pos = 0;
  for (int i = 0; i < count; ++i) {
    if (rt::textEquals(pairs_[static_cast<size_t>(i)], wanted)) {
      pos = i + 1;
      break;
    }
  }
  pos += dir;
  // pos is 1-based: on a colour display, Right on pair 256 gives 257, which wraps to 1.
  if (pos > count) pos = 1;
  if (pos < 1) pos = count;
  *value = pairs_[static_cast<size_t>(pos - 1)];
}

void Editor::preview() {
  rt::Screen& scr = s_.t.screen();
  const shell::Globals& g = s_.g;
  const uint8_t fondo = attr(g.colfondo);
  const uint8_t fill = static_cast<uint8_t>(static_cast<int>(g.nchr) & 0xFF);
  // The fill goes first so that the samples written after it stay on top.
  scr.fill(6, 25, bottom_ - 1, 72, fill, fondo);
  scr.write(4, 4, "     Ventana    ", attr(g.colvent));
  scr.write(5, 4, "     Entrada    ", attr(g.colget));
  scr.write(6, 4, "     Titulos    ", attr(g.coltitle));
  scr.write(4, 25, "                    Titulo                      ", attr(g.coltmenu));
  const uint8_t menu = attr(g.colmenup);
  scr.write(7, 4, "      Men\xa3      ", menu);
  scr.write(5, 25, "  Menu1     Menu2     Menu3     Menu4     Menu5 ", menu);
  // The box's blank third line is then overwritten with "Opción 2" in the selected-item colour, so
  // the sample menu shows one chosen option.
  const std::array<const char*, 6> box = {
      "\xda\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xbf", "\xb3Opci\xa2n 1     \xb3",
      "\xb3             \xb3",                                         "\xc3\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xb4",
      "\xb3Opci\xa2n 3     \xb3",                                      "\xc0\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xd9"};
  for (size_t i = 0; i < box.size(); ++i) scr.write(6 + static_cast<int>(i), 37, box[i], menu);
  shell::shadeBox(s_, 6, 37, 11, 51);
  scr.write(8, 4, " Selecci\xa2n men\xa3 ", attr(colpro_));
  scr.write(8, 38, "Opci\xa2n 2     ", attr(colpro_));
  scr.write(9, 4, " Text. Resalt.  ", attr(g.colpromt));
  scr.write(10, 4, "  Titulo Menu   ", attr(g.coltmenu));
  scr.write(11, 4, "Barra de Estado ", attr(g.colestad));
  scr.write(12, 4, "Vent Auxiliares ", attr(g.colvauxi));
  scr.write(13, 4, " Borde Ventana  ", attr(g.colbvent));
  scr.write(14, 4, "Campo Resaltado ", attr(g.colrvent));
  scr.write(15, 4, std::string(16, static_cast<char>(fill)), fondo);
  const uint8_t plain = attr(kDefault);
  scr.write(16, 4, "Caracter de fondo ", plain);
  scr.write(17, 4, "    N\xa7 : " + rt::padLeft(std::to_string(static_cast<int>(g.nchr)), 3), plain);
  // A sample window in the current window colours, sized from bottom_ and right_, which run sets
  // before the first preview.
  shell::ventWindow(s_, 11, 40, bottom_ - 2, right_ - 9, "Titulo");
  scr.write(13, 42, "Texto ventana :", attr(g.colvent));
  scr.write(13, 57, "ENTRADA", attr(g.colget));
}

// The record is locked before its fields change. The split values are joined back as
// "first,second", so COLOR_VENT holds the window and entry colours together and COLOR_MENU holds
// the menu and selected-item colours.
void Editor::save() {
  shell::lockRecordWaiting(s_);
  const shell::Globals& g = s_.g;
  auto put = [this](const char* field, const std::string& value) { a_.setField(field, rt::Value::text(value)); };
  put("COLOR_VENT", g.colvent + "," + g.colget);
  put("COLOR_TITL", g.coltitle);
  put("COLOR_MENU", g.colmenup + "," + colpro_);
  put("COLOR_PROM", g.colpromt);
  put("COLOR_FOND", g.colfondo);
  put("COLOR_TMEN", g.coltmenu);
  put("COLOR_ESTA", g.colestad);
  put("COLOR_VAUX", g.colvauxi);
  put("COLOR_BVEN", g.colbvent);
  put("COLOR_RVEN", g.colrvent);
  a_.setField("CHAR_FONDO", rt::Value::number(g.nchr));
  s_.t.areas().commitAll();
}

// Runs once the list returns: every colour comes back from the record, which holds the set of the
// last F2 or the set stored before. COLOR_VENT and COLOR_MENU come back as whole two-pair texts,
// and colget is derived again from colvent.
void Editor::takeBack() {
  shell::Globals& g = s_.g;
  auto text = [this](const char* field) { return rt::trimRight(a_.field(field).asText()); };
  g.colvent = text("COLOR_VENT");
  g.coltitle = text("COLOR_TITL");
  g.colmenup = text("COLOR_MENU");
  g.colfondo = text("COLOR_FOND");
  g.colpromt = text("COLOR_PROM");
  g.coltmenu = text("COLOR_TMEN");
  g.colestad = text("COLOR_ESTA");
  g.colvauxi = text("COLOR_VAUX");
  g.colbvent = text("COLOR_BVEN");
  g.colrvent = text("COLOR_RVEN");
  g.nchr = a_.field("CHAR_FONDO").asNumber();
  g.colget = shell::derivedColget(g.colvent);
}

void Editor::run() {
  shell::Globals& g = s_.g;
  // Each two-pair value is split so that its two halves step as separate rows; the copies keep the
  // whole texts while the globals are overwritten.
  const std::string vent = g.colvent, menu = g.colmenup;
  g.colget = secondPair(vent);
  g.colvent = firstPair(vent);
  colpro_ = secondPair(menu);
  g.colmenup = firstPair(menu);
  g.nchr = a_.field("CHAR_FONDO").asNumber();

  rt::Screen& scr = s_.t.screen();
  // bottom_ and right_ must be set before the window opens and before preview, since both place
  // things by them.
  bottom_ = scr.maxRow() - 4;
  right_ = scr.maxCol();
  shell::openWindow(s_, 2, 3, bottom_, right_ - 2, "Configurar colores", {}, kDefault, g.coltitle);
  scr.setCursorShape(rt::CursorShape::None);
  preview();
  const uint8_t plain = attr(kDefault);
  // One element per row, the arrow beside the chosen one; Down from the last row goes to the first
  // and Up from the first to the last.
  rt::menus::ListBox list(
      scr, s_.t.keyboard(), {kFirstRow, 21, kLastRow, 22}, [](int) { return true; }, [&](int row, bool on) {
        if (on)
          scr.write(bottom_, 8,
                    "\x1a\x1b Seleccionar color    \x19\x18 Cambiar opci\xa2n     F2 Grabar", plain);
        scr.write(row, 21, on ? "<-" : "  ", plain);
      });
  list.bar().setEdges(rt::menus::ScrollList::Edge::Wrap, rt::menus::ScrollList::Edge::Wrap);
  list.setPlainOnClose(true);
  // Right and Left step the element of the row the bar is on, then redraw the whole preview.
  for (const int dir : {1, -1})
    list.on(dir > 0 ? rt::key::Right : rt::key::Left, [this, &list, dir] {
      step(list.bar().row(), dir);
      preview();
    });
  // F2 stores the set without leaving the list, so editing can go on after it.
  list.on(rt::key::F2, [this] { save(); });
  list.run();
  takeBack();
}

}  // namespace

// Background is the outer loop: every foreground with "W" comes first, as "W/W", "W+/W" and so on,
// then those with "B".
std::vector<std::string> colourPairs(bool colourDisplay) {
  const std::vector<std::string>& fore = colourDisplay ? kColourFore : kMonoFore;
  const std::vector<std::string>& back = colourDisplay ? kColourBack : kMonoBack;
  std::vector<std::string> out;
  for (const std::string& b : back)
    for (const std::string& f : fore) out.push_back(f + "/" + b);
  return out;
}

void editColours(shell::Session& s) {
  // Without the table the editor does not open; the double beep is the only sign of the refusal.
  if (!rt::fs::exists(s.t.names(), "LOTERIA.CLR")) {
    doubleBeep(s);
    return;
  }
  // Shared: every terminal reads the colour table at its start-up.
  if (!s.t.use("LOTERIA.CLR", rt::OpenMode::Shared)) return;
  rt::WorkArea& a = s.t.areas().current();
  // Each display kind has its own record, marked in MONITOR by "C" for a colour display or "M"
  // otherwise.
  const char* kind = s.t.screen().isColour() ? "C" : "M";
  // A table without a record for this display kind has nothing to start from or to store into.
  if (!a.locate([&a, kind] { return rt::textEquals(a.field("MONITOR").asText(), kind); })) {
    doubleBeep(s);
    s.t.areas().closeAll();
    return;
  }
  Editor(s, a).run();
  s.t.areas().closeAll();
}

}  // namespace settings
