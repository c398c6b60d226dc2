// Line printing into the print work file.
//
// A print job writes plain text with the printer's control codes: lines end
// with CR LF, pages are separated by a form feed (character 12), the codes
// stand inline.  The state of a job lives in variables visible by name to
// everything the printing code runs (declared by the main program, or made
// public by the job's start when absent):
//
//   CP_WORK[5]        the handle of the open print work file, as text
//   CP_WORK[6]        the name of the print work file
//   n_sz              the page number (the printing code sets it)
//   n_zz              the lines counted on the current page
//   nVSeite, nBSeite  first and last page written (0 and 99999: all)
//   n_dkey            printer key: -999 cancelled, 10 PR1 appends to the
//                     file named by cDatei, 4 the dot command .LR sets no
//                     margin
//   n_rand            left margin in columns before every PR line
//   nDrArt            output kind of the dot-command printer: 0 print,
//                     1 print the page range only, 2 collect into v_dtext,
//                     3 collect into v_dtext with the margin
//
// A page is in range when nVSeite <= n_sz <= nBSeite.  Lines of pages out of
// range are counted but not written, so a printout of a page range breaks
// its pages where the full printout does.
//
// The print work file is written through a buffer of this module; the handle
// kept in CP_WORK[5] names it.  A file that could not be created or a write
// that failed is remembered: the end of the job reports it and prints
// nothing (druckDateiSchliessen gives false).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qx {

// ---- the print work file ---------------------------------------------------
// Creates (or empties) the file and gives its handle; a file that cannot be
// created still gets a handle, whose writes do nothing and whose close
// reports the reason.
long long druckDateiAnlegen(std::string_view name);
// Appends bytes to the open file of that handle (nothing for an unknown one).
void druckDateiSchreiben(long long handle, std::string_view bytes);
// Writes what is buffered and closes.  False, with the reason, when the file
// could not be created or any write failed (also for an unknown handle).
bool druckDateiSchliessen(long long handle, std::string& grund);
// The handle kept in CP_WORK[5] (0 when there is none).
long long druckDateiHandle();

// ---- the line functions ----------------------------------------------------
// PR: n_rand blanks, the line, CR LF; written when the page is in range,
// counted always.
bool PR(std::string_view zeile);
// PR1: the text as it is, no margin, no line end, not counted; with n_dkey 10
// appended to the file named by cDatei.
bool PR1(std::string_view text);
// PRL: n empty lines (CR LF each) when the page is in range; counted always.
bool PRL(long long anzahl);

// The dispatch by output kind (nDrArt).  d_pr and d_pr1 first turn the
// characters 174 and 175 into "<" and ">".
bool d_pr(std::string_view zeile);
bool d_pr1(std::string_view text);
bool d_prl(long long anzahl);

// False when the print is (or now becomes) cancelled: n_dkey -999, or the
// display window oDisplay's cancel button ("E" in cReturnWert), which
// prints the cancel line.  Otherwise handles one waiting event of the
// thread (never waits for one) and gives true.
bool DruckAbb();

// Is the current page (n_sz) in the range nVSeite..nBSeite?
bool seiteImBereich();

}  // namespace qx
