// The agency's own files.
#include "dictionary/agencyfiles.h"

#include <algorithm>
#include <initializer_list>

#include "dictionary/catalogue.h"
#include "dictionary/tables.h"
#include "dictionary/terminalid.h"
#include "runtime/value/text.h"

namespace dictionary {

namespace {

// What the program keeps beside a table or index of the same stem: the index, the index journal,
// the journals of the steps that write several records, and a running claim.
constexpr std::string_view kCompanions[] = {"NTX", "NTJ", "JRN", "PAG", "PRE", "ELI", "TOT", "CIE", "LCK"};
// The extensions of the agency's tables, indexes, journals, locks and named-value files.
constexpr std::string_view kOwnExtensions[] = {"DBF", "NTX", "NTJ", "JRN", "PAG", "PRE", "ELI",
                                               "TOT", "CIE", "LCK", "MEM", "PAS", "CLR"};

std::string_view stemOf(std::string_view name) { return name.substr(0, name.rfind('.')); }
std::string_view extensionOf(std::string_view name) {
  const size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

bool oneOf(std::string_view s, std::initializer_list<std::string_view> list) {
  return std::find(list.begin(), list.end(), s) != list.end();
}
template <size_t N>
bool oneOf(std::string_view s, const std::string_view (&list)[N]) {
  return std::find(std::begin(list), std::end(list), s) != std::end(list);
}

std::vector<std::string> buildAgencyFiles() {
  std::vector<std::string> out;
  auto add = [&out](const std::string& name) {
    const std::string n = rt::upper(name);
    if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
  };
  for (const TableDef& t : tables())
    if (t.kind != Kind::Diskette) add(t.file);
  add(workTableFile(""));
  for (const IndexEntry& e : catalogue()) add(e.indexFile());
  for (const char* f : {kManagerPasswordFile, kSupervisorPasswordFile, kExtractionPasswordFile,
                        kCancellationPasswordFile})
    add(f);
  // The ticket type, list names and headers, fax number, cancellation lock, the diskette receipt's
  // journal, and the files of the terminal without an id (power-off marker, printer settings,
  // return-state file).
  for (const char* f : {"TIP_TICK.MEM", "DES_LIST.MEM", "MEN_LIST.MEM", "ARCHIVO.MEM", "BLOQUEO.MEM", "DISCOREC.JRN",
                        "CAJA_MON.MEM", "IMPRESOR.DAT", "LOTERIA."})
    add(f);
  return out;
}

// True when `file` (upper case) is a file of the agency or one it keeps beside one; `met` is then
// the agency's file.
bool keptByAgency(const std::string& file, std::string& met) {
  for (const std::string& a : agencyFiles()) {
    if (file == a || (stemOf(file) == stemOf(a) && oneOf(extensionOf(file), kCompanions))) {
      met = a;
      return true;
    }
  }
  return false;
}

}  // namespace

const std::vector<std::string>& agencyFiles() {
  static const std::vector<std::string> files = buildAgencyFiles();
  return files;
}

std::vector<std::string> terminalFiles(const std::string& id) {
  if (id.empty()) return {};
  const std::string work = "CAJA_" + id;
  return {work + ".DBF", work + ".JRN", work + ".PAG", work + ".PRE", work + ".ELI", work + ".TOT",
          work + ".CIE", work + ".CAM", work + ".MEM", work + ".LCK", "IMPRESOR." + id,  "LOTERIA." + id};
}

std::optional<std::string> fileMetByTerminal(const std::string& id) {
  std::string met;
  for (const std::string& f : terminalFiles(id))
    if (keptByAgency(rt::upper(f), met)) return met;
  return std::nullopt;
}

bool isAgencyFile(std::string_view name) {
  const std::string file = rt::upper(name);
  std::string met;
  if (oneOf(extensionOf(file), kOwnExtensions) || keptByAgency(file, met)) return true;
  const size_t dot = file.rfind('.');
  return dot != std::string::npos && oneOf(file.substr(0, dot), {"IMPRESOR", "LOTERIA"});
}

}  // namespace dictionary
