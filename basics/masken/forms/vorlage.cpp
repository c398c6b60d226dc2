// The e-mail template chooser: Vorlage runs the form QXEMAIL_VORLAGE.MSK over
// the template folder; its expressions and its tree call VorlageWahl.
//
// Settings (QXEMAIL.ADM, section VORLAGE): DIR the template folder; EDITOR
// the program that opens text templates (default: the desktop's opener);
// MUSTER-DIR the folder of the MUSTER.<kind> files that give new templates
// their first content (default: the mask folder).  Programs are started with
// an argument vector, never through a command shell.  A new name holding
// "\", "/", ":" or ".." is refused, so a template stays in its folder.
#include <string>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/codepage.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/forms/formular.h"
#include "basics/masken/forms/objekt.h"
#include "basics/masken/forms/runner.h"
#include "basics/masken/forms/werte.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"
#include "platform/os/dir.h"
#include "platform/os/fileops.h"
#include "platform/os/path.h"
#include "platform/os/process.h"

namespace qx::forms {

using obj::at;
using obj::len;
using obj::upper;

namespace {

// Both codes serve twice: as modes of VorlageWahl and as the first element of its answer.
constexpr long long kInsert = 65581, kDelete = 65582;
const Value kVorlage("VORLAGE");

Value settings() { return INIRead(QxGetDir("QXEMAIL.ADM")); }

// A missing or non-text entry gives "", which the callers take as the sign to use their default.
std::string setting(const char* key) {
  Value v = INIFind(settings(), kVorlage, key);
  return v.isText() ? v.text() : std::string();
}

std::string defaultFolder() {
  const std::string firma = publicText("cQXFirma");
  if (firma.empty()) return publicText("cQXLaufwerk") + "\\QX5\\EMAIL\\VORLAGE";
  // The data directory: drive and folder of the company.
  std::string dir = upper(publicText("cQXLaufwerk") + publicText("cQXVerzeichniss"));
  // Both sides are in upper case, so the search ignores case. With drive C:, directory \QX5\F01
  // and company f01 the result is C:\QX5\EMAIL\VORLAGE. A directory that does not contain the
  // company name stays as it is.
  const std::string f = upper(firma);
  std::size_t p = dir.find(f);
  if (p != std::string::npos) dir.replace(p, f.size(), "EMAIL\\VORLAGE");
  return dir;
}

// The folder test is needed because cAktDatei may name a folder as well as a template.
bool isFile(const std::string& path) { return os::exists(path) && !os::isDirectory(path); }

// Gives "" when the path cannot be mapped; startOn then starts nothing and reports failure.
std::string nativeOf(const std::string& path) {
  os::MappedPath m = os::toNativePath(DOS2OEM(path));
  return m ? m.path : std::string();
}

// Starts a program on a file, without a shell; false when it did not start.
bool startOn(const std::string& program, const std::string& path) {
  const std::string file = nativeOf(path);
  return !file.empty() && os::startProgram(program, {file}, false).started;
}

// Keeps the closing backslash, so a file name can be appended directly: C:\V\A.TXT gives C:\V\. A
// path without a backslash gives "", which the callers refuse.
std::string folderOf(const std::string& path) {
  std::size_t p = path.rfind('\\');
  return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

// The test looks for the two dots anywhere, so a..b is refused too; single dots must pass, since
// kinds such as .TXT contain one.
bool forbiddenName(const std::string& s) {
  return s.find('\\') != std::string::npos || s.find('/') != std::string::npos || s.find(':') != std::string::npos ||
         s.find("..") != std::string::npos;
}

// The path is written as a quoted literal, in the form of an expression that evaluates to the
// path.
std::string itemText(const std::string& name, const std::string& path) {
  return name + "->\"" + OEM2DOS(path) + "\"";
}

// The path of a tree item: element 2 of its cargo, evaluated.
std::string itemPath(const Value& item) {
  // The cargo may be a plain member or a method; the method is called only when the member gives
  // no array.
  Value cargo = obj::member(item, "cargo");
  if (!cargo.isArray() && obj::hasMethod(item, "cargo")) cargo = obj::call(item, "cargo");
  Value expr = at(cargo, 2);
  Value v = expr.isText() && !expr.text().empty() ? lang::eval(expr.text()) : Value();
  return v.isText() ? v.text() : std::string();
}

}  // namespace

// Mode 1: the template the selection stands for.
std::string chosenTemplate() {
  const std::string akt = variableText("cAktDatei");
  if (!akt.empty() && isFile(akt)) return akt;
  // The selection may be a folder: C:\V\BRIEF then stands for C:\V\BRIEF\ALLGEMEIN.TXT or, failing
  // that, the .JPG of the same name.
  for (const char* general : {"\\ALLGEMEIN.TXT", "\\ALLGEMEIN.JPG"})
    if (isFile(akt + general)) return akt + general;
  return {};
}

// Shows the chosen template in a form built from the lines below instead of a mask file. The
// private mText has to exist before the form runs, because the form's edit field names it. Nothing
// writes mText back, so changes made in the field do not reach the template.
void VORLAGE_DISPLAY_NOTIZEN() {
  lang::PrivateScope scope;
  lang::declarePrivate("mText", Value(QxMemoRead(chosenTemplate())));
  const char* lines[] = {
      "[HAUPTMASKE]", "Version=\"2010.01a\"", "PosSize={{1,1},{90,90},\"/V/H/P\"}", "Schrift=1",
      "ICON=val(right(cQXFirma,1))-1", ":Title=VorlageWahl(1)", ":Tasklist=.t.", ":titleBar=.t.",
      ":maxButton=.f.", ":minButton=.f.", "[PUSHBUTTON]", "OBJEKT=\"STATIC\"", "Schrift=15",
      "PosSize={{0,0},{80,2},\"/H|u\"}", "Farbe=6", "[PUSHBUTTON-2]", "OBJEKT=\"PUSHBUTTON\"",
      "PosSize={{5,0},{15,1.2},\"/V/H\"}", "Caption=\"ESC Abbruch\"",
      "Keyboard={xbeK_ESC,'{n_lkey:=27,oProjekt:Ende:=.t.}'}", "[MLE]", "OBJEKT=\"EM_MLE\"",
      "PosSize={{0,0},{0,0},\"|u\",{1,1,2,1}}", "Eingabefeld=mText", ":horizScroll=.t."};
  std::string text;
  for (const char* l : lines) text += std::string(l) + "\r\n";
  QXPROJEKT(Value(text));
}

// Mode 1 gives the chosen file, 2 opens it, 3 copies files into the current folder, and the two
// key codes create and delete. The last two answer with an array {code, item text} when the tree
// has to change, and with nil when the user cancelled or the action failed.
Value VorlageWahl(long long mode) {
  switch (mode) {
    case 1:
      return Value(chosenTemplate());
    case 2: {
      std::string file = chosenTemplate();
      if (file.empty()) return Value("");
      const std::string ext = file.size() >= 4 ? upper(file.substr(file.size() - 4)) : std::string();
      // The length test is needed because an empty extension would be found at position 0 and pass
      // as a text file.
      if (std::string(".TXT,.PRG,.BAT").find(ext) != std::string::npos && ext.size() == 4) {
        std::string editor = setting("EDITOR");
        // When the editor cannot be started, the text is shown in a form of the program itself.
        if (!startOn(editor.empty() ? "xdg-open" : editor, file)) VORLAGE_DISPLAY_NOTIZEN();
        return Value("");
      }
      if (ext == ".JPG") {
        // A picture may stand for a presentation of the same name: for ANGEBOT.JPG the file
        // ANGEBOT.PPT is opened if it exists.
        std::string ppt = file.substr(0, file.size() - 4) + ".PPT";
        if (isFile(ppt)) file = ppt;
      }
      if (lang::isFunction("QxRunStart"))
        lang::callFunction("QxRunStart", {Value(file), Value(true)});
      else
        startOn("xdg-open", file);
      return Value("");
    }
    case 3: {
      Value window = variableOrNil("oQXHaupt");
      Value data = obj::member(window, "currData");
      if (!data.isArray()) return Value();
      const std::string folder = folderOf(variableText("cAktDatei"));
      if (folder.empty()) {
        QxMsgBox("Falsch");
        return Value();
      }
      for (const Value& d : data.arr().items) {
        if (!d.isText()) continue;
        const std::string& source = d.text();
        // Without a backslash rfind gives npos, and npos + 1 is 0, so the whole text is taken as
        // the name.
        const std::string target = folder + OEM2DOS(source.substr(source.rfind('\\') + 1));
        // An existing file is never overwritten; the remaining files are still copied.
        if (isFile(target)) {
          QxMsgBox("Datei existiert bereits ! " + os::shownPath(target));
          continue;
        }
        QXFILECOPY(source, DOS2OEM(target));
        // Success is judged by the file being there afterwards, not by a result of the copy.
        if (!isFile(target)) QxMsgBox("Datei konnte nicht angelegt werden ! " + os::shownPath(target));
      }
      Value tree = at(Projekt_SucheObjekt(variableOrNil("oProjekt"), Value("TREE1")), 1);
      if (tree.isObject()) {
        // The selected item is read before the refresh, so that its path can be handed over as the
        // entry to go to.
        Value item = obj::hasMethod(tree, "getdata") ? obj::call(tree, "getdata") : Value();
        obj::call(tree, "refresh", {Value(false), Value(upper(" /GO<" + itemPath(item) + ">"))});
      }
      return Value("");
    }
    case kInsert:
      return [] {
        Value item = variableOrNil("oItem");
        std::string path = itemPath(item);
        lang::PrivateScope scope;
        // The form fills these two privates with the extension and the name; they must be declared
        // before it runs and be read before the scope ends.
        lang::declarePrivate("cExtDatei", Value(""));
        lang::declarePrivate("cZeile", Value("xTest"));
        QXPROJEKT(Value("QXEMAIL_VORLAGE_ZEILE.MSK"));
        Value lkey = variableOrNil("n_lkey");
        // 27 is the Escape key: the user cancelled, so nothing is created and no message appears.
        if (lkey.isNumber() && lkey.asInt() == 27) return Value();
        const std::string name = textutil::trim(variableText("cZeile"));
        std::string kind = variableText("cExtDatei");
        if (forbiddenName(name) || forbiddenName(kind) || name.empty()) {
          QxMsgBox("Name nicht erlaubt: " + name + kind);
          return Value();
        }
        long long code = 655450;
        // An item without a path of its own takes the folder from its parent item. The added
        // backslash makes folderOf return that folder whole, and the other code goes into the
        // answer if a folder is created.
        if (path.empty()) {
          path = itemPath(obj::hasMethod(item, "getParentItem") ? obj::call(item, "getParentItem") : Value()) + "\\";
          code = 589869;
        }
        const std::string folder = folderOf(path);
        if (folder.empty()) {
          QxMsgBox("Falsch");
          return Value();
        }
        std::string second;
        // A presentation is created as a pair: the name ANGEBOT gives ANGEBOT.JPG, which appears
        // in the tree, and ANGEBOT.PPT, which mode 2 opens in its place.
        if (upper(kind).starts_with(".PPT")) {
          kind = ".JPG";
          second = name + ".PPT";
        }
        const std::string newName = name + kind;
        // No extension means a new folder, which needs no sample file. This has to come before the
        // lookup below, which would search for a file named just MUSTER.
        if (kind.empty()) {
          QxDirMake(DOS2OEM(folder + newName));
          return arrayOf({Value(code), Value(itemText(newName, folder + newName))});
        }
        if (isFile(folder + newName)) {
          QxMsgBox("Fehler " + folder + newName);
          return Value();
        }
        std::string musterDir = setting("MUSTER-DIR");
        if (musterDir.empty()) musterDir = QxGetDir("", "MSK");
        // The folder may come with or without its closing backslash; after this line MUSTER.TXT
        // can be appended either way.
        if (!musterDir.empty() && musterDir.back() != '\\') musterDir += '\\';
        const std::string muster = musterDir + "MUSTER" + kind;
        if (!isFile(muster)) {
          QxMsgBox(muster + " existiert nicht !");
          return Value();
        }
        QxStrfile(QxMemoRead(muster), DOS2OEM(folder + newName), false);
        // The sample for the second file is optional: without MUSTER.PPT only the picture is
        // created, with no message.
        if (!second.empty() && isFile(musterDir + "MUSTER.PPT"))
          QxStrfile(QxMemoRead(musterDir + "MUSTER.PPT"), DOS2OEM(folder + second), false);
        if (!isFile(folder + newName)) {
          QxMsgBox("Datei konnte nicht angelegt werden ! " + os::shownPath(folder + newName));
          return Value();
        }
        return arrayOf({Value(kInsert), Value(itemText(newName, folder + newName))});
      }();
    case kDelete: {
      const std::string akt = variableText("cAktDatei");
      if (isFile(akt)) {
        QxFErase(DOS2OEM(akt));
        // Only a file that is really gone is reported as deleted; otherwise the tree would lose an
        // item that still exists on disk.
        if (!isFile(akt)) return arrayOf({Value(kDelete), Value("")});
        QxMsgBox("L\x94schen nicht M\x94glich ! Zugriffsrechte oder Datei in Benutzung");
        return Value();
      }
      std::error_code ec;
      // Success only when the folder is gone: a refused removal, a missing
      // path or a folder with hidden files is no success.
      if (!akt.empty() && os::removeDirectory(DOS2OEM(akt), ec)) return arrayOf({Value(kDelete), Value("")});
      // An empty cAktDatei ends here as well, since the test above does not try to remove anything
      // then.
      QxMsgBox("L\x94schen nicht M\x94glich ! Zugriffsrechte oder Verzeichnis ist nicht Leer");
      return Value();
    }
    default:
      return Value("");
  }
}

// Prepares the names the template form works with and runs it. The privates are found by name from
// the form's expressions and from VorlageWahl, so they must be declared before QXPROJEKT, and they
// vanish with the scope when the form closes.
void Vorlage() {
  std::string folder = setting("DIR");
  if (folder.empty()) folder = defaultFolder();
  Value names = Value::newArray();
  Value dir = lang::callFunction("DIRECTORY", {Value(folder), Value("D")});
  for (std::size_t i = 1; i <= len(dir); ++i)
    if (at(at(dir, i), 1).isText()) names.arr().items.push_back(at(at(dir, i), 1));
  lang::PrivateScope scope;
  lang::declarePrivate("aVorlageDir", names);
  // The first entry of the folder is preselected; an empty folder leaves the selection "".
  lang::declarePrivate("cVorlage", len(names) > 0 ? at(names, 1) : Value(""));
  lang::declarePrivate("cAktDatei", Value(""));
  lang::declarePrivate("cGo");
  QXPROJEKT(Value("QXEMAIL_VORLAGE.MSK"));
}

QX_FUNCTION(Vorlage) {
  Vorlage();
  return Value();
}
// An argument that is no number becomes mode 0, which does nothing and returns "".
QX_FUNCTION(VorlageWahl) { return VorlageWahl(args[0].isNumber() ? args[0].asInt() : 0); }
QX_FUNCTION(VORLAGE_DISPLAY_NOTIZEN) {
  VORLAGE_DISPLAY_NOTIZEN();
  return Value();
}

}  // namespace qx::forms
