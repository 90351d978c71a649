// The register of received files and the received tickets it names.
#include "store/receivedtickets.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "dictionary/lotterycode.h"
#include "runtime/expr/keyfuncs.h"
#include "runtime/value/number.h"
#include "runtime/value/text.h"
#include "runtime/fs/openfile.h"
#include "store/journal.h"

namespace store {

namespace {

// The serial a text holds, as the register and the journal write it; nothing for any other text.
std::optional<int64_t> serialOf(const std::string& text) {
  const std::string t = rt::trim(text);
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos || t.size() > 12) return std::nullopt;
  return std::stoll(t);
}

}  // namespace

std::string receivedKey(rt::Date day, const std::string& agency, const std::string& lottery) {
  return rt::expr::DTON(day) + rt::padRight(agency, 3).substr(0, 3) + dictionary::lotteryCode(lottery);
}

bool registered(const rt::fs::Names& names, const std::string& key) {
  const std::optional<std::string> all = rt::fs::readAll(names, kReceivedRegister);
  if (!all) return false;
  for (size_t p = 0; p < all->size();) {
    const size_t end = all->find('\n', p);
    if (end == std::string::npos) break;  // a line never finished
    if (all->compare(p, key.size(), key) == 0) return true;
    p = end + 1;
  }
  return false;
}

bool registerReceived(const rt::fs::Names& names, const std::string& key, double serial) {
  if (registered(names, key)) return true;
  const std::optional<std::string> path = names.pathFor(kReceivedRegister);
  if (!path) return false;
  rt::fs::FileSystem& files = names.files();
  const int fd = rt::fs::openOrCreateDurably(files, *path);
  if (fd < 0) return false;
  const off_t end = ::lseek(fd, 0, SEEK_END);
  const std::optional<std::string> was = rt::fs::readAll(names, kReceivedRegister);
  bool done = false;
  if (end >= 0 && was && was->size() == static_cast<size_t>(end)) {
    const std::string line = (!was->empty() && was->back() != '\n' ? "\n" : "") + key + " " +
                             rt::trim(rt::numberText(serial, 8, 0)) + "\n";
    done = files.writeAt(fd, static_cast<uint64_t>(end), line.data(), line.size()) == 0 && files.dataSync(fd);
    if (!done && files.setSize(fd, static_cast<uint64_t>(end)) == 0) files.dataSync(fd);
  }
  ::close(fd);
  return done;
}

namespace {

// The names the register and the receipt's journal have, each nullopt when absent, whatever the
// case of their names: found in one listing of the directory, not a look for each.
std::pair<std::optional<std::string>, std::optional<std::string>> receiptFiles(const rt::fs::Names& names) {
  std::optional<std::string> found[2];
  const std::vector<std::string> wanted = {kReceivedRegister, kReceiptJournalFile};
  for (const std::string& name : rt::fs::list(names, wanted))
    for (int i = 0; i < 2; ++i)
      if (!found[i] && rt::fs::wildcardMatch(wanted[i], name)) found[i] = name;
  return {found[0], found[1]};
}

}  // namespace

ReceivedTickets::ReceivedTickets(const rt::fs::Names& names) {
  const auto [registerName, journalName] = receiptFiles(names);
  if (const std::optional<std::string> all = registerName ? rt::fs::readAll(names, *registerName) : std::nullopt) {
    for (size_t p = 0; p < all->size();) {
      const size_t end = all->find('\n', p);
      if (end == std::string::npos) break;  // a line never finished
      const size_t blank = all->find(' ', p);
      if (blank != std::string::npos && blank < end)
        if (const auto serial = serialOf(all->substr(blank + 1, end - blank - 1))) serials_.insert(*serial);
      p = end + 1;
    }
  }
  // A receipt whose journal is not cleared may have stored its ticket before the register names it.
  if (const std::optional<std::string> journal = journalName ? names.find(*journalName) : std::nullopt) {
    const JournalState state = readJournalHead(*journal).state;
    if (state != JournalState::None && state != JournalState::Cleared)
      if (const auto serial = serialOf(subjectValue(readJournal(*journal).subject, "TICKET")))
        serials_.insert(*serial);
  }
}

bool ReceivedTickets::has(double serial) const {
  if (serials_.empty() || !(serial >= 0) || serial != std::floor(serial)) return false;
  return serials_.count(static_cast<int64_t>(serial)) != 0;
}

}  // namespace store
