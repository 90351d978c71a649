// The numbered work areas of one running program.
#include "runtime/workarea/workareas.h"

#include <exception>

#include "runtime/value/error.h"
#include "runtime/value/samename.h"
#include "runtime/value/text.h"

namespace rt {

// Only a pointer to `names` is kept. Every area created later is built from `*names_`, so the
// referenced object must outlive this one.
WorkAreas::WorkAreas(const fs::Names& names) : names_(&names) {}

WorkAreas::~WorkAreas() = default;

// Areas are created on first request, so an untouched slot stays null. The new area takes the
// current `today_` so it matches areas made earlier. For example, the first `area(3)` fills
// `areas_[2]`.
WorkArea& WorkAreas::area(int n) {
  if (n < 1 || n > kCount) throw Error("N\xa3mero de \xa0rea de trabajo fuera de rango", std::to_string(n));
  auto& slot = areas_[static_cast<size_t>(n - 1)];
  if (!slot) {
    slot = std::make_unique<WorkArea>(*names_);
    slot->setToday(today_);
  }
  return *slot;
}

// For `select(0)`, a slot never created counts as free, just as a closed one does, and nothing is
// created. With areas 1 and 2 open and 3 never asked for, area 3 is selected.
void WorkAreas::select(int n) {
  if (n == 0) {
    for (int i = 1; i <= kCount; ++i) {
      const auto& slot = areas_[static_cast<size_t>(i - 1)];
      if (!slot || !slot->isOpen()) {
        selected_ = i;
        return;
      }
    }
    throw Error("No queda un \xa0rea de trabajo libre");
  }
  if (n < 1 || n > kCount) throw Error("N\xa3mero de \xa0rea de trabajo fuera de rango", std::to_string(n));
  selected_ = n;
}

int WorkAreas::findAlias(const std::string& alias) const {
  // An area's alias against the alias without its blanks around and its letters upper-cased,
  // compared as it is read, with no copy made.
  const std::string_view wanted = namePart(alias);
  // Closed areas are skipped, whatever alias they still report. The result is 1-based, so 0 can
  // mean "none".
  for (int i = 1; i <= kCount; ++i) {
    const auto& slot = areas_[static_cast<size_t>(i - 1)];
    if (slot && slot->isOpen() && sameName(slot->alias(), wanted)) return i;
  }
  return 0;
}

bool WorkAreas::select(const std::string& alias) {
  int n = findAlias(alias);
  if (n == 0) return false;
  selected_ = n;
  return true;
}

// Only the first exception is kept and later ones are dropped. `selected_` is reset before the
// rethrow, so area 1 ends up selected even when a close fails.
void WorkAreas::closeAll() {
  std::exception_ptr failure;
  for (auto& slot : areas_) {
    if (!slot) continue;
    try {
      slot->close();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  selected_ = 1;
  if (failure) std::rethrow_exception(failure);
}

void WorkAreas::commitAll() { commitAllBut(0); }

// The first pass starts every open area towards the disk before the second pass syncs any. Since
// `i + 1` is at least 1, a `notForced` of 0 matches no area. With `notForced` 2, `areas_[1]` is
// only written out and skipped in the second pass.
void WorkAreas::commitAllBut(int notForced) {
  for (size_t i = 0; i < areas_.size(); ++i) {
    auto& slot = areas_[i];
    if (!slot || !slot->isOpen()) continue;
    if (static_cast<int>(i) + 1 == notForced) slot->writeOut();
    else slot->startCommit();
  }
  for (size_t i = 0; i < areas_.size(); ++i) {
    auto& slot = areas_[i];
    if (slot && slot->isOpen() && static_cast<int>(i) + 1 != notForced) slot->commit();
  }
}

// Only areas already created are told; later ones get `today_` in `area()`.
void WorkAreas::setToday(Date today) {
  today_ = today;
  for (auto& slot : areas_)
    if (slot) slot->setToday(today);
}

}  // namespace rt
