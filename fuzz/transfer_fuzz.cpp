// Fuzz target for the reader of received transfer files: any bytes under a transfer file's name
// are either read and accepted by the checks, consistent with what gets stored, or refused with a
// reason; never a crash, a hang or an exception. The seeds include the files the reader refuses
// for their fields (blank, lettered or comma numbers, odd marks, deleted lines, impossible dates,
// absurd widths) and for their size (a count the file does not hold, a hole after the records).
#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "exchange/transfercheck.h"
#include "exchange/transferfile.h"
#include "runtime/fs/fs.h"
#include "runtime/workarea/workarea.h"

namespace {

// One data directory for every input, holding the file under test only.
struct Dir {
  Dir() {
    char tmpl[] = "/tmp/transfer_fuzz.XXXXXX";
    path = ::mkdtemp(tmpl);
  }
  std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static Dir dir;
  static const rt::fs::Names names(dir.path);
  const std::string file = dir.path + "/AT001V__.DBF";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  rt::WorkArea area(names);
  const exchange::TransferContents c = exchange::readTransfer(area, names, "AT001V__.DBF");
  const std::string problem = exchange::transferProblem("AT001V__.DBF", c, "002");
  if (problem.empty()) {
    // Accepted: a whole read whose records agree with the name and add up to the summary.
    if (c.status != exchange::ReadStatus::Ok || c.summary.codLot != "V  " || c.summary.nroAge != 1) std::abort();
    if (c.summary.nroJug != static_cast<double>(c.numbers.size())) std::abort();
    if (c.numbers.size() > exchange::kMaxNumberRecords || c.fileSize != size || c.summary.fecha.empty()) std::abort();
    rt::Money total;
    for (const exchange::TransferRecord& r : c.numbers) {
      if (r.monJug < rt::Money() || r.nroJug < 0 || (r.tipJug == 2 && r.nroJug > 99) || (r.tipJug == 3 && r.nroJug > 999)) std::abort();
      total += r.monJug;
    }
    if (total != c.summary.monJug) std::abort();
    for (const exchange::TransferRecord& r : exchange::storedRecords(c))
      if (exchange::lineNumber(r).size() != (r.tipJug == 2 ? 2u : 3u)) std::abort();
  }
  return 0;
}
