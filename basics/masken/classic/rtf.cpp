/*
 * Moves rich text between a control and the source an expression names, with the temporary file as
 * a go-between when the source itself holds the text. Loading remembers the file shown; saving
 * evaluates the source afresh and needs no load before it.
 */
#include "basics/masken/classic/rtf.h"

#include <atomic>

#include "basics/function/helpers/dateiart.h"
#include "basics/masken/classic/lesenspeichern.h"
#include "platform/lang/eval.h"
#include "platform/lang/vars.h"
#include "platform/os/system.h"

namespace qx::classic {

using lang::Value;

namespace {

std::string tempOrdner() {
  Value v;
  return lang::tryGetVariable("cQXTemp", v) && v.isText() ? v.text() : std::string();
}

std::string quelle(std::string_view cWert) {
  const Value v = lang::eval(cWert);
  return v.isText() ? v.text() : std::string();
}

}  // namespace

RtfBereich::RtfBereich() {
  static std::atomic<unsigned> zaehler{0};
  temp_ = tempOrdner() + "QXMEMO" + std::to_string(os::processId()) + "_" + std::to_string(++zaehler) + ".RTF";
}

RtfBereich::~RtfBereich() {
  if (Qxfile(temp_)) QxFErase(temp_);
}

void RtfBereich::LoadRTFDatei(RtfSteuerung& rtf, std::string_view cWert) {
  std::string q = quelle(cWert);
  if (q.starts_with('{')) {
    strfile(q, temp_, false);
    q = temp_;
  }
  if (q.find_first_not_of(' ') == std::string::npos || !Qxfile(q)) {
    const std::string leer = tempOrdner() + "QXLEER.RTF";
    if (!Qxfile(leer)) strfile(" ", leer, false);
    rtf.ladeDatei(leer);
    // Forgetting the name lets a later call load the file once it exists.
    geladen_.clear();
    return;
  }
  if (geladen_ == q) return;  // keeps what the user typed since
  rtf.ladeDatei(q);
  geladen_ = q;
}

void RtfBereich::SaveRTFDatei(RtfSteuerung& rtf, std::string_view cWert) {
  const std::string q = quelle(cWert);
  if (q.starts_with('{')) {
    rtf.speichereDatei(temp_);
    // The write follows the rules of qxreplace, so at end of file nothing is stored.
    qxreplace(cWert, Value(QxMemoRead(temp_)));
  } else if (q.find_first_not_of(' ') != std::string::npos) {
    rtf.speichereDatei(q);
  }
}

std::string EMaskMemoread(std::string_view cDatei) {
  const std::string text = QxMemoRead(cDatei);
  if (!text.starts_with("..")) return text;
  const auto p = text.find("\r\n");
  // Skips the line break too: in ".. \r\nHallo" it is found at 3, and the text starts at 5.
  return p == std::string::npos ? std::string() : text.substr(p + 2);
}

}  // namespace qx::classic
