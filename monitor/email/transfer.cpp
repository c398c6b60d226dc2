// Mail-based file transfer: the sending side (mode AUTO) and the receiver
// the fetch run calls for every mail.
//
// What a mail says is outside input: files are taken only from a sender
// the account accepts, into a folder its settings name (on the data drive,
// with no ".." step), never over the program's tables or a file in use;
// archive entries that are absolute or climb out are refused by the archive
// layer (nothing of such an archive is written), attachment names are bare
// names, the job text is read without evaluating anything, and a program is
// started only for an accepted sender, with its parameter line split into
// an argument vector (no shell).  Every refusal is logged with the sender
// and the name.
#include "monitor/email/transfer.h"

#include <cstdio>
#include <filesystem>
#include <optional>
#include <vector>

#include "basics/function/helpers/appshell_services.h"
#include "basics/function/helpers/dateiart.h"
#include "basics/function/helpers/pfad.h"
#include "basics/function/zip/filezip.h"
#include "basics/function/zip/zipfile.h"
#include "monitor/email/email.h"
#include "monitor/email/senden.h"
#include "monitor/kern/monitor.h"
#include "monitor/kern/texte.h"
#include "platform/lang/args.h"
#include "platform/lang/dates.h"
#include "platform/lang/format.h"
#include "platform/lang/registry.h"
#include "platform/os/dir.h"
#include "platform/os/file.h"
#include "platform/os/path.h"
#include "platform/os/process.h"
#include "platform/table/filekinds.h"
#include "platform/table/workarea.h"

namespace qx::monitor::email {

namespace {

std::string rechts(long long n, int breite) {
  char b[32];
  std::snprintf(b, sizeof b, "%*lld", breite, n);
  return b;
}

std::string vierstellig(long long n) {
  char b[32];
  std::snprintf(b, sizeof b, "%04lld", n);
  return b;
}

std::string gross(std::string_view t) { return lang::upperText(t); }

void vorne(std::string& text, const std::string& warnung) { text = warnung + "\r\n\r\n" + text; }

std::string warnungDatei(const std::string& name, const std::string& ziel) {
  return "Achtung: Datei " + name + " konnten nicht ins Verzeichnis " + ziel + " kopiert werden !";
}

// An entry or attachment name that stays inside the target folder.
bool bloserName(const std::string& name) {
  return !name.empty() && name.front() != '\\' && name.front() != '/' && name.find(':') == std::string::npos &&
         name.find("..") == std::string::npos;
}

std::string mitBackslash(std::string t) {
  for (char& c : t)
    if (c == '/') c = '\\';
  return t;
}

}  // namespace

Value iniAbschnitt(const std::string& t, const std::string& abschnitt) {
  const std::string kopf = "[" + gross(abschnitt) + "]";
  Value sec;
  std::size_t von = 0;
  while (von <= t.size()) {
    std::size_t bis = t.find('\n', von);
    if (bis == std::string::npos) bis = t.size();
    std::string zeile = t.substr(von, bis - von);
    if (!zeile.empty() && zeile.back() == '\r') zeile.pop_back();
    const std::string kern = texte::trim(zeile);
    if (!kern.empty() && kern.front() == '[') {
      if (!sec.isNil()) break;
      if (gross(kern) == kopf) sec = Value::array({Value(gross(abschnitt))});
    } else if (!sec.isNil() && !kern.empty()) {
      sec.arr().items.push_back(Value(kern));
    }
    von = bis + 1;
  }
  return sec.isNil() ? Value() : Value::array({sec});
}

bool transferZielZulaessig(const std::string& ziel) {
  const std::string laufwerk = gross(publicText("cQXLaufwerk"));
  const std::string z = gross(ziel);
  if (laufwerk.empty() || z.size() <= laufwerk.size() + 1) return false;
  if (z.compare(0, laufwerk.size(), laufwerk) != 0 || z[laufwerk.size()] != '\\') return false;
  if (z.find('/') != std::string::npos) return false;
  // No ".." step (nor a name of dots only) anywhere in the path.
  std::size_t von = laufwerk.size() + 1;
  while (von < z.size()) {
    std::size_t bis = z.find('\\', von);
    if (bis == std::string::npos) bis = z.size();
    const std::string teil = z.substr(von, bis - von);
    if (!teil.empty() && teil.find_first_not_of('.') == std::string::npos) return false;
    von = bis + 1;
  }
  return true;
}

namespace {

// The entries of a list setting of the account (";" or "," between them).
std::vector<std::string> kontoListe(const Value& o, const char* key) {
  std::string liste = kontoWert(o, key);
  for (char& c : liste)
    if (c == ',') c = ';';
  std::vector<std::string> r;
  std::size_t von = 0;
  while (von <= liste.size()) {
    std::size_t bis = liste.find(';', von);
    if (bis == std::string::npos) bis = liste.size();
    const std::string e = texte::trim(liste.substr(von, bis - von));
    if (!e.empty()) r.push_back(e);
    von = bis + 1;
  }
  return r;
}

// A file of the program's tables or of the table engine beside them, as the
// table engine names its file kinds (the intent file and its slot files
// among them).  The name is judged as the file systems of the program's
// users take it: Windows and a share in front of the folder drop trailing
// dots and blanks, so "QXKTO.TI4." is the table's slot file QXKTO.TI4.
bool tabellenDatei(const std::string& name) {
  const std::size_t ende = name.find_last_not_of(". ");
  return table::isTableFile(ende == std::string::npos ? std::string() : name.substr(0, ende + 1));
}

// A folder in upper case with single backslashes and one at its end.
std::string ordnerForm(const std::string& ordner) {
  std::string z = gross(PruefBackSlash(ordner));
  std::string r;
  for (char c : z)
    if (c != '\\' || r.empty() || r.back() != '\\') r += c;
  return r;
}

// The company folders of the register QXFIRMA in the main folder (its
// VERZEICH, on the data drive unless it names a drive); nullopt when the
// register is there but cannot be read.
std::optional<std::vector<std::string>> firmenOrdner(const std::string& haupt) {
  std::vector<std::string> r;
  const std::string datei = haupt + "QXFIRMA.DBF";
  if (!Qxfile(datei)) return r;
  const int vorher = table::currentAreaNumber();
  constexpr const char* kAlias = "QXFIRMA_TRANSFER";
  bool ok = false;
  try {
    if (table::WorkArea* a = table::useArea(true, "", datei, kAlias, true, true)) {
      if (a->fieldPos("VERZEICH")) {
        for (std::uint32_t n = 1; n <= a->lastRec(); ++n) {
          a->goTo(n);
          const Value v = a->get("VERZEICH");
          const std::string d = v.isText() ? texte::trim(v.text()) : std::string();
          if (d.empty()) continue;
          const bool laufwerk = (d.size() > 1 && d[1] == ':') || d.rfind("\\\\", 0) == 0;
          r.push_back(ordnerForm((laufwerk ? std::string() : publicText("cQXLaufwerk")) + d));
        }
        ok = true;
      }
    }
  } catch (const std::exception&) {
  }
  if (table::areaByAlias(kAlias)) {
    table::selectArea(kAlias);
    table::closeArea();
  }
  table::selectArea(vorher);
  if (!ok) return std::nullopt;
  return r;
}

// A folder of a company's tree found by its own files: the folder or one
// above it holds a company's system table (every company folder has one,
// a branch's that the register does not name among them).  A folder that
// holds other tables only, such as the transfer folder a set of tables
// travels into, is none.
constexpr std::string_view kSystemTabelle = "QXSYSDAT.DBF";

bool inFirmenBaum(const std::string& nativeFolder) {
  std::filesystem::path p(nativeFolder);
  for (int tiefe = 0; tiefe < 64 && !p.empty(); ++tiefe) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec))
      if (gross(it->path().filename().string()) == kSystemTabelle && it->is_regular_file(ec)) return true;
    if (!p.has_relative_path()) break;
    p = p.parent_path();
  }
  return false;
}

// Folders that hold the program's own tables: the main folder and the whole
// tree of every company, whatever lies in it (period folders, templates,
// bank files): the folders FIRMA and a number right below the main folder,
// the folders the register QXFIRMA names, whatever their names, and every
// folder of a tree whose top holds a company's system table (a branch's
// folder the register does not name).
// When the register cannot be read, the whole main folder counts.
bool tabellenOrdner(const std::string& ordner) {
  if (const os::MappedPath n = os::toNativePath(ordnerForm(ordner)); n && inFirmenBaum(n.path)) return true;
  const std::string haupt = ordnerForm(publicText("cQXLaufwerk") + publicText("cQXHauptVerzeichnis"));
  const std::string z = ordnerForm(ordner);
  if (haupt.size() >= 3 && z.compare(0, haupt.size(), haupt) == 0) {
    const std::string rest = z.substr(haupt.size());
    if (rest.empty()) return true;
    const std::string erster = rest.substr(0, rest.find('\\'));
    const std::string nr = erster.size() > 5 && erster.rfind("FIRMA", 0) == 0 ? erster.substr(5) : std::string();
    if (!nr.empty() && nr.find_first_not_of("0123456789") == std::string::npos) return true;
  }
  const auto firmen = firmenOrdner(haupt);
  if (!firmen) return haupt.size() >= 3 && z.compare(0, haupt.size(), haupt) == 0;
  for (const std::string& f : *firmen)
    if (f.size() >= 3 && z.compare(0, f.size(), f) == 0) return true;
  return false;
}

// Held open by anyone (a table in use): an exclusive open fails.
bool inBenutzung(const std::string& pfad) {
  if (!Qxfile(pfad)) return false;
  std::error_code ec;
  os::File f = os::File::open(pfad, os::Access::ReadWrite, os::Share::Exclusive, os::Disposition::OpenExisting, ec);
  return ec || !f.isOpen();
}

}  // namespace

bool transferAbsenderZugelassen(const Value& o, const std::string& adresse) {
  const std::string a = gross(texte::trim(adresse));
  if (a.empty()) return false;
  for (const std::string& e : kontoListe(o, kTransferAbsenderKey))
    if (gross(e) == a) return true;
  return false;
}

bool transferOrdnerZugelassen(const Value& o, const std::string& ziel) {
  if (!transferZielZulaessig(ziel)) return false;
  const std::string z = gross(PruefBackSlash(ziel));
  for (const std::string& e : kontoListe(o, kTransferVerzeichnisKey)) {
    const std::string erlaubt = gross(PruefBackSlash(e));
    if (transferZielZulaessig(erlaubt) && z.compare(0, erlaubt.size(), erlaubt) == 0) return true;
  }
  return false;
}

std::string transferDateiAbgelehnt(const std::string& zielPfad) {
  const std::size_t p = zielPfad.rfind('\\');
  const std::string ordner = p == std::string::npos ? std::string() : zielPfad.substr(0, p + 1);
  const std::string name = p == std::string::npos ? zielPfad : zielPfad.substr(p + 1);
  if (tabellenDatei(name) && tabellenOrdner(ordner)) return "Tabelle des Programms";
  if (inBenutzung(zielPfad)) return "Datei in Benutzung";
  return {};
}

int sendeEmailsAuto(const Value& o, std::string quelle, const std::string& maske, const std::string& empfaenger,
                    const std::string& ziel, const std::string& marker, const std::string& info, int packen) {
  const std::string prefix = "QxMo_EmailAutoSend: " + text(o, "cKontoName") + " (" +
                             std::to_string(static_cast<long long>(zahl(o, "nThreadNr"))) + ") " + info + " ";
  set(o, "cTextKonto", Value(prefix));
  std::error_code ec;
  std::vector<os::DirEntry> dateien;
  if (!texte::trim(quelle).empty() && !texte::trim(maske).empty()) {
    quelle = PruefBackSlash(quelle);
    for (os::DirEntry& e : os::listDirectory(quelle, maske, false, ec))
      if (!e.isDirectory()) dateien.push_back(std::move(e));
  }
  long long n = static_cast<long long>(dateien.size());
  if (n == 0 || (!marker.empty() && !Qxfile(quelle + marker))) {
    Aufzeichnung(o, prefix + "Keine Dateien zu versenden", 1);
    return 1;
  }
  const bool zippen = n > 1 && packen == 0 && wahr(o, "tfEinstellungenAutoSendZip");
  const long long grenze = static_cast<long long>(zahl(o, "nEinstellungenAutoSendMaxSize"));
  Aufzeichnung(o,
               "Autosend " + std::to_string(n) + " Datei(en) " + quelle +
                   (zippen ? " gestartet mit Zippen max. Gr\x94\xe1" "e " : " gestartet ohne Zippen max. Gr\x94\xe1" "e ") +
                   (grenze == 0 ? std::string(" *Keine*") : std::to_string(grenze)),
               5);
  // Every file is checked (and the size cut made) before anything is packed,
  // so the archive holds exactly the files that are listed and later deleted.
  std::string liste = "Anzahl-Dateien = " + rechts(n, 10) + "\r\n";
  lang::Values pfade;
  long long summe = 0;
  for (long long i = 1; i <= n; ++i) {
    const os::DirEntry& e = dateien[static_cast<std::size_t>(i - 1)];
    const std::string pfad = quelle + e.name;
    const bool da = Qxfile(pfad);
    if (!da || (QxfileSize(pfad) > 0 && !QxOkFile(pfad, 10))) {
      Aufzeichnung(o, "Autosend: Verlasse Autosend!", 5);
      if (!da) Aufzeichnung(o, "Autosend: Datei nicht vorhanden (" + pfad + ")", 5);
      Aufzeichnung(o, "Autosend: Datei nicht exclusiv zu \x94" "ffnen (" + pfad + ")", 5);
      return 1;
    }
    pfade.emplace_back(texte::rtrim(pfad));
    liste += "Datei-" + vierstellig(i) + " = \"" + e.name + "\"\r\n";
    summe += e.size;
    if (grenze > 1000 && summe >= grenze) {
      n = i;
      break;
    }
  }
  Value anhaenge = Value::array(lang::Values(pfade));
  const std::string temp = text(o, "cTemp");
  if (zippen) {
    const std::string archiv = temp + "TRANSFER.ZIP";
    QxFErase(archiv);
    if (!ZipFile(anhaenge, archiv).empty()) {
      Aufzeichnung(o, "Autosend: Transfer wird beendet! ", 5);
      Aufzeichnung(o, prefix + "TRANSFER.ZIP konnte nicht erstellt werden", 4);
      return 1;
    }
    anhaenge = Value::array({Value(archiv)});
  }
  Aufzeichnung(o, "Autosend: Transfer wird gestartet! ", 5);
  SendDaten d;
  d.empfaenger = Value::array({Value(empfaenger)});
  d.cc = Value::newArray();
  d.betreff = "QX-TRANSFER " + lang::dateToText(lang::today()) + " " + jetzt() + " " + info;
  d.text = "\r\n[TRANSFER]\r\nVerzeichnis=\"" + ziel + "\"\r\n\r\nVon=\"" + quelle + "\"\r\n" + liste;
  d.sender = text(o, "cDefaultSender");
  if (SMTPSend(o, d, anhaenge) == 0) {
    for (long long i = 0; i < n; ++i) QxFErase(pfade[static_cast<std::size_t>(i)].text());
    Aufzeichnung(o, prefix + std::to_string(n) + " Datei(en)  versendet", 1);
    return 0;
  }
  Aufzeichnung(o, "Autosend: Transfer wird beendet! ", 5);
  Aufzeichnung(o, prefix + "E-Mail Versand fehlgeschlagen", 1);
  return 0;
}

StartAnfrage Transfer(const Value& o, const std::vector<std::pair<std::string, std::string>>& anhaenge,
                      const std::string& betreff, std::string& mailText, const std::string& in,
                      const std::string& arbeit, bool kopiert, const std::string& von) {
  if (anhaenge.empty()) return {};
  const std::string prefix = text(o, "cTextKonto");
  Value job;
  if (betreff.find("QX-TRANSFER ") != std::string::npos && mailText.find("[TRANSFER]") != std::string::npos &&
      mailText.find("Verzeichnis=") != std::string::npos)
    job = iniAbschnitt(mailText, "TRANSFER");
  const std::pair<std::string, std::string>* zip = nullptr;
  for (const auto& a : anhaenge)
    if (gross(a.first).rfind("TRANSFER.ZIP", 0) == 0) {
      zip = &a;
      break;
    }
  const std::string archiv = arbeit + "TRANSFER.ZIP";
  if (zip && !kopiert) QXFILECOPY(in + zip->second, archiv);
  if (zip && job.isNil()) {
    const std::string temp = text(o, "cTemp");
    QxFErase(temp + "TRANSFER.INI");
    std::vector<std::string> namen;
    FileUnZip(archiv, temp, namen, "TRANSFER.INI");
    bool gemeldet = false;
    for (const std::string& n : namen) gemeldet = gemeldet || gross(n).rfind("TRANSFER.INI", 0) == 0;
    if (gemeldet && Qxfile(temp + "TRANSFER.INI")) job = iniAbschnitt(QxMemoRead(temp + "TRANSFER.INI"), "TRANSFER");
  }
  if (job.isNil()) return {};
  std::string ziel = INIWatchFind(job, "TRANSFER", "VERZEICHNIS");
  if (!ziel.empty()) ziel = PruefBackSlash(ziel);
  if (ziel.empty()) {
    vorne(mailText, "Achtung: Dateie(n) konnten nicht ins Verzeichnis " + ziel + " kopiert werden !");
    return {};
  }
  // Files are placed only for a sender the account accepts, only into the
  // folders its settings name, and never over the program's tables or a
  // file in use; every refusal is logged with the sender and the name.
  const std::string adresse = ExtrEmailAdr(von);
  auto abgelehnt = [&](const std::string& name, const std::string& grund) {
    Aufzeichnung(o, prefix + "Transfer von " + adresse + ": " + name + " nicht abgelegt (" + grund + ")", 4);
  };
  std::string grund;
  if (!transferAbsenderZugelassen(o, adresse))
    grund = "Absender nicht zugelassen";
  else if (!transferOrdnerZugelassen(o, ziel))
    grund = "Verzeichnis " + ziel + " nicht zugelassen";
  if (!grund.empty()) {
    for (const auto& a : anhaenge) abgelehnt(a.first, grund);
    if (zip) QxFErase(archiv);
    vorne(mailText, "Achtung: Dateie(n) konnten nicht ins Verzeichnis " + ziel + " kopiert werden !");
    return {};
  }
  QxIsDirCreate(ziel);
  // A program is started only after a delivery without a warning.
  bool vollstaendig = true;
  auto warnen = [&](const std::string& name) {
    vorne(mailText, warnungDatei(name, ziel));
    vollstaendig = false;
  };
  auto ablegen = [&](const std::string& quelle, const std::string& name) {
    const std::string pfad = ziel + mitBackslash(name);
    const std::string warum = transferDateiAbgelehnt(pfad);
    if (!warum.empty()) {
      abgelehnt(name, warum);
      warnen(name);
      return;
    }
    const std::size_t p = pfad.rfind('\\');
    if (p + 1 > ziel.size()) QxIsDirCreate(pfad.substr(0, p + 1));
    if (!QXFILECOPY(quelle, pfad) || !Qxfile(pfad)) warnen(name);
  };
  if (zip) {
    // The archive is unpacked beside it first; each entry is then placed on
    // its own, so a refused one leaves the file of that name untouched.
    const std::string auspack = arbeit + "TRANSFER\\";
    std::error_code ec;
    const os::MappedPath nativ = os::toNativePath(auspack);
    if (nativ) std::filesystem::remove_all(nativ.path, ec);
    QxIsDirCreate(auspack);
    std::vector<std::string> namen;
    const std::string r = FileUnZip(archiv, auspack, namen, "*.*");
    if (r != "OK") Aufzeichnung(o, prefix + "Transfer: " + r, 4);
    QxFErase(archiv);
    for (const std::string& n : namen) {
      if (!n.empty() && (n.back() == '/' || n.back() == '\\')) {
        if (bloserName(n)) QxIsDirCreate(ziel + mitBackslash(n));
        continue;
      }
      if (!bloserName(n) || !Qxfile(auspack + mitBackslash(n)))
        warnen(n);
      else
        ablegen(auspack + mitBackslash(n), n);
    }
    if (nativ) std::filesystem::remove_all(nativ.path, ec);
  } else {
    for (const auto& a : anhaenge) {
      if (!bloserName(a.first) || a.first.find_first_of("\\/") != std::string::npos)
        warnen(a.first);
      else
        ablegen(in + a.second, a.first);
    }
  }
  QxStrfile(adresse, ziel + "TRANSFER.EMAIL", false);
  const std::string exe = INIWatchFind(job, "TRANSFER", "RUN-EXE");
  if (exe.empty()) return {};
  if (!vollstaendig) {
    Aufzeichnung(o, prefix + "Transfer von " + adresse + ": Programm " + exe + " nicht gestartet (Dateien fehlen)", 4);
    return {};
  }
  return {INIWatchFind(job, "TRANSFER", "RUN-PARA"), exe};
}

bool starteTransferProgramm(const Value& o, const StartAnfrage& a) {
  const std::string prefix = text(o, "cTextKonto");
  const os::ProcessResult r = os::startProgram(a.programm, os::splitParameterLine(a.parameter), true);
  if (!r.started) {
    Aufzeichnung(o, prefix + "Transfer: Programm " + a.programm + " nicht gestartet: " + r.error, 4);
    return false;
  }
  Aufzeichnung(o, prefix + "Transfer: Programm " + a.programm + " beendet (" + std::to_string(r.exitCode) + ")", 5);
  return true;
}

}  // namespace qx::monitor::email
