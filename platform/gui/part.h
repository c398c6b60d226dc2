// The part: the model of one window or control, the authority that every
// backend mirrors.
//
// A part is an object of the runtime (class "GuiPart" and the classes
// derived from it), so expressions reach its members and methods by name in
// any case, and application classes derive from it with a ClassBuilder whose
// parent is one of the layer's classes.  Members (data, callback slots) and
// methods live in separate name spaces: `o:keyboard := {|k| ...}` sets the
// slot, `o:keyboard(k)` calls the method.
//
// Protocol: new -> init(oParent, oOwner, aPos, aSize, aPP, lVisible) ->
// create(same six, each overriding init's when given) -> configure ->
// destroy.  Setters work before create; the model keeps their values and
// create hands the whole state to the backend.  status() is 1 while created.
//
// Geometry is in whole pixels, y up, relative to the parent's client area
// (for top-level windows: the desktop).  Setters take fractional pixels and
// cut them toward zero once (toPixel), reporting what they stored.
//
// Threads: every operation may be called from any thread; the part's mutex
// guards its state and is never held while a callback block runs.  Events
// for a part go to the queue of the thread that created it.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "platform/gui/event.h"
#include "platform/gui/graphics.h"
#include "platform/lang/classes.h"

namespace qx::gui {

class GuiThread;
class Dialog;

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
};

// Fractional pixels to whole ones: cut toward zero (the one rounding rule of
// the layer's geometry).
int toPixel(double v) noexcept;

// Callback slots, named as application code sets them.
enum class Slot : int {
  Keyboard, SetInputFocus, KillInputFocus, LbClick, LbDblClick, LbDown, LbUp, RbDown, RbUp,
  RbClick, RbDblClick, Motion, Wheel, Paint, Activate, Resize, Move, Selected, Scroll,
  ItemMarked, ItemSelected, Close, Quit, DataLink, Gesture, DragEnter, DragDrop, DropZone,
  Draw, NavigateComplete, SelChange, MeasureItem, DrawItem, HandleOsEvent, Count
};
const char* slotName(Slot s) noexcept;

class Part : public lang::Object {
 public:
  Part();
  ~Part() override;

  std::string_view className() const override;
  // The part as a value of the runtime.
  lang::Value self();
  PartRef ref() { return std::static_pointer_cast<Part>(shared_from_this()); }

  // ---- protocol ---------------------------------------------------------
  // init/create take (oParent, oOwner, aPos, aSize, aPP, lVisible).
  void init(lang::Args& a);
  bool create(lang::Args& a);
  bool create();
  void configure(lang::Args& a);
  void destroy();
  int status() const;

  // ---- tree -------------------------------------------------------------
  PartRef parent() const;
  PartRef owner() const;
  // Sets the parent; refuses (false) a part of its own subtree or itself.
  bool setParent(const PartRef& p);
  // Sets the owner; refuses (false) itself or a window it owns.
  bool setOwner(const PartRef& o);
  // The window that was active when this top-level window was shown (the
  // one it was opened from, of any thread); nullptr when none was.  A window
  // without an owner stays above it on the screen, as an owned window stays
  // above its owner.  It is always a window shown earlier, so the windows
  // above one another never go round in a circle.
  PartRef shownOver() const;
  std::vector<PartRef> childList() const;
  // Child bookkeeping: create and setParent link a part once (the caller
  // makes sure it is not a child yet), destroy unlinks it.
  void addChild(const PartRef& c);
  void removeChild(const Part* c);
  // The top-level window the part lives in (itself for one).
  PartRef topLevel();
  bool isTopLevel() const;
  std::shared_ptr<GuiThread> thread() const;

  // ---- geometry ---------------------------------------------------------
  Rect rect() const;
  void setPos(double x, double y);
  void setSize(double w, double h);
  void setPosAndSize(double x, double y, double w, double h);
  // The client area's size (a dialog: without frame and title).
  virtual void clientSize(int& w, int& h) const;
  // Position of the part's lower-left corner on the desktop.
  void desktopPos(int& x, int& y) const;

  // ---- state ------------------------------------------------------------
  bool show();
  bool hide();
  bool isVisible() const;  // configured and all parents visible
  bool visibleFlag() const;
  bool enable();
  bool disable();
  bool isEnabled() const;
  void toFront();
  void toBack();
  void setCaption(lang::Value c);
  lang::Value caption() const;
  std::string captionText() const;
  // Colour codes; the setters return the previous code (nil when none).
  lang::Value setColorFG(lang::Value code);
  lang::Value setColorBG(lang::Value code);
  lang::Value colorFG() const;
  lang::Value colorBG() const;
  void setFontName(std::string compound);
  std::string fontName() const;  // "" = the parent's / system font
  // The font that applies: the part's, else its parent's, else "8.Helv".
  std::string effectiveFont() const;
  void setPointer(int n);
  int pointer() const;
  lang::Value cargo() const;
  void setCargo(lang::Value v);
  // A cargo that names an owner of the part (the element whose list holds
  // it) is held weakly: it reads as the owner while that lives, nil after.
  // Another value is held as setCargo holds it.
  void setOwnerCargo(const lang::Value& owner);
  std::string rubric() const;
  void setRubric(std::string r);
  lang::Value member(const char* name) const;  // runtime-held or added member

  // ---- slots and dispatch --------------------------------------------
  lang::Value slot(Slot s) const;
  void setSlot(Slot s, lang::Value block);
  // Runs the slot's block with (mp1, mp2, self) when one is set.
  lang::Value fire(Slot s, const lang::Value& mp1 = {}, const lang::Value& mp2 = {});
  // The dispatch entry: maps the event to the role method of its name, so
  // that application classes replacing a method (keyboard, lbDown...) are
  // reached.  Runs in the fetching thread.
  virtual void handleEvent(int code, const lang::Value& mp1, const lang::Value& mp2);
  // A role method (keyboard, lbDown, ...): the layer's own processing of the
  // event, then the slot.  Subclasses add their processing here.
  virtual void onRole(Slot s, const lang::Value& mp1, const lang::Value& mp2);
  // Calls the role method by name (an application's replacement wins).
  void callRole(Slot s, const lang::Value& mp1, const lang::Value& mp2);

  // Posts an event to the queue of the part's thread.
  void post(int code, lang::Value mp1 = {}, lang::Value mp2 = {});
  // invalidateRect: posts a paint that runs the paint slot in the owning thread.
  void invalidate();

  // ---- drawing --------------------------------------------------------
  // The operations of the last lock-to-unlock bracket of a presentation space.
  std::vector<DrawOp> drawOps() const;
  void publishOps(std::vector<DrawOp> ops);

  // ---- read-back --------------------------------------------------------
  // One line of the deterministic dump (without indentation or newline).
  std::string dumpLine() const;
  // Class-specific fields for the dump (" key=value" each).
  virtual void dumpState(std::string& out) const;

  // ---- backend hooks ----------------------------------------------------
  // Called by create after the part is linked into its parent.
  virtual void onCreate() {}
  // Places inner parts after the size changed (a dialog's drawing area).
  virtual void layout() {}
  virtual void onDestroy() {}
  // Input from a user (driver or backend) for parts with their own reaction.
  virtual bool acceptsFocus() const { return true; }
  // Adjusts a new position (a text window moving in whole cells).
  virtual void snapPos(int&, int&) const {}
  // A window of its own (a dialog): made visible on the desktop it becomes
  // the active window and is logged as shown.
  virtual bool isWindow() const { return false; }
  // Does the window follow its owner when the owner moves?
  virtual bool movesWithOwner() const { return false; }

  mutable std::recursive_mutex mutex;
  const int id;
  // Members kept as given (under the mutex): tool tip, help link, the
  // presentation parameters {{id, value}, ...}.
  lang::Value toolTipValue, helpLinkValue, ppValue;

 protected:
  friend class Dialog;
  friend class ComboBox;
  static std::string numText(double v);
  // Sets a colour code and returns the one before.
  lang::Value exchangeColour(lang::Value Part::*field, lang::Value code);
  // Moves the part to the end (front) or start of its parent's child list.
  void moveInParent(bool front);
  // Sets one of the flags below and tells the backend.
  bool setFlag(bool Part::*flag, bool on, const char* what);
  // A top-level window is about to be shown: it notes the active window
  // as the one it is shown over (the first time).
  void noteShownOver();

  std::weak_ptr<Part> parent_, owner_, shownOver_;
  std::vector<PartRef> children_;
  std::weak_ptr<GuiThread> thread_;
  Rect rect_;
  int status_ = 0;
  bool visible_ = true, enabled_ = true;
  lang::Value caption_, colorFG_, colorBG_, cargo_;
  std::weak_ptr<lang::Object> cargoOwner_;  // setOwnerCargo
  bool ownerCargo_ = false;
  std::string font_, rubric_;
  int pointer_ = 0;
  lang::Value slots_[static_cast<int>(Slot::Count)];
  std::vector<DrawOp> ops_;
  bool inited_ = false;
};

// The part behind a value (nullptr when it holds none).
PartRef partOf(const lang::Value& v);
// A new object of a registered class as T (init not run), so that its
// members are reachable by name; nullptr for an unknown class or another type.
template <class T>
std::shared_ptr<T> newOf(std::string_view className) {
  const lang::ClassDef* c = lang::findClass(className);
  return c ? std::dynamic_pointer_cast<T>(c->instantiate()) : nullptr;
}
// Code of an upper layer run for every part that is destroyed, after its
// children and its own onDestroy (the forms release there what the part's
// own data holds of the part itself).  Installed once at start-up.
void addDestroyHook(void (*hook)(Part&));
// {a, b} of two numbers; false for anything else.
bool readPair(const lang::Value& v, double& a, double& b);
// A value as the dump shows it: NIL, "text", 12.5, .T., {a, b}.
std::string dumpValue(const lang::Value& v);

}  // namespace qx::gui
