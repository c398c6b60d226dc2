/*
 * Translates key codes between the GUI layer's numbers and the classic ones, maps typed umlauts to
 * DOS codes and fetches menu texts by name. Each of the two key maps has an integer form that
 * holds the table and a Value form that sorts out non-numbers and fractions before calling it. The
 * registered functions of the key maps forward to the Value forms. qxsay works on the shared work
 * area MENU, so it moves that area's record and the selected area during the call and puts both
 * back.
 */
#include "basics/function/dialogs/funktionstasten.h"

#include <algorithm>
#include <cstdint>

#include "basics/function/ini/sprache.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/table/table.h"
#include "platform/table/workarea.h"

namespace qx {

using lang::Value;

long long AlteFunktionsTasten(long long taste) {
  if (taste == 65574) return 5;    // cursor up
  if (taste == 65576) return 24;   // cursor down
  if (taste == 65575) return 4;    // cursor right
  if (taste == 65573) return 19;   // cursor left
  if (taste == 65648) return 28;   // F1
  // F2 is 65649 and gives -1, F10 is 65657 and gives -9, F12 is 65659 and gives -11.
  if (taste >= 65649 && taste <= 65659) return -(taste - 65649 + 1);     // F2 to F12
  if (taste >= 589936 && taste <= 589947) return -(taste - 589936 + 20);  // Ctrl+F1 to Ctrl+F12
  if (taste == 27 || taste == 65563) return 27;  // Esc
  return taste;
}

Value AlteFunktionsTasten(const Value& taste) {
  if (!taste.isNumber()) return taste;
  const double d = taste.asDouble();
  const auto n = static_cast<long long>(d);
  // A fraction such as 65574.5 is handed back as it came, not cut down to cursor up.
  if (static_cast<double>(n) != d) return taste;
  const long long alt = AlteFunktionsTasten(n);
  return alt == n ? taste : Value(alt);
}

QX_FUNCTION(AlteFunktionsTasten) { return AlteFunktionsTasten(args[0]); }

long long NeueFunktionsTasten(long long taste) {
  if (taste == 5) return 65574;                            // cursor up
  if (taste == 24) return 65576;                           // cursor down
  if (taste == 28) return 65648;                           // F1
  // Subtracting the negative code counts upwards: -9 gives 65649 + 9 - 1 = 65657.
  if (taste >= -41 && taste <= -1) return 65649 - taste - 1;  // F2 to F12 and beyond
  return taste;                                            // Esc 27 and the rest
}

Value NeueFunktionsTasten(const Value& taste) {
  if (!taste.isNumber()) return Value(0);
  const double d = taste.asDouble();
  const auto n = static_cast<long long>(d);
  if (static_cast<double>(n) != d) return taste;
  const long long neu = NeueFunktionsTasten(n);
  return neu == n ? taste : Value(neu);
}

QX_FUNCTION(NeueFunktionsTasten) { return NeueFunktionsTasten(args[0]); }

Value TastUMLAUT(const Value& wert) {
  if (!wert.isNumber()) return wert;
  static constexpr int kMap[][2] = {{196, 142}, {228, 132}, {220, 154}, {252, 129},
                                    {214, 153}, {246, 148}, {223, 225}};
  const double d = wert.asDouble();
  for (const auto& m : kMap)
    if (d == m[0]) return Value(m[1]);
  return wert;
}

QX_FUNCTION(TastUMLAUT) { return TastUMLAUT(args[0]); }
QX_FUNCTION(UMLAUT) { return args[0]; }

// Markers in the pre-expression of a classic mask field: "F7ON(" gives the
// field its F7 side button; evaluated, they let the field be entered.
QX_FUNCTION(F6on) { return Value(0); }
QX_FUNCTION(F7on) { return Value(0); }
QX_FUNCTION(F8on) { return Value(0); }
QX_FUNCTION(F6off) { return Value(0); }
QX_FUNCTION(F7off) { return Value(0); }
QX_FUNCTION(F8off) { return Value(0); }

namespace {

constexpr std::size_t kMenuNameWidth = 15;

std::string trimmedText(std::string s) {
  std::size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  std::size_t b = s.find_last_not_of(' ');
  return s.substr(a, b - a + 1);
}

}  // namespace

Value qxsay(std::string_view name) {
  // With "TT" in front the seek value is 17 places wide; the name is cut or filled with blanks to
  // 15 to line up with keys stored at full width.
  std::string key(name.substr(0, std::min(name.size(), kMenuNameWidth)));
  key.resize(kMenuNameWidth, ' ');
  table::WorkArea* menu = table::areaByAlias("MENU");
  if (!menu) return Value("");
  const int callerArea = table::currentAreaNumber();
  const std::uint32_t menuRec = menu->recno();
  Value result("");
  table::selectArea("MENU");
  try {
    if (menu->seek(Value("TT" + key), false)) {
      Value t = menu->get("TEXT");
      std::string text = trimmedText(QxFremdSpracheText(t.isText() ? t.text() : std::string()));
      // Translation and trimming come before the test for "&", so leading blanks do not hide it.
      // The evaluation runs while MENU is selected.
      result = !text.empty() && text[0] == '&' ? lang::eval(text.substr(1)) : Value(text);
    }
  } catch (...) {
    // An error in the evaluated text must not leave the caller in MENU, so record and area are
    // restored before it travels on.
    menu->goTo(menuRec);
    table::selectArea(callerArea);
    throw;
  }
  menu->goTo(menuRec);
  table::selectArea(callerArea);
  return result;
}

QX_FUNCTION(qxsay) { return qxsay(args[0].isText() ? args[0].text() : std::string()); }

}  // namespace qx
