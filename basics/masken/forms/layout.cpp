// Layout files: see layout.h.
#include "basics/masken/forms/layout.h"

#include <cstdio>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_dbf.h"
#include "basics/function/ini/ini_text.h"
#include "basics/function/helpers/laufwerk.h"
#include "basics/function/helpers/param.h"
#include "basics/masken/forms/werte.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"

namespace qx::forms {

namespace {

const Value kUser("USER-HAUPTMASKE");
const Value kDesktop("DESKTOP-WINDOWS");
const Value kMask("HAUPTMASKE");


// Pixels as the window layer gives them: whole numbers stay whole.
Value pixel(double d) {
  long long i = static_cast<long long>(d);
  return static_cast<double>(i) == d ? Value(i) : Value(d);
}

double number(const Value& v) { return v.isNumber() ? v.asDouble() : 0; }

// Element i (1-based) of an array value, nil when missing.
Value at(const Value& a, std::size_t i) {
  return a.isArray() && a.arr().items.size() >= i ? a.arr().items[i - 1] : Value();
}

void dropWindowKeys(const Value& aUserIni) {
  INIDelItem(aUserIni, kUser, "MAXIMIZED");
  INIDelItem(aUserIni, kUser, "POSSIZE");
}

}  // namespace

std::string desktopId(const Desktop& d) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%04d", d.width + d.height + d.pixelsPerInch);
  return buf;
}

bool layoutNameOk(std::string_view folder, std::string_view name) {
  // The same test for reading, writing and deleting: a name that no reader
  // reads back makes no file, and an empty one would name the folder itself.
  return !folder.empty() && !name.empty() && !name.starts_with("#MACRO ") && name.size() <= kLayoutNameMax;
}

LayoutNames layoutNames(std::string_view folder, std::string_view name, std::string_view clerk,
                        std::string_view variant) {
  LayoutNames n;
  n.file = std::string(folder) + std::string(name);
  n.recordWithoutVariant = std::string(name) + "_" + std::string(clerk);
  n.record = n.recordWithoutVariant;
  if (!variant.empty()) n.record += "_" + std::string(variant);
  return n;
}

LayoutNames currentLayoutNames() {
  return layoutNames(variableText("cDBIVerzeichnis"), variableText("cDBIDatei"), publicText("cp_sbnr"),
                     GetParameterWertVon(publicText("CP_START"), "/MSKFORM="));
}

Value DBIReadAppend(const Value& aProjINI, const Desktop& desktop) {
  if (!layoutNameOk(variableText("cDBIVerzeichnis"), variableText("cDBIDatei"))) return Value::newArray();
  const LayoutNames names = currentLayoutNames();
  Value layout = INIReadDBF(names.file, names.record);
  if (!layout.isArray()) layout = Value::newArray();

  // A layout of another mask version is dropped when the mask asks.
  if (!layout.arr().items.empty() && INIFindUpper(aProjINI, kMask, "DBI-CHECK").starts_with("VERSION") &&
      !Projekt_VarGleich(INIFind(aProjINI, kMask, "VERSION"), INIFind(layout, kUser, "VERSION")))
    layout = Value::newArray();

  // A layout of another desktop keeps its font and variables, not its place.
  Value id = INIFind(layout, kDesktop, "DESKTOPID");
  if (!id.empty()) {
    if (!(id.isText() && id.text() == desktopId(desktop))) dropWindowKeys(layout);
  } else {
    Value size = INIFind(layout, kDesktop, "SIZE");
    if (size.isArray() && (number(at(size, 1)) != desktop.width || number(at(size, 2)) != desktop.height))
      dropWindowKeys(layout);
  }
  if (aProjINI.isArray())
    for (const Value& section : layout.arr().items) aProjINI.arr().items.push_back(section);
  return layout;
}

bool Projekt_DBIWrite(LayoutForm& form, const WindowState& window, const Value& aAltPosSize, const Desktop& desktop) {
  const LayoutNames names = currentLayoutNames();
  const bool nameOk = layoutNameOk(variableText("cDBIVerzeichnis"), variableText("cDBIDatei"));
  Value& layout = form.aUserIni;
  if (!layout.isArray()) layout = Value::newArray();

  // In developer mode a form always opens as its mask defines it.
  if (wir() && !INIFindUpper(form.aProjINI, kMask, "WIR-CHECK").starts_with("OFF")) {
    if (nameOk) INIDelDBF(layout, names.file, names.recordWithoutVariant);
    return false;
  }
  if (!window.verAenderbar) return false;

  Value pos = arrayOf({arrayOf({pixel(window.x), pixel(window.y)}), arrayOf({pixel(window.width), pixel(window.height)}),
                       Value("/D")});
  bool changed = form.dbiWrite;
  const Value oldPos = at(aAltPosSize, 1), oldSize = at(aAltPosSize, 2);
  if (window.x != number(at(oldPos, 1)) || window.y != number(at(oldPos, 2)) ||
      window.width != number(at(oldSize, 1)) || window.height != number(at(oldSize, 2)))
    changed = true;

  // A window left mostly off the desktop goes back to the mask's place.
  const double x = window.x, y = window.y, w = window.width, h = window.height;
  if (y + h - 9 > desktop.height || y + h < h * 0.5 || x + w < w * 0.5 || x + w - 10 > desktop.width) {
    INIDelItem(layout, kUser, "MAXIMIZED");
    INIDelItem(layout, kUser, "SCHRIFT");
    pos = INIFind(form.aProjINI, kMask, "POSSIZE");
    changed = true;
  }
  if (!changed && number(INIFindNum(layout, kUser, "SCHRIFT")) != form.nAktSchriftNr) changed = true;

  const Value vars = variableOrNil("aMSKVariablen");
  const Value clone = variableOrNil("aCloneMSKVariablen");
  if (vars.isArray() && !vars.arr().items.empty() && clone.isArray()) {
    for (std::size_t i = 1; i <= clone.arr().items.size(); ++i) {
      if (!Projekt_VarGleich(at(vars, i), at(clone, i))) {
        changed = true;
        INISet(layout, kUser, "VARIABLEN", vars);
        break;
      }
    }
  }
  if (!changed) return false;

  if (!form.pdaMode) {
    INISet(layout, kDesktop, "DESKTOPID", Value(desktopId(desktop)));
    INISet(layout, kDesktop, "SIZE", arrayOf({Value(desktop.width), Value(desktop.height)}));
    INISet(layout, kUser, "VERSION", INIFind(form.aProjINI, kMask, "VERSION"));
    INISet(layout, kUser, "MAXIMIZED", Value(window.frameState == 2 ? "ON" : "OFF"));
    if (window.frameState != 1) INISet(layout, kUser, "POSSIZE", pos);
    INISet(layout, kUser, "SCHRIFT", Value(form.nAktSchriftNr));
  }
  if (!nameOk) return false;
  // The layout is a preference: its loss after a crash of the system costs
  // the clerk the window's place, so the write does not wait for the disk.
  INIWriteMemoDBF(layout, names.file, names.record);
  return true;
}

bool Projekt_VarGleich(const Value& a, const Value& b) {
  if (a.type() != b.type()) {
    // Text and memo are one type to the language.
    if (!(a.isText() && b.isText())) return false;
  }
  if (a.isArray()) {
    const auto& x = a.arr().items;
    const auto& y = b.arr().items;
    if (x.size() != y.size()) return false;
    for (std::size_t i = 0; i < x.size(); ++i)
      if (!Projekt_VarGleich(x[i], y[i])) return false;
    return true;
  }
  if (a.isNil()) return true;
  if (a.isObject() || a.isBlock()) return a.sameReference(b);
  return lang::valueExactEquals(a, b);
}

QX_FUNCTION(Projekt_VarGleich) { return Value(Projekt_VarGleich(args[0], args[1])); }

}  // namespace qx::forms
