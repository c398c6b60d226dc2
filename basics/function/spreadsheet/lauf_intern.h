// What the commands of the spreadsheet script share inside the run.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "basics/function/spreadsheet/automation.h"
#include "platform/lang/value.h"

namespace qx::spreadsheet {

struct Lauf {
  lang::Value app;                  // the application object
  std::shared_ptr<Anwendung> state;  // its model
  // Where the run's messages go when nobody may be asked to close a box
  // (an unattended caller); empty: a message box.
  std::function<void(const std::string&)> meldung;
  // The workbook the last SAVEAS wrote and closed, with the size and time
  // of its file then; `amEnde`: the line being run is the script's last
  // command.  A USE of that unchanged file as the last command takes the
  // workbook back instead of reading the file it was just written to.
  std::shared_ptr<Mappe> gesichert;
  std::string gesichertStand;
  bool amEnde = false;
};

// A message of the run: to the caller's sink, else in a message box.
void melden(const Lauf& l, const std::string& text);

// The argument array of a line (raises when the text is no array); its
// length and elements (raising for a missing element or, for texts, an
// element of another type).
lang::Value feldListe(std::string_view text, std::string_view op);
std::size_t laenge(const lang::Value& a);
const lang::Value& element(const lang::Value& a, std::size_t i, std::string_view op);
std::string textElement(const lang::Value& a, std::size_t i, std::string_view op);

// The formula and chart commands.
void befehlProzent(Lauf& l, std::string_view rest, std::string_view art);
void befehlBerechne(Lauf& l, std::string_view rest);
void befehlDefiniere(Lauf& l, std::string_view rest);
void befehlChart(Lauf& l, std::string_view rest, bool inline_);
void befehlGantt(Lauf& l, std::string_view rest);

// The sheet import commands; they shorten the line while they parse it.
void befehlWriteDbf(Lauf& l, std::string& zeile);
void befehlExport(Lauf& l, std::string& zeile);

}  // namespace qx::spreadsheet
