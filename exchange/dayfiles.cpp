// The listing of the day's transfer files and the clean-up of the others.
#include "exchange/dayfiles.h"

#include "exchange/transferfile.h"
#include "runtime/fs/fs.h"

namespace exchange {

std::vector<std::string> listTransferFiles(shell::Session& s, const SendState& st) {
  std::vector<std::string> kept;
  // An agency number that is not valid returns before anything is listed, so no file is erased
  // when there is nothing to compare names against.
  if (!validAgency(s.g.no_agencia)) return kept;
  const rt::fs::Names& names = s.t.names();
  rt::WorkArea& area = s.t.areas().area(area::TRANSFER);
  for (const std::string& name : rt::fs::list(names, kTransferPattern)) {
    std::optional<TransferName> parsed = parseTransferName(name);
    if (!parsed) continue;
    // A file of another agency is erased on its name alone, without being opened.
    if (parsed->agency != s.g.no_agencia) {
      rt::fs::erase(names, name);
      continue;
    }
    const TransferContents c = readSummary(area, names, name);
    // A file another terminal holds, or one gone since the listing, is left alone. Any other
    // failed read falls through to the erase.
    if (c.status == ReadStatus::InUse || c.status == ReadStatus::Missing) continue;
    if (c.status == ReadStatus::Ok && c.summary.fecha == st.fechax) {
      kept.push_back(name);
    } else {
      rt::fs::erase(names, name);
    }
  }
  // The area is closed once, after the loop, since every summary was read through it.
  area.close();
  return kept;
}

}  // namespace exchange
