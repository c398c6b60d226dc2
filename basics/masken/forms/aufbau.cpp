// Element creation (MVProjekt:createObjekte) and the form's creation run
// (MVProjekt:create): see formular.h.
//
// The builders belong to the element subsystems and are called by their
// registered names with the eight standard arguments
//   aProjINI, cRubrik, nTabPos, oParent, oOwner (nil), aPosSize (nil),
//   oObjDavor, oProjekt
// plus the extras of their row in builderFor.  A builder that is not
// registered creates nothing and leaves a mask-error line in QXERROR.LOG.
#include <memory>
#include <string>
#include <vector>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/ini/ini.h"
#include "basics/function/ini/ini_text.h"
#include "basics/masken/forms/farben.h"
#include "basics/masken/forms/formular.h"
#include "basics/masken/forms/maske.h"
#include "basics/masken/forms/objekt.h"
#include "basics/masken/forms/werte.h"
#include "platform/gui/part.h"
#include "platform/gui/queue.h"
#include "platform/gui/runtime.h"
#include "platform/gui/window.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/thread.h"
#include "platform/lang/vars.h"

namespace qx::forms {

using obj::at;
using obj::len;
using obj::startsWith;

namespace {

// Turns a mask definition, an array of sections, into the elements of a form. createForm tears
// down an earlier build if there is one, walks the sections from the second on and hands area and
// element sections to createObjekte, which calls itself for sections whose names extend its own
// with "-". builderFor picks the builder for a section's OBJEKT kind and callBuilder runs it by
// name; the results are kept in aDialoge and aAlleObjekte, from which the next tear-down works.
// The section position is passed by reference through the whole walk. ADD can lengthen the
// definition and CHANGE-MSK can replace it meanwhile, so lengths are read anew and definitions are
// told apart by the address of their array.
const Value kMask("HAUPTMASKE");

// n counts from 1, like the other section positions here. A section whose first entry is not text
// has the empty name.
std::string sectionName(const Value& ini, long long n) {
  Value s = at(at(ini, static_cast<std::size_t>(n)), 1);
  return s.isText() ? s.text() : std::string();
}

// The form must already be owned by a shared_ptr; shared_from_this throws otherwise, so this
// cannot be used from the form's constructor.
Value selfOf(MVProjekt& form) { return Value(std::static_pointer_cast<lang::Object>(form.shared_from_this())); }

void maskError(const std::string& text) { QxError("Maskenfehler: " + text); }

// The function-local static is set up on first use, so a module can be set even while other
// statics are still being initialised. One value serves all forms.
std::string& builderModuleSlot() {
  static std::string m = QX_MODULE;
  return m;
}

Value callWith(const std::string& fn, std::vector<Value>& args, std::uint64_t refMask = 0) {
  return callBuilder(fn, args, refMask);
}

// Position {x, y} and size {w, h} of an element (a part of the GUI layer or
// any object with currentPos/currentSize).
bool geometry(const Value& element, double& x, double& y, double& w, double& h) {
  // x, y, w and h may stay unset when this returns false. The repetition code in createObjekte
  // starts them at 0 and does not look at the result, so an element without a geometry counts as
  // standing at 0,0, which ends its run.
  if (gui::PartRef p = gui::partOf(element)) {
    gui::Rect r = p->rect();
    x = r.x, y = r.y, w = r.w, h = r.h;
    return true;
  }
  if (obj::hasMethod(element, "currentPos") && obj::hasMethod(element, "currentSize")) {
    Value pos = obj::call(element, "currentPos"), size = obj::call(element, "currentSize");
    return gui::readPair(pos, x, y) && gui::readPair(size, w, h);
  }
  return false;
}

bool isTrue(const Value& v) { return v.isLogical() && v.logical(); }

}  // namespace

void setBuilderModule(std::string module) { builderModuleSlot() = std::move(module); }
const std::string& builderModule() { return builderModuleSlot(); }

// refMask marks arguments passed by reference, bit 0 being the first: 1 is args[0], 4 is args[2].
// The slots point into args itself, so what the builder assigns to such an argument is found in
// the caller's vector afterwards; the vector must not grow during the call.
Value callBuilder(const std::string& fn, std::vector<Value>& args, std::uint64_t refMask) {
  std::vector<Value*> slots;
  for (Value& v : args) slots.push_back(&v);
  lang::Args a(slots.data(), slots.size(), refMask);
  return lang::callFunction(fn, a, builderModule());
}

// The first match wins and kind is expected in upper case, as INIFindUpper delivers it. Most tests
// look at the beginning only, so a trailing "#" or "##" does not disturb them. A blank kind is a
// dialog.
BuilderChoice builderFor(const std::string& kind) {
  auto starts = [&](const char* w) { return startsWith(kind, w); };
  const bool blank = kind.find_first_not_of(' ') == std::string::npos;
  if (blank || starts("DIALOG")) return {BuilderCall::Standard, "Projekt_QxDialog"};
  if (starts("STATIC")) return {BuilderCall::StaticForm, "Projekt_QxStatic", 0};
  if (starts("GRASTATIC")) return {BuilderCall::KindAfter, "Projekt_QxGraStatic"};
  if (starts("BITMAP")) return {BuilderCall::StaticForm, "Projekt_QxStatic", 1};
  if (starts("ICON")) return {BuilderCall::StaticForm, "Projekt_QxStatic", 2};
  // These kinds must match in full, which the commas on both sides ensure: "MLE" is found as
  // ",MLE,", while "MLEDIT" is not and goes on to the entry fields below.
  static const std::string pictures = ",JPG,HTMLVIEWER,MLE,BMP,TASK,JPGALT,TXCONTROL,PDFTOOLS,RTF,";
  if (pictures.find("," + kind + ",") != std::string::npos) return {BuilderCall::KindFirst, "Projekt_QxSonstige"};
  if (starts("CHECKBOX")) return {BuilderCall::Standard, "Projekt_QxOkCheckBox"};
  if (starts("SCROLLBAR")) return {BuilderCall::TouchAfter, "Projekt_QxScrollbar"};
  if (starts("RADIOBUTTON")) return {BuilderCall::Standard, "Projekt_QxRadioButton"};
  if (starts("PUSHBUTTON")) return {BuilderCall::Standard, "Projekt_QxPushButton"};
  // The search runs the other way round here: kind is looked for inside the list, so "SLE" and
  // "MLEDIT" match as parts of it. An empty kind would match too, but has already left as a
  // dialog, and "MLE" has left as a picture kind.
  if (starts("EM_") || std::string("SLE,MLEDIT").find(kind) != std::string::npos) return {BuilderCall::Emask, ""};
  if (starts("DEAKTIV")) return {BuilderCall::Deaktiv, ""};
  if (starts("ADD")) return {BuilderCall::Add, ""};
  if (starts("CHANGE-MSK")) return {BuilderCall::ChangeMsk, ""};
  if (starts("SET")) return {BuilderCall::Set, ""};
  return {};
}

namespace {

// The entry-mask controller of the form, made by the first entry section;
// nil when the class is not there.
Value entryController(MVProjekt& form, const Value& oParent) {
  // One controller serves all entry sections of the form, and tearDown empties it but keeps it.
  // The parent handed to the constructor is therefore that of the section that caused its
  // creation; later sections pass their own parent to "definition".
  if (form.oEmask.isObject()) return form.oEmask;
  const lang::ClassDef* c = lang::findClass("Emask");
  if (!c) return Value();
  lang::ArgList a{selfOf(form), oParent};
  form.oEmask = c->newObject(a);
  return form.oEmask;
}

// SET: changes the area that holds the previous element.
void applySet(MVProjekt& form, const Value& ini, long long nStart, const std::string& rubric, const Value& oLetztes) {
  // Without a previous element, or with one that has no parent in the GUI layer, the section has
  // no effect.
  if (!oLetztes.isObject()) return;
  gui::PartRef last = gui::partOf(oLetztes);
  gui::PartRef area = last ? last->parent() : nullptr;
  if (!area) return;
  // A direct parent whose class name does not begin with "Qx" is not the area itself; the part
  // above it is taken, one level at most.
  if (!startsWith(area->className(), "Qx") && area->parent()) area = area->parent();
  gui::PartRef areaParent = area->parent();
  Value areaV = area->self(), parentV = areaParent ? areaParent->self() : Value();
  const Value section(nStart);
  Value resize = INIFind(ini, section, "RESIZE");
  // Nil and empty text both count as no RESIZE; a value of another type is passed on.
  if (!(resize.isText() && resize.text().empty()) && !resize.isNil()) {
    Value cell = at(form.Schrift(), 2);
    obj::callIfThere("Projekt_ObjektResize", {parentV, areaV, resize, cell, Value(), selfOf(form)});
  }
  if (!INIFindOhne(ini, section, "SCROLL").empty() && lang::isFunction("Projekt_AutoScroll")) {
    Value scroll = INIFind(ini, section, "SCROLL");
    Value container = lang::callFunction(
        "Projekt_AutoScroll",
        {parentV, areaV, scroll, Value(rubric), form.Schrift(), at(maskColourArray(), 6)});
    // The area moves into the container it was given. The comparison keeps it from becoming its
    // own parent when the function hands back the area itself. The colour below still goes to the
    // area, not to the container.
    if (gui::PartRef c = gui::partOf(container); c && c != area) area->setParent(c);
  }
  Value farbe = INIFindNum(ini, section, "FARBE");
  if (farbe.isNumber() && farbe.asDouble() > 0) {
    if (auto colour = maskColour(farbe, "FARBE in " + rubric)) area->setColorBG(Value(*colour));
  }
}

// The identity of a mask file: its full path, upper-cased (as the INI reader
// tells files apart); a mask text has none.
std::string maskIdentity(const std::string& name) {
  // A line break marks the name as mask text instead of a file name. Without a path from QxGetDir
  // the name itself serves, so "a.msk" and "A.MSK" still compare equal.
  if (name.empty() || name.find("\r\n") != std::string::npos) return {};
  const std::string path = QxGetDir(name);
  return ini::upper(path.empty() ? name : path);
}

// ADD: the sections of another mask, behind a START section, at the end.
// The masks that ADD sections brought are noted with the sections they fill
// and the mask whose ADD asked for them, so a mask that would add itself
// again (itself, or A adding B adding A) is refused as a mask error instead
// of growing the definition without end.
void appendMask(MVProjekt& form, const Value& ini, long long nStart) {
  // The name is tried as written first, then in the public mask folder; read keeps the name that
  // was tried last, since the identity must belong to the file actually read. If nothing can be
  // read, a START section is still appended, with nothing behind it.
  Value file = INIFind(ini, Value(nStart), "MSK");
  std::string name = file.isText() ? file.text() : std::string();
  std::string read = name;
  Value sections = name.empty() ? Value::newArray() : INIRead(name);
  if (len(sections) == 0 && !name.empty()) {
    read = std::string(kPublicMaskFolder) + name;
    sections = INIRead(read);
  }

  // The notes hold section numbers, which mean nothing in another definition. As the purge comes
  // before the new note is added, the list describes one definition at a time: either all notes go
  // or none, and the "by" indexes stay valid.
  auto& added = form.addedMasks;
  const void* definition = &ini.arr();
  std::erase_if(added, [&](const MVProjekt::AddedMask& m) { return m.definition != definition; });
  // The chain of masks the ADD section stands in, innermost first.
  std::ptrdiff_t in = -1;
  // Example: T.MSK has 2 sections and adds A.MSK in section 2; START and A's two sections become 3
  // to 5. Section 5 adds B.MSK, which becomes 6 to 8 with "by" pointing at A's note. An ADD in
  // section 8 then finds B's note, follows it to A and ends at the form's own mask.
  const auto n = static_cast<std::size_t>(nStart);
  for (std::size_t i = 0; i < added.size(); ++i)
    if (added[i].first <= n && n <= added[i].last) in = static_cast<std::ptrdiff_t>(i);
  std::vector<std::pair<std::string, std::string>> chain;  // {identity, name as written}
  // -1 stands for the form's own mask. "by" refers to a note made earlier, so the index falls with
  // each step and the loop ends.
  for (std::ptrdiff_t i = in; i >= 0; i = added[static_cast<std::size_t>(i)].by)
    chain.emplace_back(added[static_cast<std::size_t>(i)].id, added[static_cast<std::size_t>(i)].name);
  const std::string own = form.cProjINIDateiName.isText() ? form.cProjINIDateiName.text() : std::string();
  chain.emplace_back(maskIdentity(own), own);
  const std::string id = len(sections) > 0 ? maskIdentity(read) : std::string();
  if (!id.empty()) {
    // The comparison covers the masks this ADD stands in, not all masks added so far, so the same
    // mask may be added twice side by side. The chain is innermost first and is printed backwards,
    // giving "T.MSK -> A.MSK -> B.MSK -> a.msk". Returning here leaves the definition unchanged.
    for (const auto& link : chain) {
      if (link.first != id) continue;
      std::string path;
      for (auto it = chain.rbegin(); it != chain.rend(); ++it) path += it->second + " -> ";
      maskError("ADD " + name + " in " + sectionName(ini, nStart) + ": Kreis " + path + name +
                ", die Maske wird nicht noch einmal gelesen");
      return;
    }
  }

  ini.arr().items.push_back(arrayOf({Value("START")}));
  // Taken after START was appended, so the noted range begins with the START section itself.
  const std::size_t first = len(ini);
  for (const Value& s : sections.isArray() ? sections.arr().items : std::vector<Value>{}) ini.arr().items.push_back(s);
  if (!id.empty()) added.push_back({definition, first, len(ini), id, name, in});
}

}  // namespace

// Handles a run of sections named like the one at nStart, together with their sub-sections, and
// leaves nStart on the first section behind the run. From A, A-B, A-B-C, A, D it builds A, calls
// itself for A-B (which does the same for A-B-C), builds the second A and stops at D. The returned
// array holds the elements of this level and, after them in order, one nested array per
// sub-section run that made something.
Value createObjekte(MVProjekt& form, const Value& aProjINI, long long& nStart, const Value& oParent,
                    const Value& oLetztesIn, const Value& lAlleObjekte) {
  // Anything but a logical false means that the elements are entered in aAlleObjekte.
  const bool alle = !lAlleObjekte.isLogical() || lAlleObjekte.logical();
  const Value self = selfOf(form);
  const std::string R = sectionName(aProjINI, nStart);
  const std::string subPrefix = R + "-";
  Value tree = Value::newArray();
  // Passed by reference to the STATIC builder and taken back after the call, so the builder can
  // carry data from one element to the next within this run.
  Value aWieder = Value::newArray();
  Value oLetztes = oLetztesIn;  // the previous element at this level
  Value created;                // the element made last in this call
  Value previousSibling;
  int nAnzEbene = 0, nWiederholung = 0;
  long long nNrObjektVariabel = 0;
  bool repeatedBefore = false;
  double lastX = 0, lastY = 0;

  while (nStart <= static_cast<long long>(len(aProjINI))) {
    const std::string name = sectionName(aProjINI, nStart);
    // Sub-sections hang below the element made last at this level, or below oParent if none was
    // made. The first run gets no previous element; later ones get the first element of the run
    // before.
    if (startsWith(name, subPrefix)) {
      Value sub = createObjekte(form, aProjINI, nStart, created.isNil() ? oParent : created,
                                nAnzEbene == 0 ? Value() : previousSibling, lAlleObjekte);
      if (len(sub) > 0) {
        previousSibling = at(sub, 1);
        tree.arr().items.push_back(sub);
        ++nAnzEbene;
      }
      continue;
    }
    if (name != R) {
      // Called once the run is complete, so that the sub-elements already exist.
      if (nNrObjektVariabel > 0) obj::callIfThere("Projekt_VariableHoehe", {Value(nNrObjektVariabel), aProjINI});
      break;
    }

    const Value section(nStart);
    // The rights tag has to be dealt with before builderFor and the "#" test, as both work on the
    // final kind. Projekt_Gesperrt receives the kind by reference and may rewrite it; if it comes
    // back as something other than text, the key from rightsTag is used. Where the function is not
    // registered, nothing is locked.
    std::string kind = INIFindUpper(aProjINI, section, "OBJEKT");
    if (variableOrNil("okSRR_MaskenSperren").isTrue() && kind.find("/SRR-") != std::string::npos) {
      bool locked = false;
      if (lang::isFunction("Projekt_Gesperrt")) {
        Value k(kind);
        std::vector<Value> args{k};
        locked = callWith("Projekt_Gesperrt", args, 1).isTrue();
        kind = args[0].isText() ? args[0].text() : rightsTag(kind).key;
      } else {
        kind = rightsTag(kind).key;
      }
      if (locked) kind = "DEAKTIV";
    }

    const BuilderChoice b = builderFor(kind);
    Value element;
    std::vector<Value> std8{aProjINI, Value(R), section, oParent, Value(), Value(), oLetztes, self};
    switch (b.call) {
      case BuilderCall::None:
        break;
      case BuilderCall::Deaktiv: {
        // No element is made, but the commands of the section are still handed over for loading.
        // The sub-sections are skipped as well, since they would otherwise be attached to an
        // element made earlier or to oParent. nStart has then already moved on, hence the
        // continue.
        for (const char* key : {"BEFEHLE", "GRATABPUSHBUTTON", "GRATABPB", "ZUSATZ"})
          obj::callIfThere("Projekt_BefehleNurLoad", {INIFindArray(aProjINI, section, key)});
        const std::string own = name + "-";
        ++nStart;
        while (nStart <= static_cast<long long>(len(aProjINI)) && startsWith(sectionName(aProjINI, nStart), own))
          ++nStart;
        continue;
      }
      case BuilderCall::Add:
        // Nothing is built here. The added sections stand at the end of the definition, where the
        // walk of createForm reaches them later.
        appendMask(form, aProjINI, nStart);
        break;
      case BuilderCall::ChangeMsk:
        changeMSK(form, R, nStart);
        // A switch is recognised by the array address: aProjINI is the definition this call is
        // walking, while form.aProjINI may have been replaced by changeMSK.
        if (!(form.aProjINI.isArray() && &form.aProjINI.arr() == &aProjINI.arr())) {
          // Switched: the walk goes on in the new definition, behind the
          // section of this name there.
          ++nStart;
          return tree;
        }
        break;
      case BuilderCall::Set:
        applySet(form, aProjINI, nStart, R, oLetztes);
        break;
      case BuilderCall::Emask: {
        Value ctl = entryController(form, oParent);
        if (!ctl.isObject()) {
          maskError("Eingabefeld " + R + " (" + kind + "): keine Eingabemaske (Emask) vorhanden");
          break;
        }
        // The controller takes its own argument order: the kind comes first and the form is left
        // out.
        lang::ArgList a{Value(kind), aProjINI, Value(R), section, oParent, Value(), Value(), oLetztes};
        element = lang::objectCall(ctl, "definition", a);
        break;
      }
      default: {
        if (!lang::isFunction(b.function)) {
          maskError(R + " (" + kind + "): " + b.function + " nicht vorhanden");
          break;
        }
        std::vector<Value> args;
        std::uint64_t ref = 0;
        switch (b.call) {
          case BuilderCall::StaticForm:
            args.push_back(Value(b.staticForm));
            args.insert(args.end(), std8.begin(), std8.end());
            // Form 0 gets two extra arguments: the form number, the eight standard ones, the kind
            // and aWieder make 11. aWieder is at index 10, so the mask is 1 << 10 = 1024.
            if (b.staticForm == 0) {
              args.push_back(Value(kind));
              args.push_back(aWieder);
              ref = std::uint64_t{1} << (args.size() - 1);
            }
            break;
          case BuilderCall::KindFirst:
            args.push_back(Value(kind));
            args.insert(args.end(), std8.begin(), std8.end());
            break;
          case BuilderCall::KindAfter:
            args = std8;
            args.push_back(Value(kind));
            break;
          case BuilderCall::TouchAfter:
            args = std8;
            args.push_back(Value(kind.find("TOUCH") != std::string::npos));
            break;
          default:
            args = std8;
        }
        element = callWith(b.function, args, ref);
        if (ref) aWieder = args.back();
        if (b.function == "Projekt_QxDialog") {
          // A positive number from the dialog builder is no element but the position at which to
          // go on, so the usual step forward is left out.
          if (element.isNumber() && element.asDouble() > 0) {
            nStart = element.asInt();
            continue;
          }
          if (isTrue(obj::member(element, "VariableHoehe")))
            nNrObjektVariabel = static_cast<long long>(len(form.aAlleObjekte)) + 1;
        }
      }
    }

    // Numbers are return codes, not elements, and must not get into the tree or the object list,
    // where the tear-down would meet them.
    if (!element.isNil() && !(element.isNumber())) {
      tree.arr().items.push_back(element);
      if (alle) {
        if (!form.aAlleObjekte.isArray()) form.aAlleObjekte = Value::newArray();
        form.aAlleObjekte.arr().items.push_back(arrayOf({Value(R), element}));
      }
      // oLetztes is passed to the next builder as the previous element, created becomes the parent
      // of following sub-sections. They differ until this call has made its first element, because
      // oLetztes starts with the caller's value.
      oLetztes = element;
      created = element;
    }
    // The step comes before the repetition test, which is why a repetition takes it back with
    // --nStart.
    ++nStart;

    // "#" repeats the section downwards while the element stands above the
    // parent's lower edge, "##" to the right while it starts inside the
    // parent's width.  A repetition that does not move, or the 999th, ends
    // the run: the section would otherwise be built forever.
    if (!kind.empty() && kind.back() == '#' && element.isObject()) {
      // Example for "#" with elements built at y = 60, 40, 20 and 0: the first three ask for
      // another, the fourth ends the run. nWiederholung is then 3, and nMaxDisplayZeilen is
      // reported as 4.
      const bool horizontal = kind.size() >= 2 && kind[kind.size() - 2] == '#';
      double x = 0, y = 0, w = 0, h = 0;
      geometry(element, x, y, w, h);
      bool more;
      if (horizontal) {
        double px = 0, py = 0, pw = 0, ph = 0;
        geometry(oParent, px, py, pw, ph);
        more = x < pw;
      } else {
        more = y > 0;
      }
      const bool moved = !repeatedBefore || x != lastX || y != lastY;
      if (more && moved && nWiederholung < kMaxRepeats) {
        ++nWiederholung;
        --nStart;
        repeatedBefore = true;
        lastX = x, lastY = y;
      } else {
        // more is still true here if the run was cut off, at the limit or because the element
        // stood still; a run that ended at the parent's edge leaves no error line.
        if (more)
          maskError(R + " (" + kind + "): Wiederholung nach " + std::to_string(nWiederholung + 1) +
                    (moved ? " Elementen abgebrochen" : " Elementen abgebrochen, das Element bewegt sich nicht"));
        if (!horizontal)
          obj::callIfThere("Browser_SetMemberVar", {Value("nMaxDisplayZeilen"), Value(nWiederholung + 1), self});
      }
    }
  }
  return tree;
}

// ---- create ---------------------------------------------------------------

namespace {

// With onlyCreated, a GUI part is destroyed only while its status is 1. The menu bar is reset
// first, as the window must still exist for that.
void destroyWindow(const Value& w, bool onlyCreated) {
  if (!w.isObject()) return;
  if (startsWith(obj::className(w), "QxDialog") && obj::member(w, "oMenu").isObject() &&
      obj::hasMethod(w, "ReSetMenuBar"))
    obj::call(w, "ReSetMenuBar", {obj::member(w, "oMenu")});
  if (gui::PartRef p = gui::partOf(w)) {
    if (!onlyCreated || p->status() == 1) p->destroy();
  } else if (obj::hasMethod(w, "destroy")) {
    obj::call(w, "destroy");
  }
}

// The tear-down before a re-creation.
void tearDown(MVProjekt& form) {
  // HauptDialog and the entry controller are kept and used again. The order matters: RESTART is
  // looked up in the old definition, browser positions and pending input are saved while their
  // objects still exist, and the windows go after that.
  const Value self = selfOf(form);
  if (form.aBreakingNews.isArray()) {
    destroyWindow(at(form.aBreakingNews, 2), false);
    destroyWindow(at(form.aBreakingNews, 1), false);
    form.aBreakingNews = Value();
  }
  // The on-screen keyboard survives the windows of the form.
  Value keyboard = at(form.aTouch, 4);
  if (keyboard.isArray()) {
    if (gui::PartRef k = gui::partOf(at(keyboard, 1))) {
      // Moved to the desktop as parent and owner, so that destroying the form's windows does not
      // take the keyboard along.
      k->setParent(gui::desktop());
      k->setOwner(gui::desktop());
      // The third entry keeps whether the keyboard was visible and has to be set before hide()
      // changes that. A shorter array is widened to three entries, a longer one keeps its length.
      keyboard.arr().items.resize(std::max<std::size_t>(3, len(keyboard)));
      keyboard.arr().items[2] = Value(k->visibleFlag());
      k->hide();
    }
  }
  if (lang::variableExists("nZeitStart")) lang::setVariable("nZeitStart", Value(-1));
  form.aToDo = Value::newArray();
  CloseTaskListe(form);
  form.aFocusObjekte = Value::newArray();
  form.nFocusAktPointer = Value(0);
  form.aAutoScrollObjekte = Value::newArray();
  form.aVerdeckteObjekte = Value::newArray();
  form.aKeyboard = Value::newArray();
  INIFind(form.aProjINI, kMask, "RESTART");
  obj::callIfThere("Browser_Ende", {self});

  if (form.cProjINIDateiName.isText()) {
    // An empty result, for instance from a file that cannot be read, leaves the old definition in
    // use.
    Value fresh = INIRead(form.cProjINIDateiName.text());
    if (len(fresh) >= 1) form.aProjINI = fresh;
  }
  if (!INIFindOhne(form.aProjINI, kMask, "INIT").empty()) {
    // oSelf exists just for the INIT expression; the scope removes it at the closing brace.
    // INIFind is called for its effect, its result is dropped.
    lang::PrivateScope scope;
    lang::declarePrivate("oSelf", self);
    INIFind(form.aProjINI, kMask, "INIT");
  }

  // Notes where each browser stood, before the list is emptied below. With 5 rows and the cursor
  // on row 3, browser 2 gives {2, "GOTO", first column of row 3}; a cursor of 0 or 6 gives {2,
  // "HOME"}. A browser without rows leaves no entry. The active browser is noted last.
  if (len(form.aBrowser) > 0) {
    if (!form.aBrowserInfoGoTo.isArray()) form.aBrowserInfoGoTo = Value::newArray();
    auto& info = form.aBrowserInfoGoTo.arr().items;
    for (std::size_t n = 1; n <= len(form.aBrowser); ++n) {
      Value b = at(form.aBrowser, n);
      Value rows = obj::member(b, "aDaten");
      if (len(rows) == 0) continue;
      Value cursor = at(obj::member(b, "aAktCursorPosition"), 1);
      long long row = cursor.isNumber() ? cursor.asInt() : 0;
      if (row >= 1 && row <= static_cast<long long>(len(rows)))
        info.push_back(arrayOf({Value(static_cast<long long>(n)), Value("GOTO"),
                                at(at(rows, static_cast<std::size_t>(row)), 1)}));
      else
        info.push_back(arrayOf({Value(static_cast<long long>(n)), Value("HOME")}));
    }
    if (form.nNrAktBrowser.isNumber() && form.nNrAktBrowser.asDouble() > 0)
      info.push_back(arrayOf({form.nNrAktBrowser, Value("AKTBROWSER")}));
  } else {
    form.aBrowserInfoGoTo = Value::newArray();
  }
  form.aBrowser = Value::newArray();
  form.nNrAktBrowser = Value(0);
  form.MultipleBrowser = Value(false);
  obj::setMember(form.HauptDialog, "aPaint", Value::newArray());
  form.aRaster = at(form.Schrift(), 2);
  if (lang::isFunction("Projekt_LoadSonstiges"))
    obj::setMember(form.HauptDialog, "aSonstiges",
                   lang::callFunction("Projekt_LoadSonstiges", {form.HauptDialog, form.HauptDialog,
                                                                INIFind(form.aProjINI, kMask, "SONSTIGES"),
                                                                form.aRaster}));
  form.aVerdeckteObjekte = Value::newArray();
  form.aVisibleX = Value::newArray();
  obj::setMember(form.HauptDialog, "nPosObjektOben", Value(0));
  obj::setMember(form.HauptDialog, "nPosObjektUnten", Value(0));

  // Pending input of the focused field is stored before its window goes.
  Value last = obj::member(form.oEmask, "oLastFocus");
  // An EMASK_MLE field is read with getData unless it is locked or the controller's nStatus is 1.
  // In the other cases the GUI focus decides: if its parent is an EMASK_TXCONTROL, that one is
  // saved and its cMacro replaces the field noted in oEMaskGoFeld.
  if (last.isObject()) {
    form.oEMaskGoFeld = obj::member(last, "cMacro");
    if (startsWith(obj::className(last), "EMASK_MLE") && !isTrue(obj::member(last, "EingabeGesperrt")) &&
        !(obj::member(form.oEmask, "nStatus").isNumber() && obj::member(form.oEmask, "nStatus").asInt() == 1) &&
        obj::hasMethod(last, "getData"))
      obj::call(last, "getData");
    else if (gui::PartRef f = gui::GuiThread::current().focus()) {
      Value parent = f->parent() ? f->parent()->self() : Value();
      if (startsWith(obj::className(parent), "EMASK_TXCONTROL") && obj::hasMethod(parent, "LesenSpeichern")) {
        obj::call(parent, "LesenSpeichern", {Value(true)});
        form.oEMaskGoFeld = obj::member(parent, "cMacro");
      }
    }
  }
  for (const Value& m : form.aMenu.isArray() ? form.aMenu.arr().items : std::vector<Value>{}) {
    Value menu = at(m, 1), item = at(m, 2);
    if (obj::hasMethod(menu, "delItem")) obj::call(menu, "delItem", {item});
  }
  form.aMenu = Value::newArray();
  for (Value& d : form.aDialoge.isArray() ? form.aDialoge.arr().items : std::vector<Value>{}) {
    if (d.isObject()) {
      destroyWindow(d, false);
      d = Value();
    } else if (d.isArray() && at(d, 1).isObject()) {
      destroyWindow(at(d, 1), true);
      d.arr().items[0] = Value();
    }
  }
  form.aDialoge = Value::newArray();
  // Second pass for the elements inside the windows: those whose status is no longer 1 are passed
  // over, so nothing is destroyed twice.
  for (const Value& e : form.aAlleObjekte.isArray() ? form.aAlleObjekte.arr().items : std::vector<Value>{}) {
    Value o = at(e, 2);
    if (gui::PartRef p = gui::partOf(o); p && p->status() == 1) p->destroy();
  }
  form.aAlleObjekte = Value::newArray();
  form.aBefehle = Value::newArray();
  if (form.oEmask.isObject()) {
    for (const char* m : {"aEingabeFelder", "aSichtObjekte", "aAlterInhalt"})
      obj::setMember(form.oEmask, m, Value::newArray());
    obj::setMember(form.oEmask, "aSchrift", form.Schrift());
    // The last focused field belonged to the old build; keeping it would make the controller refer
    // to a destroyed element.
    obj::setMember(form.oEmask, "oLastFocus", Value());
  }
}

// The index (1-based) of the next section named exactly START after n; 0.
long long nextStart(const Value& ini, long long n) {
  for (long long i = n + 1; i <= static_cast<long long>(len(ini)); ++i)
    if (sectionName(ini, i) == "START") return i;
  return 0;
}

void setFocusOn(const Value& window) {
  if (gui::PartRef p = gui::partOf(window)) gui::GuiThread::current().setFocus(p);
}

}  // namespace

// Serves the first creation and every re-creation; entries in aDialoge tell that an earlier build
// must go first. HauptDialog has to be set beforehand, since it is the parent the walk starts
// with.
void createForm(MVProjekt& form) {
  const Value self = selfOf(form);
  form.cTimeCreate = lang::callFunction("TIME", {});
  if (len(form.aDialoge) > 0) tearDown(form);

  // The walk.
  Value parent = form.HauptDialog;
  Value previous;
  long long pos = 2;
  while (pos <= static_cast<long long>(len(form.aProjINI))) {
    // Taken anew in each round, because a mask change may have replaced the definition. The local
    // value also keeps the old array alive while createObjekte is still working on it.
    const Value ini = form.aProjINI;
    const std::string name = sectionName(ini, pos);
    const long long before = pos;
    switch (sectionKind(name)) {
      case SectionKind::Ende: {
        // Sections between the end mark and the next START are left out. With the mark at 5 and
        // START at 9 the walk goes on at 10; without a START the position moves past the end and
        // the loop stops. Masks appended by ADD are still reached this way, as they begin with
        // START.
        long long start = nextStart(ini, pos);
        pos = start == 0 ? static_cast<long long>(len(ini)) + 1 : start + 1;
        continue;
      }
      case SectionKind::Sub:
        ++pos;
        continue;
      case SectionKind::AreaClose:
        // Areas are not stacked: closing one always leads back to the main window.
        parent = form.HauptDialog;
        ++pos;
        continue;
      case SectionKind::AreaOpen: {
        Value r = createObjekte(form, ini, pos, parent, previous);
        if (len(r) > 0) {
          form.aDialoge.arr().items.push_back(r);
          // The area's own window: the first element of its first
          // sub-element subtree, or the area itself when it has none.
          Value sub = at(r, 2);
          Value window = sub.isArray() && at(sub, 1).isObject() ? at(sub, 1) : at(r, 1);
          if (window.isObject()) parent = window;
        }
        // The first element inside the new area has no predecessor there.
        previous = Value();
        break;
      }
      case SectionKind::Start:
      case SectionKind::Element: {
        Value r = createObjekte(form, ini, pos, parent, previous);
        if (len(r) > 0) {
          form.aDialoge.arr().items.push_back(r);
          previous = at(r, 1);
        }
        break;
      }
    }
    // The walk always moves on, unless a mask change put it into another
    // definition.
    if (pos <= before && form.aProjINI.isArray() && &form.aProjINI.arr() == &ini.arr()) pos = before + 1;
  }

  ToDo(form);
  gui::PartRef main = gui::partOf(form.HauptDialog);
  if (main && !main->visibleFlag()) main->show();

  for (Value& e : form.aVisibleX.isArray() ? form.aVisibleX.arr().items : std::vector<Value>{}) {
    if (!e.isArray() || !lang::isFunction("Projekt_VisibleX")) continue;
    // The third entry is passed by reference (mask 4 is bit 2) and must therefore exist. The
    // builder's value is written back into the entry, for use at a later call.
    if (len(e) < 3) e.arr().items.resize(3);
    std::vector<Value> args{at(e, 1), at(e, 2), at(e, 3)};
    callWith("Projekt_VisibleX", args, 4);
    e.arr().items[2] = args[2];
  }
  obj::callIfThere("Browser_Start", {self});
  VerdeckteObjekte(form);

  if (main && len(obj::member(form.HauptDialog, "aPaint")) > 0 && lang::isFunction("Projekt_paint")) {
    if (auto dlg = std::dynamic_pointer_cast<gui::Dialog>(main)) {
      // The area holds its paint block: the block names the area weakly,
      // or the two would keep each other (and the form's window) for good.
      std::weak_ptr<lang::Object> area = dlg->drawingArea()->self().object();
      dlg->drawingArea()->setSlot(gui::Slot::Paint, Value(lang::makeBlock([area](lang::Args&) {
                                    lang::ObjectRef a = area.lock();
                                    return a ? lang::callFunction("Projekt_paint", {Value(std::move(a))}) : Value();
                                  })));
    }
  }
  INIFind(form.aProjINI, kMask, "START-REFRESH");

  // Focus and front.
  const bool taskMode = form.nTaskModus.isNumber() && form.nTaskModus.asInt() == 3;
  if (taskMode) {
    // In this mode the form does not take the focus itself; the window noted in oSicFocus is asked
    // by a posted event to come to the front.
    Value focusWindow = obj::member(variableOrNil("oQxTaskThread"), "oSicFocus");
    if (gui::PartRef w = gui::partOf(focusWindow)) w->post(gui::ev::kUser, Value("FUNCTION=TOFRONT()"));
  } else if (!form.ohneFocus.isTrue()) {
    // The controller of the form in the variable oProjekt goes first, this form's own is the
    // substitute. If its Start returns 1, the focus goes to the main window.
    Value emask = obj::member(variableOrNil("oProjekt"), "oEmask");
    if (!emask.isObject()) emask = form.oEmask;
    if (emask.isObject() && obj::hasMethod(emask, "Start")) {
      Value r = obj::call(emask, "Start");
      if (r.isNumber() && r.asInt() == 1) setFocusOn(form.HauptDialog);
    } else if (main) {
      gui::PartRef before = gui::GuiThread::current().focus();
      setFocusOn(form.HauptDialog);
      // If another part had the focus before, it is set a second time after 20 hundredths of a
      // second, in case the first change did not last.
      if (before && before != main) {
        lang::sleepHundredths(20);
        setFocusOn(form.HauptDialog);
      }
    }
  }
  if (auto dlg = std::dynamic_pointer_cast<gui::Dialog>(main)) dlg->drawingArea()->invalidate();
}

}  // namespace qx::forms
