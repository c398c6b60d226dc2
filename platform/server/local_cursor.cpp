// The NTX engine behind the cursor interface: every call goes to the work
// area, so the cursor behaves exactly as the table functions do.
#include "platform/server/cursor.h"
#include "platform/server/session.h"
#include "platform/table/error.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx::server {

namespace {

// Forwards cursor calls to a numbered work area, looked up afresh on each call, so the cursor
// keeps no position or record state of its own. The two create functions make the table, open it
// in a work area, hand its number to a cursor, attach the orders and leave it on the first record
// of the first order. Field access, appends, deletes, flush and zap run inside an AreaScope for
// that area; moves, seeks and state queries go to it directly.
class AreaCursor : public RecordCursor {
 public:
  explicit AreaCursor(int area) : area_(area) {}
  ~AreaCursor() override {
    // The area may already be closed, for instance by closeAll; then nothing is left to do.
    if (table::areaAt(area_)) {
      table::KeepArea keep;
      // closeArea takes no number and works on the selected area, so this one is selected first.
      table::selectArea(area_);
      // An exception leaving a destructor would end the program, so an error while closing is
      // dropped.
      try {
        table::closeArea();
      } catch (...) {
      }
    }
  }

  void goTop() override { a().goTop(); }
  void goBottom() override { a().goBottom(); }
  void goTo(std::uint32_t n) override { a().goTo(n); }
  void skip(std::int64_t n) override { a().skip(n); }
  bool seek(const lang::Value& key, bool soft, bool last) override { return a().seek(key, soft, last); }
  std::uint32_t recno() const override { return a().recno(); }
  bool eof() const override { return a().eof(); }
  bool bof() const override { return a().bof(); }
  bool found() const override { return a().found(); }
  bool deleted() const override { return a().deleted(); }
  std::uint32_t lastRec() override { return a().lastRec(); }
  int setOrder(int n) override { return a().setOrder(n); }
  int fieldCount() const override { return a().fieldCount(); }
  lang::Value get(int pos) override {
    table::AreaScope scope(area_);
    return a().get(pos);
  }
  void put(int pos, const lang::Value& v) override {
    table::AreaScope scope(area_);
    a().put(pos, v);
  }
  void append() override {
    table::AreaScope scope(area_);
    a().append(true);
  }
  void deleteRecord() override {
    table::AreaScope scope(area_);
    a().deleteRecord();
  }
  void recall() override {
    table::AreaScope scope(area_);
    a().recall();
  }
  void flush() override {
    table::AreaScope scope(area_);
    a().flush();
  }
  void zap() override {
    table::AreaScope scope(area_);
    a().zap();
  }

 private:
  table::WorkArea& a() const {
    table::WorkArea* w = table::areaAt(area_);
    // Every forwarded call passes here, so using the cursor after its area was closed raises a
    // TableError instead of following a null pointer.
    if (!w) table::fail(table::ErrorKind::Argument, "work area closed");
    return *w;
  }
  int area_;
};

}  // namespace

std::unique_ptr<RecordCursor> createLocalTable(const std::string& path, const table::Structure& s,
                                               const std::vector<OrderDef>& orders) {
  table::Table::create(path, s);
  table::KeepArea keep;
  table::WorkArea* w = table::useArea(true, "DBFNTX", path, "", false);
  if (!w) table::fail(table::ErrorKind::Open, "table in use", path);
  const int area = w->number();
  // The cursor owns the area from here on: if creating an order below throws, its destructor
  // closes the area again.
  auto cursor = std::make_unique<AreaCursor>(area);
  // Keeps the trailing separator: "C:\T\A.DBF" gives "C:\T\". Without a separator, npos + 1 wraps
  // to 0 and dir is empty.
  const std::string dir = path.substr(0, path.find_last_of("\\/") + 1);
  for (const OrderDef& o : orders) w->orderCreate(dir + o.name, o.key, {}, false);
  // Orders count from 1 and 0 is record order, so an empty list must select 0. goTop comes after,
  // since the first record depends on the order.
  w->setOrder(orders.empty() ? 0 : 1);
  w->goTop();
  return cursor;
}

std::unique_ptr<RecordCursor> createServerArea(ServerSession& session, const std::string& path,
                                               const table::Structure& s, const std::vector<OrderDef>& orders,
                                               const std::string& alias) {
  // Creates the orders along with the table, which is why the loop below only adds them by name.
  session.create(path, s, orders);
  table::dbeLoad("ADSDBE");
  table::KeepArea keep;
  table::WorkArea* w = table::useArea(true, "ADSDBE", path, alias, false);
  if (!w) table::fail(table::ErrorKind::Open, "table in use", path);
  auto cursor = std::make_unique<AreaCursor>(w->number());
  const std::string dir = path.substr(0, path.find_last_of("\\/") + 1);
  for (const OrderDef& o : orders) w->orderListAdd(dir + o.name);
  w->setOrder(orders.empty() ? 0 : 1);
  w->goTop();
  return cursor;
}

}  // namespace qx::server
