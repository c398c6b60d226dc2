// Deferred layout tasks (MVProjekt:ToDo) and the thinning of children for
// separating lines: see formular.h.
//
// TRANSPARENT makes the area a layered window (fensterstil.cpp): its
// opacity becomes alpha / 255.
#include <string>

#include "basics/masken/forms/formular.h"
#include "basics/masken/forms/objekt.h"
#include "basics/masken/forms/werte.h"
#include "platform/gui/part.h"
#include "platform/gui/window.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"

namespace qx::forms {

using obj::at;
using obj::len;

namespace {

// A form element, not a plain part of the GUI layer (whose classes begin
// with "Gui").
bool isFormElement(const gui::PartRef& p) { return p && !obj::startsWith(p->className(), "Gui"); }

// Anything that is no number counts as dflt, so a task without a usable line width changes sizes
// by 0.
double number(const Value& v, double dflt = 0) { return v.isNumber() ? v.asDouble() : dflt; }

void minHoehe(const gui::PartRef& child, double line, gui::PartRef& last, bool border, long long nAkt,
              long long nMax) {
  if (isFormElement(child)) {
    gui::Rect r = child->rect();
    if (border)
      child->setPosAndSize(r.x + line, r.y, r.w - 2 * line, r.h - line);
    else
      child->setSize(r.w, r.h - line);
    last = child;
  }
  if (nAkt == nMax && border && last) {
    gui::Rect r = last->rect();
    last->setPosAndSize(r.x, r.y + line, r.w, r.h - line);
  }
}

void minRechts(const gui::PartRef& area, double line) {
  if (!area) return;
  gui::PartRef rightmost;
  double maxX = -1;
  for (const gui::PartRef& c : area->childList()) {
    if (!isFormElement(c)) continue;
    gui::Rect r = c->rect();
    c->setSize(r.w - line, r.h);
    if (r.x > maxX) {
      maxX = r.x;
      rightmost = c;
    }
  }
  if (rightmost) {
    gui::Rect r = rightmost->rect();
    rightmost->setSize(r.w + line, r.h);
  }
}

}  // namespace

// Works through the task list in order and tells the kinds apart by the beginning of field 1. The
// list is not emptied here, so a second call would apply the size changes again.
void ToDo(MVProjekt& form) {
  gui::PartRef last;
  // The length is read anew on each pass, so a task appended by an evaluated expression is still
  // done in this run.
  for (std::size_t i = 1; i <= len(form.aToDo); ++i) {
    Value e = at(form.aToDo, i);
    Value kindV = at(e, 1);
    if (!kindV.isText()) continue;
    const std::string& kind = kindV.text();
    auto starts = [&](const char* w) { return obj::startsWith(kind, w); };
    if (starts("COMBOBOXHOEHE")) {
      gui::PartRef field = gui::partOf(at(e, 2));
      double n = number(obj::member(at(e, 2), "nFlg"));
      if (field && n > 0) {
        gui::Rect r = field->rect();
        // Grows the field to n rows while y + height stays the same: y 100, height 20 and n 5 give
        // y 20 and height 100.
        field->setPosAndSize(r.x, r.y - (n - 1) * r.h, r.w, r.h * n);
      }
    } else if (starts("MIN-TAB")) {
      // This kind also begins with "MIN-", so it has to be tested before the general branch. The
      // children are treated like pages: each is cut itself, then its own children are narrowed.
      if (len(e) <= 2) continue;
      gui::PartRef area = gui::partOf(at(e, 2));
      if (!area) continue;
      auto children = area->childList();
      const long long n = static_cast<long long>(children.size());
      for (long long c = 1; c <= n; ++c) {
        minHoehe(children[static_cast<std::size_t>(c - 1)], number(at(e, 3)), last, true, c, n);
        minRechts(children[static_cast<std::size_t>(c - 1)], number(at(e, 3)));
      }
    } else if (starts("MIN-")) {
      if (len(e) <= 2) continue;
      gui::PartRef area = gui::partOf(at(e, 2));
      if (!area) continue;
      const double line = number(at(e, 3));
      // An asterisk anywhere in the kind asks for the border; it matters for -OBEN only. One kind
      // may hold both -OBEN and -RECHTS, and then both cuts are made.
      const bool border = kind.find('*') != std::string::npos;
      if (kind.find("-OBEN") != std::string::npos) {
        auto children = area->childList();
        const long long n = static_cast<long long>(children.size());
        for (long long c = 1; c <= n; ++c) minHoehe(children[static_cast<std::size_t>(c - 1)], line, last, border, c, n);
      }
      if (kind.find("-RECHTS") != std::string::npos) minRechts(area, line);
    } else if (starts("FUNCTION")) {
      Value expr = at(e, 2);
      if (expr.isText() && !expr.text().empty()) lang::eval(expr.text());
    } else if (starts("TRANSPARENT")) {
      obj::callIfThere("QxProjekt_SetPosAppDesktop", {at(e, 2)});
      const long long hwnd = windowHandle(at(e, 2));
      // The window must be layered before an alpha value can take effect, so the style comes
      // first.
      XbpSetOSWindowStyle(hwnd, 524288, true, true);
      // Without a number in field 3 the alpha is 255, fully opaque.
      SetLayeredWindowAttributes(hwnd, static_cast<long long>(number(at(e, 3), 255)), 2);
    } else if (starts("RESIZE")) {
      // The entry leaves its form nil (the list's owner: an entry naming it
      // would keep the form alive through its own list).
      Value owner = at(e, 7).isObject() ? at(e, 7) : Value(std::static_pointer_cast<lang::Object>(form.shared_from_this()));
      obj::callIfThere("Projekt_ObjektResize", {at(e, 2), at(e, 3), at(e, 4), at(e, 5), at(e, 6), owner});
    } else if (starts("SCROLL")) {
      if (!lang::isFunction("Projekt_AutoScroll")) continue;
      Value container =
          lang::callFunction("Projekt_AutoScroll", {at(e, 2), at(e, 3), at(e, 4), at(e, 5), at(e, 6), at(e, 7)});
      gui::PartRef area = gui::partOf(at(e, 3)), c = gui::partOf(container);
      // A container that is the area itself is left alone, since a part cannot be its own parent.
      if (area && c && c != area) area->setParent(c);
    }
  }
}

// For callers that loop over the children themselves. Argument 3 goes by reference and carries the
// last element from call to call, so the same variable has to be passed each time.
QX_FUNCTION(ToDo_MinHoehe) {
  gui::PartRef last = gui::partOf(args[2]);
  minHoehe(gui::partOf(args[0]), number(args[1]), last, args[3].isTrue(), static_cast<long long>(number(args[4])),
           static_cast<long long>(number(args[5])));
  if (last) args.ref(2) = last->self();
  return Value();
}

QX_FUNCTION(ToDo_MinRechts) {
  minRechts(gui::partOf(args[0]), number(args[1]));
  return Value();
}

}  // namespace qx::forms
