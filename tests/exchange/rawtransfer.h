// Transfer files made byte by byte, for the files another program (or a careless hand) may leave
// on a diskette: any field list, any record mark, any field bytes, a header whose record count the
// file does not hold, bytes after the records.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace exchangetest {

struct RawField {
  std::string name;
  char type;
  int length;
  int decimals;
};

// The field list of the template ENGLOBE.AT.
inline std::vector<RawField> templateFields() {
  return {{"FECHA", 'D', 8, 0},   {"NRO_AGE", 'N', 3, 0}, {"COD_LOT", 'C', 3, 0},
          {"TIP_JUG", 'N', 1, 0}, {"NRO_JUG", 'N', 4, 0}, {"MON_JUG", 'N', 12, 2}};
}

// One record: its mark and each field's bytes as written (padded to the field's length: text to
// the right, anything else to the left, as a DBF writer does).
struct RawRecord {
  char mark = ' ';
  std::vector<std::string> fields;
};

// The file: the header with `count` records (the records given when negative), the records, the
// end-of-file mark and then `tail`.
inline std::string rawTransfer(const std::vector<RawField>& fields, const std::vector<RawRecord>& records,
                               int64_t count = -1, const std::string& tail = "") {
  auto u16 = [](std::string& out, unsigned v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
  };
  auto u32 = [&](std::string& out, uint64_t v) {
    u16(out, static_cast<unsigned>(v & 0xFFFF));
    u16(out, static_cast<unsigned>((v >> 16) & 0xFFFF));
  };
  unsigned recordLength = 1;
  for (const RawField& f : fields) recordLength += static_cast<unsigned>(f.length);
  std::string out;
  out += '\x03';
  out += "\x7e\x01\x02";  // 2026-01-02
  u32(out, count < 0 ? records.size() : static_cast<uint64_t>(count));
  u16(out, static_cast<unsigned>(32 + 32 * fields.size() + 1));
  u16(out, recordLength);
  out += std::string(20, '\0');
  for (const RawField& f : fields) {
    std::string d = f.name;
    d.resize(11, '\0');
    d += f.type;
    d += std::string(4, '\0');
    d += static_cast<char>(f.length);
    d += static_cast<char>(f.decimals);
    d += std::string(14, '\0');
    out += d;
  }
  out += '\x0d';
  for (const RawRecord& r : records) {
    out += r.mark;
    for (size_t i = 0; i < fields.size(); ++i) {
      std::string v = i < r.fields.size() ? r.fields[i] : std::string();
      const size_t len = static_cast<size_t>(fields[i].length);
      if (v.size() > len) v.resize(len);
      out += fields[i].type == 'C' ? v + std::string(len - v.size(), ' ') : std::string(len - v.size(), ' ') + v;
    }
  }
  return out + '\x1a' + tail;
}

// The field bytes of a record of the template's layout, numbers as the program writes them.
inline RawRecord rawRecord(const std::string& date, int agency, const std::string& code, const std::string& mode,
                           const std::string& number, const std::string& amount, char mark = ' ') {
  return {mark, {date, std::to_string(agency), code, mode, number, amount}};
}

}  // namespace exchangetest
