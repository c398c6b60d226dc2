// The generic input dialog: see eingabe.h.
#include "basics/masken/service/eingabe.h"

#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/laufwerk.h"
#include "basics/function/helpers/literal.h"
#include "basics/function/helpers/param.h"
#include "basics/function/ini/ini.h"
#include "basics/masken/forms/maske.h"
#include "basics/masken/forms/runner.h"
#include "basics/masken/forms/schrift.h"
#include "basics/masken/service/util.h"
#include "platform/lang/args.h"
#include "platform/lang/classes.h"
#include "platform/lang/eval.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/lang/vars.h"

namespace qx::service {

namespace {

constexpr std::string_view kTemplateBase = "QXPROJEKT_EINGABE_VORLAGE";
const Value kHaupt("HAUPTMASKE");

// A setting that is not text, such as a number or NIL, counts as empty, so callers can join the
// result into names without checking it.
std::string touchText(std::string_view key) {
  Value v = forms::QxProjekt_Touch(key);
  return v.isText() ? std::string(textutil::trim(v.text())) : std::string();
}

// Passes .F. as the default, so a missing key means off; a value other than a logical true is off
// as well.
bool touchOn(std::string_view key) { return forms::QxProjekt_Touch(key, Value(false)).isTrue(); }

std::string variant() { return forms::QxProjekt_Touch({}).text(); }

std::string upper(std::string_view s) { return textutil::upperAscii(s); }

// A section {name, lines of the template's sections of that name}.
Value sectionFrom(const Value& tmpl, const std::string& name) {
  // Several template sections of the same name are joined into one. A name the template lacks
  // still yields a section, holding just the name, so the merged form has the same section order
  // whatever the template contains.
  Value lines = INIFindAlle(tmpl, name);
  lang::Values items{Value(name)};
  for (const Value& l : lines.arr().items) items.push_back(l);
  return Value::array(std::move(items));
}

bool hasLines(const Value& tmpl, const std::string& name) { return !INIFindAlle(tmpl, name).arr().items.empty(); }

// The mask file's path in the mask folder (a public name is relative to it).
std::string maskPath(const std::string& name) {
  // A bare name or one in the public folder is looked up below the mask folder; another name with
  // a backslash is taken as a path of its own and left alone.
  return name.find('\\') == std::string::npos || name.starts_with(forms::kPublicMaskFolder)
             ? QxGetDir({}, "MSK") + name
             : name;
}

Value readTemplate(const std::string& name) {
  // The mask folder comes first, then its public folder. When neither gives sections the result is
  // an empty array, so the merge goes on with empty sections instead of failing.
  Value t = INIRead(maskPath(name));
  if (!t.isArray() || t.arr().items.empty()) t = INIRead(maskPath(std::string(forms::kPublicMaskFolder) + name));
  return t.isArray() ? t : Value::newArray();
}

std::string templateName(const std::string& mode) {
  // For mode PDA the search is QXPROJEKT_EINGABE_VORLAGE_PDA.MSK, then the same name in the public
  // folder, then QXPROJEKT_EINGABE_VORLAGE.MSK. The last name is returned without testing that the
  // file exists.
  const std::string own = std::string(kTemplateBase) + "_" + mode + ".MSK";
  if (Qxfile(own)) return own;
  const std::string shared = std::string(forms::kPublicMaskFolder) + own;
  if (Qxfile(shared)) return shared;
  return std::string(kTemplateBase) + ".MSK";
}

// The position (0-based) of the first section whose name begins with the
// prefix; npos when none.
std::size_t firstSectionStarting(const Value& ini, std::string_view prefix) {
  const auto& secs = ini.arr().items;
  // Entries that are not arrays, are empty or have no text as name are passed over. Only the
  // section name is upper-cased, so the prefix must be given in capitals.
  for (std::size_t i = 0; i < secs.size(); ++i) {
    const Value& s = secs[i];
    if (s.isArray() && !s.arr().items.empty() && s.arr().items[0].isText() &&
        upper(s.arr().items[0].text()).starts_with(prefix))
      return i;
  }
  return std::string::npos;
}

void insertSections(Value& ini, std::size_t at, std::initializer_list<Value> sections) {
  auto& secs = ini.arr().items;
  // Inserting past the end would be undefined, so a position that is too large becomes an append.
  if (at > secs.size()) at = secs.size();
  secs.insert(secs.begin() + static_cast<std::ptrdiff_t>(at), sections);
}

std::string markerFile() {
  Value temp = variableOrNil("cQXTemp");
  // The file name is joined on directly, so cQXTemp has to end with its own separator.
  return (temp.isText() ? temp.text() : std::string()) + "PDA_TASTATUR.OFF";
}

// Developer entries: one right-mouse entry per font variant of the settings
// mask, reopening the form under that variant.
void addDeveloperEntries(Value& ini, const std::string& cVorlage, const std::string& formName) {
  // Starts from the form's own entries, so the developer entries follow them and do not replace
  // them.
  Value menu = INIFindArray(ini, kHaupt, "RECHTEMAUSMENU");
  if (!menu.isArray()) menu = Value::newArray();
  Value ap = variableOrNil("AP_Projekt");
  Value parameter;
  // The loop does not stop at a match: if there are several PARAMETER sections, the last one is
  // used.
  if (ap.isArray())
    for (const Value& s : ap.arr().items)
      if (s.isArray() && !s.arr().items.empty() && s.arr().items[0].isText() && upper(s.arr().items[0].text()) == "PARAMETER")
        parameter = s;
  if (parameter.isArray()) {
    const auto& lines = parameter.arr().items;
    for (std::size_t i = 1; i < lines.size(); ++i) {
      if (!lines[i].isText() || !upper(lines[i].text()).starts_with("SCHRIFT-")) continue;
      // Cuts the 8 characters of "SCHRIFT-" and keeps the value: "SCHRIFT-PDA = 9" becomes "PDA =
      // 9" and the label "Wir PDA = 9". The whole rest also goes into the command; variantRun cuts
      // it at the equals sign.
      const std::string rest = lines[i].text().substr(8);
      // Variable2Text turns each argument into a literal of the expression language, because the
      // command is stored as source text and evaluated only when the entry is chosen.
      const std::string command = "QxProjekt_Eingabe(" + Variable2Text(Value(cVorlage)) + "," +
                                  Variable2Text(Value(rest)) + "," + Variable2Text(Value(formName)) + ")";
      menu.arr().items.push_back(Value::array({Value("Wir " + rest), Value(command)}));
    }
  }
  INISet(ini, kHaupt, "RECHTEMAUSMENU", menu);
}

Value runForm(const std::string& maskOrText) {
  // A registered QXPROJEKT takes precedence over the built-in one.
  if (lang::isFunction("QXPROJEKT")) return lang::callFunction("QXPROJEKT", {Value(maskOrText)});
  return forms::QXPROJEKT(Value(maskOrText));  // without windows: its failure result
}

Value variantRun(const std::string& cWirMSKForm, const std::string& cMSK) {
  // The argument may still carry the setting's value: "20 = {{0,0},{60,20}}" is cut to "20 " and
  // then trimmed to "20". Without an equals sign the whole text is the variant.
  std::string v = cWirMSKForm.substr(0, cWirMSKForm.find('='));
  v.erase(v.find_last_not_of(' ') + 1);
  const Value saved = variableOrNil("CP_START");
  std::string start = saved.isText() ? saved.text() : std::string();
  GetParameterWert(start, "/MSKFORM=");  // the old switch goes with its value
  lang::setVariable("CP_START", Value(start + "/MSKFORM=" + v));
  // The destructor puts CP_START back after the form has ended, also when running it throws, so
  // the variant does not leak into forms opened later.
  struct Restore {
    Value saved;
    ~Restore() { lang::setVariable("CP_START", saved); }
  } restore{saved};
  return runForm(cMSK);
}

}  // namespace

std::string quickFormText(const std::string& cVorlage) {
  // The caller's text follows the fixed lines, so whatever it has before its first section header
  // lands in HAUPTMASKE; that is how a caller passes its own SCHRIFT, POSSIZE or :TITLE.
  Value ini = INIRead("[HAUPTMASKE]\r\nINIT = QxProjekt_Eingabe()\r\nF10=\"ON\"\r\n:VerAenderbar=.f.\r\n" + cVorlage +
                      "\r\n");
  insertSections(ini, 1, {Value::array({Value("EDIT")})});
  // Read as source text and not evaluated, so the caller's expression can become the default
  // argument of the wrapper: 15 turns into QxProjekt_Touch("SCHRIFT",15), which is worked out when
  // the form reads it.
  std::string schrift = INIFindOhne(ini, kHaupt, "SCHRIFT");
  if (isBlank(schrift)) schrift = "20";
  INISetOhne(ini, "HAUPTMASKE", "SCHRIFT", "QxProjekt_Touch(\"SCHRIFT\"," + schrift + ")");
  std::string possize = INIFindOhne(ini, kHaupt, "POSSIZE");
  if (isBlank(possize)) possize = "{{0,0},{75,16},\"/H/A/V\"}";
  INISetOhne(ini, "HAUPTMASKE", "POSSIZE", "QxProjekt_Touch(\"POSSIZE\"," + possize + ")");
  if (isBlank(INIFindOhne(ini, kHaupt, ":TITLE"))) {
    // The company name is read only when a title is needed; a value that is not text leaves just
    // the fixed beginning of the title.
    const Value firma = lang::eval("sysdat->firma_name");
    INISet(ini, kHaupt, ":TITLE",
           Value("Eingabemaske  " + std::string(textutil::trim(firma.isText() ? firma.text() : std::string()))));
  }
  return INIText(ini);
}

void mergeTemplate(Value& aINI, std::string cVorlage, const std::string& formName) {
  if (!aINI.isArray()) aINI = Value::newArray();
  // The rest of the merge treats section 0 as HAUPTMASKE without checking its name, so there must
  // be at least one section.
  if (aINI.arr().items.empty()) aINI.arr().items.push_back(Value::array({Value("HAUPTMASKE")}));
  const std::string mode = touchText("MODUS");
  const std::string form = variant();
  if (cVorlage.empty()) cVorlage = templateName(mode);
  const Value tmpl = readTemplate(cVorlage);
  const Value mainLines = INIFindAlle(tmpl, "HAUPTMASKE");
  // Template lines go behind the form's own. With PB = "EIGEN" in the form and PB = "VORLAGE-PB"
  // in the template both lines stay, and the lookup of PB below finds the form's.
  for (const Value& line : mainLines.arr().items) aINI.arr().items[0].arr().items.push_back(line);

  // Guide lines in the form's own ZUSATZ win. Otherwise the order is variant, keyboard, general:
  // variant KASSE with the keyboard on takes SONSTIGES-KASSE, not SONSTIGES-TASTATUR. The line
  // found is added to HAUPTMASKE, not to ZUSATZ.
  if (INIFind(aINI, Value("ZUSATZ"), "SONSTIGES").empty()) {
    std::string s = INIFindOhne(tmpl, Value("ZUSATZ"), "SONSTIGES-" + form);
    if (isBlank(s) && touchOn("TASTATUR")) s = INIFindOhne(tmpl, Value("ZUSATZ"), "SONSTIGES-TASTATUR");
    if (isBlank(s)) s = INIFindOhne(tmpl, Value("ZUSATZ"), "SONSTIGES");
    if (!isBlank(s)) aINI.arr().items[0].arr().items.push_back(Value("SONSTIGES=" + s));
  }

  Value pb = sectionFrom(tmpl, "PB");
  const std::size_t placeholder = firstSectionStarting(aINI, "EDIT");
  if (placeholder == std::string::npos) {
    insertSections(aINI, 1, {sectionFrom(tmpl, "STATUS"), pb});
  } else {
    auto& secs = aINI.arr().items;
    // The placeholder goes first, so its index is where the new sections belong: HAUPTMASKE EDIT
    // FELD becomes HAUPTMASKE STATUS PB *EDIT *EDIT-DISP FELD. Without a placeholder the two entry
    // areas are left out.
    secs.erase(secs.begin() + static_cast<std::ptrdiff_t>(placeholder));
    insertSections(aINI, placeholder,
                   {sectionFrom(tmpl, "STATUS"), pb, sectionFrom(tmpl, "*EDIT"), sectionFrom(tmpl, "*EDIT-DISP")});
  }
  std::string menu = INIFindOhne(aINI, kHaupt, "PB");
  if (isBlank(menu)) menu = INIFindOhne(tmpl, kHaupt, "PB");
  // pb already stands in aINI here. The added line reaches the form because both refer to the same
  // array; inserting a copy above would lose the menu.
  pb.arr().items.push_back(Value("MENU=" + menu));

  if (wir()) addDeveloperEntries(aINI, cVorlage, formName);

  const bool marker = Qxfile(markerFile());
  // The marker file alone brings up a keyboard only in PDA mode; the TASTATUR setting does so in
  // other modes too.
  if (touchOn("TASTATUR") || (marker && lang::compareTextsNonExact(mode, "PDA") == 0)) {
    std::string k = form;
    // Looks for a keyboard of the variant, then of the mode, then falls back to the general
    // sections. The test uses the name without "_OFF"; the suffix is added afterwards, so variant
    // PDA1 with the marker ends at TASTATURCHAR_PDA1_OFF.
    if (!hasLines(tmpl, "TASTATURCHAR_" + k)) k = mode;
    if (!hasLines(tmpl, "TASTATURCHAR_" + k)) k.clear();
    if (!k.empty()) {
      if (marker) k += "_OFF";
      // Inserting at 1 after STATUS and PB are in place puts the keyboards ahead of them, directly
      // behind HAUPTMASKE.
      insertSections(aINI, 1, {sectionFrom(tmpl, "TASTATURCHAR_" + k), sectionFrom(tmpl, "TASTATURPFEIL_" + k)});
    } else {
      insertSections(aINI, 1, {sectionFrom(tmpl, "TASTATUR"), sectionFrom(tmpl, "TASTATUR-CHAR"),
                               sectionFrom(tmpl, "TASTATUR-NUM"), sectionFrom(tmpl, "TASTATUR-PFEIL")});
    }
  }
}

Value QxProjekt_Eingabe(const std::string& cVorlage, const std::string& cWirMSKForm, const std::string& cMSK) {
  // The order of the tests matters: a variant wins over whatever cVorlage holds, and only a
  // cVorlage without CR LF gets as far as the hook, where it is a template name.
  if (!cWirMSKForm.empty()) return variantRun(cWirMSKForm, cMSK);
  if (cVorlage.find("\r\n") != std::string::npos) return runForm(quickFormText(cVorlage));
  const Value self = variableOrNil("oSelf");
  if (!self.isObject()) return Value();
  Value ini = lang::objectGet(self, "aProjINI");
  const Value name = memberOrNil(self, "cProjINIDateiName");
  mergeTemplate(ini, cVorlage, name.isText() ? name.text() : std::string());
  // Needed because mergeTemplate puts a new array into ini when the form had none; without this
  // the form would not see it.
  lang::objectSet(self, "aProjINI", ini);
  return Value();
}

QX_FUNCTION(QxProjekt_Eingabe) {
  return QxProjekt_Eingabe(lang::args::textOr(args[0]), lang::args::textOr(args[1]), lang::args::textOr(args[2]));
}

}  // namespace qx::service
