// Index keys built straight from a record's bytes, without the expression engine, for the key
// texts made only of parts the bytes give at once: text fields, DTOC and DTON of date fields,
// NTOS and STR (with a width) of numeric fields without decimals, joined by "+"; or one numeric
// or date field alone. A record whose bytes need the engine's reading (a number with a sign,
// decimals or blanks alone) is left to the engine: the key is the engine's, byte for byte.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/expr/functions.h"
#include "runtime/workarea/workarea.h"

namespace rt::indexorder {

class ByteKey {
 public:
  // The byte key of `keyText` over the fields of the table open in `area`, for an index of
  // `keySize` bytes and `decimals` places; null when some part of the text needs the engine (or
  // one of its functions in `functions` is not the standard one).
  static std::unique_ptr<ByteKey> compile(std::string_view keyText, const WorkArea& area,
                                          const expr::Functions& functions, size_t keySize, int decimals);

  // The key of the record `rec` (its bytes, the deleted flag first) into `out`; false when the
  // engine must build it.
  bool build(std::string_view rec, std::string& out) const;
  // The same key appended to `out`; false (and `out` as it was) when the engine must build it.
  bool append(std::string_view rec, std::string& out) const;

  // True when the records `a` and `b` (their bytes) hold the same bytes in every field the key
  // reads: then their keys are the same, whoever builds them (the key is made of those fields
  // alone). False for bytes of another length.
  bool sameFields(std::string_view a, std::string_view b) const;

  enum class Kind { Copy, Dtoc, Dton, Ntos, Str, Number, Date };
  struct Part {
    Kind kind = Kind::Copy;
    size_t at = 0;     // the field's first byte in the record
    size_t width = 0;  // the field's width
    size_t size = 0;   // NTOS, STR: the width asked for
  };

 private:
  ByteKey() = default;
  // A date field's bytes when they are a real date ("yyyymmdd"); null otherwise.
  const char* realDate(const char* p) const;

  std::vector<Part> parts_;
  size_t recordLength_ = 0;
  size_t keySize_ = 0;
  int decimals_ = 0;
  mutable char lastDate_[8] = {};  // the last date bytes checked, and whether they were real
  mutable bool lastReal_ = false;
  mutable bool checked_ = false;
};

}  // namespace rt::indexorder
