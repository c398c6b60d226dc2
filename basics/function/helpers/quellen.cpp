// Source gathering tool (see quellen.h).
#include "basics/function/helpers/quellen.h"

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "platform/lang/args.h"
#include "platform/lang/registry.h"
#include "platform/lang/vars.h"
#include "platform/os/dir.h"

namespace qx {

using lang::Value;

namespace {

const std::string kExt(kQuellEndung);
// The compile script of the build machine and the batch it is gathered in.
const std::string kCompileScript = "CALL QXCOMPILE.BAT";
const std::string kGesamtBatch = "C:\\TESTGESAMT" + kExt + ".BAT";

std::vector<std::string> sourceFiles(const std::string& folder) {
  std::error_code ec;
  std::vector<std::string> names;
  for (const auto& e : os::listDirectory(folder, "*." + kExt, false, ec)) names.push_back(e.name);
  return names;
}

std::vector<std::string> folderList() {
  std::vector<std::string> out;
  Value list = lang::getVariable("aAlleDir");
  if (list.isArray())
    for (const Value& v : list.arr().items)
      if (v.isText()) out.push_back(v.text());
  return out;
}

}  // namespace

std::string QuellTrenner() { return "\r\n*1*2*3*" + kExt + ": "; }

std::vector<std::string> QxGetSubDir(std::string_view folder, int maxDepth) {
  lang::PrivateScope scope;
  lang::declarePrivate("nAnzSubDir", Value(0));
  lang::declarePrivate("nMaxSubdir", Value(maxDepth));
  lang::declarePrivate("aAlleDir", Value::newArray());
  QxGetSubDirEbene(folder);
  return folderList();
}

void QxGetSubDirEbene(std::string_view folder) {
  std::string dir(folder);
  for (std::size_t p; (p = dir.find("\\\\")) != std::string::npos;) dir.erase(p, 1);
  dir = PruefBackSlash(dir);
  Value list = lang::getVariable("aAlleDir");
  if (list.isArray()) list.arr().items.emplace_back(dir);
  std::error_code ec;
  auto entries = os::listDirectory(dir, "*.*", true, ec);
  const auto depth = lang::getVariable("nAnzSubDir").asInt();
  if (depth >= lang::getVariable("nMaxSubdir").asInt()) return;
  for (const auto& e : entries) {
    if (!e.isDirectory() || e.name == "." || e.name == "..") continue;
    lang::setVariable("nAnzSubDir", Value(depth + 1));
    QxGetSubDirEbene(dir + "\\" + e.name);
    lang::setVariable("nAnzSubDir", Value(depth));
  }
}

std::string PrgCompile(std::string_view rootFolder) {
  // The toolchain's environment of the build machine is not set here: the
  // batch is written as text only and not run.
  QxFErase(kGesamtBatch);
  std::vector<std::string> folders = QxGetSubDir(rootFolder);
  for (const auto& f : folders) CRTBOX(Value(f));
  for (const auto& f : folders) {
    for (const auto& name : sourceFiles(f)) {
      CRTBOX(Value(f + name));
      std::string text = upperPath(QxMemoRead(f + name));
      if (text.find("FILETIME(") != std::string::npos)
        strfile(kCompileScript + " " + f + " " + name + "\r\n", kGesamtBatch, true);
    }
  }
  QxMsgBox("ok");
  return {};
}

std::string PrgReadGesamt(std::string_view folder) {
  const std::string dir = PruefBackSlash(folder);
  QxFErase(dir + "GESAMT." + kExt);
  QxFErase(dir + "GESAMT2." + kExt);
  std::string list1, list2;
  int count = 0;
  for (const auto& name : sourceFiles(dir)) {
    const std::string stored = "\r\n" + QuellTrenner() + name + "\r\n" + QxMemoRead(dir + name);
    // The modules of the product prefix and the maintenance windows first.
    if (std::string("QX,MV").find(upperPath(name.substr(0, 2))) != std::string::npos) {
      strfile(stored, dir + "GESAMT." + kExt, true);
      list1 += name + "\r\n";
    } else {
      strfile(stored, dir + "GESAMT2." + kExt, true);
      list2 += name + "\r\n";
    }
    ++count;
  }
  strfile(list2 + "\r\n\r\n" + list1, dir + "GESAMT.LOG", false);
  QxMsgBox("Anzahl Alle " + kExt + " " + std::to_string(count));
  return std::to_string(count);
}

std::string PrgWriteGesamt(std::string_view folder) {
  const std::string dir = PruefBackSlash(folder);
  const std::string text = QxMemoRead(dir + "GESAMT." + kExt);
  const std::string sep = QuellTrenner();
  int count = 0;
  std::size_t at = text.find(sep);
  while (at != std::string::npos) {
    std::size_t nameStart = at + sep.size();
    std::size_t lineEnd = text.find("\r\n", nameStart);
    if (lineEnd == std::string::npos) break;
    const std::string name = text.substr(nameStart, lineEnd - nameStart);
    std::size_t next = text.find(sep, lineEnd + 2);
    const std::string section =
        text.substr(lineEnd + 2, next == std::string::npos ? std::string::npos : next - (lineEnd + 2));
    const std::string current = QxMemoRead(dir + name);
    if (section.compare(0, current.size(), current) != 0) {
      strfile(section, dir + name, false);
      strfile(kCompileScript + " " + name + "\r\n", dir + "GESAMT.BAT", false);
      ++count;
    }
    at = next;
  }
  QxMsgBox("Ge\x84ndert " + std::to_string(count));
  return std::to_string(count);
}

}  // namespace qx

namespace {
using qx::Value;
using qx::lang::args::textOr;
using qx::lang::args::intOr;
}  // namespace

QX_FUNCTION(PrgCompile) { return Value(qx::PrgCompile(textOr(args[0], "L:\\QX5W191\\"))); }
QX_FUNCTION(QxGetSubDir) {
  qx::lang::Values items;
  for (auto& d : qx::QxGetSubDir(textOr(args[0]), intOr(args[1], 999)))
    items.emplace_back(d);
  return Value::array(std::move(items));
}
QX_FUNCTION(QxGetSubDirEbene) {
  qx::QxGetSubDirEbene(textOr(args[0]));
  return Value();
}
QX_FUNCTION(PrgReadGesamt) { return Value(qx::PrgReadGesamt(textOr(args[0]))); }
QX_FUNCTION(PrgWriteGesamt) { return Value(qx::PrgWriteGesamt(textOr(args[0]))); }
