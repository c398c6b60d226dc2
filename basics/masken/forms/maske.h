// Mask files (*.MSK): the text that describes a form.
//
// A mask is INI-dialect text (basics/function/ini.h) read by INIRead into the
// mask definition: an array of sections in file order, each section an array
// whose element 1 is the section name upper-cased and whose elements 2.. are
// the entry lines as written.  Generated forms pass the same text inline.
//
//   [HAUPTMASKE]                  the form window (first section)
//   SCHRIFT   = 2                 key = value; the value is an expression,
//   VARIABLEN = {"A", 1}          evaluated when its key is read, or kept
//   START     = {150, "Tick()"}   as raw text where the reader says so
//   [KUNDE]                       an element section; OBJEKT picks the kind
//   OBJEKT    = STATIC/SRR-KD     rights tag: "/SRR-" + lock name
//   POSSIZE   = {{1,1},{20,1}}    the element is created at this line
//   :Cargo    = 5                 ":" keys set members of the created element
//   [KUNDE-DISPLAY]               sub-section of KUNDE (name holds "-")
//   [*RAHMEN]                     opens an area: parent of what follows
//   [*ENDE]                       closes it: the main window is parent again
//   [ENDE] ... [START]            the sections in between are not built
//
// Where the mask is found.  A name is looked up in the mask folder (QxGetDir
// of kind MSK; a name with a backslash is taken as it stands), then under
// "..\PUBLIC_MSK\" + name beside the mask folder (not for names with a drive
// or a root).  An argument holding CR LF is the mask text
// itself; when it is longer than 100 characters the form is named by its
// first line, otherwise by the whole argument.  An empty or unreadable file
// counts as missing.
//
// Keys.  Keys compare upper-cased; blanks around "=" belong to neither key
// nor value.  In a builder the first test that matches acts (exact keys and
// key prefixes such as ":", "POS-", "VAR", "GRA"); unknown keys are ignored.
// Keys act in file order.  Any key, and the value of OBJEKT, may end in the
// rights tag "/SRR-" + lock name; only once SRR-SPERREN has switched the
// rights model on is the tag cut off, otherwise it stays part of the key.
//
// Colour values are numbers of the mask colour table (farben.h), font values
// numbers or steps of the font table (schrift.h), positions values of the
// position language in character cells.
//
// The layout file of the clerk (layout.h) is appended to the definition at
// the form's start: its sections USER-HAUPTMASKE and DESKTOP-WINDOWS.  The
// global settings mask QXPROJEKT.MSK is a mask of the same dialect, read once
// per program instance into the public AP_Projekt (schrift.h).
#pragma once

#include <string>
#include <string_view>

#include "platform/lang/value.h"

namespace qx::forms {

using lang::Value;

// Arguments longer than this that hold CR LF name the form by their first
// line.
inline constexpr std::size_t kMaskTextNameLength = 100;
// Where masks shared by all installations live, relative to the mask folder.
inline constexpr std::string_view kPublicMaskFolder = "..\\PUBLIC_MSK\\";

// A mask as the form runner reads it.
struct Maske {
  Value aProjINI;           // the definition; an empty array when not found
  std::string name;         // the form's name (see maskName)
  bool found = false;       // false: neither in the mask folder nor public
  bool publicOnly = false;  // found only under kPublicMaskFolder
};

// maskName -> first line of a mask text longer than 100 | the argument
std::string maskName(std::string_view argument);

// Reads the mask named by the argument, or the mask text itself.
Maske readMask(std::string_view argument);

// How the walk over the sections treats a section, by its name.
enum class SectionKind {
  Ende,       // exactly "ENDE": skip to the section after the next START
  Start,      // exactly "START"
  Sub,        // holds "-": built by its element, never at the top level
  AreaClose,  // begins "*ENDE": the main window is the parent again
  AreaOpen,   // begins "*": an area, parent of the following sections
  Element,    // any other name: one element, OBJEKT picks the builder
};

// sectionKind -> "ENDE" | "START" | name with "-" | "*ENDE"... | "*"... | other
// (tested in this order on the upper-cased name).
SectionKind sectionKind(std::string_view sectionName);

// A key or OBJEKT value split at its rights tag.
struct RightsTag {
  std::string key;   // the text before "/SRR-", trailing blanks removed
  std::string lock;  // the lock name after "/SRR-"; empty: no tag
  bool tagged = false;
};
// rightsTag -> text "/SRR-" lock | text
RightsTag rightsTag(std::string_view text);

// The position (1-based) of the first section named exactly like the
// upper-cased name; 0 when there is none.
std::size_t sectionPosition(const Value& aProjINI, std::string_view upperName);

}  // namespace qx::forms
