// Layout files (*.DBI): how a clerk last left a form.
//
// A layout is INI-dialect text, kept as a record of the INI table when that
// is open in the thread, else as a file in the layout folder:
//
//   where          name
//   file           cDBIVerzeichnis + cDBIDatei         (temp folder + "DBI\")
//   table record   cDBIDatei + "_" + cp_sbnr [+ "_" + form variant]
//   (deleting in developer mode: cDBIDatei + "_" + cp_sbnr, no variant)
//
// The form variant is the start switch /MSKFORM=.  Content, each line written
// as key padded to 20 + "= " + the value as expression text:
//
//   [USER-HAUPTMASKE]
//   POSSIZE   = {{x, y}, {w, h}, "/D"}  window in pixels (not when minimised)
//   MAXIMIZED = "ON" | "OFF"
//   SCHRIFT   = font number
//   VARIABLEN = {...}                   the form's user variables, when changed
//   VERSION   = the mask's VERSION
//   [DESKTOP-WINDOWS]
//   DESKTOPID = "3096"                  width + height + pixels per inch,
//   SIZE      = {1920, 1080}            4 digits with leading zeros
//
// Further sections and keys are kept as read.  The sections are appended to
// the mask definition when the form starts, so {USER-HAUPTMASKE, HAUPTMASKE}
// finds the clerk's value first.  A layout of another desktop loses POSSIZE
// and MAXIMIZED; with DBI-CHECK = VERSION one of another mask VERSION is
// dropped whole.
//
// Reader, writer and deleter apply one name test: no layout when the folder
// or the name is empty, the name begins "#MACRO " or is longer than 50.
//
// The admin-variables file (*.ADM, section ADMIN key VARIABLEN) is a plain
// INI file beside the masks, shared by all clerks; see projekt.h.
#pragma once

#include <string>
#include <string_view>

#include "basics/masken/forms/fenster.h"
#include "platform/lang/value.h"

namespace qx::forms {

using lang::Value;

inline constexpr std::size_t kLayoutNameMax = 50;

// "3096" for 1920 x 1080 at 96 pixels per inch.
std::string desktopId(const Desktop& d);

// May a layout of this name exist in this folder?
bool layoutNameOk(std::string_view folder, std::string_view name);

struct LayoutNames {
  std::string file;    // folder + name
  std::string record;  // name + "_" + clerk [+ "_" + variant]
  std::string recordWithoutVariant;
};
LayoutNames layoutNames(std::string_view folder, std::string_view name, std::string_view clerk,
                        std::string_view variant);
// The names of the running form: privates cDBIVerzeichnis and cDBIDatei,
// publics cp_sbnr and CP_START.
LayoutNames currentLayoutNames();

// Reads the clerk's layout of the running form, checks version and desktop,
// appends its sections to aProjINI and returns it (an empty array when the
// form has no layout).
Value DBIReadAppend(const Value& aProjINI, const Desktop& desktop);

// What the writer needs of the form.
struct LayoutForm {
  Value aProjINI;
  Value aUserIni;           // changed in place
  bool dbiWrite = false;    // the form asks for a write
  int nAktSchriftNr = 1;
  bool pdaMode = false;
};

// Writes, deletes or leaves the layout at the form's end.  aAltPosSize is
// the window's position and size as created.  Reads the privates
// aMSKVariablen and aCloneMSKVariablen.  Returns true when it wrote.
bool Projekt_DBIWrite(LayoutForm& form, const WindowState& window, const Value& aAltPosSize, const Desktop& desktop);

// Are the two values equal in type and value, arrays element by element?
bool Projekt_VarGleich(const Value& a, const Value& b);

}  // namespace qx::forms
