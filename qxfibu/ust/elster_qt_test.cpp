// The filing dialog of the VAT return ("FI ELSTER") and the EC sales list's
// form and masks under the Qt backend (offscreen): each window's screen
// check against its model is clean (every text fits its element, nothing
// lies outside its frame or is covered), its picture has ink, and Esc
// leaves the stored settings as they were and stores no upload file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/gui/qt/qt_offscreen_testutil.h"
#include "platform/os/os_testutil.h"
#include "qxfibu/firma/firma_testutil.h"
#include "qxfibu/ust/elster_testutil.h"

namespace qx::fibu::listen {
namespace {

// The pixels of a PNG (8 bits, grey, RGB or RGBA) that differ from its most
// common one, decoded with python3's zlib alone.
constexpr const char* kQtTintePy = R"PY(
import struct, sys, zlib
from collections import Counter
d = open(sys.argv[1], 'rb').read()
assert d[:8] == b'\x89PNG\r\n\x1a\n'
i, idat = 8, b''
while i < len(d):
    n, typ = struct.unpack('>I4s', d[i:i + 8])
    body = d[i + 8:i + 8 + n]
    if typ == b'IHDR':
        w, h, tiefe, farbe = struct.unpack('>IIBB', body[:10])
    elif typ == b'IDAT':
        idat += body
    i += 12 + n
assert tiefe == 8 and farbe in (0, 2, 6), (tiefe, farbe)
bpp = {0: 1, 2: 3, 6: 4}[farbe]
roh, zeile, vor, pixel = zlib.decompress(idat), w * bpp, bytearray(w * bpp), Counter()
for y in range(h):
    f, z = roh[y * (zeile + 1)], bytearray(roh[y * (zeile + 1) + 1:(y + 1) * (zeile + 1)])
    for x in range(zeile):
        a = z[x - bpp] if x >= bpp else 0
        b, c = vor[x], vor[x - bpp] if x >= bpp else 0
        if f == 1: z[x] = (z[x] + a) & 255
        elif f == 2: z[x] = (z[x] + b) & 255
        elif f == 3: z[x] = (z[x] + (a + b) // 2) & 255
        elif f == 4:
            p = a + b - c
            pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
            z[x] = (z[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
    for x in range(0, zeile, bpp):
        pixel[bytes(z[x:x + bpp])] += 1
    vor = z
print(w * h - pixel.most_common(1)[0][1], w, h)
)PY";

class ElsterQt : public test::ElsterDemo {
 protected:
  void SetUp() override {
    ElsterDemo::SetUp();
    env_.set("QX_GUI", "qt");
    env_.set("QT_QPA_PLATFORM", gui::test::offscreenPlatform(dir_.path()));
  }
  bool qt() { return std::filesystem::exists(std::string(QX_BINARY_DIR) + "/demo/QX5/libqxguiqt.so"); }
  // The screen check of the window in front into a variable, its picture
  // into R:\<name>.PNG.
  static std::string bild(const char* var, const char* name) {
    return std::string("{'EVAL', \"") + var + " := GuiTestScreen(GuiActiveWindow(), 'R:\\" + name + ".PNG')\"}";
  }
  // Pixels with ink, or -1.
  long tinte(const char* name) {
    const std::filesystem::path png = path(std::string(name) + ".PNG");
    if (!std::filesystem::exists(png)) return -1;
    { std::ofstream(path("tinte.py")) << kQtTintePy; }
    std::string out;
    if (os::test::runProgram({"/usr/bin/python3", path("tinte.py").string(), png.string()}, out) != 0) return -1;
    return std::stol(out);
  }
  bool upload(const char* art) {
    const auto d = path("QX5/FIRMA1/ELSTERUPLOAD");
    if (!std::filesystem::exists(d)) return false;
    for (const auto& e : std::filesystem::directory_iterator(d))
      if (e.path().filename().string().rfind(art, 0) == 0) return true;
    return false;
  }
};

// The demo March return's filing dialog: a sender changed in the dialog and
// left with Esc is not written to the company's filing settings.
TEST_F(ElsterQt, TheFilingDialogRendersAndEscKeepsTheSettings) {
  if (!qt()) GTEST_SKIP() << "no Qt backend";
  const std::string vorher = lies("QX5/FIRMA1/QXELSTER.DBI");
  ASSERT_NE(vorher.find("Demo GmbH"), std::string::npos) << vorher;
  const auto l = eval({"aE := NIL, ListeUVA(1), INIWrite(INISet(INISet(INIRead('QXLISTEUVA.DBI'), 'WERTE', "
                       "'SPALTE-PERIODE-VON', '2024/03'), 'WERTE', 'SPALTE-PERIODE-BIS', '2024/03'), 'QXLISTEUVA.DBI'), "
                       "aDruckListe := {'NEIN', 'NEIN', 'NEIN', 'JA'}, aUVAINI := INIRead(cQXLaufwerk + cQXVerzeichniss + "
                       "'QXLISTEUVA.INI'), GuiTestScript({{'CLICK', 'Speichern'}, {'WAIT', 10}, " +
                           bild("aE", "ELSTER") +
                           ", {'EVAL', \"cAbsenderName := 'Anders GmbH', cFaNr := '1111'\"}, 27}), ListeUVA(-5)",
                       "Variable2Text(aE)"});
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_EQ(l.back(), "\"{}\"") << output_;
  EXPECT_GT(tinte("ELSTER"), 2000) << output_;
  EXPECT_EQ(lies("QX5/FIRMA1/QXELSTER.DBI"), vorher);
  EXPECT_FALSE(upload("UStVA")) << output_;
}

// The EC list's form, its selection mask (left with Esc: the remembered
// range stays, nothing is computed) and, after the demo first quarter is
// computed, its transfer mask (left with Esc: no file stored).
TEST_F(ElsterQt, TheEcListFormAndMasksRenderAndEscStoresNothing) {
  if (!qt()) GTEST_SKIP() << "no Qt backend";
  const auto l = eval(
      {"aF := NIL, aM := NIL, aX := NIL, cVonNachEsc := '', nKopf := -1, "
       "INIWrite(INIRead('[WERTE]' + CHR(13) + CHR(10) + 'PERIODE-VON = \"2024/01\"' + CHR(13) + CHR(10) + "
       "'PERIODE-BIS = \"2024/03\"' + CHR(13) + CHR(10) + '[XML]' + CHR(13) + CHR(10) + 'Uname = \"Demo GmbH\"' + "
       "CHR(13) + CHR(10) + 'Ustrasse = \"Hauptstrasse\"' + CHR(13) + CHR(10) + 'Uplz = \"80331\"' + CHR(13) + "
       "CHR(10) + 'Uort = \"Muenchen\"' + CHR(13) + CHR(10) + '[ELSTER]' + CHR(13) + CHR(10) + "
       "'ZERTIFIKAT = \"Q:\\\\QX5\\\\ELSTER\\\\ZERTIFIKAT\\\\QXTEST.PFX\"'), cQXLaufwerk + cQXVerzeichniss + "
       "'QxListeZM.DBI'), GuiTestScript({{'WAIT', 10}, {'CLICK', 'Ermitteln'}, {'WAIT', 10}, " + bild("aM", "ZMWAHL") +
           ", {'EVAL', \"cVPeriode := '2024/02'\"}, 27, {'EVAL', \"cVonNachEsc := INIFind(INIRead(cQXLaufwerk + "
           "cQXVerzeichniss + 'QxListeZM.DBI'), 'WERTE', 'PERIODE-VON'), nKopf := ZMKOPF->(LASTREC())\"}, "
           "{'CLICK', 'Ermitteln'}, {'CLICK', 'Speichern'}, {'CLICK', 'Uebertragen'}, {'WAIT', 10}, " +
           bild("aX", "ZMXML") + ", 27, {'WAIT', 10}, " + bild("aF", "ZMFORM") + ", 27}), QxListeZM()",
       "Variable2Text({aF, aM, aX, cVonNachEsc, nKopf})"});
  ASSERT_GE(l.size(), 1u) << output_;
  EXPECT_EQ(l.back(), "'{{},{},{},\"2024/01\",0}'") << output_;
  for (const char* n : {"ZMFORM", "ZMWAHL", "ZMXML"}) EXPECT_GT(tinte(n), 2000) << n << output_;
  EXPECT_FALSE(upload("ZM_")) << output_;
}

}  // namespace
}  // namespace qx::fibu::listen
