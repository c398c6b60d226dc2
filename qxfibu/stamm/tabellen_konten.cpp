// The chart of accounts (accounts, addresses, bank details, rebates), the
// allowed cost centres of an account, and the code and rate tables that the
// code-table definitions own (QXINFO, QXKURS).
#include "qxfibu/common/tabdef.h"
#include "qxfibu/common/waehrung.h"

namespace qx::fibu {
namespace {

using namespace felder;

table::Structure infoFelder() {
  table::Structure s = {c("ART", 2), c("KEY1", 15), c("KEY2", 10), c("TEXT", 1)};
  for (int i = 1; i <= 8; ++i) s.push_back({"TEXT" + std::to_string(i), 'C', 70, 0});
  return s;
}

// QXKTO: EU_SOLL and EU_HABEN name the two accounts that receive the EU
// tax of a booking on the account (at EU_STSATZ), as the posting reads them;
// a chart of older files keeps them as logical markers, which name no
// account and post nothing.
const TabellenRegistrar reg([]() -> std::vector<TabellenDef> { return {
    {"QXKTO", "QXKTO.DBF", "KTO", "", true,
     {c("ART", 1),        c("KONTONR", 7),   c("KONTOBEZ", 40),  c("SUCHKODE", 15),  c("B_G", 1),
      c("ZKODE", 3),      c("KONSONR", 10),  c("KONSOBER", 10),  c("GRP_SPERRE", 26), c("VERBAND", 7),
      c("VNR", 5),        c("BANKEINZUG", 1), c("FW_KODE", 3),   c("SAMMEL", 1),     c("KST_JN", 1),
      c("KST", 8),        c("STEUERART", 1), c("STEUER", 3),     c("SVORTRAG", 1),   c("GELDKONTO", 1),
      c("EU_SOLL", 7),   c("EU_HABEN", 7),  n("EU_STSATZ", 5, 2), c("UVA_POS", 2),  c("ZUORDNUNG", 1),
      c("BWA_GRUPPE", 7), c("DATEVKTO", 8),  c("DATEVAUTO", 1),  c("QUARNKTO", 8),   c("QUARNLART", 4),
      n("FIL_UPDSNR", 10), n("FIL_UPDSN2", 10)},
     {{"QXKTO1.NTX", "KONTONR"}, {"QXKTO2.NTX", "ART+KONTONR"}, {"QXKTO3.NTX", "ART+SUCHKODE"}},
     "Stammdaten 23",
     "Chart of accounts: debtors (D), creditors (K) and general-ledger accounts (S)"},
    {"QXADR", "QXADR.DBF", "ADR", "", true,
     {c("KONTONR", 7),   c("ART", 1),       c("FIRMA", 40),     c("NAME1", 40),     c("NAME2", 40),
      c("STR", 40),      c("POSTFACH", 10), c("LKZ", 3),        c("PLZ", 10),       c("PPLZ", 10),
      c("ORT", 40),      c("TELEFONNR", 25), c("FAXNR", 25),    c("SPRACHE", 2),    n("LIMIT", 12, 2),
      c("LIEF_KNR", 10), c("VERNR", 5),     c("ID_NR", 14),     c("GRUPPE", 4),     c("ZAHLART", 2),
      c("FIB_VB", 10),   c("MAHN_DAT", 8),  c("MAHN_SDAT", 8),  c("ZULETZT", 8),    c("QX_ZUGANG", 8),
      c("QX_ZUG_SB", 5), c("QX_ZULETZT", 8), c("QX_LETZ_SB", 5)},
     {{"QXADR.NTX", "KONTONR"}},
     "Stammdaten 23",
     "Addresses of debtor and creditor accounts"},
    {"QXBANK", "QXBANK.DBF", "BANK", "", true,
     {c("KONTONR", 7),    c("ART", 1),       c("BANKKONTO", 10), c("BLZ", 8),        c("BANKNAME", 40),
      c("IBAN", 34),      c("BIC", 11),      c("INHABER", 40),   c("LAND_ISO", 2),   c("LAND_KBEZ", 20),
      c("VORB_KONTO", 7), c("UMLKONTO", 7),  c("SP_MANNR1", 35), c("SP_UDAT1", 8),   c("SP_LDAT1", 8),
      c("SP_MANNR2", 35), c("SP_UDAT2", 8),  c("SP_LDAT2", 8)},
     {{"QXBANK.NTX", "KONTONR"}},
     "Stammdaten 23",
     "Bank details of accounts"},
    {"QXRAB", "QXRAB.DBF", "RAB", "", true,
     {c("KONTONR", 7), c("RAB_KTONR", 7), n("RAB_PROZ", 6, 2)},
     {{"QXRAB.NTX", "KONTONR"}},
     "Stammdaten 23",
     "Rebate lines of a debtor or of a rebate group (G + group)"},
    {"QXKSTDEF", "QXKSTDEF.DBF", "KSTDEF", "", true,
     {c("KONTONR", 7), c("ART", 2), c("KEY", 15)},
     {{"QXKSTDEF.NTX", "KONTONR+ART+KEY"}},
     "Stammdaten 23",
     "Allowed cost centres (KO) and main cost centres (KH) of an account"},
    {"QXBZKTO", "QXBZKTO.DBF", "BZ_KTO", "", true,
     {c("KONTONR", 7), c("ART", 1), c("NR", 1), c("POSITION", 10)},
     {{"QXBZKTO.NTX", "KONTONR+ART+NR"}, {"QXBZKTO2.NTX", "ART+NR+POSITION"}},
     "Bilanz 32",
     "Positions of accounts in the balance-sheet (B) and profit-and-loss (G) layouts 1 to 9 "
     "(\"D\"/\"K\" + six blanks: the collective entries of debtors and creditors)"},
    // SUMSTELLE: blank or "0" a posting position, "1"-"9" a sum of that
    // level; DRUCKART the print letters; PASSIVPOS the position that takes
    // credit balances of alternating accounts, debtors and creditors; WERT1
    // and WERT2 are filled only in the computation's copy ZWIBZPOS.
    {"QXBZPOS", "QXBZPOS.DBF", "BZ_POS", "", true,
     {c("ART", 1), c("NR", 1), c("POSITION", 10), c("TEXT", 120), c("SUMSTELLE", 1), c("NEUESEITE", 1),
      c("DRUCKART", 6), c("PASSIVPOS", 10), n("WERT1", 15, 2), n("WERT2", 15, 2)},
     {{"QXBZPOS.NTX", "ART+NR+POSITION"}},
     "Bilanz 32",
     "Positions of the balance-sheet (B) and profit-and-loss (G) layouts 1 to 9 with their texts"},
    {"QXBZSON", "QXBZSON.DBF", "BZ_SON", "", true,
     {c("ART", 1), c("PERIODE", 4), c("BUCH_TEXT", 30), n("BETRAG", 15, 2), c("SOLL", 7), c("HABEN", 7),
      c("SACHBE", 5), c("EIN_DAT", 8), c("EIN_UHR", 6)},
     {{"QXBZSON.NTX", "ART+PERIODE"}},
     "Bilanz 32",
     "Special entries of the commercial (H) and the tax balance (S) of a year, for every layout"},
    {"QXBLZ", "QXBLZ.DBF", "BLZ", "", false,
     {c("BLZ", 8), c("NAME", 40), c("BIC", 11)},
     // order 2: an 8-character BIC finds its bank's full BIC
     {{"QXBLZ.NTX", "BLZ"}, {"QXBLZ2.NTX", "LEFT(BIC,8)"}},
     "SEPA 38",
     "Bank-code directory (shipped data, read only)"},
    {"QXINFO", "QXINFO.DBF", "INFO", "", true, infoFelder(),
     {{"QXINFO1.NTX", "ART+KEY1+KEY2"}, {"QXINFO2.NTX", "ART+LEFT(KEY2,1)+KEY1"}},
     "Schluessel 40",
     "Code table: one record kind per code list (ST, ZK, KO, FW, P0 ...)"},
    {"QXKURS", "QXKURS.DBF", "KURS", "", true,
     {c("FW_KODE", 3), c("DATUM", 8), n("FW_KURS", 14, 6), n("FW_FAKTOR", 14, 6), c("SACHBE", 5)},
     {{"QXKURS.NTX", kKursSchluessel}},
     "Schluessel 40",
     "Exchange rates: home amount per unit of a currency from a date on"},
}; });

}  // namespace
}  // namespace qx::fibu
