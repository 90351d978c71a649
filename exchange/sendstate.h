// What the send-sales screen shares with the routines it calls (the builder, the listing, the
// drive outlets): the transfer files listed, the screen's date, and the work areas they use.
#pragma once
#include <string>
#include <vector>

#include "runtime/value/date.h"

namespace exchange {

namespace area {
inline constexpr int LOTERIAS = 1;  // by LOTERIAS.NTX
inline constexpr int NUM_JUGA = 2;  // by NUM_JUGA.NTX
inline constexpr int TEMPLATE = 3;  // ENGLOBE.AT (the drive outlets open ILISTAS here)
inline constexpr int TRANSFER = 4;  // the transfer file being read or built
}  // namespace area

struct SendState {
  std::vector<std::string> listas;  // transfer-file names, in the order of the directory listing
  rt::Date fechax;                  // today's date when the screen opened
};

}  // namespace exchange
