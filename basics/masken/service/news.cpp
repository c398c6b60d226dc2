// News banners: see news.h.
#include "basics/masken/service/news.h"

#include <vector>

#include "basics/function/helpers/befehl.h"
#include "basics/masken/forms/farben.h"
#include "basics/masken/service/util.h"
#include "platform/gui/part.h"
#include "platform/gui/runtime.h"
#include "platform/lang/classes.h"
#include "platform/lang/error.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"

namespace qx::service {

namespace {

struct Holder {
  Value window, holder;
};

// Holder -> window with oProjekt (the form) | window with aBreakingNews
bool holderOf(const Value& oOBJ, Holder& h) {
  if (!oOBJ.isObject()) return false;
  if (lang::isMemberVar(oOBJ, "oProjekt")) {
    h = {oOBJ, lang::objectGet(oOBJ, "oProjekt")};
    return h.holder.isObject();
  }
  if (lang::isMemberVar(oOBJ, "aBreakingNews")) {
    h = {oOBJ, oOBJ};
    return true;
  }
  return false;
}

bool hasTitleBar(const Value& window) { return memberOrNil(window, "titleBar").isTrue(); }


// The colour code of a mask colour number; a runtime error outside 1..69.
Value colourCode(const Value& number) {
  const auto& table = forms::maskColourTable();
  const long long n = number.isNumber() ? number.asInt() : 0;
  if (n < 1 || n > static_cast<long long>(table.size()))
    lang::raiseError(lang::kGenArg, "Argument error: mask colour number", "SetBreakingNewsCaption", {number});
  return Value(static_cast<long long>(table[static_cast<std::size_t>(n - 1)]));
}

Value newPart(const char* cls, std::initializer_list<Value> args) {
  lang::ArgList list(args);
  return lang::objectCall(lang::callFunction(cls), "new", list.args());
}

// Creates the banner over the window; {banner window, text element}.
Value createBanner(const Value& window, const std::string& text) {
  const Value pos = callMethod(window, "currentPos");
  const Value size = callMethod(window, "currentSize");
  const Value client = callMethod(window, "clientSize");
  const double x = pairAt(pos, 0), w = pairAt(size, 0), h = pairAt(size, 1), ha = pairAt(client, 1);
  double y = pairAt(pos, 1);
  long long t = static_cast<long long>(h - ha - 13);
  const Value menu = memberOrNil(window, "aMenu");
  const bool mainWindow = textutil::upperAscii(window.object()->className()) == "QXHAUPT";
  if (mainWindow || (menu.isArray() && !menu.arr().items.empty())) {
    t /= 2;
    y += static_cast<double>(t);
  }
  const Value bannerPos = pairOf(x + static_cast<long long>(w / 2), y + ha + 10);
  const Value bannerSize = pairOf(8.0 * static_cast<double>(text.size()), static_cast<double>(t - 4));
  Value banner = newPart("GuiDialog", {gui::desktop()->self(), window, bannerPos, bannerSize});
  lang::objectSet(banner, "moveWithOwner", Value(true));
  lang::objectSet(banner, "border", Value(1));
  lang::objectSet(banner, "titleBar", Value(false));
  lang::objectSet(banner, "minButton", Value(false));
  lang::objectSet(banner, "maxButton", Value(false));
  callMethod(banner, "create");
  Value label = newPart("GuiStatic", {lang::objectGet(banner, "drawingArea"), Value(), pairOf(0, 0),
                                      callMethod(banner, "currentSize")});
  lang::objectSet(label, "options", Value(5));
  lang::objectSet(label, "autoSize", Value(false));
  callMethod(label, "create");
  // A click evaluates the function text of the element's own cargo.
  lang::objectSet(label, "lbClick", nativeBlock([](lang::Args& a) {
                    const Value cargo = memberOrNil(a[2], "cargo");
                    if (cargo.isArray() && !cargo.arr().items.empty() && cargo.arr().items[0].isText())
                      return lang::eval(cargo.arr().items[0].text());
                    return Value();
                  }));
  lang::objectSet(label, "cargo", Value::array({Value(), Value(), Value(), Value()}));
  return Value::array({banner, label});
}

std::vector<Value> topLevelWindows() {
  std::vector<Value> out;
  for (const gui::PartRef& w : gui::desktop()->childList()) out.push_back(w->self());
  return out;
}

}  // namespace

bool SetBreakingNewsCaption(const Value& oStatic, const Value& cText, const Value& nColorBG, const Value& nColorFG) {
  return unterFalle([&] {
    lang::objectSet(oStatic, "caption", cText);
    callMethod(oStatic, "setColorBG", {colourCode(nColorBG)});
    callMethod(oStatic, "setColorFG", {colourCode(nColorFG)});
  });
}

Value SetBreakingNews(const Value& oOBJ, const Value& cTextIn, const Value& cFunctIn, const Value& nColorFGIn,
                      const Value& nColorBGIn) {
  const Value cText = cTextIn.isNil() ? Value("B R E A K I N G - N E W S") : cTextIn;
  const Value cFunct = cFunctIn.isNil() ? Value("msgbox(\"Breaking News\")") : cFunctIn;
  const Value nColorFG = nColorFGIn.isNil() ? Value(6) : nColorFGIn;
  const Value nColorBG = nColorBGIn.isNil() ? Value(4) : nColorBGIn;
  Holder h;
  if (!holderOf(oOBJ, h) || !hasTitleBar(h.window)) return Value();
  Value news = lang::objectGet(h.holder, "aBreakingNews");
  if (news.isNil()) {
    news = createBanner(h.window, cText.isText() ? cText.text() : std::string());
    lang::objectSet(h.holder, "aBreakingNews", news);
  } else {
    const Value cargo = memberOrNil(news.arr().items[1], "cargo");
    if (cargo.isArray() && cargo.arr().items.size() >= 4 && lang::valueExactEquals(cargo.arr().items[0], cFunct) &&
        lang::valueExactEquals(cargo.arr().items[3], cText))
      return Value();
  }
  const Value label = news.arr().items[1];
  lang::objectSet(label, "cargo", Value::array({cFunct, nColorBG, nColorFG, cText}));
  return Value(SetBreakingNewsCaption(label, cText, nColorBG, nColorFG));
}

void SetAllBreakingNews(const Value& cText, const Value& cFunct, const Value& nColorFG, const Value& nColorBG) {
  for (const Value& w : topLevelWindows()) SetBreakingNews(w, cText, cFunct, nColorFG, nColorBG);
}

void DelBreakingNews(const Value& oOBJ) {
  Holder h;
  if (!holderOf(oOBJ, h) || !hasTitleBar(h.window)) return;
  const Value news = lang::objectGet(h.holder, "aBreakingNews");
  if (!news.isArray()) return;
  if (news.arr().items.size() > 1 && news.arr().items[1].isObject()) callMethod(news.arr().items[1], "destroy");
  if (!news.arr().items.empty() && news.arr().items[0].isObject()) callMethod(news.arr().items[0], "destroy");
  lang::objectSet(h.holder, "aBreakingNews", Value());
}

void DelAllBreakingNews() {
  for (const Value& w : topLevelWindows()) DelBreakingNews(w);
}

QX_FUNCTION(SetBreakingNews) { return SetBreakingNews(args[0], args[1], args[2], args[3], args[4]); }
QX_FUNCTION(SetBreakingNewsCaption) { return Value(SetBreakingNewsCaption(args[0], args[1], args[2], args[3])); }
QX_FUNCTION(SetAllBreakingNews) {
  SetAllBreakingNews(args[0], args[1], args[2], args[3]);
  return Value();
}
QX_FUNCTION(DelBreakingNews) {
  DelBreakingNews(args[0]);
  return Value();
}
QX_FUNCTION(DelAllBreakingNews) {
  DelAllBreakingNews();
  return Value();
}

}  // namespace qx::service
