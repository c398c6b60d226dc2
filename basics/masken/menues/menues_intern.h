// What the classic windows of this folder share: the character cell of the
// menu settings, the caption expression of live statics, new GUI parts.
#pragma once

#include <memory>
#include <optional>
#include <vector>
#include <string>
#include <string_view>

#include "platform/gui/part.h"
#include "platform/lang/value.h"
#include "platform/table/workarea.h"

namespace qx::menues {

// The font and cell of a mask from the menu settings (INIMENU(kind, name)):
// element 1 the font, 3 the cell height, 4 the cell width.
struct Zelle {
  std::string font;
  double cw = 8, ch = 16;
};
Zelle ZelleVon(std::string_view art, std::string_view maske);

// The presentation parameters of an element: the caller's plus the font
// ({15, font}) when there is one.
lang::Value MitSchrift(const lang::Value& aPP, const std::string& font);

// The caption expression of a live static: "substr( (" + text + "),1," +
// STR(flg, 2) + ")", so the value is cut to flg characters.
std::string CaptionAusdruck(std::string_view text, double flg);

lang::Value Paar(double a, double b);

// A new part of the GUI class, init run with the parent, no owner, the
// place and the presentation parameters (an error when the class is missing).
std::shared_ptr<gui::Part> NeuesTeil(std::string_view klasse, const lang::Value& eltern, double x, double y,
                                     double w, double h, const lang::Value& pp, const lang::Value& sichtbar = {});
template <class T>
std::shared_ptr<T> NeuesTeilAls(std::string_view klasse, const lang::Value& eltern, double x, double y, double w,
                                double h, const lang::Value& pp, const lang::Value& sichtbar = {}) {
  return std::dynamic_pointer_cast<T>(NeuesTeil(klasse, eltern, x, y, w, h, pp, sichtbar));
}

// Work areas an operation opens for itself: each closed again however the
// operation ends, and the caller's area current again.
class EigeneBereiche {
 public:
  EigeneBereiche() = default;
  ~EigeneBereiche();
  EigeneBereiche(const EigeneBereiche&) = delete;
  EigeneBereiche& operator=(const EigeneBereiche&) = delete;
  // Opens the table file (shared as the thread's setting says, or as
  // given) under the alias in a new area, an area of that alias closed
  // first, with the index file when one is named; a table another handle
  // holds is a runtime error of `operation`.
  table::WorkArea& oeffne(const std::string& datei, const char* alias, const std::string& index,
                          std::string_view operation, std::optional<bool> shared = {});
  // A second work area, shared, on the table an open area shows, under the
  // alias: opened through its catalogue entry when the catalogue has one
  // (so a company on the database server gets the server's table and
  // order), else by the area's own path, on the server when the area is a
  // server table.
  table::WorkArea& zweiterBereich(table::WorkArea& quelle, std::string_view eintrag, const char* alias,
                                  std::string_view operation);
  // The table `datei` (name with ".DBF") of the directory (with its
  // backslash), shared, under the alias, with the index `index` of the
  // directory: a table the company's database server serves (by the
  // catalogue's rule for that directory) is opened there, through its
  // catalogue entry when the entry names this directory, else by its path
  // through the session; a table of the folder by its file (oeffne).
  table::WorkArea& imOrdner(const std::string& dir, const std::string& datei, const char* alias,
                            const std::string& index, std::string_view operation);

 private:
  // Opens the server's table under the alias: through the catalogue entry,
  // else by the path through the session with the index named.
  table::WorkArea& vomServer(std::string_view eintrag, const std::string& pfad, const std::string& index,
                             const char* alias, std::string_view operation);

  const table::KeepArea keep_;
  std::vector<std::string> aliase_;
};

// A variable's value, nil when it does not exist.
lang::Value VariableOderNil(const char* name);

}  // namespace qx::menues
