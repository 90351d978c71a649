// The tickets of a draw date in the order the prize computation walks them (by date, FECHA.NTX), and
// the places in that walk of each serial, found in a few operations for every line the scan reads:
// a serial's place is its distance from the first when the serials follow one by one, else it is
// looked up in a table by serial (dense when the serials are close together, hashed otherwise).
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace prizes {

// The tickets of the draw date in the order of the walk, and the places in it of each serial.
class Tickets {
 public:
  // A ticket of the walk (filled by add()).
  struct Ticket {
    double serial;
    char time[6];  // hh:mm, then "A" or "P"
  };

 private:
  // Places made without being cleared first: each is filled (put()) before it is read.
  template <class T>
  struct Uncleared : std::allocator<T> {
    template <class U>
    struct rebind {
      using other = Uncleared<U>;
    };
    Uncleared() = default;
    template <class U>
    Uncleared(const Uncleared<U>&) noexcept {}
    template <class U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <class U, class... A>
    void construct(U* p, A&&... a) {
      ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
  };

  using List = std::vector<Ticket, Uncleared<Ticket>>;

  // What index() needs of the tickets added, kept as they come: the least and the greatest serial,
  // whether each is the one after the serial before (as tickets are mostly sold) and whether all
  // are whole; and the characters of the hour taken (its field's width, at most five).
  struct Seen {
    bool any = false;
    double least = 0, most = -1;
    bool inRun = true, allWhole = true;
    size_t cut = 5;
  };

 public:
  // The next ticket of the walk; one with the serial of the ticket before is that ticket again.
  void add(double serial, std::string_view hora) {
    const bool first = list_.empty();
    const double last = first ? 0 : list_.back().serial;
    if (!first && last == serial) return;
    put(list_.emplace_back(), seen_, first ? nullptr : &last, serial, hora);
  }

  // The tickets of a read in contiguous parts at once, each part adding its own in the order of the
  // walk into a stretch of this list of its own (one place for each of its records), the parts
  // then closed up in part order: as add() of every part's tickets in part order leaves them,
  // without a list of each part copied into this one.
  class Parts {
   public:
    // `into` empty; `starts`: the first place of each part, ascending from 0, and the end of the last.
    Parts(Tickets& into, std::vector<size_t> starts) : into_(into), starts_(std::move(starts)) {
      const size_t parts = starts_.empty() ? 0 : starts_.size() - 1;
      into_.list_.resize(parts ? starts_.back() : 0);
      parts_.resize(parts);
    }
    // Part `p`'s next ticket, as add() takes it; false when the part has no place left (it added
    // more tickets than it has records).
    bool add(size_t p, double serial, std::string_view hora) {
      Ticket* base = into_.list_.data() + starts_[p];
      Part& part = parts_[p];
      const double* last = part.count ? &base[part.count - 1].serial : nullptr;
      if (last && *last == serial) return true;
      if (starts_[p] + part.count >= starts_[p + 1]) return false;
      put(base[part.count++], part.seen, last, serial, hora);
      return true;
    }
    // The parts closed up into the list, in part order.
    void close() {
      List& list = into_.list_;
      size_t end = 0;
      for (size_t p = 0; p < parts_.size(); ++p) {
        if (parts_[p].count == 0) continue;
        size_t from = starts_[p];
        into_.joinSeen(parts_[p].seen, end > 0 ? &list[end - 1] : nullptr, list[from].serial);
        // add() kept no ticket right after itself within a part: only its first may be the last here
        if (end > 0 && list[from].serial == list[end - 1].serial) ++from;
        const size_t n = starts_[p] + parts_[p].count - from;
        if (from != end) std::memmove(static_cast<void*>(&list[end]), &list[from], n * sizeof(Ticket));
        end += n;
      }
      list.resize(end);
    }

   private:
    // What one part added: each on cache lines of its own, the parts add at once.
    struct alignas(64) Part {
      size_t count = 0;
      Seen seen;
    };
    Tickets& into_;
    std::vector<size_t> starts_;
    std::vector<Part> parts_;

   public:
    // Part `p`'s next tickets of one run of its records, as add() takes them: what the part has
    // gathered so far held here meanwhile (where no write of a ticket's bytes can touch it), and
    // the part's again at the end of the run.
    class Run {
     public:
      Run(Parts& parts, size_t p)
          : part_(parts.parts_[p]), base_(parts.into_.list_.data() + parts.starts_[p]),
            room_(parts.starts_[p + 1] - parts.starts_[p]), count_(part_.count), seen_(part_.seen),
            last_(count_ ? base_[count_ - 1].serial : 0) {}
      Run(const Run&) = delete;
      Run& operator=(const Run&) = delete;
      ~Run() {
        part_.count = count_;
        part_.seen = seen_;
      }
      bool add(double serial, std::string_view hora) {
        if (count_ && last_ == serial) return true;
        if (count_ >= room_) return false;
        put(base_[count_], seen_, count_ ? &last_ : nullptr, serial, hora);
        ++count_;
        last_ = serial;
        return true;
      }

     private:
      Part& part_;
      Ticket* base_;
      size_t room_;
      size_t count_;
      Seen seen_;
      double last_;  // the serial of the part's last ticket (none while it has none)
    };
  };

  // The time as the list takes it: the first five characters of the hour, and its ninth (put
  // together in `room` when the hour is shorter).
  std::string_view time(const Ticket& t, std::array<char, 6>& room) const {
    const size_t cut = seen_.cut;
    if (cut == 5) return {t.time, 6};
    std::memcpy(room.data(), t.time, cut);
    room[cut] = t.time[5];
    return {room.data(), cut + 1};
  }
  size_t size() const { return list_.size(); }
  // The least and the greatest serial added (none while empty).
  double least() const { return seen_.least; }
  double most() const { return seen_.most; }
  const Ticket& operator[](size_t i) const { return list_[i]; }
  void prefetch(int32_t i) const { __builtin_prefetch(&list_[static_cast<size_t>(i)]); }

  // Makes the serials searchable, once every ticket is added.
  void index() {
    next_.clear();
    const double lo = seen_.least, hi = seen_.most;
    dense_ = seen_.allWhole && !list_.empty() && hi - lo <= 4.0 * static_cast<double>(list_.size()) + 4096;
    lo_ = lo;
    loWhole_ = dense_ ? static_cast<int64_t>(lo) : 0;
    run_ = dense_ && seen_.inRun;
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
  // `t` filled with a new ticket and `seen` told of it; `last`: the serial of the ticket before
  // (none for the first), another than this one.
  static void put(Ticket& t, Seen& seen, const double* last, double serial, std::string_view hora) {
    if (!last) {
      seen.least = seen.most = serial;
    } else {
      seen.inRun = seen.inRun && serial == *last + 1;
      seen.least = std::min(seen.least, serial);
      seen.most = std::max(seen.most, serial);
    }
    seen.any = true;
    // a whole number below 1e15, told without a call of floor()
    seen.allWhole = seen.allWhole && std::fabs(serial) < 1e15 && serial == static_cast<double>(static_cast<int64_t>(serial));
    t.serial = serial;
    if (hora.size() >= 5) {  // the usual hour: its first five characters copied as one word
      seen.cut = 5;
      std::memcpy(t.time, hora.data(), 5);
    } else {
      seen.cut = hora.size();
      std::memcpy(t.time, hora.data(), seen.cut);
    }
    t.time[5] = hora.size() > 8 ? hora[8] : ' ';
  }
  // The tickets `after` saw, the first with the serial `first`, added after these, whose last is
  // `last` (none when empty); a first that is the last again is not added.
  void joinSeen(const Seen& after, const Ticket* last, double first) {
    if (!after.any) return;
    seen_.cut = after.cut;
    if (!seen_.any) {
      seen_ = after;
      return;
    }
    seen_.inRun = seen_.inRun && after.inRun && last && (first == last->serial || first == last->serial + 1);
    seen_.least = std::min(seen_.least, after.least);
    seen_.most = std::max(seen_.most, after.most);
    seen_.allWhole = seen_.allWhole && after.allWhole;
  }

  List list_;
  Seen seen_;
  std::vector<int32_t> next_;  // empty while no serial is met twice
  bool dense_ = false;
  bool run_ = false;  // dense, and the places follow the serials one by one (no heads)
  double lo_ = 0;
  int64_t loWhole_ = 0;
  std::vector<int32_t> heads_;
  std::unordered_map<double, int32_t> sparse_;
};

}  // namespace prizes
