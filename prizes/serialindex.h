// The tickets of a draw date in the order the prize computation walks them (by date, FECHA.NTX), and
// the places in that walk of each serial, found in a few operations for every line the scan reads:
// a serial's place is its distance from the first when the serials follow one by one, else it is
// looked up in a table by serial (dense when the serials are close together, hashed otherwise).
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace prizes {

// The tickets of the draw date in the order of the walk, and the places in it of each serial.
class Tickets {
 public:
  struct Ticket {
    double serial = 0;
    char time[6];  // hh:mm, then "A" or "P"
  };

  void reserve(size_t tickets) { list_.reserve(tickets); }
  // The next ticket of the walk; one with the serial of the ticket before is that ticket again.
  void add(double serial, std::string_view hora) {
    if (list_.empty()) {
      least_ = most_ = serial;
    } else {
      const double last = list_.back().serial;
      if (last == serial) return;
      inRun_ = inRun_ && serial == last + 1;
      least_ = std::min(least_, serial);
      most_ = std::max(most_, serial);
    }
    // a whole number below 1e15, told without a call of floor()
    allWhole_ = allWhole_ && std::fabs(serial) < 1e15 && serial == static_cast<double>(static_cast<int64_t>(serial));
    Ticket& t = list_.emplace_back();
    t.serial = serial;
    cut_ = std::min<size_t>(hora.size(), 5);
    std::memcpy(t.time, hora.data(), cut_);
    t.time[5] = hora.size() > 8 ? hora[8] : ' ';
  }
  // The tickets of `after` added after these, as add() adds them.
  void join(const Tickets& after) {
    if (after.list_.empty()) return;
    cut_ = after.cut_;
    // add() kept no ticket right after itself within `after`: only its first may be the last here
    auto from = after.list_.begin();
    if (list_.empty()) {
      least_ = after.least_;
      most_ = after.most_;
      inRun_ = after.inRun_;
      allWhole_ = after.allWhole_;
    } else {
      const double last = list_.back().serial;
      const bool again = from->serial == last;
      inRun_ = inRun_ && after.inRun_ && (again || from->serial == last + 1);
      least_ = std::min(least_, after.least_);
      most_ = std::max(most_, after.most_);
      allWhole_ = allWhole_ && after.allWhole_;
      if (again) ++from;
    }
    list_.insert(list_.end(), from, after.list_.end());
  }
  // The time as the list takes it: the first five characters of the hour, and its ninth (put
  // together in `room` when the hour is shorter).
  std::string_view time(const Ticket& t, std::array<char, 6>& room) const {
    if (cut_ == 5) return {t.time, 6};
    std::memcpy(room.data(), t.time, cut_);
    room[cut_] = t.time[5];
    return {room.data(), cut_ + 1};
  }
  size_t size() const { return list_.size(); }
  // The least and the greatest serial added (none while empty).
  double least() const { return least_; }
  double most() const { return most_; }
  const Ticket& operator[](size_t i) const { return list_[i]; }
  void prefetch(int32_t i) const { __builtin_prefetch(&list_[static_cast<size_t>(i)]); }

  // Makes the serials searchable, once every ticket is added.
  void index() {
    next_.clear();
    const double lo = least_, hi = most_;
    dense_ = allWhole_ && !list_.empty() && hi - lo <= 4.0 * static_cast<double>(list_.size()) + 4096;
    lo_ = lo;
    loWhole_ = dense_ ? static_cast<int64_t>(lo) : 0;
    run_ = dense_ && inRun_;
    heads_.clear();
    if (run_) return;  // a serial's place is its distance from the first: nothing to build
    if (dense_) heads_.assign(static_cast<size_t>(hi - lo) + 1, -1);
    for (size_t i = list_.size(); i-- > 0;) {
      int32_t& head = dense_ ? heads_[static_cast<size_t>(list_[i].serial - lo_)]
                             : sparse_.try_emplace(list_[i].serial, -1).first->second;
      // the places after each are kept from the first serial met again on
      if (head >= 0 && next_.empty()) next_.assign(list_.size(), -1);
      if (!next_.empty()) next_[i] = head;
      head = static_cast<int32_t>(i);
    }
  }
  // The first place in the walk of the ticket with this serial; -1 when there is none.
  int32_t first(double serial) const {
    if (dense_) {
      const double at = serial - lo_;
      if (!(at >= 0 && at < static_cast<double>(run_ ? list_.size() : heads_.size()))) return -1;
      const auto slot = static_cast<size_t>(at);
      if (static_cast<double>(slot) != at) return -1;
      return run_ ? static_cast<int32_t>(slot) : heads_[slot];
    }
    auto it = sparse_.find(serial);
    return it == sparse_.end() ? -1 : it->second;
  }
  // The same for a whole serial (wholeAt()).
  int32_t first(int64_t serial) const {
    if (!dense_) return first(static_cast<double>(serial));
    const uint64_t at = static_cast<uint64_t>(serial - loWhole_);
    if (run_) return at < list_.size() ? static_cast<int32_t>(at) : -1;
    return at < heads_.size() ? heads_[at] : -1;
  }
  // The next place of the same serial after `at` (a serial met again later in the walk); -1 when none.
  int32_t next(int32_t at) const { return next_.empty() ? -1 : next_[static_cast<size_t>(at)]; }

 private:
  std::vector<Ticket> list_;
  // what index() needs, kept by add() and join(): the least and the greatest serial, whether each
  // is the one after the serial before (as tickets are mostly sold) and whether all are whole
  double least_ = 0, most_ = -1;
  bool inRun_ = true, allWhole_ = true;
  size_t cut_ = 5;  // the characters of the hour taken (its field's width, at most five)
  std::vector<int32_t> next_;  // empty while no serial is met twice
  bool dense_ = false;
  bool run_ = false;  // dense, and the places follow the serials one by one (no heads)
  double lo_ = 0;
  int64_t loWhole_ = 0;
  std::vector<int32_t> heads_;
  std::unordered_map<double, int32_t> sparse_;
};

}  // namespace prizes
