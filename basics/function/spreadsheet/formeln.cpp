// The formula and chart commands of the spreadsheet script: percentages,
// deviations, shares and arithmetic between two columns, number formats,
// and charts.
#include <algorithm>

#include "basics/function/spreadsheet/lauf_intern.h"
#include "platform/lang/error.h"
#include "platform/lang/textutil.h"

namespace qx::spreadsheet {

using lang::Value;

namespace {

// Blanks go from the whole reference, so parts such as "D " and " 2" still join to "D2".
std::string ohneBlanks(std::string s) {
  s.erase(std::remove(s.begin(), s.end(), ' '), s.end());
  return s;
}

// A text element of a formula command: column letters and row numbers are
// texts, joined as texts (a number in their place is an error).
std::string teil(const Value& a, std::size_t i, std::string_view op) { return textElement(a, i, op); }

// Puts the two operands into a formula template, which names them s1 and s2 wherever they occur;
// the PROZENT template, for instance, uses s1 four times.
std::string ersetzen(std::string f, const std::string& s1, const std::string& s2) {
  f = textutil::replaceAll(f, "s1", s1);
  return textutil::replaceAll(f, "s2", s2);
}

}  // namespace

// Element 1 is the target column, 2 and 3 the operands, 4 and 5 the first and last row. With "D",
// "B", "C", "2", "10" the formula is built for row 2 from B2 and C2 and assigned once to D2:D10.
// The value of art selects the template; whatever is neither PROZENT nor ABWEICHUNG-PROZENT gets
// the share s2/s1.
void befehlProzent(Lauf& l, std::string_view rest, std::string_view art) {
  const Value a = feldListe(rest, art);
  const std::string von = teil(a, 4, art), bis = teil(a, 5, art);
  const std::string ziel = ohneBlanks(teil(a, 1, art) + von + ":" + teil(a, 1, art) + bis);
  // A bare column gets the first row appended, "B" becoming "B2". An operand with ":" or "$"
  // counts as a complete reference, so "$B$20" stays the same.
  auto operand = [&](std::size_t i) {
    const std::string t = teil(a, i, art);
    return ohneBlanks(t.find_first_of(":$") != std::string::npos ? t : t + von);
  };
  const std::string s1 = operand(2), s2 = operand(3);
  const Value r = autoCall(l.app, "Range", {Value(ziel)});
  std::string null = "0";
  // The optional element 6 names a column that decides what a row with two zero operands shows:
  // nothing where that column is empty, otherwise 0. PROZENT does not read the element and keeps
  // plain 0.
  if (art != "PROZENT" && laenge(a) > 5) null = "WENN(" + ohneBlanks(teil(a, 6, art) + von) + "=\"\";\"\";0)";
  std::string f;
  // The zero cases are tested before the division. For 200 and 150 PROZENT gives
  // (200-150)/(200/100)*0,01 = 0,25. The other two templates divide the other way round:
  // ABWEICHUNG-PROZENT turns 150 and 200 into 150/200-1 = -0,25, and the share turns 200 and 50
  // into 50/200 = 0,25.
  if (art == "PROZENT")
    f = "=WENN(UND(s1=0;s2=0);0;WENN(s1=0;1;WENN(s2=0;-1;(s1-s2)/(s1/100)*0,01)))";
  else if (art == "ABWEICHUNG-PROZENT")
    f = "=WENN(UND(s1=0;s2=0);" + null + ";WENN(s1=0;-100;WENN(s2=0;100;((s1/s2)-1) )))";
  else
    f = "=WENN(UND(s1=0;s2=0);" + null + ";WENN(s1=0;100;WENN(s2=0;0;(s2/s1) )))";
  autoSet(r, "VALUE", Value(ersetzen(f, s1, s2)));
  // The percent format shows a fraction times 100, so 0,25 appears as 25,0%; the templates
  // therefore deliver fractions.
  autoSet(r, "Numberformat", Value("0,0%"));
}

// Elements are target column, left column, operator, right column, first row, last row and an
// optional column to test for emptiness. "D", "B", "*", "C", "2", "10" writes =B2*C2 to D2:D10.
// Here the row is appended to both operands in every case.
void befehlBerechne(Lauf& l, std::string_view rest) {
  const std::string_view art = "BERECHNE";
  const Value a = feldListe(rest, art);
  const std::string von = teil(a, 5, art), bis = teil(a, 6, art), op = teil(a, 3, art);
  const std::string ziel = ohneBlanks(teil(a, 1, art) + von + ":" + teil(a, 1, art) + bis);
  const std::string s1 = ohneBlanks(teil(a, 2, art) + von), s2 = ohneBlanks(teil(a, 4, art) + von);
  const Value r = autoCall(l.app, "Range", {Value(ziel)});
  const bool leerSpalte = laenge(a) > 6;
  std::string null = "0";
  if (leerSpalte) null = "WENN(" + ohneBlanks(teil(a, 7, art) + von) + "=\"\";\"\";0)";
  std::string f;
  // Division gives the replacement value as soon as either operand is 0, not only the divisor. The
  // other operators need the outer test on element 7 only: with "A" there the result is
  // =WENN(A2="";"";B2*C2).
  if (op == "/") f = "=WENN(ODER(s1=0;s2=0);" + null + ";s1??s2)";
  else if (leerSpalte) f = "=WENN(" + ohneBlanks(teil(a, 7, art) + von) + "=\"\";\"\";s1??s2)";
  else f = "=s1??s2";
  f = textutil::replaceAll(ersetzen(f, s1, s2), "??", op);
  autoSet(r, "VALUE", Value(f));
}

void befehlDefiniere(Lauf& l, std::string_view rest) {
  const std::string_view art = "DEFINIERE";
  const Value a = feldListe(rest, art);
  const std::string ziel = ohneBlanks(teil(a, 1, art) + teil(a, 2, art) + ":" + teil(a, 1, art) + teil(a, 3, art));
  std::string format = teil(a, 4, art);
  // Scripts write x for the optional digit, so "x.xx0,00" becomes "#.##0,00". This applies to each
  // lower-case x in the format; none can stay as literal text.
  std::replace(format.begin(), format.end(), 'x', '#');
  autoSet(autoCall(l.app, "Range", {Value(ziel)}), "Numberformat", Value(format));
}

// Elements are source sheet, source range, title, sheet to place the chart on and an optional
// chart type. The title is read for CHART only.
void befehlChart(Lauf& l, std::string_view rest, bool inline_) {
  const std::string_view art = inline_ ? "CHART-INLINE" : "CHART";
  const Value a = feldListe(rest, art);
  const Value typ = laenge(a) > 4 ? element(a, 5, art) : Value(-4102.0);
  const Value chart = autoCall(autoGet(l.app, "Charts"), "Add");
  autoSet(chart, "ChartType", typ);
  const Value blatt = autoGet(l.app, "Sheets", {element(a, 1, art)});
  const Value quelle = autoCall(blatt, "Range", {element(a, 2, art)});
  autoCall(chart, "SetSourceData", {quelle, Value(2.0)});
  autoCall(chart, "Location", {Value(2.0), element(a, 4, art)});
  // CHART-INLINE ends with the placed chart; title, legend settings and data labels belong to
  // CHART alone.
  if (inline_) return;
  autoSet(chart, "HasTitle", Value(true));
  autoSet(autoGet(chart, "ChartTitle"), "Text", element(a, 3, art));
  autoSet(chart, "HasLegend", Value(true));
  autoSet(autoGet(chart, "Legend"), "Position", Value(2.0));
  autoCall(chart, "ApplyDataLabels", {Value(2.0), Value(false), Value(true)});
}

// Element 1 names the sheet that supplies the data and also receives the chart. Element 2 is an
// array of pairs, each a cell with the series name and a range with its values; element 3 is the
// range of X values shared by all series. Elements 4 to 6 are chart type, major unit and axis
// minimum.
void befehlGantt(Lauf& l, std::string_view rest) {
  const std::string_view art = "CHART-GANTT";
  const Value a = feldListe(rest, art);
  const Value wb = autoGet(l.app, "ActiveWorkbook");
  autoCall(wb, "activate");
  autoCall(autoGet(wb, "Charts"), "Add");
  // The result of Add is not used: the chart is fetched as the active one, so this must follow Add
  // directly.
  const Value chart = autoGet(l.app, "ActiveChart");
  autoSet(chart, "ChartType", element(a, 4, art));
  autoCall(chart, "Location", {Value(2.0), element(a, 1, art)});
  // The series the new chart starts with is removed first, because the loop below finds each new
  // series by its pair's number, counting from 1.
  autoCall(autoCall(chart, "SeriesCollection", {Value(1.0)}), "delete");
  const Value reihen = element(a, 2, art);
  if (!reihen.isArray()) lang::raiseError(lang::kGenArg, "Argument error: no array", std::string(art), {reihen});
  const Value blatt = autoGet(l.app, "Worksheets", {element(a, 1, art)});
  for (std::size_t lxy = 1; lxy <= laenge(reihen); ++lxy) {
    const Value& paar = element(reihen, lxy, art);
    if (!paar.isArray()) lang::raiseError(lang::kGenArg, "Argument error: no array", std::string(art), {paar});
    autoCall(autoCall(chart, "SeriesCollection"), "NewSeries");
    const Value reihe = autoCall(chart, "SeriesCollection", {Value(static_cast<double>(lxy))});
    autoSet(reihe, "XValues", autoCall(blatt, "Range", {element(a, 3, art)}));
    autoSet(reihe, "Values", autoCall(blatt, "Range", {element(paar, 2, art)}));
    // The name is the cell's content at this moment, not a reference to the cell.
    autoSet(reihe, "Name", autoGet(autoCall(blatt, "Range", {element(paar, 1, art)}), "value"));
  }
  autoCall(autoGet(chart, "Legend"), "delete");
  // From here on series are addressed by number, so the order of the pairs in element 2 decides
  // which series gets which look.
  const Value eins = autoCall(chart, "SeriesCollection", {Value(1.0)});
  const Value rand = autoGet(eins, "Border");
  autoSet(rand, "Weight", Value(2.0));
  autoSet(rand, "LineStyle", Value(-4142.0));
  autoSet(eins, "Shadow", Value(false));
  autoSet(eins, "InvertIfNegative", Value(false));
  autoSet(autoGet(eins, "Interior"), "ColorIndex", Value(-4142.0));
  autoSet(autoGet(autoCall(chart, "SeriesCollection", {Value(2.0)}), "Interior"), "ColorIndex", Value(37.0));
  autoSet(autoGet(autoCall(chart, "SeriesCollection", {Value(3.0)}), "Interior"), "ColorIndex", Value(41.0));
  const Value achse = autoCall(chart, "Axes", {Value(2.0)});
  const std::string einheit = textElement(a, 5, art);
  // Element 5 arrives as text; strtod reads the number at its start and gives 0 when there is
  // none.
  autoSet(achse, "MajorUnit", Value(std::strtod(einheit.c_str(), nullptr)));
  autoSet(achse, "MinorUnit", Value(1.0));
  autoSet(achse, "MinimumScale", element(a, 6, art));
  const Value version = autoGet(l.app, "version");
  const Value beschriftung = autoGet(achse, "TickLabels");
  // Only a version text starting with "12" skips the reading order; "11.0" sets it, and so does a
  // version that is not text.
  if (!(version.isText() && version.text().rfind("12", 0) == 0)) autoSet(beschriftung, "ReadingOrder", Value(2.0));
  autoSet(beschriftung, "Orientation", Value(-4171.0));
}

}  // namespace qx::spreadsheet
