// The demo agency: a new data directory filled with a small agency that can sell at once (agency
// and ticket texts, three lotteries drawn every day, their game modes, names of signs and limits,
// and two cash line items, one of income and one of expense).
#pragma once
#include <array>
#include <string>

#include "install/setup.h"

namespace install {

// One lottery of the demo, as its LOTERIAS record holds it.
struct DemoLottery {
  std::string code;     // LOTERIA
  std::string name;     // NOMBRE: 14 characters, the separator, 15 characters
  std::string opens;    // HORA_APERT
  std::string closes;   // HORA_CIERR
  bool signs = false;   // the zodiac lottery: numbers with names and the twelve signs
};

// The demo's lotteries in the order they are written.
const std::vector<DemoLottery>& demoLotteries();

// The texts of the zodiac lottery's thirteen sign options (DESC_NUM NOMB01 … NOMB13), in sign-code
// order ("1" … "9", "A" … "D"), as the game parameters seed them except that none fills its
// 10-character field: the sign menu shows the fields side by side ten columns apart, and a blank
// must part each from the next.
const std::array<std::string, 13>& demoSignNames();

// Creates `dir` as createDataDirectory() does and then fills in the demo agency. The passwords
// stay blank (no password files); the index files are left to the program's start-up. All or
// nothing: when filling fails, the tables just created are removed again.
SetupResult createDemoDirectory(const std::string& dir, const SetupOptions& options);

}  // namespace install
