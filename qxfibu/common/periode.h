// Period access: the period register (records "P0" of the code table INFO,
// KEY1 = YYYYMM, TEXT = lock flag, TEXT1 = the period folder below the data
// drive) finds a period; its journal, totals and cross-reference tables open
// under the aliases BUCH, KTOSUM (also S_KTOSUM, H_KTOSUM) and KTO_X.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace qx::fibu {

// The period folder of a register entry's TEXT1: the data drive
// cQXLaufwerk + the trimmed text, unless the text names a drive ("K:...")
// or a share ("\\server\...") itself; always with one closing backslash.
std::string periodenVerzeichnis(std::string_view text1);

// 0 when the period's tables are open, 1 when the period is not registered
// (an exact six-character period), its journal is missing or a table does
// not open.  An empty period text is made from year and month.  Sets the
// caller's cSperre (when it exists) from the register, unless it holds the
// clerk's "X".
int OPENPERIODE(int jahr, int monat, std::string_view periode);
// Steps nSkip register entries away from the caller's cPeriode.
int OPEN2PERIODE(int nSkip);
// Opens the three tables from the caller's cDirPeriode.
int OPEN3PERIODE();
int CLOSEPERIODE();
int PerGesperrt(std::string_view sperre);

// YYYYMM of a period as a clerk types it in a period field: "2024/05",
// "05/2024" or "202405" (blanks around it allowed); "" when the text is
// none of them or its month is not 1 to 13.
std::string periodeAusEingabe(std::string_view eingabe);
// The period variables of a mask as the clerk typed them (any of the three
// ways above) put in the form its period fields show, "2024/05"; a text
// that is none of them stays as typed, for the run's own check.
void periodenFelderLesen(std::initializer_list<std::string_view> namen);
int BMPAktiv(std::string_view aktiv);

}  // namespace qx::fibu
