// Test support for the end-to-end runs on the demo agency: the prize of a ticket's triple 123 of
// AUR on list 2, written as the prize computation writes it, with its index files.
#pragma once
#include <gtest/gtest.h>

#include "runtime/expr/functions.h"
#include "runtime/indexorder/ntx_order.h"
#include "runtime/workarea/workarea.h"

namespace qbtest {

inline void writeDemoPrize(const rt::fs::Names& names, rt::Date day, double serial, double amount) {
  rt::WorkArea prizes(names);
  ASSERT_TRUE(prizes.open("GANADORE", rt::OpenMode::Shared));
  const rt::expr::Functions functions = rt::expr::Functions::standard();
  for (const char* ix : {"GANADORE", "GANADOR2", "GANADOR3", "GANADOR4"})
    prizes.addOrder(rt::indexorder::NtxOrder::open(prizes, names, ix, functions));
  ASSERT_TRUE(prizes.append());
  prizes.setField("FECHA", rt::Value::date(day));
  prizes.setField("FECHA_PROC", rt::Value::date(day));
  prizes.setField("NO_LISTA", rt::Value::text("2"));
  prizes.setField("SERIAL", rt::Value::number(serial, 0));
  prizes.setField("LOTERIA", rt::Value::text("AUR"));
  prizes.setField("TIPO", rt::Value::text("3"));
  prizes.setField("LUGAR", rt::Value::number(1, 0));
  prizes.setField("NUMERO", rt::Value::number(123, 0));
  prizes.setField("SIGNO", rt::Value::text(" "));
  prizes.setField("JUGADO_POR", rt::Value::number(2, 2));
  prizes.setField("MONTO_PAGA", rt::Value::number(amount, 2));
  prizes.setField("VENDIDO", rt::Value::text("1"));
  prizes.commit();
  prizes.close();
}

}  // namespace qbtest
