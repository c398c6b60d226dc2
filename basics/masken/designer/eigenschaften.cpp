// The property window's access to the designer (see designer.h):
// Desg_GetWert shows and stores the keys of the focused element's section,
// runs the font chooser and the colour picker, checks the position, drops
// all edits (Cancel) and saves the edited mask; Desg_Refresh_Eigenschaften
// refreshes the window when the focus moves.
//
// Both run in the property window's thread.  They reach the designer
// through the designer's form object (oThread:oAufruf): its cargo names the
// focused box and the edited mask, its session holds the lock, the clone
// and the save file.  The lock is held only while the mask is read or
// changed, never while a chooser runs.
//
// The save writes through a temporary file in the target's folder that
// then takes the target's place, so a crash never leaves half a mask; the
// written file is read back and compared; a line holding "//" is written
// between the reader's markers "//=off" and "//=on", so the next read keeps
// it whole.
#include <string>

#include "basics/function/helpers/befehl.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/designer/designer.h"
#include "basics/masken/forms/objekt.h"
#include "platform/gui/event.h"
#include "platform/gui/part.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/os/system.h"

namespace qx::designer {

namespace obj = forms::obj;

namespace {

bool startsWith(const std::string& s, const char* p) { return s.rfind(p, 0) == 0; }

void post(const Value& caller, const char* command) {
  if (gui::PartRef main = gui::partOf(obj::member(caller, "HauptDialog"))) main->post(gui::ev::kUser, Value(command));
}

void refreshOwn(const char* rubric) {
  if (lang::isFunction("Projekt_RefreshObjekt")) lang::callFunction("Projekt_RefreshObjekt", {Value(rubric)});
}

// POSSIZE of the section evaluated once, guarded (nil when it fails).
Value positionOf(Session* s, const Value& ini, const std::string& rubric) {
  std::string text;
  {
    std::unique_lock<std::recursive_mutex> lock;
    if (s) lock = std::unique_lock(s->mutex);
    text = INIFindOhne(ini, Value(rubric), "POSSIZE");
  }
  Value v;
  if (!QxBefehlok(text, &v)) return Value();
  return v;
}

bool numberPair(const Value& v) {
  return v.isArray() && obj::len(v) == 2 && obj::at(v, 1).isNumber() && obj::at(v, 2).isNumber();
}

// A position is sound when its first two elements are number pairs; the
// option text may be missing (it counts as empty).
bool soundPosition(const Value& v) {
  return v.isArray() && obj::len(v) >= 2 && numberPair(obj::at(v, 1)) && numberPair(obj::at(v, 2));
}

std::string optionText(const Value& v) {
  const Value o = obj::at(v, 3);
  return o.isText() ? o.text() : std::string();
}

// The keys the property window only shows: a store under these names would
// write a key the mask never had (an OBJEKT store turns a static into an
// area), so it is refused.
bool readOnlyName(const std::string& name) {
  return name == "Rubrik" || name == "Pixel" || name == "OBJEKT" || name == "Font" || name == "Oben/Unten-Check";
}

Value runForm(const char* mask) { return lang::callFunction("QXPROJEKT", {Value(mask)}); }

long long lastKey() {
  Value k;
  return lang::tryGetVariable("n_lkey", k) && k.isNumber() ? k.asInt() : 0;
}

// The colour chooser for the key: the picker's result when it is a colour.
void chooseColour(Session* s, const Value& ini, const std::string& rubric, const char* key) {
  Value current;
  {
    std::unique_lock<std::recursive_mutex> lock;
    if (s) lock = std::unique_lock(s->mutex);
    current = INIFindNum(ini, Value(rubric), key);
  }
  lang::setVariable("nFarbeAktuell", current);
  const Value chosen = runForm("QXPROJEKT_FARBEN.MSK");
  if (!chosen.isNumber() || chosen.asDouble() <= 0) return;
  std::unique_lock<std::recursive_mutex> lock;
  if (s) lock = std::unique_lock(s->mutex);
  INISet(ini, Value(rubric), key, chosen);
  Desg_SortINI(ini, rubric);
}

// The INI array with every line that holds "//" between the reader's
// protection markers.
Value protectedCopy(const Value& ini) {
  lang::Values sections;
  for (const Value& s : ini.isArray() ? ini.arr().items : lang::Values{}) {
    if (!s.isArray()) {
      sections.push_back(s);
      continue;
    }
    lang::Values lines;
    const auto& items = s.arr().items;
    for (std::size_t i = 0; i < items.size(); ++i) {
      const bool guard = i > 0 && items[i].isText() && items[i].text().find("//") != std::string::npos;
      if (guard) lines.push_back(Value("//=off"));
      lines.push_back(items[i]);
      if (guard) lines.push_back(Value("//=on"));
    }
    sections.push_back(Value::array(std::move(lines)));
  }
  return Value::array(std::move(sections));
}

bool writeWhole(const std::string& path, const std::string& text) {
  std::error_code ec;
  const std::string temp = path + ".~" + std::to_string(os::processId());
  {
    os::File f = os::File::open(temp, os::Access::ReadWrite, os::Share::Exclusive, os::Disposition::CreateAlways, ec);
    if (!f.isOpen()) return false;
    const bool ok = text.empty() || f.writeAt(text.data(), text.size(), 0) == static_cast<std::int64_t>(text.size());
    if (!ok || !f.flush()) {
      f.close();
      os::deleteFile(temp, ec);
      return false;
    }
  }
  const bool placed = os::exists(path) ? os::replaceFile(temp, path, ec) : os::renameFile(temp, path, ec);
  if (!placed) {
    os::deleteFile(temp, ec);
    return false;
  }
  // Read back: the file must hold what was written.
  os::File back = os::File::open(path, os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
  if (!back.isOpen() || back.size() != static_cast<std::int64_t>(text.size())) return false;
  std::string got(text.size(), '\0');
  if (!text.empty() && back.readAt(got.data(), got.size(), 0) != static_cast<std::int64_t>(got.size())) return false;
  return got == text;
}

}  // namespace

bool saveDesign(Session& s) {
  if (s.readOnly) {
    QxMsgBox("Maske " + s.file + " kann nicht gespeichert werden: " + s.readOnlyReason);
    return false;
  }
  std::string text;
  {
    std::lock_guard lock(s.mutex);
    text = INIText(protectedCopy(s.ini), true);
  }
  if (!writeWhole(s.saveFile, text)) {
    QxMsgBox("Maske " + s.saveFile + " konnte nicht geschrieben werden");
    return false;
  }
  return true;
}

Value Desg_GetWert(const std::string& cWas) {
  Value fontTable;
  Value settings;
  if (lang::tryGetVariable("AP_Projekt", settings) && settings.isArray())
    fontTable = INIFind(settings, Value("PARAMETER"), "FONT-TABELLE");
  const Value caller = obj::member(privateOrNil("oThread"), "oAufruf");
  if (!caller.isObject()) return Value("");
  const Value cargo = obj::member(caller, "cargo");
  const Value box = obj::at(cargo, 1), ini = obj::at(cargo, 2);
  SessionRef sref = sessionOf(caller);
  Session* s = sref.get();
  // Cancel and Save act on the whole mask, with or without a focused element.
  if (startsWith(cWas, "Cancel")) {
    post(caller, "FUNCTION=Desg_Maske_Refresh(,.t.)");
    post(caller, "FUNCTION=Desg_Maske_RefreshBereich(,,.f.)");
    refreshOwn("*");
    return Value("");
  }
  if (startsWith(cWas, "Save")) {
    if (s) saveDesign(*s);
    return Value("");
  }
  // Before the first focus, and after a rebuild that found nothing to show,
  // there is no element: nothing to read or store.
  if (!isBox(box) || !ini.isArray()) return Value("");
  lang::setVariable("aMSKVariablen", obj::at(cargo, 3));
  lang::setVariable("aMSKAdminVariablen", obj::at(cargo, 4));
  const std::string rubric = boxOf(box)->var("cRubrik").isText() ? boxOf(box)->var("cRubrik").text() : "";
  lang::setVariable("cObjektArt", boxOf(box)->var("cObjektArt"));

  if (startsWith(cWas, "Refresh")) {
    lang::setVariable("IniMacroAufruf", Value(false));
    const Value v = positionOf(s, ini, rubric);
    lang::setVariable("xWert", v);
    lang::setVariable("IniMacroAufruf", Value(true));
    if (!soundPosition(v)) {
      QxMsgBox(rubric + "/PosSize Falsche " + (v.isArray() ? Array2Text(v) : std::string(v.isText() ? v.text() : "NIL")));
      std::unique_lock<std::recursive_mutex> lock;
      if (s) lock = std::unique_lock(s->mutex);
      const std::string old = s ? INIFindOhne(s->clone, Value(rubric), "POSSIZE") : std::string();
      INISetOhne(ini, rubric, "POSSIZE", old);
    }
    refreshOwn("OBJ-FENSTER-MACRO-FELD");
    post(caller, "FUNCTION=Desg_Maske_RefreshBereich(,,.f.)");
    return Value("");
  }
  Value puffer;
  const bool store = lang::tryGetVariable("Puffer", puffer) && !puffer.isNil();
  if (!store) {
    if (cWas == "Rubrik") return Value(rubric);
    if (cWas == "Pixel") {
      const Value v = positionOf(s, ini, rubric);
      lang::setVariable("xWert", v);
      std::string o = optionText(v);
      if (o.find("/A") == std::string::npos && o.find("/D") == std::string::npos &&
          o.find("/P") == std::string::npos && o.find('(') == std::string::npos)
        o += "/A";
      return Value(o);
    }
    if (cWas == "Oben/Unten-Check") {
      gui::PartRef p = gui::partOf(box);
      const Value parent = p && p->parent() ? p->parent()->self() : Value();
      return Value(lang::isMemberVar(parent, "nPosObjektOben") ? 0 : 2);
    }
    if (cWas == "Raster") {
      const Value v = positionOf(s, ini, rubric);
      lang::setVariable("xWert", v);
      return obj::at(v, 3).isNil() ? Value("") : obj::at(v, 3);
    }
    if (cWas == "Font") {
      Value n;
      {
        std::unique_lock<std::recursive_mutex> lock;
        if (s) lock = std::unique_lock(s->mutex);
        n = INIFindNum(ini, Value(rubric), "SCHRIFT");
      }
      lang::setVariable("xWert", n);
      const double k = n.isNumber() ? n.asDouble() : 0;
      if (k > 0 && k <= static_cast<double>(obj::len(fontTable))) {
        const Value name = obj::at(obj::at(fontTable, static_cast<std::size_t>(k)), 1);
        return name.isText() ? name : Value("");
      }
      return Value("");
    }
    if (cWas == "Font-Wahl") {
      lang::callFunction("opendbf", {Value("QXZWIPOS")});
      runForm("QXPROJEKT_SCHRIFTEN.MSK");
      if (lastKey() != 27) {
        const Value rec = lang::eval("ZWIPOS->(RECNO())");
        std::unique_lock<std::recursive_mutex> lock;
        if (s) lock = std::unique_lock(s->mutex);
        INISet(ini, Value(rubric), "SCHRIFT", rec);
      }
      lang::callFunction("closedbf", {Value("QXZWIPOS")});
      return Value("");
    }
    if (cWas == "OBJEKT") return boxOf(box)->var("cObjektArt");
    if (cWas == "FarbenTabelle") {
      chooseColour(s, ini, rubric, "FARBE");
      return Value("");
    }
    if (cWas == "FarbenSchriftTabelle") {
      chooseColour(s, ini, rubric, "FARBE-SCHRIFT");
      return Value("");
    }
    std::unique_lock<std::recursive_mutex> lock;
    if (s) lock = std::unique_lock(s->mutex);
    return Value(INIFindOhne(ini, Value(rubric), cWas));
  }

  if (readOnlyName(cWas)) return Value("");
  if (cWas == "Raster") {
    Value v = positionOf(s, ini, rubric);
    if (!soundPosition(v)) return Value("");
    while (v.arr().items.size() < 3) v.arr().items.push_back(Value(""));
    v.arr().items[2] = puffer;
    {
      std::unique_lock<std::recursive_mutex> lock;
      if (s) lock = std::unique_lock(s->mutex);
      INISet(ini, Value(rubric), "POSSIZE", v);
      Desg_SortINI(ini, rubric);
    }
    refreshOwn("OBJ-FENSTER-MACRO-FELD");
    return Value("");
  }
  std::unique_lock<std::recursive_mutex> lock;
  if (s) lock = std::unique_lock(s->mutex);
  if (puffer.isText())
    INISetOhne(ini, rubric, cWas, textutil::rtrim(puffer.text()));
  else
    INISet(ini, Value(rubric), cWas, puffer);
  Desg_SortINI(ini, rubric);
  return Value("");
}

}  // namespace qx::designer

using qx::lang::Value;

QX_FUNCTION(Desg_GetWert) { return qx::designer::Desg_GetWert(args[0].isText() ? args[0].text() : std::string()); }

QX_FUNCTION(Desg_Refresh_Eigenschaften) {
  if (qx::lang::isFunction("Projekt_RefreshObjekt")) qx::lang::callFunction("Projekt_RefreshObjekt", {Value("*")});
  const Value form = qx::designer::privateOrNil("oProjekt");
  const Value emask = qx::forms::obj::member(form, "oEmask");
  if (emask.isObject()) qx::forms::obj::call(emask, "Refresh");
  return Value();
}
