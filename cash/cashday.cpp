// The movements of one date and one seller: their key and their match.
#include "cash/cashday.h"

#include "dictionary/keys.h"
#include "runtime/value/text.h"

namespace cash {

// For example, with VENDEDOR 10 wide, "1" becomes "1" plus nine blanks.
std::string sellerField(rt::WorkArea& movements, const std::string& seller) {
  const int pos = movements.fieldIndex("VENDEDOR");
  // If VENDEDOR is not found, the width is the seller's own length, so the text comes back as it
  // was.
  const size_t width = pos > 0 ? static_cast<size_t>(movements.fieldDef(pos).length) : seller.size();
  return rt::padRight(seller, width);
}

std::string movementKey(rt::WorkArea& movements, rt::Date date, const std::string& seller) {
  return dictionary::movementDayKey(date, sellerField(movements, seller));
}

bool isMovementOf(rt::WorkArea& movements, rt::Date date, const std::string& seller) {
  // Padding both sides means trailing blanks never decide the match, and the eof test comes first
  // so no field is read past the end.
  return !movements.eof() && movements.field("FECHA").asDate() == date &&
         sellerField(movements, movements.field("VENDEDOR").asText()) == sellerField(movements, seller);
}

bool seekDay(shell::Session& s, const CashDay& day) {
  rt::WorkArea& a = s.t.areas().area(kAreaMovements);
  return a.seek(rt::Value::text(movementKey(a, day.fec, s.g.nomb_ven)));
}

}  // namespace cash
