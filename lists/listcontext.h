// What the entry of a number list collects and its layouts print: the date, lottery and game mode
// with their names and figures, the header texts, the destination, and the amount filter of the
// amount-filtered list.
#pragma once
#include <string>

#include "runtime/value/date.h"
#include "runtime/value/money.h"

namespace lists {

// The destinations of the destination menu.
enum Destination { kNone = 0, kScreen = 1, kPrinter = 2, kThird = 3 };

enum class Layout { Grid, SixColumns, Names };

struct ListContext {
  rt::Date fec;                          // list date
  std::string li = "2";                  // list number (nolista as one character)
  std::string lot = "   ";               // lottery code, 3 characters
  std::string modo = " ";                // game mode (TIPO)
  std::string nom;                       // lottery name, trimmed
  double por = 0;                        // commission percentage
  std::string nmod;                      // game mode name, trimmed
  int ndig = 0;                          // NO_DIGITOS
  bool dnu = false;                      // DESC_X_NUM
  std::string mensupi = std::string(20, ' ');
  std::string mensupd = std::string(20, ' ');
  int ip = kNone;                        // destination

  // --- the amount-filtered list
  bool filtered = false;                 // the amount-filtered list rather than the daily one
  bool atLeast = true;                   // option 38: amounts >= xmonto; otherwise amounts < xmonto
  rt::Money xmonto;                      // the amount typed
  int rmi = 0;                           // RANGO_MIN
  int rma = 0;                           // RANGO_MAX
  std::string exportName;                // the export table's name (destination 3 of the filtered list)
};

// Grid for fewer than two digits without names, six columns for two or more without names, the
// names layout whenever the mode's numbers have names.
inline Layout chooseLayout(const ListContext& c) {
  if (c.dnu) return Layout::Names;
  return c.ndig >= 2 ? Layout::SixColumns : Layout::Grid;
}

// The amount filter of the amount-filtered list: a plain comparison of one row's amount.
bool passesFilter(const ListContext& c, rt::Money amount);

}  // namespace lists
