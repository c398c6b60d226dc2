// The record transfer writer: class QxTransfer.
//
// One object per rubric (a catalogue table), made and driven by
// QxTransfer_Befehl of the base library.  For the current record of the
// rubric's table (open under its catalogue alias) it writes a new, whole,
// deleted or change record line (format.h), a single field or a whole
// file, and appends it to a record transfer file at once, collects it in
// memory for a later append, or hands it back (optionally scrambled).
//
// The class variables (file name, folder, collected text, last rubric and
// key) exist once per program instance for all objects, whatever their
// rubric, so records of several rubrics go into one file.  They sit behind
// one lock.  A failing append keeps what was collected (nothing is lost;
// the next append takes it along) and names the file in a message box.
#include <mutex>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/datei.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/ini/ini.h"
#include "basics/function/records/memokette.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/classes_deferred.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/format.h"
#include "platform/lang/textutil.h"
#include "platform/os/path.h"
#include "platform/table/workarea.h"
#include "qxfibu/transfer/format.h"

namespace qx::fibu::transfer {

namespace {

const std::string kCrLf = "\r\n";

// A text setting of the company INI's [PARAMETER] section ("" when absent).
std::string firmaParameter(std::string_view key) {
  // Before the company INI is loaded the public value is no array, so each setting reads as "". A
  // setting that is present but not text also gives "".
  const Value ini = publicValue("aINIFirma");
  if (!ini.isArray()) return {};
  const Value v = INIFind(ini, Value("PARAMETER"), key);
  return v.isText() ? v.text() : std::string();
}

// The class variables, created at the first use of the class.
struct KlassenStand {
  // Guards every string below. It is not recursive, so nothing that runs while it is held may
  // reach klasse() or the class variables' accessors again.
  std::mutex m;
  bool init = false;
  std::string cDateiName, cLastRubrik, cLoadText, cLastKennung, cDir;
};
// Takes the lock only for the first-time set-up and releases it on return. Callers therefore fetch
// the reference first and then lock m themselves; calling this with m already held would deadlock.
KlassenStand& klasse() {
  static KlassenStand k;
  std::lock_guard<std::mutex> g(k.m);
  if (!k.init) {
    k.init = true;
    k.cDateiName = firmaParameter("QXTRANSFER_DATEINAME");
    k.cDir = firmaParameter("QXTRANSFER_DIR");
  }
  return k;
}

// The per-object half of the state. Field entries gather in cText and header switches in
// cParameter until a write method joins them as "[" cParameter "]" cText and clears both.
struct Transfer : lang::Object {
  // aData is the snapshot of LoadRec, one element per table field in field order. A memo field is
  // held there as {text, side table alias, memo rubric}. An empty array means that there is
  // nothing to compare a change record with.
  Value cAlias{""}, nSelect{0}, aData = Value::newArray(), aWerte = Value::newArray();
  Value cText{""}, cFeldKennung{"KENNUNG"}, cFeldKennungInhalt{""}, cParameter{""};
  Value aDBTFelder = Value::newArray(), cRubrik{""}, aRubrik;

  std::string text(const Value& v) const { return v.isText() ? v.text() : std::string(); }
  Value self() { return Value(shared_from_this()); }

  // The rubric's table, open under its catalogue alias.
  table::WorkArea& tabelle() {
    // The catalogue is asked on each call, so the work area is never cached across a close and
    // reopen. A rubric without an ALIAS entry is looked up under its own name.
    const Value kat = publicValue("aINIQxDateien");
    const Value a = kat.isArray() ? INIFind(kat, cRubrik, "ALIAS") : Value();
    std::string alias = a.isText() ? textutil::trim(a.text()) : std::string();
    if (alias.empty()) alias = text(cRubrik);
    return satz::areaOf(alias, "QXTRANSFER");
  }

  // The DBTFELD entry whose field name is exactly `name`, nullptr for none.
  const lang::Array* dbtEintrag(const std::string& name) const {
    // The pointer leads into the array held by aDBTFelder and is good only until that member is
    // replaced. Entries with fewer than three elements are passed over, so callers may use items 0
    // to 2 unchecked.
    if (!aDBTFelder.isArray()) return nullptr;
    for (const Value& e : aDBTFelder.arr().items)
      if (e.isArray() && e.arr().items.size() >= 3 && e.arr().items[0].isText() && e.arr().items[0].text() == name)
        return &e.arr();
    return nullptr;
  }

  void append(const std::string& s) { cText = Value(text(cText) + s); }
  void appendParameter(const std::string& s) { cParameter = Value(text(cParameter) + s); }

  // One field entry: number "<" length ">" value text.
  void WriteRecFeld(int pos, const Value& v) {
    // The length counts the bytes of the finished text, so the value needs no escaping of brackets
    // or line ends. For example -12.5 in field 4, a number with two decimals, becomes
    // "4<6>-12.50".
    std::string t;
    table::WorkArea* a = nullptr;
    try {
      a = &tabelle();
    } catch (const lang::RuntimeError&) {
      a = nullptr;
    }
    // Numbers are formatted by the field's definition so that its decimals show. Other values, and
    // numbers without an open table or a matching position, take the general form. Memo text comes
    // here as text and so is not formatted by its numeric chain field.
    if (a && pos >= 1 && pos <= a->fieldCount() && v.isNumber())
      t = fieldValueText(a->fields()[static_cast<std::size_t>(pos - 1)], v);
    else
      t = valueText(v);
    append(std::to_string(pos) + "<" + std::to_string(t.size()) + ">" + t);
  }

  // A memo chain's field entry with its marker.
  void memoFeld(int pos, const lang::Array& e, const Value& feldwert) {
    // The chain number means something only in this side table, so the text travels instead, for
    // example "[/DBT=TRAMEMODBT]2<11>Erster Text". The marker must stand directly before its field
    // entry.
    append("[/DBT=" + text(e.items[2]) + "]");
    WriteRecFeld(pos, Value(DBTRead(feldwert.isNumber() ? feldwert.asInt() : 0, text(e.items[1]))));
  }

  // The key of the record, unless the caller set it: the key expression in
  // the table's work area, trimmed.
  std::string schluessel(table::WorkArea& a) {
    // The result is remembered in cFeldKennungInhalt, which also lets a caller preset the key. It
    // has to be emptied after each record, or the next one would go out under the old key.
    if (!text(cFeldKennungInhalt).empty()) return text(cFeldKennungInhalt);
    table::KeepArea keep;
    // The key expression, such as ART, names fields without an alias, so the record's own table
    // must be selected while it is evaluated.
    table::selectArea(a.number());
    const Value k = lang::eval(text(cFeldKennung));
    if (!k.isText()) lang::raiseError(lang::kGenArg, "Schl\x81sselfeld ist kein Text", text(cFeldKennung));
    cFeldKennungInhalt = Value(textutil::trim(k.text()));
    return text(cFeldKennungInhalt);
  }

  void leeren() {
    // Dropping the snapshot means that each change record needs a LoadRec of its own. A WriteRec
    // without one finds no changes to list.
    aData = Value::newArray();
    cText = Value("");
    cFeldKennungInhalt = Value("");
    cParameter = Value("");
  }

  void SetDBTFelder();
  void LoadRec();
  Value WriteRec(bool sammeln, bool alle, bool loeschen, bool neu, const std::string& schalter, bool verschluesseln,
                 bool zurueck);
  void WriteFeldToMemory(const std::string& feldname);
  void WriteFile(const std::string& quelle, const std::string& ziel, int modus, bool sammeln);
};

void Transfer::SetDBTFelder() {
  const Value kat = publicValue("aINIQxDateien");
  Value liste = kat.isArray() ? INIFindArray(kat, cRubrik, "DBTFELD") : Value();
  // The list is stored before it is checked. The checks below only report; they stop at the first
  // bad entry and remove nothing.
  aDBTFelder = liste.isArray() ? liste : Value::newArray();
  table::WorkArea* a = nullptr;
  try {
    a = &tabelle();
  } catch (const lang::RuntimeError&) {
    return;  // the table is not open: nothing to check against
  }
  bool snrtext = false;
  for (const Value& e : aDBTFelder.arr().items) {
    const std::string name = e.isArray() && !e.arr().items.empty() ? text(e.arr().items[0]) : std::string();
    if (a->fieldPos(name) == 0) {
      QxMsgBox("DBT-Feld " + name + " nicht in " + text(cRubrik) + " vorhanden!");
      return;
    }
    if (e.arr().items.size() < 3) {
      QxMsgBox("DBT-Rubrik f\x81r DBT-Feld " + name + " in " + text(cRubrik) + "nicht eingetragen!");
      return;
    }
    if (name == "SNRTEXT") snrtext = true;
  }
  // A SNRTEXT field without a DBTFELD entry would be written as its bare chain number, hence the
  // message.
  for (int i = 1; i <= a->fieldCount(); ++i)
    if (a->fieldName(i) == "SNRTEXT" && !snrtext) QxMsgBox("DBT-Feld SNRTEXT nicht in " + text(cRubrik) + " definiert!");
}

void Transfer::LoadRec() {
  table::WorkArea& a = tabelle();
  Value d = Value::newArray();
  // Exactly one element per field is stored, which keeps the index p - 1 below in range.
  for (int i = 1; i <= a.fieldCount(); ++i) d.arr().items.push_back(a.get(i));
  for (const Value& e : aDBTFelder.arr().items) {
    if (!e.isArray() || e.arr().items.size() < 3) continue;
    const int p = a.fieldPos(text(e.arr().items[0]));
    if (p == 0) continue;  // reported when the object was made
    Value& el = d.arr().items[static_cast<std::size_t>(p - 1)];
    // The text itself is kept, because a chain can be rewritten under the same number and
    // comparing numbers would miss that.
    const std::string memo = DBTRead(el.isNumber() ? el.asInt() : 0, text(e.arr().items[1]));
    el = Value::array({Value(memo), e.arr().items[1], e.arr().items[2]});
  }
  aData = d;
}

// Builds the field entries, puts the header in front, optionally scrambles the whole, then hands
// it back, collects it or appends it. Delete takes precedence over new and all, and new over all;
// with none of the three set, a change record against the snapshot is made.
Value Transfer::WriteRec(bool sammeln, bool alle, bool loeschen, bool neu, const std::string& schalter,
                         bool verschluesseln, bool zurueck) {
  table::WorkArea& a = tabelle();
  const int n = a.fieldCount();
  // the field entries, by kind
  if (loeschen) {
    // Assigned, not appended: entries gathered earlier through WriteRecFeld are dropped, since a
    // deletion carries no values.
    cText = Value("[/DELETE]");
  } else if (alle || neu) {
    // The marker gets brackets of its own, as rubric and key are put in front later:
    // "[/R=TRATEST/K=123][/NEW]...".
    append(neu ? "[/NEW]" : "[/ALL]");
    for (int i = 1; i <= n; ++i) {
      const Value v = a.get(i);
      // Empty fields can be left out because the record is filled from a blank one. A change
      // record has to name an emptied field, as in "2<0>".
      if (emptyValue(v)) continue;
      if (const lang::Array* e = dbtEintrag(a.fieldName(i)))
        memoFeld(i, *e, v);
      else
        WriteRecFeld(i, v);
    }
  } else if (aData.isArray() && !aData.arr().items.empty()) {
    const std::string kennung = text(cFeldKennung);
    // Both limits are needed, because aData can be set from outside and need not match the table's
    // field count.
    for (int i = 1; i <= n && static_cast<std::size_t>(i) <= aData.arr().items.size(); ++i) {
      const Value& alt = aData.arr().items[static_cast<std::size_t>(i - 1)];
      const Value jetzt = a.get(i);
      if (alt.isArray() && alt.arr().items.size() >= 3) {
        // The chain is read again and compared by text with the snapshot, so a changed memo is
        // seen whether or not its number changed.
        const std::string memo = DBTRead(jetzt.isNumber() ? jetzt.asInt() : 0, text(alt.arr().items[1]));
        if (memo != text(alt.arr().items[0])) {
          append("[/DBT=" + text(alt.arr().items[2]) + "]");
          WriteRecFeld(i, Value(memo));
        }
      } else if (!lang::valueExactEquals(alt, jetzt) && a.fieldName(i) != kennung) {
        WriteRecFeld(i, jetzt);
      }
    }
  }
  const std::string rubrik = text(cRubrik);
  // The key expression is evaluated before the lock is taken, because it may run program code that
  // uses the class variables.
  const std::string key = schluessel(a);
  const std::string k = rubrik + "_" + key;
  KlassenStand& ks = klasse();
  std::unique_lock<std::mutex> lock(ks.m);
  // A file named after rubric and key, such as TRATEST_123.TRA, already identifies its record, so
  // neither /R= nor /K= is needed. In ALLE.TRA the same record gets "[/R=TRATEST/K=123]".
  if (ks.cDateiName.empty()) ks.cDateiName = k + ".TRA";
  // Collected text in front of this record may have switched to another rubric, so the file name
  // alone does not settle it.
  if (ks.cDateiName.rfind(rubrik + "_", 0) != 0 || (!ks.cLoadText.empty() && ks.cLastRubrik != rubrik))
    appendParameter("/R=" + rubrik);
  // The same holds for the key. With keys 1, 2, 1 collected for TRATEST_1.TRA the first record
  // needs no header, the second gets /K=2, and the third needs /K=1 although it matches the file
  // name.
  if (ks.cDateiName != k + ".TRA" || (!ks.cLoadText.empty() && ks.cLastKennung != key)) appendParameter("/K=" + key);
  const std::string f = QxGetDir(ks.cDir + ks.cDateiName);
  if (!schalter.empty()) appendParameter(schalter);
  // A header can stand alone: an unchanged record in a shared file still yields
  // "[/R=TRATEST/K=124]". In its own file the text stays empty and nothing is added.
  if (!text(cParameter).empty()) cText = Value("[" + text(cParameter) + "]" + text(cText));
  // The header is scrambled along with the fields, so this has to follow the step above. The
  // length given is that of the scrambled text.
  if (verschluesseln && !text(cText).empty()) {
    const std::string s = QxCrypt(text(cText), scrambleKey());
    cText = Value("[/CRYPT=" + std::to_string(s.size()) + "]" + s);
  }
  if (zurueck) {
    const Value r = cText;
    // Emptying the name lets the next record name its own file. Text collected so far stays
    // untouched.
    ks.cDateiName.clear();
    lock.unlock();
    leeren();
    return r;
  }
  if (sammeln) {
    // Last key and rubric describe the end of cLoadText, so they change only when text is really
    // added.
    if (!text(cText).empty()) {
      ks.cLoadText += text(cText) + kCrLf;
      ks.cLastKennung = key;
      ks.cLastRubrik = rubrik;
    }
  } else if (!(ks.cLoadText + text(cText)).empty()) {
    // The lock is held across the append, so no other thread can add to cLoadText between its
    // writing and its clearing.
    if (appendLocked(f, ks.cLoadText + text(cText) + kCrLf)) {
      ks.cLoadText.clear();
      ks.cLastKennung.clear();
      ks.cLastRubrik.clear();
      // A file name or folder set by the program thus lasts for one successful append. After a
      // failure both stay, and the retry goes to the same file.
      ks.cDateiName = firmaParameter("QXTRANSFER_DATEINAME");
      ks.cDir = firmaParameter("QXTRANSFER_DIR");
    } else {
      // kept for the next append, this record with it
      if (!text(cText).empty()) {
        ks.cLoadText += text(cText) + kCrLf;
        ks.cLastKennung = key;
        ks.cLastRubrik = rubrik;
      }
      // Released before the box, which may stay open for long and would otherwise block every
      // other user of the class variables.
      lock.unlock();
      QxMsgBox("Zugriffrechte fehlen oder Fehler beim Schreiben der Datei " + os::shownPath(f));
    }
  }
  // The failure path has already unlocked, and unlocking a unique_lock that owns nothing throws.
  if (lock.owns_lock()) lock.unlock();
  leeren();
  return self();
}

void Transfer::WriteFeldToMemory(const std::string& feldname) {
  table::WorkArea& a = tabelle();
  const int p = a.fieldPos(feldname);
  // An unknown field name is ignored without a message, and the pending text stays as it was.
  if (p == 0) return;
  const Value v = a.get(p);
  if (const lang::Array* e = dbtEintrag(a.fieldName(p)))
    memoFeld(p, *e, v);
  else
    WriteRecFeld(p, v);
  const std::string rubrik = text(cRubrik);
  const std::string key = schluessel(a);
  const std::string k = rubrik + "_" + key;
  KlassenStand& ks = klasse();
  {
    std::lock_guard<std::mutex> g(ks.m);
    if (ks.cDateiName.empty()) ks.cDateiName = k + ".TRA";
    if (ks.cDateiName.rfind(rubrik + "_", 0) != 0) appendParameter("/R=" + rubrik);
    if (ks.cDateiName != k + ".TRA") appendParameter("/K=" + key);
    if (!text(cParameter).empty() && !text(cText).empty()) cText = Value("[" + text(cParameter) + "]" + text(cText));
    // This path only collects. The text reaches a file with a later append by WriteRec or
    // WriteFile.
    if (!text(cText).empty()) ks.cLoadText += text(cText) + kCrLf;
    ks.cDir = firmaParameter("QXTRANSFER_DIR");
  }
  // leeren() is not used here, as it would also drop the snapshot that a following change record
  // needs.
  cText = Value("");
  cFeldKennungInhalt = Value("");
  cParameter = Value("");
}

// Mode 2 asks for the deletion of the target and reads no source, mode 0 adds /NEW, and other
// values send the content without a switch.
void Transfer::WriteFile(const std::string& quelle, const std::string& ziel, int modus, bool sammeln) {
  cParameter = Value("/FILE=" + textutil::rtrim(ziel));
  if (modus == 2) {
    appendParameter("/DELETE");
  } else {
    std::string inhalt;
    // A source that cannot be read ends the call before the class variables are touched, so
    // collected text and file name survive.
    if (!ReadWholeFile(quelle, inhalt)) {
      QxMsgBox("Datei " + os::shownPath(quelle) + " konnte nicht gelesen werden");
      cText = Value("");
      cFeldKennungInhalt = Value("");
      cParameter = Value("");
      return;
    }
    // The whole file travels as the value of field 1, its byte length telling where it ends: a
    // file holding "ab" gives "1<2>ab".
    cText = Value("1<" + std::to_string(inhalt.size()) + ">" + inhalt);
  }
  if (modus == 0) appendParameter("/NEW");
  KlassenStand& ks = klasse();
  std::unique_lock<std::mutex> lock(ks.m);
  if (ks.cDateiName.empty()) {
    // Takes the part after the last backslash and cuts it at the last dot, so
    // R:\QX5\FIRMA1\QXTRA.INI goes to QXTRA.TRA.
    std::string name = quelle.substr(quelle.rfind('\\') == std::string::npos ? 0 : quelle.rfind('\\') + 1);
    if (const std::size_t dot = name.rfind('.'); dot != std::string::npos) name = name.substr(0, dot);
    ks.cDateiName = name + ".TRA";
  }
  const std::string f = QxGetDir(ks.cDir + ks.cDateiName);
  cText = Value("[" + text(cParameter) + "]" + text(cText));
  if (sammeln) {
    ks.cLoadText += text(cText) + kCrLf;
  } else if (appendLocked(f, ks.cLoadText + text(cText) + kCrLf)) {
    ks.cDateiName = firmaParameter("QXTRANSFER_DATEINAME");
    ks.cLoadText.clear();
  } else {
    // Kept for the next append, like a record in WriteRec, and the file name stays with it.
    ks.cLoadText += text(cText) + kCrLf;
    lock.unlock();
    QxMsgBox("Zugriffrechte fehlen oder Fehler beim Schreiben der Datei " + os::shownPath(f));
  }
  if (lock.owns_lock()) lock.unlock();
  cText = Value("");
  cFeldKennungInhalt = Value("");
  cParameter = Value("");
}

// An omitted argument counts as false, so a plain o:WriteRec() appends a change record at once.
bool logisch(const lang::Args& a, std::size_t i) { return a[i].isLogical() && a[i].logical(); }
std::string textArg(const lang::Args& a, std::size_t i) { return a[i].isText() ? a[i].text() : std::string(); }

// A class variable as a member of every object.
template <std::string KlassenStand::*M>
void klassenVariable(lang::ClassBuilder<Transfer>& b, const char* name) {
  // The member pointer is a template argument, which spares the two lambdas a capture. Reading
  // returns a copy made under the lock; assigning anything but text empties the variable.
  b.property(
      name,
      [](Transfer&) {
        KlassenStand& k = klasse();
        std::lock_guard<std::mutex> g(k.m);
        return Value(k.*M);
      },
      [](Transfer&, const Value& v) {
        KlassenStand& k = klasse();
        std::lock_guard<std::mutex> g(k.m);
        k.*M = v.isText() ? v.text() : std::string();
      });
}

void klasseAnlegen() {
  lang::ClassBuilder<Transfer> b("QxTransfer");
  klassenVariable<&KlassenStand::cDateiName>(b, "cDateiName");
  klassenVariable<&KlassenStand::cLastRubrik>(b, "cLastRubrik");
  klassenVariable<&KlassenStand::cLoadText>(b, "cLoadText");
  klassenVariable<&KlassenStand::cLastKennung>(b, "cLastKennung");
  klassenVariable<&KlassenStand::cDir>(b, "cDir");
  b.member("cAlias", &Transfer::cAlias)
      .member("nSelect", &Transfer::nSelect)
      .member("aData", &Transfer::aData)
      .member("aWerte", &Transfer::aWerte)
      .member("cText", &Transfer::cText)
      .member("cFeldKennung", &Transfer::cFeldKennung)
      .member("cFeldKennungInhalt", &Transfer::cFeldKennungInhalt)
      .member("cParameter", &Transfer::cParameter)
      .member("aDBTFelder", &Transfer::aDBTFelder)
      .member("cRubrik", &Transfer::cRubrik)
      .member("aRubrik", &Transfer::aRubrik)
      .method("init",
              [](Transfer& o, lang::Args& a) {
                // Called for its side effect: the settings are read before the first object is
                // used.
                klasse();
                // The rubric has to be set before SetDBTFelder, which uses it to find both the
                // catalogue entry and the table.
                o.cRubrik = Value(textArg(a, 0));
                o.aRubrik = a[1];
                o.leeren();
                const std::string k = firmaParameter("QXTRANSFER_KENNUNG");
                o.cFeldKennung = Value(k.empty() ? std::string("KENNUNG") : k);
                o.SetDBTFelder();
                return o.self();
              })
      .method("SetRubrik", [](Transfer& o, lang::Args&) { return o.self(); })
      .method("SetDBTFelder",
              [](Transfer& o, lang::Args&) {
                o.SetDBTFelder();
                return o.self();
              })
      .method("LoadRec",
              [](Transfer& o, lang::Args&) {
                o.LoadRec();
                return o.self();
              })
      .method("WriteRec",
              [](Transfer& o, lang::Args& a) {
                return o.WriteRec(logisch(a, 0), logisch(a, 1), logisch(a, 2), logisch(a, 3), textArg(a, 4),
                                  logisch(a, 5), logisch(a, 6));
              })
      .method("WriteRecFeld",
              [](Transfer& o, lang::Args& a) {
                // The entry only waits in cText; it goes out ahead of the fields of the next new,
                // whole or change record.
                o.WriteRecFeld(a[0].isNumber() ? static_cast<int>(a[0].asInt()) : 0, a[1]);
                return Value();
              })
      .method("WriteRecAll",
              [](Transfer& o, lang::Args& a) { return o.WriteRec(logisch(a, 0), true, false, false, {}, false, false); })
      .method("WriteRecDelete",
              [](Transfer& o, lang::Args& a) { return o.WriteRec(logisch(a, 0), false, true, false, {}, false, false); })
      .method("WriteRecNew",
              [](Transfer& o, lang::Args& a) { return o.WriteRec(logisch(a, 0), false, false, true, {}, false, false); })
      .method("WriteFeldToMemory",
              [](Transfer& o, lang::Args& a) {
                o.WriteFeldToMemory(textArg(a, 0));
                return o.self();
              })
      .method("WriteFile",
              [](Transfer& o, lang::Args& a) {
                // Without a numeric mode the file is sent as mode 1, with neither /NEW nor
                // /DELETE.
                o.WriteFile(textArg(a, 0), textArg(a, 1), a[2].isNumber() ? static_cast<int>(a[2].asInt()) : 1,
                            logisch(a, 3));
                return o.self();
              })
      .build();
}
// (built when first asked for)
const bool registriert = (lang::deferClasses({"QxTransfer"}, &klasseAnlegen), true);

}  // namespace

}  // namespace qx::fibu::transfer
