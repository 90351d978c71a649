// Transfer files: names, field-list checks, reading and writing.
#include "exchange/transferfile.h"

#include <chrono>
#include <exception>
#include <thread>

#include "runtime/value/error.h"
#include "runtime/value/error_texts.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "shell/reportfiles.h"

namespace exchange {
namespace {

using rt::Value;

// A target another terminal is reading at this very moment cannot be replaced; such reads last
// a moment, so the placing is tried a little while (real time: the other terminal is real).
constexpr int kPlaceAttempts = 40;
constexpr auto kPlacePause = std::chrono::milliseconds(25);

bool isDigit(char c) { return c >= '0' && c <= '9'; }

TransferRecord recordAt(const rt::WorkArea& a) {
  TransferRecord r;
  r.fecha = a.field("FECHA").asDate();
  r.nroAge = a.field("NRO_AGE").asNumber();
  r.codLot = a.field("COD_LOT").asText();
  r.tipJug = a.field("TIP_JUG").asNumber();
  r.nroJug = a.field("NRO_JUG").asNumber();
  r.monJug = a.field("MON_JUG").asNumber();
  return r;
}

// Opens the file shared in `area` and checks its field list; the status says how it went.
ReadStatus openChecked(rt::WorkArea& area, const rt::fs::Names& names, const std::string& fileName,
                       std::string& problem) {
  area.close();
  if (!names.find(fileName)) return ReadStatus::Missing;
  try {
    if (!area.open(fileName, rt::OpenMode::Shared)) return ReadStatus::InUse;
  } catch (const rt::Error& e) {
    problem = e.description();  // the file is named beside it
    return ReadStatus::Damaged;
  }
  problem = layoutProblem(area);
  if (!problem.empty()) {
    problem = rt::texts::damaged(problem);
    area.close();
    return ReadStatus::Damaged;
  }
  return ReadStatus::Ok;
}

TransferContents read(rt::WorkArea& area, const rt::fs::Names& names, const std::string& fileName,
                      bool numbers) {
  TransferContents c;
  c.status = openChecked(area, names, fileName, c.problem);
  if (c.status != ReadStatus::Ok) return c;
  try {
    area.setShowDeleted(true);  // record 1 is the summary whatever its mark
    if (area.recCount() > 0) {
      area.goTo(1);
      c.summary = recordAt(area);
      if (numbers) {
        for (area.skip(); !area.eof(); area.skip()) c.numbers.push_back(recordAt(area));
      }
    }
    area.close();
  } catch (const rt::Error& e) {
    area.close();
    c = TransferContents{ReadStatus::Damaged, e.description(), {}, {}};
  }
  return c;
}

}  // namespace

bool validAgency(std::string_view agency) {
  return agency.size() == 3 && isDigit(agency[0]) && isDigit(agency[1]) && isDigit(agency[2]);
}

std::optional<std::string> transferFileName(std::string_view agency, std::string_view lottery) {
  if (!validAgency(agency) || lottery.size() != 3) return std::nullopt;
  std::string code(lottery);
  for (char& c : code)
    if (c == ' ') c = '_';
  return "AT" + std::string(agency) + code + ".DBF";
}

std::optional<TransferName> parseTransferName(std::string_view fileName) {
  if (!rt::fs::wildcardMatch(kTransferPattern, std::string(fileName))) return std::nullopt;
  TransferName n{std::string(fileName.substr(2, 3)), std::string(fileName.substr(5, 3))};
  for (char& c : n.lottery)
    if (c == '_') c = ' ';
  return n;
}

std::string layoutProblem(const rt::WorkArea& table) {
  struct Want {
    const char* name;
    char type;
  };
  static constexpr Want kFields[] = {{"FECHA", 'D'},   {"NRO_AGE", 'N'}, {"COD_LOT", 'C'},
                                     {"TIP_JUG", 'N'}, {"NRO_JUG", 'N'}, {"MON_JUG", 'N'}};
  for (const Want& w : kFields) {
    const int pos = table.fieldIndex(w.name);
    if (pos == 0) return std::string("falta el campo ") + w.name;
    if (table.fieldDef(pos).type != w.type) return std::string("tipo errado del campo ") + w.name;
  }
  return {};
}

TransferContents readSummary(rt::WorkArea& area, const rt::fs::Names& names, const std::string& fileName) {
  return read(area, names, fileName, false);
}

TransferContents readTransfer(rt::WorkArea& area, const rt::fs::Names& names, const std::string& fileName) {
  return read(area, names, fileName, true);
}

TransferWriter::~TransferWriter() {
  try {
    abandon();
  } catch (...) {
    // a destructor cannot report; what is left is a temporary file no listing takes
  }
}

bool TransferWriter::begin(rt::WorkArea& templ) {
  abandon();
  std::optional<std::string> temp = shell::TEMP(names_, "ENVIO", "TMP");
  if (!temp) return false;
  temp_ = *temp;
  try {
    templ.copyStructure(temp_);
    if (!area_.open(temp_, rt::OpenMode::Exclusive)) {
      abandon();
      return false;
    }
    if (!layoutProblem(area_).empty() || !area_.append()) {
      abandon();
      return false;
    }
  } catch (const rt::Error&) {
    abandon();
    return false;
  }
  return true;
}

void TransferWriter::put(const TransferRecord& r) {
  area_.setField("FECHA", Value::date(r.fecha));
  area_.setField("NRO_AGE", Value::number(r.nroAge));
  area_.setField("COD_LOT", Value::text(r.codLot));
  area_.setField("TIP_JUG", Value::number(r.tipJug));
  area_.setField("NRO_JUG", Value::number(r.nroJug));
  area_.setField("MON_JUG", Value::number(r.monJug, 2));
}

bool TransferWriter::add(const TransferRecord& r) {
  if (temp_.empty()) return false;
  try {
    if (!area_.append()) return false;
    put(r);
  } catch (const rt::Error&) {
    return false;
  }
  return true;
}

bool TransferWriter::finish(const TransferRecord& summary, const std::string& fileName) {
  if (temp_.empty()) return false;
  try {
    area_.goTo(1);
    put(summary);
    area_.commit();
    area_.close();
  } catch (const rt::Error&) {
    abandon();
    return false;
  }
  bool placed = false;
  for (int k = 0; k < kPlaceAttempts && !placed; ++k) {
    if (k > 0) std::this_thread::sleep_for(kPlacePause);
    placed = rt::fs::copy(names_, temp_, fileName);
  }
  abandon();
  return placed;
}

void TransferWriter::abandon() {
  if (area_.isOpen() && !temp_.empty()) area_.close();
  if (!temp_.empty()) rt::fs::erase(names_, temp_);
  temp_.clear();
}

}  // namespace exchange
