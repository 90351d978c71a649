// The key changes of a few work areas held back for a run of writes and written at its end,
// whatever way the run is left (see WorkArea::holdIndexChanges()).
#pragma once
#include <exception>
#include <initializer_list>
#include <utility>
#include <vector>

#include "runtime/workarea/workarea.h"

namespace rt {

class HeldIndexChanges {
 public:
  explicit HeldIndexChanges(std::initializer_list<WorkArea*> areas) : areas_(areas) { hold(); }
  explicit HeldIndexChanges(std::vector<WorkArea*> areas) : areas_(std::move(areas)) { hold(); }
  // Releases what is still held; a failed write is not reported here (call release() to see it).
  ~HeldIndexChanges() {
    try {
      release();
    } catch (...) {
    }
  }
  HeldIndexChanges(const HeldIndexChanges&) = delete;
  HeldIndexChanges& operator=(const HeldIndexChanges&) = delete;

  // Writes every area's held changes (each area's even when another's fails; the first failure
  // is rethrown). Nothing more is held until hold().
  void release() {
    if (!held_) return;
    held_ = false;
    std::exception_ptr failure;
    for (WorkArea* a : areas_) {
      try {
        a->releaseIndexChanges();
      } catch (...) {
        if (!failure) failure = std::current_exception();
      }
    }
    if (failure) std::rethrow_exception(failure);
  }
  // Holds the areas' changes back again after release().
  void hold() {
    for (WorkArea* a : areas_) a->holdIndexChanges();
    held_ = true;
  }

 private:
  std::vector<WorkArea*> areas_;
  bool held_ = false;
};

}  // namespace rt
