// ProgressBar: a row of filled squares inside a raised box, showing how far
// a run has got.
//
// A static of the GUI layer (type 12, a raised box) that draws its inside
// itself: on every paint request and each time a caller advances it.  A box
// wider than high fills from left to right, any other from bottom to top.
//
// Geometry, in pixels of the bar's own area (lower left corner, y up); the
// inside is the part's size less 2 in each direction, w x h:
//
//   horizontal  filled length nX = w * _current / (maximum - minimum), at most w
//               clear (1 + nX, 1) .. (w, h) in colour -2
//               squares = INT(w / (h + 1)); first square from
//               {MAX(2, 2 + (w - squares * (h + 1)) / 2), 2} to {x + h - 2, h - 1},
//               the next h + 1 further right, filled while its right edge
//               is left of nX, and then the one in which nX ends
//   vertical    the same with the axes exchanged; the clear starts at nY itself
//
// A range of zero or less (maximum equal to minimum) fills nothing: the
// inside is cleared and no square is drawn.
//
// Members by name: squares, maxWait (100), color (2), _current (the drawn
// position), minimum (0), current (0), maximum (100), nStep (1), nZZ (0),
// cStartTime (time of construction, hh:mm:ss).  Assigning minimum, maximum
// or current runs their assign rules (a reversed range is swapped; both
// range assignments set current to the new minimum; a number assigned to
// current moves the drawn position too, anything else is ignored);
// increment(n) moves only the drawn position and redraws at once.
//
// The runtime's thread body `execute` waits on the bar's own signal
// (`signal`) for at most maxWait hundredths and then redraws; nothing in the
// system starts it, so drawing happens in the thread that advances the bar.
#pragma once

#include <condition_variable>
#include <mutex>

#include "platform/gui/controls.h"
#include "platform/gui/presspace.h"

namespace qx::menues {

class ProgressBar : public gui::Static {
 public:
  // The range and positions (read and written under the part's mutex).
  double minimum() const;
  double maximum() const;
  lang::Value current() const;
  double drawnPosition() const;
  int squares() const;

  // The assign rules of minimum, maximum and current.
  void setMinimum(double n);
  void setMaximum(double n);
  void setCurrent(const lang::Value& n);
  // Moves the drawn position by n and redraws.
  void increment(double n);
  // Redraws the inside.
  void display();
  // Clears the old squares and gives the part its new size.
  void resize(double w, double h);
  // The thread body: waits for signal() at most maxWait hundredths, then
  // redraws.
  void execute();
  void signal();

  void onRole(gui::Slot s, const lang::Value& mp1, const lang::Value& mp2) override;

 private:
  friend void registerProgressBar();
  void displayHoriz(gui::PresSpace& ps, int w, int h);
  void displayVert(gui::PresSpace& ps, int w, int h);
  double span() const;

  double minimum_ = 0, maximum_ = 100, drawn_ = 0;
  lang::Value current_ = lang::Value(0);
  int squares_ = 1;
  std::mutex signalMutex_;
  std::condition_variable signalCv_;
  bool signalled_ = false;
};

// The class "ProgressBar" (built on first use, so the GUI classes exist).
const lang::ClassDef& progressBarClass();

}  // namespace qx::menues
