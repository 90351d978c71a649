// A tiny in-memory order for the work-area tests: a sorted set of (key, record number) with a
// cursor, built from a key function over the area's current record.
#pragma once
#include <functional>
#include <set>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "runtime/workarea/order.h"
#include "runtime/workarea/workarea.h"

namespace rt::testing {

class MapOrder : public Order {
 public:
  using KeyFn = std::function<std::string(const WorkArea&)>;
  MapOrder(std::string name, KeyFn key) : name_(std::move(name)), key_(std::move(key)) {}

  // Builds the order over every record of `area` and adds it there; returns it.
  static MapOrder* attach(WorkArea& area, const std::string& name, KeyFn key) {
    auto order = std::make_unique<MapOrder>(name, std::move(key));
    uint32_t n = area.recCount();
    for (uint32_t r = 1; r <= n; ++r) {
      area.goTo(r);
      order->insert(order->keyOf(area), r);
    }
    MapOrder* raw = order.get();
    area.addOrder(std::move(order));
    return raw;
  }

  const std::string& fileName() const override { return name_; }
  std::string keyOf(const WorkArea& area) const override { return key_(area); }
  std::string seekKey(const Value& v) const override { return v.asText(); }
  void insert(const std::string& key, uint32_t recno) override { entries_.emplace(key, recno); cur_ = entries_.end(); }
  void remove(const std::string& key, uint32_t recno) override { entries_.erase({key, recno}); cur_ = entries_.end(); }
  uint32_t seek(const std::string& prefix) override {
    cur_ = entries_.lower_bound({prefix, 0});
    if (cur_ == entries_.end() || cur_->first.compare(0, prefix.size(), prefix) != 0) { cur_ = entries_.end(); return 0; }
    return cur_->second;
  }
  uint32_t first() override { cur_ = entries_.begin(); return at(); }
  uint32_t last() override {
    if (entries_.empty()) return 0;
    cur_ = std::prev(entries_.end());
    return at();
  }
  uint32_t next() override {
    if (cur_ == entries_.end()) return 0;
    ++cur_;
    return at();
  }
  uint32_t previous() override {
    if (cur_ == entries_.begin() || cur_ == entries_.end()) { cur_ = entries_.end(); return 0; }
    --cur_;
    return at();
  }
  bool position(const std::string& key, uint32_t recno) override {
    cur_ = entries_.find({key, recno});
    return cur_ != entries_.end();
  }

  void flush() override { ++flushes; }

  const std::set<std::pair<std::string, uint32_t>>& entries() const { return entries_; }
  int flushes = 0;

 private:
  uint32_t at() const { return cur_ == entries_.end() ? 0 : cur_->second; }
  std::string name_;
  KeyFn key_;
  std::set<std::pair<std::string, uint32_t>> entries_;
  std::set<std::pair<std::string, uint32_t>>::iterator cur_ = entries_.end();
};

// The invariant every order keeps: exactly one entry per record, under the record's key.
inline void expectInStep(WorkArea& area, const MapOrder& order) {
  std::set<std::pair<std::string, uint32_t>> want;
  uint32_t n = area.recCount();
  uint32_t keep = area.recno();
  for (uint32_t r = 1; r <= n; ++r) {
    area.goTo(r);
    want.emplace(order.keyOf(area), r);
  }
  area.goTo(keep);
  EXPECT_EQ(order.entries(), want);
}

}  // namespace rt::testing
