// A stand-in of the record transfer writer and importer for the tests of
// the commitment, loaded into a test's program instance by LoadLibraryFile
// (it ships with nothing).  The writer's record of the journal line BUCH
// stands on is "[/CRYPT=<length>]" followed by the line's bytes in the
// table's layout, each byte as two hex digits turned by one place (so that
// it is not the plain record); the importer undoes that and appends the
// line to the comparison table, field by field.
#include <cstdio>
#include <string>

#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/table/workarea.h"

namespace {

using qx::lang::Value;

std::string verschluesselt(const std::string& bytes) {
  static const char* hex = "123456789ABCDEFG";
  std::string out;
  for (unsigned char c : bytes) {
    out += hex[c >> 4];
    out += hex[c & 15];
  }
  return "[/CRYPT=" + std::to_string(out.size()) + "]" + out;
}

bool entschluesseln(const std::string& t, std::string& bytes) {
  const std::size_t e = t.find(']');
  if (t.rfind("[/CRYPT=", 0) != 0 || e == std::string::npos) return false;
  const std::string d = t.substr(e + 1);
  if (std::to_string(d.size()) != t.substr(8, e - 8) || d.size() % 2) return false;
  auto wert = [](char c) { return c >= '1' && c <= '9' ? c - '1' : c >= 'A' && c <= 'G' ? c - 'A' + 9 : -1; };
  bytes.clear();
  for (std::size_t i = 0; i < d.size(); i += 2) {
    const int h = wert(d[i]), l = wert(d[i + 1]);
    if (h < 0 || l < 0) return false;
    bytes += static_cast<char>(h * 16 + l);
  }
  return true;
}

// The length of a record of the area's layout: the deletion mark and the fields.
std::size_t satzLaenge(const qx::table::WorkArea& a) {
  std::size_t n = 1;
  for (const auto& f : a.fields()) n += static_cast<std::size_t>(f.len);
  return n;
}

struct Uebertragung : qx::lang::Object {};

const bool klasse = [] {
  qx::lang::ClassBuilder<Uebertragung>("QxTransfer")
      .var("cRubrik", Value(""))
      .var("aRubrik", Value())
      .method("init",
              [](Uebertragung& o, qx::lang::Args& a) {
                o.setVar("cRubrik", a[0]);
                o.setVar("aRubrik", a[1]);
                return Value();
              })
      .method("SetRubrik", [](Uebertragung& o, qx::lang::Args&) { return Value(o.shared_from_this()); })
      .method("WriteRec",
              [](Uebertragung&, qx::lang::Args&) {
                qx::table::WorkArea* buch = qx::table::areaByAlias("BUCH");
                if (!buch || buch->eof()) return Value();
                return Value(verschluesselt(std::string(buch->recordBytes(), satzLaenge(*buch))));
              })
      .build();
  return true;
}();

}  // namespace

// QxTransfer_ImportTextToDBF(cText, "", cAlias, nArea, cKey): the line
// appended to the table of that alias; .F. for a text that is no record.
QX_FUNCTION(QxTransfer_ImportTextToDBF) {
  std::string bytes;
  qx::table::WorkArea* ziel = qx::table::areaByAlias(qx::lang::args::textOr(args[2]));
  if (!ziel || !args[0].isText() || !entschluesseln(args[0].text(), bytes) ||
      bytes.size() != satzLaenge(*ziel))
    return Value(false);
  ziel->append();
  for (int i = 1; i <= ziel->fieldCount(); ++i) ziel->put(i, ziel->valueIn(bytes.data(), i));
  ziel->unlock();
  return Value(true);
}
