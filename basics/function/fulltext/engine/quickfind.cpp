// The class QuickFind: the full-text index of one table's character fields,
// built by the object, kept in step from the table's notifications (write,
// delete, append, pointer moves, close) and searched, the table moved to
// each hit.  It reaches the engine only through callAPI, under a lock of
// its own.  A field value's backslashes become blanks in the commands: the
// plain layout separates fields by them.
#include <mutex>

#include "basics/function/fulltext/engine/qfind.h"
#include "platform/lang/classes.h"
#include "platform/lang/classes_deferred.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/settings.h"
#include "platform/lang/textutil.h"
#include "platform/table/workarea.h"

namespace qx {

namespace {

using lang::Value;

// Binds one engine handle to one work area. init opens both sides and registers the object with
// the area; from then on notify compares each written record with the snapshot taken when the
// pointer reached it, and sends only the difference.
class QuickFind : public lang::Object {
 public:
  // Every callAPI overwrites dwRecno, uErrorcode and szReturnKey, so a result must be read before
  // the next command. nFields holds pairs of group number and field position. szCmndChange is the
  // snapshot of record dwRecnoChange, its number and texts as last seen; 0 in dwRecnoChange means
  // no snapshot.
  Value lpAPIdata{0LL}, szFilename{""}, nWorkArea{0LL}, nFields, szCmndChange{""}, dwRecno{0LL}, szReturnKey{""},
      uErrorcode{0LL}, dwRecnoChange{0LL}, bIndexOpen{false}, bFilterActivated{false}, szCreateCallback{""},
      dwUserData;
  // Held for one command and the storing of its results. It is not recursive, so nothing called
  // under it may call callAPI.
  std::mutex api;

  int num(const Value& v) const { return v.isNumber() ? static_cast<int>(v.asInt()) : 0; }
  bool flag(const Value& v) const { return v.isLogical() && v.logical(); }
  int err() const { return num(uErrorcode); }
  // Looked up by number at each use instead of keeping a pointer; callers test for null.
  table::WorkArea* area() const { return table::areaAt(num(nWorkArea)); }

  void callAPI(const std::string& cmd) {
    std::lock_guard<std::mutex> lock(api);
    int e = 0;
    std::string reply;
    const int r = QFINDCALL(cmd, e, reply, num(lpAPIdata));
    dwRecno = Value(static_cast<long long>(r));
    uErrorcode = Value(static_cast<long long>(e));
    szReturnKey = Value(reply);
  }

  // Appends the indexed fields of the current record to the prefix: record 3 with Meier and
  // Hamburg and the prefix "3" gives 3\Meier\Hamburg. Without an area or a field list the prefix
  // comes back alone.
  std::string buildcmnd(const std::string& prefix) const {
    std::string c = prefix;
    table::WorkArea* a = area();
    if (!a || !nFields.isArray()) return c;
    for (const Value& row : nFields.arr().items) {
      const Value v = a->get(num(row.arr().items[1]));
      // A value that is no text still adds its backslash with nothing behind it, so the fields
      // after it keep their places.
      std::string t = textutil::trim(v.isText() ? v.text() : std::string());
      for (char& ch : t)
        if (ch == '\\') ch = ' ';
      c += "\\" + t;
    }
    return c;
  }

  void savechange() {
    table::WorkArea* a = area();
    const long long r = a ? a->recno() : 0;
    dwRecnoChange = Value(r);
    szCmndChange = Value(buildcmnd(std::to_string(r)));
  }

  int openindex() {
    // This command uses & as its separator because the file name is a path with backslashes.
    callAPI("&O&" + szFilename.text() + ".WRT&1");
    if (err() == 0) {
      bIndexOpen = Value(true);
      // Taken at once, so that a write to the current record already has an old text to compare
      // with.
      savechange();
    }
    return err();
  }

  int closeindex() {
    if (flag(bIndexOpen)) {
      callAPI("K\\1");
      bIndexOpen = Value(false);
    }
    return err();
  }

  void gehe(std::uint32_t n) {
    if (table::WorkArea* a = area()) a->goTo(n);
  }

  // Rebuilds the whole index from the table. Order, deleted setting, filter flag and pointer are
  // changed on the way and put back at the end, so no early return may be added in between.
  int createindex() {
    table::WorkArea* a = area();
    if (!a) return err();
    const int order = a->order();
    // A reference: the assignments below change the thread's own setting. Switched off, the loop
    // also visits deleted records.
    bool& deleted = lang::threadSettings().deleted;
    const bool deletedAlt = deleted;
    deleted = false;
    a->setOrder(0);
    if (flag(bIndexOpen)) closeindex();
    // Otherwise each skip of the loop would reach notify and take a snapshot; the cleared flag
    // below makes notify return at once as well.
    a->suspendNotifications();
    const Value filterAlt = bFilterActivated;
    bFilterActivated = Value(false);
    const std::uint32_t recAlt = a->recno();
    std::string c = "&C&" + szFilename.text() + ".WRT&&1";
    // One definition per field, named after its group: {{'NAME'}, {'ORT'}} gives &I1,C,N&I2,C,N,
    // while {{'NAME', 'ORT'}} gives &I1,C,N twice.
    for (const Value& row : nFields.arr().items) c += "&I" + std::to_string(num(row.arr().items[0])) + ",C,N";
    callAPI(c);
    const std::string cb = szCreateCallback.isText() ? szCreateCallback.text() : std::string();
    // The first test sees the result of the create command, so a refused create sends no records,
    // and a refused record ends the loop.
    for (a->goTop(); err() == 0 && !a->eof(); a->skip(1)) {
      const std::string nr = std::to_string(a->recno());
      if (!cb.empty()) {
        lang::ArgList args{Value(static_cast<long long>(a->recno())), dwUserData};
        lang::evalBlock(Value(lang::compileBlock(cb)), args);
      }
      // A deleted record goes in by its number alone, so no search finds its text.
      callAPI(a->deleted() ? "B\\1\\" + nr : buildcmnd("B\\1\\" + nr));
    }
    if (err() == 0) callAPI("B\\1\\0");
    // Kept aside because openindex overwrites the error value.
    const int result = err();
    // The pointer goes back before openindex, whose snapshot must be of the caller's record and
    // not of the end of the table.
    a->goTo(recAlt);
    bFilterActivated = filterAlt;
    a->resumeNotifications();
    if (result == 0) openindex();
    a->setOrder(order);
    deleted = deletedAlt;
    return result;
  }

  void doUpdate() {
    table::WorkArea* a = area();
    if (!a || a->deleted()) return;
    const long long r = a->recno();
    const std::string cur = buildcmnd(std::to_string(r));
    // An unchanged record sends nothing; without this the error of some earlier command would
    // remain.
    uErrorcode = Value(0LL);
    // The delete command needs the old texts. Schulze changed to Schmidt in record 2 sends
    // D\1\2\Schulze\Berlin, then I\1\2\Schmidt\Berlin. Without a matching snapshot, as after an
    // append, only the insert is sent.
    if (num(dwRecnoChange) == r) {
      if (cur != szCmndChange.text()) {
        callAPI("D\\1\\" + szCmndChange.text());
        callAPI("I\\1\\" + cur);
      }
    } else {
      callAPI("I\\1\\" + cur);
    }
  }

  void doDelete() {
    table::WorkArea* a = area();
    // Sent only when the snapshot is of this very record, since its texts go with the command.
    if (a && num(dwRecnoChange) == static_cast<long long>(a->recno())) callAPI("D\\1\\" + szCmndChange.text());
  }

  void notify(int event, int code) {
    // The flag is off during createindex and until init has finished.
    if (event != table::kNotifyEvent || !flag(bFilterActivated)) return;
    switch (code) {
      case table::kNotifyWrite:
        // The order matters: savechange replaces the old text that doUpdate compares with.
        doUpdate();
        savechange();
        break;
      case table::kNotifyDelete:
        doDelete();
        // The record's texts are out of the index, so its snapshot must not serve for a second
        // delete.
        dwRecnoChange = Value(0LL);
        break;
      case table::kNotifyAppend:
        dwRecnoChange = Value(0LL);
        // A new record has no old text; its first write then takes the insert branch of doUpdate.
        break;
      case table::kNotifySkip:
      case table::kNotifyGoto:
      case table::kNotifySeek:
        savechange();
        break;
      case table::kNotifyClose:
        // The index is closed while the handle is still valid; the handle is then replaced by the
        // result of QFINDEXIT.
        closeindex();
        lpAPIdata = Value(static_cast<long long>(QFINDEXIT(num(lpAPIdata))));
        break;
      default:
        break;
    }
  }

  // With move false only the engine's walk advances and the table stays where it is.
  int hit(const char* cmd, bool move = true) {
    callAPI(cmd);
    if (err() == 0 && move) gehe(static_cast<std::uint32_t>(num(dwRecno)));
    return err();
  }
};

void declareClass() {
  lang::ClassBuilder<QuickFind> b("QuickFind");
  b.member("lpAPIdata", &QuickFind::lpAPIdata)
      .member("szFilename", &QuickFind::szFilename)
      .member("nWorkArea", &QuickFind::nWorkArea)
      .member("nFields", &QuickFind::nFields)
      .member("szCmndChange", &QuickFind::szCmndChange)
      .member("dwRecno", &QuickFind::dwRecno)
      .member("szReturnKey", &QuickFind::szReturnKey)
      .member("uErrorcode", &QuickFind::uErrorcode)
      .member("dwRecnoChange", &QuickFind::dwRecnoChange)
      .member("bIndexOpen", &QuickFind::bIndexOpen)
      .member("bFilterActivated", &QuickFind::bFilterActivated)
      .member("szCreateCallback", &QuickFind::szCreateCallback)
      .member("dwUserData", &QuickFind::dwUserData);
  b.method("notify", [](QuickFind& o, lang::Args& a) {
    o.notify(o.num(a[0]), o.num(a[1]));
  });
  b.method("createindex", [](QuickFind& o, lang::Args&) { return Value(static_cast<long long>(o.createindex())); });
  b.method("search", [](QuickFind& o, lang::Args& a) {
    // The terms follow as further fields, and a record must hold all of them: {'hamburg', 'kiel'}
    // ends the command in \hamburg\kiel.
    std::string c = "S\\1\\\\0";
    if (a[0].isArray())
      for (const Value& t : a[0].arr().items) c += "\\" + (t.isText() ? t.text() : std::string());
    o.callAPI(c);
    if (o.err() == 0) o.gehe(static_cast<std::uint32_t>(o.num(o.dwRecno)));
    return Value(static_cast<long long>(o.err()));
  });
  b.method("firstresult", [](QuickFind& o, lang::Args&) { return Value(static_cast<long long>(o.hit("F\\1"))); });
  b.method("prevresult", [](QuickFind& o, lang::Args&) { return Value(static_cast<long long>(o.hit("P\\1"))); });
  b.method("nextresult", [](QuickFind& o, lang::Args& a) {
    // The mere presence of an argument keeps the table in place; its value is not looked at.
    return Value(static_cast<long long>(o.hit("N\\1", a.size() == 0)));
  });
  b.method("lastresult", [](QuickFind& o, lang::Args&) { return Value(static_cast<long long>(o.hit("L\\1"))); });
  b.method("records", [](QuickFind& o, lang::Args&) {
    o.callAPI("T\\1");
    // The count arrives in dwRecno, which is then no record number.
    return o.dwRecno;
  });
  b.method("getResultArray", [](QuickFind& o, lang::Args&) {
    Value out = Value::newArray();
    // Relies on the last command's error value, so a search without hit yields an empty array.
    if (o.err() != 0) return out;
    o.callAPI("T\\1");
    const int n = o.num(o.dwRecno);
    if (n <= 0) return out;
    // Sized by the count beforehand; entries stay nil if the walk ends early.
    out.arr().items.assign(static_cast<std::size_t>(n), Value());
    o.callAPI("F\\1");
    if (o.err() != 0) return out;
    for (int i = 0; i < n; ++i) {
      out.arr().items[static_cast<std::size_t>(i)] = o.dwRecno;
      if (o.hit("N\\1", false) != 0) break;
    }
    return out;
  });
  b.method("setCallback", [](QuickFind& o, lang::Args& a) {
    const std::string e = a[0].isText() ? a[0].text() : std::string();
    // The expression becomes the body of a block and can use both parameter names; an empty one
    // removes the call-back.
    o.szCreateCallback = Value(e.empty() ? std::string() : "{|dwRecords, dwUserData| " + e + " }");
    o.dwUserData = a[1];
  });
  b.method("init", [](QuickFind& o, lang::Args& a) {
    // The object belongs to the area selected at this moment, whichever is selected later.
    o.nWorkArea = Value(static_cast<long long>(table::currentAreaNumber()));
    o.szFilename = Value(a[0].isText() ? a[0].text() : std::string());
    o.dwRecnoChange = Value(0LL);
    o.szCreateCallback = Value("");
    lang::Values map;
    table::WorkArea* w = o.area();
    if (a[1].isArray()) {
      long long g = 0;
      for (const Value& group : a[1].arr().items) {
        // Counted before the type test, so an entry that is no array still uses up its group
        // number.
        ++g;
        if (!group.isArray()) continue;
        for (const Value& name : group.arr().items)
          map.push_back(Value::array(
              {Value(g), Value(static_cast<long long>(w && name.isText() ? w->fieldPos(name.text()) : 0))}));
      }
    }
    o.nFields = Value::array(std::move(map));
    o.lpAPIdata = Value(static_cast<long long>(QFINDINIT()));
    o.callAPI("Y\\2");
    // A missing file does not stop the construction: bIndexOpen stays false until createindex has
    // built one.
    o.openindex();
    o.bFilterActivated = Value(true);
    if (w) w->addClient(o.shared_from_this());
    return Value(o.shared_from_this());
  });
  b.method("callAPI", [](QuickFind& o, lang::Args& a) { o.callAPI(a[0].isText() ? a[0].text() : std::string()); });
  b.method("openindex", [](QuickFind& o, lang::Args&) { return Value(static_cast<long long>(o.openindex())); });
  b.method("closeindex", [](QuickFind& o, lang::Args&) { return Value(static_cast<long long>(o.closeindex())); });
  b.method("savechange", [](QuickFind& o, lang::Args&) { o.savechange(); });
  b.method("doUpdate", [](QuickFind& o, lang::Args&) { o.doUpdate(); });
  b.method("doDelete", [](QuickFind& o, lang::Args&) { o.doDelete(); });
  b.method("buildcmnd", [](QuickFind& o, lang::Args& a) {
    // The command comes back through the first argument, which must be passed by reference;
    // otherwise nothing is done.
    if (a.isByRef(0)) a.ref(0) = Value(o.buildcmnd(a[1].isText() ? a[1].text() : std::string()));
  });
  b.build();
}
// (built when first asked for)
const bool built = (lang::deferClasses({"QuickFind"}, &declareClass), true);

}  // namespace

}  // namespace qx
