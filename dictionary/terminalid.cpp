// The terminal id rule.
#include "dictionary/terminalid.h"

#include "dictionary/agencyfiles.h"

namespace dictionary {

namespace {

// Only ASCII letters and digits pass. Because the byte is taken as unsigned char, a byte above
// 0x7F fails as well, whatever code page it belongs to.
bool letterOrDigit(unsigned char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// An empty id passes this test. validTerminalId refuses the empty id separately, while
// terminalIdProblem lets it through as the terminal without an id.
bool lettersAndDigits(const std::string& id) {
  for (unsigned char c : id) {
    if (!letterOrDigit(c)) return false;
  }
  return true;
}

// The id as it may be shown: bytes that are not printable ASCII become "?".
std::string shown(const std::string& id) {
  std::string out;
  // The double quote also becomes "?" because the messages wrap the id in quotes. For example, the
  // bytes A " 1 are shown as A?1.
  for (unsigned char c : id) out += (c >= 0x20 && c < 0x7F && c != '"') ? static_cast<char>(c) : '?';
  return out;
}

std::string why(const std::string& id) {
  return "\n  La caja nombra sus archivos (CAJA_" + id + ".MEM, IMPRESOR." + id + ", LOTERIA." + id +
         ") y la tabla de trabajo CAJA_" + id + ", que se vac\xa1" "a al vender.";
}

}  // namespace

// Emptiness, width and form are checked before fileMetByTerminal is consulted. For example, "ABCD"
// fails on width without any file lookup.
bool validTerminalId(const std::string& id) {
  return !id.empty() && id.size() <= static_cast<size_t>(kTerminalIdWidth) && lettersAndDigits(id) &&
         !fileMetByTerminal(id);
}

std::optional<std::string> terminalIdClash(const std::string& id) {
  const std::optional<std::string> met = fileMetByTerminal(id);
  if (!met) return std::nullopt;
  return "sus archivos se cruzan con " + *met + ", un archivo de la agencia para otra cosa (claves, colores, "
         "tablas, \xa1ndices)";
}

// Only the first problem found is reported, in this order: form, then width, then clash. The
// messages show the sanitized id, but every check runs on the raw value. An empty value passes the
// form and width checks.
std::optional<std::string> terminalIdProblem(const std::string& value) {
  const std::string id = shown(value);
  if (!lettersAndDigits(value)) {
    return "CAJA=\"" + id + "\" no es v\xa0lida: solo letras y d\xa1gitos." + why(id);
  }
  if (value.size() > static_cast<size_t>(kTerminalIdWidth)) {
    return "CAJA=\"" + id + "\" no es v\xa0lida: m\xa0ximo " + std::to_string(kTerminalIdWidth) + " caracteres." +
           why(id);
  }
  if (std::optional<std::string> clash = terminalIdClash(value)) {
    return "CAJA=\"" + id + "\" no es v\xa0lida: " + *clash + "." + why(id);
  }
  return std::nullopt;
}

// No check is made here. The empty id gives "TEMPORAL.DBF" and the id "12" gives "CAJA_12.DBF".
std::string workTableFile(const std::string& terminalId) {
  return terminalId.empty() ? "TEMPORAL.DBF" : "CAJA_" + terminalId + ".DBF";
}

}  // namespace dictionary
