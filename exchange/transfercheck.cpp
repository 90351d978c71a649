// The checks of a received transfer file.
#include "exchange/transfercheck.h"

#include <cmath>
#include <cstdint>

#include "runtime/expr/keyfuncs.h"

namespace exchange {
namespace {

// Beyond any day's sales; keeps the sum of a whole file far inside 64 bits.
constexpr rt::Money kMaxAmount = rt::Money::ofCents(10'000'000'000'000);

// Rejects NaN and infinities as well as fractions: 2.5 fails, 3.0 passes.
bool whole(double v) { return std::isfinite(v) && v == std::floor(v); }

bool soundAmount(rt::Money amount) { return amount >= rt::Money() && amount <= kMaxAmount; }

// The index is counted from the first number record. Adding 2 accounts for record 1 being the
// summary, so index 0 is reported as record 2.
std::string recordProblem(const TransferRecord& r, const TransferRecord& sum, size_t index) {
  const std::string where = "registro " + std::to_string(index + 2) + ": ";
  if (r.fecha != sum.fecha) return where + "fecha distinta";
  if (r.nroAge != sum.nroAge) return where + "agencia distinta";
  if (r.codLot != sum.codLot) return where + "loter\xa1" "a distinta";
  if (r.tipJug != 2 && r.tipJug != 3 && r.tipJug != 4) return where + "tipo de jugada inv\xa0lido";
  // The allowed range depends on the mode: mode 2 up to 99, mode 3 up to 999, mode 4 up to 1e9.
  const double top = r.tipJug == 2 ? 99 : r.tipJug == 3 ? 999 : 1e9;
  if (!whole(r.nroJug) || r.nroJug < 0 || r.nroJug > top) return where + "n\xa3mero fuera de rango";
  if (!soundAmount(r.monJug)) return where + "monto inv\xa0lido";
  return {};
}

rt::Money sumOf(const TransferContents& c) {
  rt::Money total;
  for (const TransferRecord& r : c.numbers) total += r.monJug;
  return total;
}

}  // namespace

std::string transferProblem(const std::string& fileName, const TransferContents& c, const std::string& ownAgency) {
  std::optional<TransferName> n = parseTransferName(fileName);
  if (!n) return "nombre de archivo inv\xa0lido";
  if (!validAgency(n->agency)) return "agencia del nombre inv\xa0lida";
  // The file's own agency is refused before its read status is looked at, so even a missing file
  // of this agency gets kOwnAgencyProblem.
  if (n->agency == ownAgency) return kOwnAgencyProblem;
  switch (c.status) {
    case ReadStatus::Ok: break;
    case ReadStatus::Missing: return "no se encuentra";
    case ReadStatus::InUse: return "est\xa0 en uso";
    case ReadStatus::Damaged: return c.problem;
  }
  const TransferRecord& sum = c.summary;
  if (sum.fecha.empty()) return "sin registro de resumen";
  if (sum.codLot != n->lottery) return "la loter\xa1" "a no coincide con el nombre";
  // The name's three digits are converted as a number, so "045" matches a summary NRO_AGE of 45.
  if (sum.nroAge != std::stod(n->agency)) return "la agencia no coincide con el nombre";
  if (c.numbers.size() > kMaxNumberRecords)
    return "tiene " + std::to_string(c.numbers.size()) + " n\xa3meros (a lo sumo " + std::to_string(kMaxNumberRecords) + ")";
  for (size_t k = 0; k < c.numbers.size(); ++k) {
    std::string p = recordProblem(c.numbers[k], sum, k);
    if (!p.empty()) return p;
  }
  // The count must be whole and equal to the number records read. For example, a summary of 3
  // needs exactly three number records.
  if (!whole(sum.nroJug) || sum.nroJug != static_cast<double>(c.numbers.size()))
    return "la cantidad de registros no coincide";
  if (!soundAmount(sum.monJug)) return "total inv\xa0lido";
  // The total is compared last and to the cent, in Money rather than in doubles.
  if (sum.monJug != sumOf(c)) return kTotalProblem;
  return {};
}

// Mode 4 records pass every check but are left out here.
std::vector<TransferRecord> storedRecords(const TransferContents& c) {
  std::vector<TransferRecord> out;
  for (const TransferRecord& r : c.numbers)
    if (r.tipJug == 2 || r.tipJug == 3) out.push_back(r);
  return out;
}

std::string lineNumber(const TransferRecord& r) {
  return rt::expr::NTOS(r.nroJug, r.tipJug == 2 ? 2 : 3);
}

}  // namespace exchange
