/*
 * Walks a table from top to end and turns each record into one binary item. The fields of a record
 * are sorted into a variable part of length-prefixed texts and four groups of fixed-size numbers;
 * these parts are wrapped one by one, joined, and wrapped again as a whole. Finished items collect
 * in a buffer that is appended to the output in blocks. An entry that is too long or a table with
 * too many fields ends the run through an exception, whose handler erases the output, logs the
 * error and returns its text.
 */
#include "basics/function/records/dbimage.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/dialog_hooks.h"
#include "basics/function/helpers/fehlerlog.h"
#include "basics/function/records/satz.h"
#include "platform/lang/args.h"
#include "platform/lang/error.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/table/dbf_format.h"
#include "platform/table/workarea.h"

namespace qx {

namespace {

// The largest length two bytes can hold.
constexpr std::size_t kMaxItem = 65535;

std::string byte(int n) { return std::string(1, static_cast<char>(static_cast<unsigned char>(n))); }

// The cast to unsigned keeps the two's complement bits, so negative numbers work as well: -7 in
// two bytes gives F9 FF.
std::string le(std::int64_t v, int bytes) {
  std::string out;
  const std::uint64_t u = static_cast<std::uint64_t>(v);
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((u >> (8 * i)) & 0xFF);
  return out;
}

// Length 255 already needs the long form, because the byte 255 is the mark for it: 254 bytes get
// the prefix 254, 255 bytes get 255, 255, 0.
std::string lp(std::string_view x) {
  if (x.empty()) return {};
  if (x.size() > kMaxItem)
    lang::raiseError(lang::kGenArg, "Eintrag l\x84nger als 65535 Bytes", "TRANSDBFPACKLG",
                     {lang::Value(static_cast<long long>(x.size()))});
  if (x.size() < 255) return byte(static_cast<int>(x.size())) + std::string(x);
  return byte(255) + le(static_cast<std::int64_t>(x.size()), 2) + std::string(x);
}

// Also true for an empty text, the usual case for a record whose fields are all left out.
bool blankBytes(const std::string& v) {
  for (char c : v)
    if (c != 9 && c != 10 && c != 13 && c != 32) return false;
  return true;
}

struct Refused : std::exception {
  std::string text;
  explicit Refused(std::string t) : text(std::move(t)) {}
};

}  // namespace

// The field number counts towards the length: field 3 with "ab" gives 3, 3, a, b.
std::string TransDBFPackLg(int nFeldNr, std::string_view cText) {
  if (cText.empty()) return {};
  if (nFeldNr < 0 || nFeldNr > 255)
    lang::raiseError(lang::kGenArg, "Feldnummer ausserhalb 0 bis 255", "TRANSDBFPACKLG", {lang::Value(nFeldNr)});
  return lp(nFeldNr == 0 ? std::string(cText) : byte(nFeldNr) + std::string(cText));
}

std::string TransDBFPack(std::string_view cDbf) {
  std::string txt = satz::upper(cDbf);
  const std::size_t dot = txt.rfind(".DBF");
  if (dot != std::string::npos)
    txt.replace(dot, 4, ".TXT");
  else
    txt += ".TXT";
  // The area is not closed here; it stays open under its alias after success and after a failed
  // run.
  table::WorkArea* a = table::useArea(false, "", cDbf, "pack", std::nullopt, false);
  if (!a) return "FEHLER: " + std::string(cDbf) + " ist in Benutzung";
  const auto& fields = a->fields();
  // Blocks are appended below, so an older image must be gone before the first one is written.
  QxFErase(txt);
  a->goTop();
  std::string buffer;
  try {
    if (fields.size() > 255) throw Refused("mehr als 255 Felder");
    for (; !a->eof(); a->skip(1)) {
      std::string v, g[4];
      for (std::size_t i = 0; i < fields.size(); ++i) {
        const table::Field& f = fields[i];
        const int no = static_cast<int>(i + 1);
        const lang::Value val = a->get(no);
        switch (f.type) {
          case 'N':
          case 'F': {
            const double d = val.isNumber() ? val.asDouble() : 0;
            if (d == 0) break;
            // The fraction is read from the formatted digits and not calculated from the double:
            // 12.05 with two decimals yields "05" and so 5.
            const std::string formatted = table::formatNumber(d, f.len, f.dec);
            long long frac = 0;
            if (f.dec > 0 && formatted.size() >= static_cast<std::size_t>(f.dec))
              frac = std::atoll(formatted.substr(formatted.size() - static_cast<std::size_t>(f.dec)).c_str());
            // Truncation goes towards zero, so -7.5 keeps its sign in -7, while -0.5 would become
            // 0 and lose it.
            const double ip = std::trunc(d);
            const bool signLost = ip == 0 && d < 0;
            // The number goes out as text when its fraction digits exceed one byte, its integer
            // part exceeds 32 bits, or the sign would be lost.
            if (frac > 255 || ip < std::numeric_limits<std::int32_t>::min() ||
                ip > std::numeric_limits<std::int32_t>::max() || signLost) {
              std::string t = formatted;
              t.erase(0, t.find_first_not_of(' '));
              v += TransDBFPackLg(no, t);
            } else {
              const bool small = ip >= -32768 && ip <= 32767;
              const std::string ints = le(static_cast<std::int64_t>(ip), small ? 2 : 4);
              // Index 0 is int16, 1 int16 with fraction, 2 int32, 3 int32 with fraction. 12.5
              // lands in index 1 and 70000 in index 2, written below as groups "2" and "3".
              const int group = (small ? 0 : 2) + (frac > 0 ? 1 : 0);
              g[group] += byte(no) + ints + (frac > 0 ? byte(static_cast<int>(frac)) : std::string());
            }
            break;
          }
          case 'D':
            v += TransDBFPackLg(no, lang::dateToText(val.isDate() ? val.julian() : 0));
            break;
          case 'M': {
            // A memo of blanks becomes empty here and then adds nothing.
            const std::string t = satz::rtrim(val.isText() ? val.text() : std::string());
            v += TransDBFPackLg(no, t);
            break;
          }
          case 'L':
            // True is written as "0" and false as "1".
            v += TransDBFPackLg(no, val.isTrue() ? "0" : "1");
            break;
          default:
            break;
        }
      }
      // The byte 0 keeps the place of the variable part, so the groups start at a known point. A
      // record of zeros is just this byte, and its item is 1, 0.
      std::string body = blankBytes(v) ? byte(0) : lp(v);
      for (int k = 0; k < 4; ++k)
        if (!g[k].empty()) body += lp(std::to_string(k + 1) + g[k]);
      buffer += lp(body);
      // Limits the memory used for large tables. The buffer must be emptied after writing, or its
      // items would appear twice.
      if (buffer.size() > 100000) {
        strfile(buffer, txt, true);
        CRTBOX(lang::Value(static_cast<long long>(a->recno())));
        buffer.clear();
      }
    }
  } catch (const lang::RuntimeError&) {
    const std::string text = "FEHLER: TransDBFPack " + std::string(cDbf) + " Satz " +
                             std::to_string(a->recno()) + ": Eintrag l\x84nger als 65535 Bytes";
    // Blocks may already have been written, so the unfinished file is removed.
    QxFErase(txt);
    QxError(text);
    return text;
  } catch (const Refused& r) {
    const std::string text = "FEHLER: TransDBFPack " + std::string(cDbf) + ": " + r.text;
    QxFErase(txt);
    QxError(text);
    return text;
  }
  strfile(buffer, txt, true);
  return {};
}

namespace {
using qx::lang::args::textOr;
using qx::lang::args::intOr;
}  // namespace

QX_FUNCTION(TransDBFPack) { return lang::Value(TransDBFPack(textOr(args[0]))); }
QX_FUNCTION(TransDBFPackLg) {
  return lang::Value(TransDBFPackLg(intOr(args[0], 0), textOr(args[1])));
}

}  // namespace qx
