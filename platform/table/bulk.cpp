// Bulk operations: create, copy structure, copy to tables and text files,
// append from tables and text files, sort and export.
#include "platform/table/bulk.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "platform/lang/dates.h"
#include "platform/lang/error.h"
#include "platform/lang/registry.h"
#include "platform/lang/textutil.h"
#include "platform/os/file.h"
#include "platform/os/fileops.h"
#include "platform/table/error.h"
#include "platform/table/guarded.h"
#include "platform/table/server_data.h"

namespace qx::table {

using lang::Value;

namespace {

using qx::textutil::trim;

// Indexes (0-based) of the fields named, in the order named; all fields when
// no name is given.  Unknown names and repeats are left out.
std::vector<int> pickFields(const Structure& s, const std::vector<std::string>& names) {
  // A non-empty list in which no name matches gives an empty result, not all fields. With the
  // structure A, B and the names {"b", "X", "B"} the result is {1}: "X" matches nothing and the
  // second "B" is already in the list.
  std::vector<int> out;
  if (names.empty()) {
    for (std::size_t i = 0; i < s.size(); ++i) out.push_back(static_cast<int>(i));
    return out;
  }
  for (const std::string& raw : names) {
    std::string n = trim(raw);
    for (std::size_t i = 0; i < s.size(); ++i) {
      if (lang::namesEqual(s[i].name, n)) {
        if (std::find(out.begin(), out.end(), static_cast<int>(i)) == out.end()) out.push_back(static_cast<int>(i));
        break;
      }
    }
  }
  return out;
}

// An empty engine name takes the form of the area itself, so a copy without an engine keeps the
// source's file form.
Flavor flavorOf(WorkArea& a, std::string_view engine) {
  if (engine.empty()) return a.engine().flavor;
  return resolveEngine(engine).flavor;
}

// An output file (a copy, an export, a sort's result) is made under a name
// of its own beside the target ("<name>~NEU.<ext>", its memo file alike)
// and put in the target's place once whole: a run that fails half way (a
// full disk) leaves the target as it was and nothing beside it.
class BesideTarget {
 public:
  // "cust.DBF" gives "cust~NEU.DBF". The name stays in the target's directory, and commit() later
  // moves the file under the target's name.
  explicit BesideTarget(std::string target) : target_(std::move(target)) {
    std::size_t cut = target_.find_last_of("\\/");
    cut = cut == std::string::npos ? 0 : cut + 1;
    const std::size_t dot = target_.rfind('.');
    // A dot before the last path separator belongs to a directory, not to an extension. For
    // "data.v1\cust" the dot is at 4 and the name starts at 8, so the suffix goes at the end:
    // "data.v1\cust~NEU".
    const std::size_t at = dot == std::string::npos || dot < cut ? target_.size() : dot;
    beside_ = target_.substr(0, at) + "~NEU" + target_.substr(at);
    // A target in use (the source itself, a table open elsewhere) is
    // refused before anything is made.
    std::error_code ec;
    // The probe asks for exclusive access to an existing file. A target that does not exist yet
    // also fails to open, but with another error, and that is no obstacle here; the busy error
    // alone stops the run.
    os::File probe = os::File::open(target_, os::Access::Read, os::Share::Exclusive, os::Disposition::OpenExisting, ec);
    if (!probe.isOpen() && ec == std::errc::device_or_resource_busy)
      fail(ErrorKind::Open, "cannot create file (" + ec.message() + ")", target_, ec.value());
  }
  // Runs on an error path as well, so the results of the deletions are ignored. The files must be
  // closed by then, which is why callers declare the object that holds the open file after this
  // one: it is destroyed first.
  ~BesideTarget() {
    if (done_) return;
    std::error_code ec;
    os::deleteFile(beside_, ec);
    // The memo kind is known to this class only through commit(), so both possible memo names are
    // tried. One that does not exist merely sets the ignored error code.
    for (MemoKind k : {MemoKind::Dbt, MemoKind::Fpt}) os::deleteFile(Table::memoPath(beside_, k), ec);
  }
  BesideTarget(const BesideTarget&) = delete;
  BesideTarget& operator=(const BesideTarget&) = delete;
  const std::string& path() const { return beside_; }
  // The file, and its memo file of that kind, in the target's place (both
  // closed by now).
  void commit(std::optional<MemoKind> memo = {}) {
    std::error_code ec;
    if (!os::replaceFile(beside_, target_, ec))
      fail(ec == std::errc::device_or_resource_busy ? ErrorKind::Open : ErrorKind::Write,
           "cannot put the file in its place (" + ec.message() + ")", target_, ec.value());
    // From here on the destructor must leave the name beside the target alone, because the file
    // has moved to its place.
    done_ = true;
    if (!memo) return;
    const std::string to = Table::memoPath(target_, *memo);
    if (!os::replaceFile(Table::memoPath(beside_, *memo), to, ec))
      fail(ErrorKind::Write, "cannot put the memo file in its place (" + ec.message() + ")", to, ec.value());
  }

 private:
  std::string target_, beside_;
  bool done_ = false;
};

// Writes the table made beside the target, closes it and puts it in the
// target's place.
void commitTarget(std::unique_ptr<Table>& dst, BesideTarget& out) {
  // The order matters. The table is written out first, its memo kind is read while the object
  // still exists, reset() then closes the files, and the closed files can be moved into place.
  dst->commit();
  std::optional<MemoKind> memo;
  if (dst->memo()) memo = dst->memo()->kind();
  dst.reset();
  out.commit(memo);
}

// The table is created and then opened unshared, with the same flavor both times. The caller owns
// the open table; copyTo and sortTo hand it to commitTarget at the end.
std::unique_ptr<Table> createTarget(std::string_view file, const Structure& s, Flavor flavor) {
  std::string path = withExtension(file, ".DBF");
  Table::create(path, s, flavor);
  OpenOptions o;
  o.shared = false;
  o.flavor = flavor;
  return Table::open(path, o);
}

// Character and memo fields form one class, the two numeric types N and F another, and any other
// type matches just itself. So a C field may fill an M field, while a C field does not fill an N
// field.
bool compatible(char a, char b) {
  auto cls = [](char t) {
    switch (t) {
      case 'C':
      case 'M':
        return 'C';
      case 'N':
      case 'F':
        return 'N';
      default:
        return t;
    }
  };
  return cls(a) == cls(b);
}

// Copies the chosen fields of a source record into a new record of the
// target (whose fields j are the source fields idx[j]); the deleted mark
// goes with the record.
void copyRecord(Table& src, const char* rec, const std::vector<int>& idx, Table& dst, std::string& out) {
  // Starting from a blank record clears what the previous record left in the reused buffer. Fields
  // skipped below, such as empty memos, therefore stay blank.
  out = dst.blankRecord();
  out[0] = rec[0] == kDeletedFlag ? kDeletedFlag : kLiveFlag;
  for (std::size_t j = 0; j < idx.size(); ++j) {
    const Field& sf = src.fields()[static_cast<std::size_t>(idx[j])];
    const Field& df = dst.fields()[j];
    // The bytes of a memo field in the record refer to the source's own memo file and mean nothing
    // in the target. The text itself is read and stored anew through the target.
    if (sf.type == 'M' || df.type == 'M') {
      lang::Value v = src.getField(rec, idx[j]);
      if (v.isText() && !v.text().empty()) dst.putField(out.data(), static_cast<int>(j), lang::Value::memo(v.text()));
    } else if (sf.type == df.type && sf.len == df.len && sf.dec == df.dec) {
      // A plain byte copy is right only because type, length and decimals all agree. It also keeps
      // the field exactly as it stands, without a round trip through a value.
      std::memcpy(out.data() + df.offset, rec + sf.offset, static_cast<std::size_t>(df.len));
    } else {
      // Layouts that differ go through a value, so that the target encodes it at its own width and
      // decimals.
      dst.putField(out.data(), static_cast<int>(j), src.getField(rec, idx[j]));
    }
  }
}

// The same for the current record of any area: a table file reads memo
// texts from its memo file, a server table (whose record bytes hold no
// memo texts) from its current record.
void copyRecord(WorkArea& a, const char* rec, const std::vector<int>& idx, Table& dst, std::string& out) {
  // Callers pass the bytes of the area's current record. That matters for the server branch, where
  // memo texts come from the current record and not from rec.
  if (!a.server()) {
    copyRecord(a.table(), rec, idx, dst, out);
    return;
  }
  const std::vector<Field>& sfs = a.fields();
  out = dst.blankRecord();
  out[0] = rec[0] == kDeletedFlag ? kDeletedFlag : kLiveFlag;
  for (std::size_t j = 0; j < idx.size(); ++j) {
    const Field& sf = sfs[static_cast<std::size_t>(idx[j])];
    const Field& df = dst.fields()[j];
    if (sf.type == 'M' || df.type == 'M') {
      // Field positions of a work area count from 1 and idx counts from 0, hence the + 1 here and
      // below.
      lang::Value v = sf.type == 'M' ? a.get(idx[j] + 1) : a.valueIn(rec, idx[j] + 1);
      if (v.isText() && !v.text().empty()) dst.putField(out.data(), static_cast<int>(j), lang::Value::memo(v.text()));
    } else if (sf.type == df.type && sf.len == df.len && sf.dec == df.dec) {
      std::memcpy(out.data() + df.offset, rec + sf.offset, static_cast<std::size_t>(df.len));
    } else {
      dst.putField(out.data(), static_cast<int>(j), a.valueIn(rec, idx[j] + 1));
    }
  }
}

// A blank record of the layout (every byte a blank, the deletion mark too).
std::string blankOf(const std::vector<Field>& fields) {
  // The length starts at 1 for the deletion mark and grows to the furthest field end, whatever the
  // order of the fields. Fields at offset 1 with length 10 and offset 11 with length 5 give 16
  // bytes.
  std::size_t len = 1;
  for (const Field& f : fields) len = std::max(len, static_cast<std::size_t>(f.offset + f.len));
  return std::string(len, ' ');
}

// Field j of the result is field idx[j] of the whole structure. copyRecord and copyThrough rely on
// this pairing when they walk idx and the target's fields side by side.
Structure subStructure(const Structure& all, const std::vector<int>& idx) {
  Structure s;
  for (int i : idx) s.push_back(all[static_cast<std::size_t>(i)]);
  return s;
}

// ---- text files

// Made beside the target and put in its place by finish() (BesideTarget).
class TextWriter {
 public:
  // target_ is built from path_, so path_ has to stay declared before it. If the open fails, the
  // finished member target_ is still destroyed and cleans up.
  explicit TextWriter(std::string_view file) : path_(file), target_(path_) {
    std::error_code ec;
    f_ = os::File::open(target_.path(), os::Access::ReadWrite, os::Share::Exclusive, os::Disposition::CreateAlways, ec);
    if (!f_.isOpen()) fail(ErrorKind::Open, "cannot create file (" + ec.message() + ")", path_, ec.value());
  }
  ~TextWriter() { f_.close(); }
  void line(const std::string& s) {
    buf_ += s;
    buf_ += "\r\n";
    // Lines are gathered in memory and written once more than 65536 bytes are waiting. The
    // remainder goes out in finish().
    if (buf_.size() > (1u << 16)) drain();
  }
  // Without this call the output is thrown away: the destructor closes the file and target_
  // deletes it. The marker, the last write, the flush and the close must all come before commit(),
  // which expects a closed, complete file.
  void finish() {
    buf_.push_back(static_cast<char>(kEofMarker));
    drain();
    if (!f_.flush()) fail(ErrorKind::Write, "cannot write file", path_, errno);
    f_.close();
    target_.commit();
  }

 private:
  void drain() {
    writeWaitingRecords();  // (the tables' changes reach their files first)
    // Anything short of the whole buffer counts as a failure. The offset moves on and the buffer
    // is emptied only after a full write.
    if (f_.writeAt(buf_.data(), buf_.size(), off_) != static_cast<std::int64_t>(buf_.size()))
      fail(ErrorKind::Write, "cannot write file", path_, errno);
    off_ += static_cast<std::int64_t>(buf_.size());
    buf_.clear();
  }
  std::string path_;
  BesideTarget target_;
  os::File f_;  // (closed before target_ goes: a file left half written is deleted)
  std::string buf_;
  std::int64_t off_ = 0;
};

// The whole file is held in memory. Blank lines in the middle are returned as empty strings, while
// a line end at the very end adds no further line: "a\r\n\r\nb\r\n" gives "a", "", "b".
std::vector<std::string> readLines(std::string_view file) {
  std::error_code ec;
  os::File f = os::File::open(file, os::Access::Read, os::Share::Shared, os::Disposition::OpenExisting, ec);
  if (!f.isOpen()) fail(ErrorKind::Open, "cannot open file (" + ec.message() + ")", std::string(file), ec.value());
  std::int64_t size = f.size();
  // A negative size is taken as 0, so the conversion to an unsigned length cannot yield a huge
  // number.
  std::string all(static_cast<std::size_t>(std::max<std::int64_t>(size, 0)), '\0');
  if (size > 0 && f.readAt(all.data(), all.size(), 0) != size)
    fail(ErrorKind::Read, "cannot read file", std::string(file), errno);
  // Text from the first end marker on is ignored, wherever the marker stands in the file.
  std::size_t end = all.find(static_cast<char>(kEofMarker));
  if (end != std::string::npos) all.resize(end);
  std::vector<std::string> lines;
  std::size_t p = 0;
  while (p < all.size()) {
    std::size_t nl = all.find('\n', p);
    std::string l = all.substr(p, nl == std::string::npos ? std::string::npos : nl - p);
    // Files with bare LF line ends are read too, since the CR is removed only where there is one.
    if (!l.empty() && l.back() == '\r') l.pop_back();
    lines.push_back(std::move(l));
    if (nl == std::string::npos) break;
    p = nl + 1;
  }
  return lines;
}

struct Delims {
  char sep = ',';
  char enclose = '"';  // 0: none
};

// The delimiter is trimmed first, so one made of blanks alone counts as empty and leaves the
// defaults, comma and double quote. Of a longer text the first character is used.
Delims delimsOf(const TextForm& form) {
  Delims d;
  std::string t = trim(form.delimiter);
  if (lang::namesEqual(t, "BLANK")) {
    d.sep = ' ';
    d.enclose = 0;
  } else if (!t.empty()) {
    d.enclose = t[0];
  }
  return d;
}

std::string textLine(const std::vector<Field>& fields, const char* rec, const std::vector<int>& idx,
                     const TextForm& form) {
  std::string out;
  Delims d = delimsOf(form);
  bool first = true;
  for (int i : idx) {
    const Field& f = fields[static_cast<std::size_t>(i)];
    // Memo fields are passed over before the separator is written, so they leave no empty column.
    // appendFromText drops memo fields in the same way, which keeps columns and fields in step.
    if (f.type == 'M') continue;
    std::string_view raw(rec + f.offset, static_cast<std::size_t>(f.len));
    // In this form the raw bytes go out at full width, without separator or trimming. For a C
    // field of 5 with "Ann" and an N field of 3 with 42 the line is "Ann   42"; the delimited form
    // gives "Ann",42.
    if (form.sdf) {
      out.append(raw);
      continue;
    }
    if (!first) out.push_back(d.sep);
    first = false;
    switch (f.type) {
      case 'C': {
        std::string v(raw);
        while (!v.empty() && v.back() == ' ') v.pop_back();
        if (d.enclose) out.push_back(d.enclose);
        out += v;
        if (d.enclose) out.push_back(d.enclose);
        break;
      }
      case 'L':
        // An unset logical, stored as a blank or another sign, is written as F.
        out.push_back(raw[0] == 'T' || raw[0] == 't' || raw[0] == 'Y' || raw[0] == 'y' ? 'T' : 'F');
        break;
      default:
        out += trim(raw);
        break;
    }
  }
  return out;
}

std::vector<std::string> splitDelimited(const std::string& line, const Delims& d) {
  std::vector<std::string> out;
  std::size_t p = 0;
  const std::size_t n = line.size();
  // An empty line has no cells at all, not one empty cell.
  if (n == 0) return out;
  for (;;) {
    std::string cell;
    // Runs of blanks count as one separator here: "a   b" gives the two cells "a" and "b".
    if (d.sep == ' ') {
      while (p < n && line[p] == ' ') ++p;
      std::size_t e = line.find(' ', p);
      cell = line.substr(p, e == std::string::npos ? std::string::npos : e - p);
      out.push_back(cell);
      if (e == std::string::npos) break;
      p = e + 1;
      continue;
    }
    while (p < n && line[p] == ' ') ++p;
    // In "a,b",3 the opening sign is at 0 and the closing one at 4. The cell is a,b and the search
    // for the separator resumes at 5, so the comma inside the text does not split it.
    if (d.enclose && p < n && line[p] == d.enclose) {
      std::size_t e = line.find(d.enclose, p + 1);
      // When the closing sign is missing, the rest of the line becomes the cell.
      if (e == std::string::npos) e = n;
      cell = line.substr(p + 1, e - p - 1);
      p = e + 1;
      // Whatever stands between the closing sign and the next separator is dropped.
      std::size_t s = line.find(d.sep, p);
      p = s == std::string::npos ? n : s;
    } else {
      std::size_t s = line.find(d.sep, p);
      cell = line.substr(p, s == std::string::npos ? std::string::npos : s - p);
      p = s == std::string::npos ? n : s;
    }
    out.push_back(cell);
    if (p >= n) break;
    ++p;  // the separator
    // A separator at the very end announces one more, empty cell: "a," gives "a" and "".
    if (p == n) {
      out.emplace_back();
      break;
    }
  }
  return out;
}

lang::Value valueFromText(const Field& f, const std::string& text) {
  switch (f.type) {
    case 'C':
    case 'M':
      return lang::Value(text);
    case 'N':
    case 'F': {
      std::string t = trim(text);
      // Empty text gives 0, and so does text that does not begin with a number; of "12abc" the
      // leading 12 is taken.
      double v = t.empty() ? 0.0 : std::strtod(t.c_str(), nullptr);
      return lang::Value::number(v, f.len, f.dec);
    }
    case 'D': {
      std::string t = trim(text);
      // Text of any length other than eight characters becomes the date value 0.
      return lang::Value::date(t.size() == 8 ? lang::stod(t) : 0);
    }
    case 'L': {
      std::string t = trim(text);
      return lang::Value(!t.empty() && (t[0] == 'T' || t[0] == 't' || t[0] == 'Y' || t[0] == 'y'));
    }
    default:
      return {};
  }
}

// Numbers the aliases of the temporary areas, both for appends and for copies to a session. The
// atomic increment gives each pass its own number, so passes that overlap do not clash by alias.
std::atomic<int> g_sourceAliases{0};

// The text engines: a copy or append through them writes or reads a text file.
bool textEngine(std::string_view engine, TextForm& form) {
  // A match sets the sdf flag and leaves the delimiter as it was, so copyTo and appendFrom get the
  // default one. With any other name the form is untouched.
  if (lang::namesEqual(engine, "SDFDBE")) {
    form.sdf = true;
    return true;
  }
  if (lang::namesEqual(engine, "DELDBE")) {
    form.sdf = false;
    return true;
  }
  return false;
}

}  // namespace

// ---- structures ------------------------------------------------------------------

Structure structureFromArray(const lang::Value& a) {
  if (!a.isArray()) lang::raiseError(lang::kGenArg, "Argument error", "DBCREATE");
  Structure s;
  for (const lang::Value& e : a.arr().items) {
    // Each row needs at least a name and a type. Length and decimals may be missing.
    if (!e.isArray() || e.arr().items.size() < 2) lang::raiseError(lang::kGenArg, "Argument error", "DBCREATE");
    const auto& it = e.arr().items;
    FieldDef f;
    if (!it[0].isText() || !it[1].isText() || it[1].text().empty())
      lang::raiseError(lang::kGenArg, "Argument error", "DBCREATE");
    f.name = trim(it[0].text());
    // Just the first letter of the type counts, in upper case: {"NAME", "character", 20} gives
    // type C, length 20 and 0 decimals.
    f.type = lang::upperAscii(it[1].text()[0]);
    // A missing length, or one that is no number, becomes 0 here without an error; the same holds
    // for the decimals.
    f.len = it.size() > 2 && it[2].isNumber() ? static_cast<int>(it[2].asInt()) : 0;
    f.dec = it.size() > 3 && it[3].isNumber() ? static_cast<int>(it[3].asInt()) : 0;
    s.push_back(f);
  }
  return s;
}

lang::Value structureToArray(const Structure& s) {
  std::vector<lang::Value> rows;
  for (const FieldDef& f : s)
    rows.push_back(lang::Value::array({lang::Value(f.name), lang::Value(std::string(1, f.type)),
                                       lang::Value(f.len), lang::Value(f.dec)}));
  return lang::Value::array(std::move(rows));
}

void createTable(std::string_view file, const Structure& s, std::string_view engine) {
  guarded("DBCREATE", [&] {
    EngineUse eu = resolveEngine(engine);
    Table::create(withExtension(file, ".DBF"), s, eu.flavor);
  });
}

void copyStructure(WorkArea& a, std::string_view file, const std::vector<std::string>& fields) {
  guarded("__DBCOPYSTRUCT", [&] {
    Structure all = a.structure();
    Table::create(withExtension(file, ".DBF"), subStructure(all, pickFields(all, fields)), a.engine().flavor);
  });
}

// ---- copy --------------------------------------------------------------------------

std::uint64_t copyTo(WorkArea& a, std::string_view file, const std::vector<std::string>& fields, const Scope& scope,
                     std::string_view engine) {
  TextForm form;
  // The text forms leave before guarded() is entered, because copyToText has its own, under its
  // own function name.
  if (textEngine(engine, form)) return copyToText(a, file, fields, scope, form);
  return guarded("__DBCOPY", [&] {
    Structure all = a.structure();
    std::vector<int> idx = pickFields(all, fields);
    // Declared before dst, so that on an error dst is destroyed first and has closed its file when
    // target deletes it.
    BesideTarget target(withExtension(file, ".DBF"));
    std::unique_ptr<Table> dst = createTarget(target.path(), subStructure(all, idx), flavorOf(a, engine));
    std::string out;
    std::uint64_t n = a.forEach(scope, [&] {
      // The buffer out is shared by all records to spare an allocation for each; copyRecord sets
      // it afresh every time.
      copyRecord(a, a.recordBytes(), idx, *dst, out);
      dst->appendRecord(out.data());
      return true;
    });
    // Reached only when the whole pass has succeeded. An error inside forEach skips it, and the
    // target keeps its old contents.
    commitTarget(dst, target);
    return n;
  });
}

std::uint64_t copyToText(WorkArea& a, std::string_view file, const std::vector<std::string>& fields,
                         const Scope& scope, const TextForm& form) {
  return guarded(form.sdf ? "__DBSDF" : "__DBDELIM", [&] {
    std::vector<int> idx = pickFields(a.structure(), fields);
    TextWriter w(withExtension(file, ".TXT"));
    std::uint64_t n = a.forEach(scope, [&] {
      w.line(textLine(a.fields(), a.recordBytes(), idx, form));
      return true;
    });
    w.finish();
    return n;
  });
}

std::uint64_t exportTo(WorkArea& a, std::string_view file, std::string_view engine) {
  // The empty field list takes all fields and the default scope sets no condition. The engine name
  // is passed on, so a text engine exports to a text file.
  return copyTo(a, file, {}, Scope{}, engine);
}

// ---- append -----------------------------------------------------------------------

namespace {

// Closes the work area `n` when the pass ends, also on an error; the area
// that was selected before stays selected.
struct AreaCloser {
  int n;
  ~AreaCloser() {
    // closeArea() works on the selected area, so area n is selected just for the closing, and the
    // scope object then restores the selection. An exception must not leave a destructor, least of
    // all while another error is unwinding, so it is swallowed.
    AreaScope s(n);
    try {
      closeArea();
    } catch (...) {
    }
  }
};

// Appends the records of the scope of the source area `src` (current) to
// `a`, fields of equal name and compatible type; closes the source.
std::uint64_t appendFromArea(WorkArea& a, WorkArea* src, std::string_view file, const std::vector<std::string>& fields,
                             const Scope& scope) {
  // The null test has to come before the closer, which reads the area's number from src.
  if (!src) lang::raiseError(lang::kGenOpen, "File is in use", std::string(file));
  const AreaCloser closer{src->number()};
  // Target field position -> source field position, for equal names of
  // compatible type.
  Structure ts = a.structure();
  std::vector<int> tIdx = pickFields(ts, fields);
  // Positions in the map count from 1. With target fields ID (N), NAME (C) and source fields NAME
  // (C), ID (C), the map is {(2, 1)}: the two ID fields have types that do not match, so the
  // target's ID is not filled.
  std::vector<std::pair<int, int>> map;
  for (int j : tIdx) {
    const FieldDef& tf = ts[static_cast<std::size_t>(j)];
    int sp = src->fieldPos(tf.name);
    if (!sp) continue;
    if (!compatible(src->structure()[static_cast<std::size_t>(sp - 1)].type, tf.type)) continue;
    map.emplace_back(j + 1, sp);
  }
  // The pass runs over the source, so FOR and WHILE see its fields, while a receives the new
  // records.
  std::uint64_t n = src->forEach(scope, [&] {
    if (!a.append(true)) lang::raiseError(lang::kGenAppendLock, "Append lock failed", a.alias());
    for (auto [tp, sp] : map) a.put(tp, src->get(sp));
    // The deleted mark is set after the fields have been filled, so that the new record is
    // complete before it is marked.
    if (src->deleted()) a.deleteRecord();
    return true;
  });
  a.flush();
  return n;
}

SessionCalls requireSessionCalls(const char* fn) {
  SessionCalls calls = sessionCalls();
  // Both calls are demanded together, although an append uses open alone.
  if (!calls.open || !calls.create)
    lang::raiseError(lang::kGenOpen, "The database server client is not available on this system", fn);
  return calls;
}

std::uint64_t copyThrough(const SessionCalls& calls, WorkArea& a, const lang::Value& session, std::string_view file,
                          const std::vector<std::string>& fields, const Scope& scope);

}  // namespace

std::uint64_t appendFrom(WorkArea& a, std::string_view file, const std::vector<std::string>& fields,
                         const Scope& scope, std::string_view engine) {
  TextForm form;
  if (textEngine(engine, form)) return appendFromText(a, file, fields, form, scope);
  // Puts the selection back on a when the function ends. appendFromArea closes the source before
  // that, since its closer lives inside the call.
  AreaScope keep(a.number());
  std::string alias = "QXAPPEND" + std::to_string(++g_sourceAliases);
  // Without an engine name the source is opened with the engine of the receiving area.
  WorkArea* src = useArea(true, engine.empty() ? a.engine().name : engine, file, alias, true, true);
  return appendFromArea(a, src, file, fields, scope);
}

std::uint64_t appendFromSession(WorkArea& a, const lang::Value& session, std::string_view file,
                                const std::vector<std::string>& fields, const Scope& scope) {
  const SessionCalls calls = requireSessionCalls("__DBAPP");
  return guarded("__DBAPP", [&] {
    AreaScope keep(a.number());
    std::string alias = "QXAPPEND" + std::to_string(++g_sourceAliases);
    WorkArea* src = calls.open(session, true, file, alias, true, true);
    return appendFromArea(a, src, file, fields, scope);
  });
}

std::uint64_t copyToSession(WorkArea& a, const lang::Value& session, std::string_view file,
                            const std::vector<std::string>& fields, const Scope& scope) {
  const SessionCalls calls = requireSessionCalls("__DBCOPY");
  return guarded("__DBCOPY", [&] { return copyThrough(calls, a, session, file, fields, scope); });
}

namespace {

std::uint64_t copyThrough(const SessionCalls& calls, WorkArea& a, const lang::Value& session, std::string_view file,
                          const std::vector<std::string>& fields, const Scope& scope) {
  const Structure all = a.structure();
  const std::vector<int> idx = pickFields(all, fields);
  const Structure sub = subStructure(all, idx);
  // The table has to exist before it can be opened below. Its fields follow idx, so field j of the
  // target belongs to source field idx[j].
  calls.create(session, file, sub);
  const int source = a.number();
  AreaScope keep(source);
  WorkArea* dst = calls.open(session, true, file, "QXCOPY" + std::to_string(++g_sourceAliases), false, false);
  if (!dst) lang::raiseError(lang::kGenOpen, "File is in use", std::string(file));
  const AreaCloser closer{dst->number()};
  // The scope's conditions see the source's fields.
  selectArea(source);
  const std::vector<Field>& sf = a.fields();
  const std::vector<Field>& df = dst->fields();
  // Built once for the whole pass; every record starts as a copy of it.
  const std::string blank = blankOf(df);
  std::string out;
  std::vector<std::pair<int, std::string>> memos;
  return a.forEach(scope, [&] {
    const char* rec = a.recordBytes();
    out = blank;
    out[0] = rec[0] == kDeletedFlag ? kDeletedFlag : kLiveFlag;
    memos.clear();
    for (std::size_t j = 0; j < idx.size(); ++j) {
      const Field& s1 = sf[static_cast<std::size_t>(idx[j])];
      const Field& d1 = df[j];
      // Memo texts have no place in the record bytes. They are set aside with their target
      // position and stored after the record has been appended.
      if (d1.type == 'M') {
        const lang::Value v = a.get(idx[j] + 1);
        if (v.isText() && !v.text().empty()) memos.emplace_back(static_cast<int>(j) + 1, v.text());
      } else if (s1.type == d1.type && s1.len == d1.len && s1.dec == d1.dec) {
        std::memcpy(out.data() + d1.offset, rec + s1.offset, static_cast<std::size_t>(d1.len));
      } else {
        encodeField(d1, out.data(), a.valueIn(rec, idx[j] + 1));
      }
    }
    // The record must exist before put() can fill its memo fields, hence first the bytes, then the
    // texts and a flush of their own. Records without memo texts skip the second step.
    dst->appendBytes(out.data());
    if (!memos.empty()) {
      for (const auto& [pos, text] : memos) dst->put(pos, lang::Value(text));
      dst->flush();
    }
    return true;
  });
}

}  // namespace

std::uint64_t appendFromText(WorkArea& a, std::string_view file, const std::vector<std::string>& fields,
                             const TextForm& form, const Scope& scope) {
  return guarded(form.sdf ? "__DBSDF" : "__DBDELIM", [&] {
    Structure ts = a.structure();
    std::vector<int> idx;
    // Memo fields are removed before columns are paired with fields, so the k-th column meets the
    // k-th remaining field.
    for (int i : pickFields(ts, fields))
      if (ts[static_cast<std::size_t>(i)].type != 'M') idx.push_back(i);
    std::vector<std::string> lines = readLines(withExtension(file, ".TXT"));
    Delims d = delimsOf(form);
    const auto& tf = a.fields();
    const std::string blank = blankOf(tf);
    // A condition whose result is not logical counts as not met.
    auto truthy = [](const Value& v) { return v.isLogical() && v.logical(); };
    std::uint64_t n = 0;
    std::int64_t seen = 0;
    std::string rec;
    std::vector<std::pair<int, Value>> values;
    for (const std::string& line : lines) {
      // Blank lines make no record and do not count for NEXT.
      if (line.empty()) continue;
      // The count includes lines that FOR refuses. With NEXT 3 and one of the first three lines
      // refused, two records are appended. A value of 0 or less sets no limit.
      if (scope.next > 0 && seen >= scope.next) break;
      ++seen;
      values.clear();
      if (form.sdf) {
        std::size_t p = 0;
        for (int i : idx) {
          const Field& f = tf[static_cast<std::size_t>(i)];
          // Columns past the end of a short line become empty cells, so their fields get blank
          // text, 0 or false. With widths 5 and 3 the line "Ann  42" gives "Ann  " and "42".
          std::string cell = p < line.size() ? line.substr(p, static_cast<std::size_t>(f.len)) : std::string();
          p += static_cast<std::size_t>(f.len);
          values.emplace_back(i + 1, valueFromText(f, cell));
        }
      } else {
        std::vector<std::string> cells = splitDelimited(line, d);
        // Surplus cells are ignored, and fields without a cell are not written at all.
        for (std::size_t k = 0; k < idx.size() && k < cells.size(); ++k)
          values.emplace_back(idx[k] + 1, valueFromText(tf[static_cast<std::size_t>(idx[k])], cells[k]));
      }
      if (!scope.forCond.isNil() || !scope.whileCond.isNil()) {
        // The line is laid out as a record in memory so that the conditions can be tested before
        // anything is appended; a refused line leaves no trace in the table. WHILE is tested first
        // and ends the pass, FOR merely skips the line.
        rec = blank;
        for (const auto& [pos, v] : values) encodeField(tf[static_cast<std::size_t>(pos - 1)], rec.data(), v);
        if (!scope.whileCond.isNil() && !truthy(a.evalBlockOn(scope.whileCond, rec.data(), 0))) break;
        if (!scope.forCond.isNil() && !truthy(a.evalBlockOn(scope.forCond, rec.data(), 0))) continue;
      }
      if (!a.append(true)) lang::raiseError(lang::kGenAppendLock, "Append lock failed", a.alias());
      ++n;
      for (const auto& [pos, v] : values) a.put(pos, v);
    }
    a.flush();
    return n;
  });
}

// ---- sort -------------------------------------------------------------------------

std::uint64_t sortTo(WorkArea& a, std::string_view file, const std::vector<std::string>& keys, const Scope& scope) {
  return guarded("__DBSORT", [&] {
    struct Key {
      int field;  // 0-based
      bool desc = false;
      bool caseless = false;
    };
    Structure all = a.structure();
    std::vector<Key> ks;
    for (const std::string& raw : keys) {
      std::string k = trim(raw);
      std::string opts;
      std::size_t slash = k.find('/');
      // "name/dc" is split into the field "name" and the options "DC". An option A is not looked
      // for, since ascending is what remains without D.
      if (slash != std::string::npos) {
        opts = lang::upperName(k.substr(slash + 1));
        k = trim(k.substr(0, slash));
      }
      // An empty key is still a list of one name, so it does not select all fields; it matches
      // none and raises the error below.
      std::vector<int> f = pickFields(all, {k});
      if (f.empty()) lang::raiseError(lang::kGenArg, "Sort key is no field", "__DBSORT", {lang::Value(raw)});
      ks.push_back({f[0], opts.find('D') != std::string::npos, opts.find('C') != std::string::npos});
    }
    struct Row {
      std::uint32_t recno;
      std::vector<lang::Value> vals;
    };
    std::vector<Row> rows;
    // Just the record number and the key values are kept in memory. The records themselves are
    // read again in sorted order when they are written.
    a.forEach(scope, [&] {
      Row r{a.recno(), {}};
      for (const Key& k : ks) r.vals.push_back(a.get(k.field + 1));
      rows.push_back(std::move(r));
      return true;
    });
    // Returns a negative, zero or positive number like a text comparison; false sorts before true.
    // Values of unlike types, or of types not handled here, count as equal and leave the decision
    // to the next key.
    auto cmp = [&](const lang::Value& x, const lang::Value& y, bool caseless) -> int {
      if (x.isText() && y.isText()) {
        if (!caseless) return x.text().compare(y.text());
        std::string a1 = lang::upperName(x.text()), b1 = lang::upperName(y.text());
        return a1.compare(b1);
      }
      if (x.isNumber() && y.isNumber()) return x.asDouble() < y.asDouble() ? -1 : x.asDouble() > y.asDouble() ? 1 : 0;
      if (x.isDate() && y.isDate()) return x.julian() < y.julian() ? -1 : x.julian() > y.julian() ? 1 : 0;
      if (x.isLogical() && y.isLogical()) return static_cast<int>(x.logical()) - static_cast<int>(y.logical());
      return 0;
    };
    // The rows arrive in the order of the pass, and the stable sort keeps that order where all
    // keys are equal.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& r1, const Row& r2) {
      for (std::size_t i = 0; i < ks.size(); ++i) {
        int c = cmp(r1.vals[i], r2.vals[i], ks[i].caseless);
        // Descending turns the test round instead of reversing the result, so rows with equal keys
        // keep their order under /D too. With keys 2, 1, 2 the two rows of key 2 come first, in
        // their old order.
        if (c != 0) return ks[i].desc ? c > 0 : c < 0;
      }
      return false;
    });
    std::vector<int> idx = pickFields(all, {});
    BesideTarget target(withExtension(file, ".DBF"));
    std::unique_ptr<Table> dst = createTarget(target.path(), all, a.engine().flavor);
    std::string out, rec;
    if (a.server()) {
      // (the server's records are read where they stand, memo texts too)
      const std::uint32_t vorher = a.eof() ? 0 : a.recno();
      for (const Row& r : rows) {
        // The area has to stand on the record, because copyRecord takes memo texts of a server
        // table from the current one.
        a.goTo(r.recno);
        copyRecord(a, a.recordBytes(), idx, *dst, out);
        dst->appendRecord(out.data());
      }
      // Returns to the record the area stood on after the pass. The 0 stands for the end of the
      // table, which is reached again by going one past the last record.
      a.goTo(vorher ? vorher : a.lastRec() + 1);
    } else {
      for (const Row& r : rows) {
        // The record is fetched by number without moving the area. Its bytes are copied to rec
        // first, so copyRecord does not depend on the table's own storage while it reads memo
        // texts from the same table.
        rec.assign(a.table().record(r.recno), a.table().recordLength());
        copyRecord(a.table(), rec.data(), idx, *dst, out);
        dst->appendRecord(out.data());
      }
    }
    commitTarget(dst, target);
    return static_cast<std::uint64_t>(rows.size());
  });
}

}  // namespace qx::table
