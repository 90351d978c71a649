// The name of the export table and the lottery digit it carries.
#include "lists/exportname.h"

#include "dictionary/catalogue.h"
#include "dictionary/tables.h"
#include "runtime/fs/fs.h"
#include "runtime/value/text.h"

namespace lists {

namespace {

// Only upper-case letters pass, because names arrive already upper-cased.
bool plainChar(char ch) {
  return (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_' || ch == '-';
}

// The program's own per-terminal, transfer, list and temporary tables.
constexpr const char* kOwnPatterns[] = {"CAJA_*.DBF", "TEMPORAL.DBF", "TEMP*.DBF", "LISTA*.DBF", "AT??????.DBF"};

}  // namespace

std::string exportNameProblem(const std::string& name) {
  if (name.empty()) return "Debe indicar el nombre del archivo";
  if (name.find_first_of(":\\/") != std::string::npos) return "El nombre no debe llevar unidad ni ruta";
  // For example, "VENTAS" gives stem VENTAS and extension DBF, "VENTAS.TXT" fails on the
  // extension, and "A.B.DBF" gives stem "A" and extension "B.DBF", which also fails.
  const size_t dot = name.find('.');
  const std::string stem = name.substr(0, dot);
  const std::string ext = dot == std::string::npos ? "DBF" : name.substr(dot + 1);
  // The stem must be 1 to 8 characters.
  bool plain = !stem.empty() && stem.size() <= 8 && ext == "DBF";
  for (char ch : stem) plain = plain && plainChar(ch);
  if (!plain) return "Nombre de archivo no v\xa0lido";
  const std::string file = stem + ".DBF";
  // A name is refused if it matches a schema table, a catalogued table with ".DBF" appended, or
  // one of the own patterns. For example, "CAJA_1" becomes "CAJA_1.DBF", which matches
  // "CAJA_*.DBF".
  bool own = dictionary::findTable(file) != nullptr;
  for (const std::string& table : dictionary::cataloguedTables()) own = own || rt::upper(table) + ".DBF" == file;
  for (const char* pattern : kOwnPatterns) own = own || rt::fs::wildcardMatch(pattern, file);
  if (own) return "Es un archivo del sistema";
  return "";
}

std::string exportFileName(const std::string& name) { return rt::fs::withDefaultExtension(name, ".DBF"); }

// Matching is exact against three-character codes padded with blanks. "C8 " and "C  " both give
// "8". Any other value, such as "C1" without its trailing blank, gives "0".
std::string exportLotteryDigit(const std::string& lottery) {
  static const struct {
    const char* code;
    const char* digit;
  } kDigits[] = {{"C1 ", "1"}, {"C5 ", "5"}, {"C8 ", "8"}, {"C  ", "8"}, {"T  ", "2"}, {"Z  ", "3"}};
  for (const auto& d : kDigits)
    if (lottery == d.code) return d.digit;
  return "0";
}

}  // namespace lists
