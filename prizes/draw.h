// One draw as the results screen hands it to the prize computation: date, lottery, sign, the
// three winning-number fields, the block flag, the list flag and the lottery's game parameters.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "runtime/value/date.h"
#include "runtime/value/money.h"

namespace prizes {

// The game parameters of one mode of the lottery (one TIPOLOTE row).
struct ModeEntry {
  std::string mode;          // TIPO
  int digits = 0;            // NO_DIGITOS
  int places = 0;            // NO_LUGARES
  bool up = false;           // MAYOR_1
  bool down = false;         // MENOR_1
  std::array<rt::Money, 3> unit{};    // POR_CADA1..3
  std::array<rt::Money, 3> payout{};  // PAGAN_BS1..3
  std::array<rt::Money, 3> approx{};  // PAGAN_APR1..3
};

struct Draw {
  rt::Date date;                    // draw date
  std::string lottery = "   ";      // 3 characters
  std::string name;                 // the lottery's NOMBRE
  std::string sign = " ";           // chosen sign code; blank without signs, "0" after Esc
  std::string rerunMode = " ";      // "3" on a lottery with signs, else blank
  std::array<std::string, 3> fields{"   ", "   ", "   "};  // "007" or three blanks
  bool blocked = false;             // BLOQUEADO
  bool list = false;                // list flag "S": print the winners list
  std::vector<ModeEntry> modes;     // in TIPOLOTE order

  // The mode entry of a line's TIPO; null when the lottery has no row for it.
  const ModeEntry* modeOf(const std::string& mode) const {
    for (const ModeEntry& m : modes)
      if (m.mode == mode) return &m;
    return nullptr;
  }
};

}  // namespace prizes
