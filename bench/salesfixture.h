// The sales the store benchmarks start from, put into a data directory the installation made:
// `tickets` tickets of ten lines (`perDay` a day, the last ones on `day`) on the lotteries `lots` in
// turn, and 63 days of sold amounts of every triple of those lotteries; and the triples a ticket
// of the benchmarks sells.
#pragma once
#include <random>
#include <string>
#include <vector>

#include "runtime/fs/fs.h"
#include "runtime/value/date.h"
#include "runtime/workarea/workarea.h"

namespace qbbench {

inline void fillSales(const std::string& dir, rt::Date day, int tickets, const std::vector<std::string>& lots,
                      int perDay = 400) {
  rt::fs::Names names(dir);
  rt::WorkArea ser(names), det(names), num(names);
  ser.open("SERIALES", rt::OpenMode::Exclusive);
  det.open("DETASERI", rt::OpenMode::Exclusive);
  num.open("NUM_JUGA", rt::OpenMode::Exclusive);
  for (int t = 1; t <= tickets; ++t) {
    const rt::Value date = rt::Value::date(day.plusDays(-(tickets - t) / perDay));
    ser.append();
    ser.setField("SERIAL", rt::Value::number(t));
    ser.setField("FECHA", date);
    for (size_t j = 0; j < 10; ++j) {
      det.append();
      det.setField("FECHA", date);
      det.setField("SERIAL", rt::Value::number(t));
      det.setField("NO_LISTA", rt::Value::text("2"));
      det.setField("NUMERO", rt::Value::text(std::to_string(100 + (t * 7 + static_cast<int>(j)) % 900)));
      det.setField("LOTERIA", rt::Value::text(lots[j % lots.size()]));
      det.setField("TIPO", rt::Value::text("3"));
      det.setField("BOLIVARES", rt::Value::number(1, 2));
      det.setField("VENDEDOR", rt::Value::text("1"));
      det.setField("SIGNO", rt::Value::text(" "));
    }
  }
  for (int d = 62; d >= 0; --d)
    for (const std::string& l : lots)
      for (int n = 0; n < 1000; ++n) {
        num.append();
        num.setField("FECHA", rt::Value::date(day.plusDays(-d)));
        num.setField("NO_LISTA", rt::Value::text("2"));
        num.setField("LOTERIA", rt::Value::text(l));
        num.setField("TIPO", rt::Value::text("3"));
        num.setField("NUMERO", rt::Value::number(n));
        num.setField("SIGNO", rt::Value::text(" "));
        num.setField("BOLIVARES", rt::Value::number(1, 2));
      }
}

// A triple the demo sells up to the lottery's limit (not one of the numbers with a limit of its own).
inline std::string freeTriple(std::mt19937& rng) {
  for (;;) {
    const int n = static_cast<int>(rng() % 1000);
    if (n == 0 || n == 123 || n == 777) continue;
    std::string text = std::to_string(n);
    return std::string(3 - text.size(), '0') + text;
  }
}

}  // namespace qbbench
