// Writers of the demo's classic masks, search lists and questions into the
// mask tables (QXMENU open as DEFMENU, QXEMASK as DEFEMASK), shared by the
// demo definitions of the code tables and of the chart of accounts.  Every
// writer removes the mask's old records first, so a rebuild writes it afresh.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/lang/value.h"

namespace qx::table {
class WorkArea;
}

namespace qx::fibu::definition {

// One record of QXMENU: kind of record, position, text, flag, x, y, input,
// output, colour.
struct M {
  std::string fart, pos, text;
  int flg, x, y;
  std::string ein, aus;
  int farbe;
};
// A field of an entry mask (QXEMASK): position, name, width, row, column,
// picture, after-input function, decimals.
struct E {
  const char* pos;
  const char* name;
  int flg, x, y;
  const char* pict;
  const char* nach = "";
  int nkomma = 0;
};
// A column of a search list and a further button of a maintained list.
struct Spalte {
  std::string kopf, ausdruck;
  int breite;
};
struct Knopf {
  std::string text, taste;
  int code;
};

void befehl(const std::string& t);
// Opens the two mask tables as DEFMENU and DEFEMASK for the writers below,
// and closes them again when a demo definition is done.
void maskenOeffnen();
void maskenSchliessen();
// "  7": a position as the mask tables keep it.
std::string pos3(int i);
// The records of a mask of kind art ("S" list, "E" entry mask, "M" question).
void maske(const char* art, const std::string& name, const std::vector<M>& saetze);
// The fields of an entry mask.
void felder(const std::string& name, const std::vector<E>& felder);
// A search list of one kind of code record with the buttons new, change and
// delete calling the action function (and further buttons); without an
// action a pick list with Enter (nehmen: a maintained list that Enter also
// leaves, taking the record).  The condition defaults to ART = art.
void liste(const std::string& name, const std::string& titel, const std::string& art,
           const std::vector<Spalte>& spalten, const std::string& aktion, const std::vector<Knopf>& weitere = {},
           const std::string& bedingung = {}, bool nehmen = false);
// An entry mask: header, one text per field, Speichern (-9) and Abbruch (27);
// a print selection (druck) has Drucken (F6), Excel (F4), Designer (F3) and
// Abbruch instead.  A mask that saves nothing (a search) names its -9 button
// by what it does (knopf).
void eingabe(const std::string& name, const std::string& titel, const std::vector<std::pair<std::string, E>>& f,
             bool druck = false, const std::string& knopf = "Speichern");
// A question with the buttons Ja and Nein answering the two texts.
void frageMaske(const std::string& name, const std::string& text, const char* ja, const char* nein);


// A record of a demo table: its fields by name with their values.
using Satz = std::vector<std::pair<const char*, lang::Value>>;
// The record appended to the current table of the work area a, unlocked;
// a field the table lacks is passed over.
void satzAnhaengen(table::WorkArea& a, const Satz& satz);
// The records written into the table name (opened under alias for it and
// closed again) when it has none; a field the table lacks is passed over.
// The current work area stays.
void saetze(const char* name, const char* alias, const std::vector<Satz>& liste);
}  // namespace qx::fibu::definition
