// The print hooks and formats of an evaluation's print definition.
#pragma once

#include <string>

namespace qx::fibu::bwa {

// True for the d_keindr marks that keep a line out of the print.
bool druckAusgeschlossen(const std::string& keindr);
// Skips anzahl records of BWA, then every line kept out of the print; 1 at
// the end of the table, else 0.
int z28_DruckNachPos(long long anzahl = 1);
// Element 1 of every entry of aDruckSpalte: the current line's value of
// the field its element 4 names.  0.
int z28_DruckVorPos();
// The text wrapped in the print codes of the font letters; its leading and
// trailing blanks stay outside unless the letters hold "*".
std::string TxtSchrift(const std::string& text, const std::string& schrift);
// The number in the width with a decimal comma and one thousands point; a
// listing line's with two decimals and a point.
std::string DZBWA(double zahl, int breite, int nachkomma);
// The sum of the current line's value fields F01 ... F99.
double Spaltensum();

}  // namespace qx::fibu::bwa
