// Transfer files: names, field-list checks, reading and writing.
#include "exchange/transferfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <exception>
#include <thread>

#include "dictionary/tables.h"
#include "runtime/dbf/format.h"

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

// A field's bytes as a message may show them: at most 12, blanks around taken off, bytes that are
// no printable ASCII as "?".
std::string shown(std::string_view raw) {
  const std::string t = rt::trim(std::string(raw));
  std::string out;
  for (unsigned char c : t.substr(0, 12)) out += (c >= 0x20 && c < 0x7F) ? static_cast<char>(c) : '?';
  return out;
}

// A numeric field read strictly: blanks before, a "-" right before the digits, one digit or more,
// then (only for a field with decimals) a point and exactly the declared decimals; nothing else.
bool strictNumber(std::string_view raw, int decimals, double& out) {
  size_t i = raw.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;  // blank is no number
  const bool negative = raw[i] == '-';
  if (negative) ++i;
  const size_t digits = i;
  while (i < raw.size() && isDigit(raw[i])) ++i;
  if (i == digits) return false;
  if (decimals > 0) {
    if (i >= raw.size() || raw[i] != '.') return false;
    const size_t point = ++i;
    while (i < raw.size() && isDigit(raw[i])) ++i;
    if (i - point != static_cast<size_t>(decimals)) return false;
  }
  if (i != raw.size()) return false;
  out = rt::textToNumber(raw);
  return true;
}

// An amount field read as strictly, in whole cents (the field list holds at most two decimals).
bool strictAmount(std::string_view raw, int decimals, rt::Money& out) {
  double number = 0;
  if (!strictNumber(raw, decimals, number)) return false;
  const std::optional<rt::Money> amount = rt::Money::parse(raw);
  if (!amount) return false;
  out = *amount;
  return true;
}

// A date field read strictly: eight digits of a day that exists.
bool strictDate(std::string_view raw, rt::Date& out) {
  if (raw.size() != 8) return false;
  for (char c : raw)
    if (!isDigit(c)) return false;
  out = rt::Date::fromYmdText(std::string(raw));
  return !out.empty();
}

// Where each field the readers take lies in a record.
struct Slot {
  size_t offset = 0;
  rt::dbf::FieldDef def;
};
struct Slots {
  Slot fecha, nroAge, codLot, tipJug, nroJug, monJug;
};

Slots slotsOf(const rt::WorkArea& a) {
  auto slot = [&](const char* name) {
    const int pos = a.fieldIndex(name);
    return Slot{a.fieldOffset(pos), a.fieldDef(pos)};
  };
  return {slot("FECHA"), slot("NRO_AGE"), slot("COD_LOT"), slot("TIP_JUG"), slot("NRO_JUG"), slot("MON_JUG")};
}

// Record `recno` (its bytes `rec`) read into `r`: the fields the readers take, strictly (the
// summary's game mode, which it leaves empty, is not read). "" or what is wrong.
std::string readRecord(const std::string& rec, const Slots& sl, uint32_t recno, bool summary, TransferRecord& r) {
  const std::string where = "registro " + std::to_string(recno) + ": ";
  auto raw = [&](const Slot& f) { return std::string_view(rec).substr(f.offset, static_cast<size_t>(f.def.length)); };
  if (!strictDate(raw(sl.fecha), r.fecha)) return where + "fecha inv\xa0lida (\"" + shown(raw(sl.fecha)) + "\")";
  r.codLot = std::string(raw(sl.codLot));
  auto invalid = [&](const Slot& f) { return where + f.def.name + " inv\xa0lido (\"" + shown(raw(f)) + "\")"; };
  if (!strictNumber(raw(sl.nroAge), sl.nroAge.def.decimals, r.nroAge)) return invalid(sl.nroAge);
  if (!strictNumber(raw(sl.nroJug), sl.nroJug.def.decimals, r.nroJug)) return invalid(sl.nroJug);
  if (!strictAmount(raw(sl.monJug), sl.monJug.def.decimals, r.monJug)) return invalid(sl.monJug);
  if (!summary && !strictNumber(raw(sl.tipJug), sl.tipJug.def.decimals, r.tipJug)) return invalid(sl.tipJug);
  return {};
}

// The header of the file at `path`, checked before the table is opened: a sound DBF header whose
// record count the file's size holds exactly (an end-of-file mark after the records allowed) and
// which is no more than a summary and kMaxNumberRecords. "" or what is wrong.
std::string headerProblem(const std::string& path, uint32_t& count, uint64_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return rt::texts::damaged("no se puede leer");
  struct stat st {};
  std::string head(rt::dbf::kMaxHeaderRead, '\0');
  ssize_t got = -1;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) got = ::pread(fd, head.data(), head.size(), 0);
  char last = 0;
  const bool lastRead = got >= 0 && st.st_size > 0 && ::pread(fd, &last, 1, st.st_size - 1) == 1;
  ::close(fd);
  if (got < 0) return rt::texts::damaged("no se puede leer");
  size = static_cast<uint64_t>(st.st_size);
  head.resize(static_cast<size_t>(got));
  // The count first: a file that claims more records than a transfer file holds is refused for that,
  // whether it holds them or not.
  if (head.size() >= rt::dbf::kHeaderPrefix) {
    const uint32_t claimed = rt::dbf::getCount(head.data() + rt::dbf::kCountOffset);
    if (claimed > kMaxNumberRecords + 1)
      return "tiene " + std::to_string(claimed - 1) + " n\xa3meros (a lo sumo " + std::to_string(kMaxNumberRecords) + ")";
  }
  rt::dbf::Header h;
  try {
    h = rt::dbf::parseHeader(head, size, path);
  } catch (const rt::Error& e) {
    return e.description();
  }
  count = h.recordCount;
  const uint64_t records = uint64_t{h.headerLength} + uint64_t{count} * h.recordLength;
  if (size != records && !(size == records + 1 && lastRead && last == rt::dbf::kEndOfFile))
    return rt::texts::damaged("su tama\xa4o no es el de " + std::to_string(count) + " registros");
  return {};
}

// Opens the file shared in `area` after the header check and checks its field list; the status
// says how it went, `count` the records to read.
ReadStatus openChecked(rt::WorkArea& area, const rt::fs::Names& names, const std::string& fileName,
                       std::string& problem, uint32_t& count, uint64_t& size) {
  area.close();
  const std::optional<std::string> path = names.find(fileName);
  if (!path) return ReadStatus::Missing;
  problem = headerProblem(*path, count, size);
  if (!problem.empty()) return ReadStatus::Damaged;
  try {
    if (!area.open(fileName, rt::OpenMode::Shared)) return ReadStatus::InUse;
  } catch (const rt::Error& e) {
    problem = e.description();  // the file is named beside it
    return ReadStatus::Damaged;
  }
  problem = layoutProblem(area);
  if (problem.empty() && area.recCount() != count) problem = "cambi\xa2 mientras se le\xa1" "a";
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
  uint32_t count = 0;
  c.status = openChecked(area, names, fileName, c.problem, count, c.fileSize);
  if (c.status != ReadStatus::Ok) return c;
  auto damaged = [&](std::string why) {
    area.close();
    c.status = ReadStatus::Damaged;
    c.summary = {};
    c.numbers.clear();
    c.problem = std::move(why);
    return c;
  };
  try {
    area.setShowDeleted(true);  // record 1 is the summary whatever its mark
    const Slots slots = slotsOf(area);
    for (uint32_t recno = 1; recno <= (numbers ? count : std::min<uint32_t>(count, 1)); ++recno) {
      area.goTo(recno);
      const std::string& rec = area.recordBytes();
      if (rec[0] != ' ' && rec[0] != '*')
        return damaged("registro " + std::to_string(recno) + ": marca inv\xa0lida (\"" + shown(rec.substr(0, 1)) + "\")");
      if (recno > 1 && rec[0] == '*') continue;  // deleted: no sale
      TransferRecord r;
      if (std::string why = readRecord(rec, slots, recno, recno == 1, r); !why.empty()) return damaged(why);
      if (recno == 1) c.summary = r;
      else c.numbers.push_back(r);
    }
    area.close();
  } catch (const rt::Error& e) {
    return damaged(e.description());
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
  // Each field, with the field of a sales table its values go to (none for the date and the
  // agency number, whose width is its three digits).
  struct Want {
    const char* name;
    char type;
    const char* table;
    const char* field;
    int width;  // the widest it may be (beside the target's width, the larger counts)
  };
  static constexpr Want kFields[] = {{"FECHA", 'D', nullptr, nullptr, 8},
                                     {"NRO_AGE", 'N', nullptr, nullptr, 3},
                                     {"COD_LOT", 'C', "DETASERI.DBF", "LOTERIA", 0},
                                     {"TIP_JUG", 'N', "DETASERI.DBF", "TIPO", 0},
                                     {"NRO_JUG", 'N', "NUM_JUGA.DBF", "NUMERO", 4},  // the summary's count
                                     {"MON_JUG", 'N', "DETASERI.DBF", "BOLIVARES", 0}};
  for (const Want& w : kFields) {
    const int pos = table.fieldIndex(w.name);
    if (pos == 0) return std::string("falta el campo ") + w.name;
    const rt::dbf::FieldDef& def = table.fieldDef(pos);
    if (def.type != w.type) return std::string("tipo errado del campo ") + w.name;
    int width = w.width, decimals = 0;
    if (w.table) {
      for (const rt::dbf::FieldDef& t : dictionary::findTable(w.table)->layout)
        if (t.name == w.field) {
          width = std::max(width, t.length);
          decimals = t.decimals;
        }
    }
    const bool exact = w.type != 'N';  // a date, a lottery code: their own width
    if ((exact && def.length != width) || (!exact && (def.length > width || def.decimals > decimals)))
      return std::string(w.name) + " de " + std::to_string(def.length) + "," + std::to_string(def.decimals) +
             "; la venta: " + std::to_string(width) + "," + std::to_string(decimals);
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
  std::optional<std::string> temp = shell::createNumberedFile(names_, "ENVIO", "TMP");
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
  area_.setAmount("MON_JUG", r.monJug);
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
