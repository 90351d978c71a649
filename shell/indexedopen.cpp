// Tables opened with their index files.
#include "shell/indexedopen.h"

#include "runtime/indexorder/ntx_order.h"

namespace shell {

bool useIndexed(Session& s, const std::string& table, std::initializer_list<std::string> indexes) {
  rt::WorkArea& a = s.t.areas().current();
  // The records the open reads with the header serve the newest records' check and the landing on
  // the top, and nothing after them.
  const rt::WorkArea::OpenedForOrders kept(a);
  if (!s.t.use(table, rt::OpenMode::Shared)) return false;
  // The functions a stored key may call (DTON, NTOS, IHORA and the standard ones).
  const rt::expr::Functions& functions = rt::expr::Functions::standard();
  if (indexes.size() == 0) return true;
  std::vector<std::unique_ptr<rt::Order>> orders;
  for (const std::string& ix : indexes) orders.push_back(rt::indexorder::NtxOrder::open(a, s.t.names(), ix, functions));
  a.addOrdersAtTop(std::move(orders), true);  // the count the open read: nothing moved the area since
  return true;
}

}  // namespace shell
