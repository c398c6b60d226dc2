// The letter head of a debtor from the merchandise program's contact
// persons: the first accounting contact of the customer (department
// "Buchhaltung" in any case, continued or padded), the title rule of the
// salutation, and the neutral texts without contact or without tables.
#include <gtest/gtest.h>

#include "qxfibu/firma/firma_testutil.h"
#include "qxfibu/listen/ware_testutil.h"

namespace qx::fibu::listen {
namespace {

class MahnBrief : public fibu::firma::test::FirmaDemo {
 protected:
  void SetUp() override {
    FirmaDemo::SetUp();
    test::warenKatalogAnlegen(path("QX5/FIRMA1/QXOPEN.INI").string());
  }
};

TEST_F(MahnBrief, ContactPersonSalutationAndNeutralTexts) {
  const auto l = eval(
      {// Without the tables: the neutral texts, the work area unchanged.
       "DBSELECTAREA('KTO'), ADR->(DBSEEK('10000')), {pers_anr(), pers_zhd(), pers_abt(), defperson(), ALIAS()}",
       test::kWarenTabellen,
       "opendbf('QXKUNDE', 'KUNDE'), opendbf('QXPERS', 'PERS'), opendbf('QXDINFO', 'DINFO'), DBSELECTAREA('KTO')",
       "AEVAL({{'K1', '10000'}, {'K2', '10001'}, {'K3', '10002'}}, {|a| KUNDE->(DBAPPEND()), KUNDE->KNR := a[1], "
       "KUNDE->FIBU_KONTO := a[2], KUNDE->(DBUNLOCK())})",
       // K1: a sales contact, then two accounting contacts; K2: the word
       // continued, title without Prof./Dr.; K3: only "Buchh".
       "AEVAL({{'K1', 'Vertrieb', '', 'Max', 'Muster', '1'}, {'K1', 'buchhaltung ', 'Prof. Dr.', 'Eva', 'Berg', '2'}, "
       "{'K1', 'BUCHHALTUNG', '', 'Udo', 'Zweit', '1'}, {'K2', 'Buchhaltung/Kasse', 'Dipl.-Kfm.', 'Jan', 'Ost', '1'}, "
       "{'K3', 'Buchh', '', 'Ute', 'Nord', '2'}}, {|a| PERS->(DBAPPEND()), PERS->ART := 'K', PERS->KNR := a[1], "
       "PERS->ABTEILUNG := a[2], PERS->TITEL := a[3], PERS->VNAME := a[4], PERS->NAME := a[5], PERS->H_F := a[6], "
       "PERS->(DBUNLOCK())})",
       "AEVAL({{'1', PADR('Herrn', 30) + 'Sehr geehrter Herr'}, {'2', PADR('Frau', 30) + 'Sehr geehrte Frau'}}, "
       "{|a| DINFO->(DBAPPEND()), DINFO->ART := 'A', DINFO->KEY := a[1], DINFO->TEXT := a[2], DINFO->(DBUNLOCK())})",
       "ADR->(DBSEEK('10000')), {pers_zhd(), pers_abt(), pers_anr(), c_pers, ALIAS()}",
       "ADR->(DBSEEK('10001')), {pers_zhd(), pers_abt(), pers_anr()}",
       "ADR->(DBSEEK('10002')), {pers_zhd(), pers_abt(), pers_anr(), PERS->(EOF())}"});
  ASSERT_GE(l.size(), 4u) << output_;
  EXPECT_EQ(l[0], "{\"Sehr geehrte Damen und Herren\",\"\",\"\",1,\"KTO\"}") << output_;
  EXPECT_EQ(l[l.size() - 3],
            "{\"Frau Prof. Dr. Eva Berg\",\"Abt.: buchhaltung                   \",\"Sehr geehrte Frau Prof. Berg\","
            "\"Sehr geehrte Frau Prof. Berg\",\"KTO\"}")
      << output_;
  EXPECT_EQ(l[l.size() - 2],
            "{\"Herrn Dipl.-Kfm. Jan Ost\",\"Abt.: Buchhaltung/Kasse             \",\"Sehr geehrter Herr Dipl.-Kfm. Ost\"}")
      << output_;
  EXPECT_EQ(l.back(), "{\" \",\"\",\"Sehr geehrte Damen und Herren\",.t.}") << output_;
}

}  // namespace
}  // namespace qx::fibu::listen
