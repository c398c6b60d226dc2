/*
 * Converts RTF bytes to a Document and back. readRtf passes input without the RTF signature to
 * fromPlainText and runs a Reader over the rest. The Reader walks the bytes once, keeping a stack
 * of State in which each opening brace copies the enclosing entry, so a format change ends with
 * its group. Characters gather in a pending text under one format key, flush adds them to compact
 * paragraph buffers, and closeParagraph turns those into runs. writeRtf makes two passes over the
 * document, because the font table has to stand before the text that refers to it.
 */
#include "platform/text/rtf.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <tuple>
#include <map>

namespace qx::text {

using os::CodePage;

// ---- model -------------------------------------------------------------------------------

std::string Paragraph::text() const {
  std::string out;
  for (const Run& r : runs) out += r.text;
  return out;
}

std::string Document::plainText(std::string_view paragraphBreak) const {
  std::string out;
  for (std::size_t i = 0; i < paragraphs.size(); ++i) {
    if (i > 0) out += paragraphBreak;
    for (const Run& r : paragraphs[i].runs) out += r.text;
  }
  return out;
}

// Expects at least one paragraph, since it takes paragraphs.back(). Empty text adds no run, so two
// line breaks in a row leave a paragraph without runs.
void Document::append(std::string_view text, const CharFormat& f) {
  if (text.empty()) return;
  std::vector<Run>& runs = paragraphs.back().runs;
  if (!runs.empty() && runs.back().format == f) runs.back().text += text;
  else runs.push_back(Run{std::string(text), f});
}

bool isRtf(std::string_view bytes) { return bytes.substr(0, 5) == "{\\rtf"; }

Document fromPlainText(std::string_view text, const CharFormat& f) {
  Document doc;
  std::size_t start = 0;
  // The loop goes one past the last character so that the text after the last break is appended
  // too. For "a\r\nb" it appends "a" at i = 1, steps over the LF, sets start to 3 and appends "b"
  // at i = 4. Text ending in a break therefore gets an empty last paragraph.
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] != '\r' && text[i] != '\n') continue;
    doc.append(text.substr(start, i - start), f);
    if (i == text.size()) break;
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    doc.paragraphs.emplace_back();
    start = i + 1;
  }
  return doc;
}

// ---- reader ------------------------------------------------------------------------------

namespace {

constexpr std::size_t kMaxDepth = 2000;    // deeper nesting is not a word processor's file
constexpr std::size_t kMaxWord = 32;       // longer control words are malformed
// Ten digits are enough for any 32-bit value, and a number of that length cannot overflow the long
// long it is collected in.
constexpr int kMaxDigits = 10;

// Where characters go: into the document, into the name of a font being defined, or nowhere.
enum class Dest { Text, FontTable, Skip };

// What a group carries: character and paragraph properties and where its
// text goes.
struct State {
  int font = -1;  // font number, -1 = the default font
  // The size for text without \fs, and the one \plain returns to. It is not the 20 of a default
  // CharFormat.
  int halfPoints = 24;
  bool bold = false, italic = false, underline = false;
  int align = kLeft;
  bool bullet = false;
  int uc = 1;
  Dest dest = Dest::Text;
};

// Destinations whose text is not part of the document.  The second column
// says whether they hold content the model cannot keep.
struct SkipWord {
  std::string_view word;
  bool lossy;
};
constexpr SkipWord kSkipWords[] = {
    {"annotation", true}, {"author", false},    {"buptim", false},    {"colortbl", false},
    {"comment", false},   {"creatim", false},   {"doccomm", false},   {"fldinst", false},
    {"footer", true},     {"footerf", true},    {"footerl", true},    {"footerr", true},
    {"footnote", true},   {"header", true},     {"headerf", true},    {"headerl", true},
    {"headerr", true},    {"info", false},      {"keywords", false},  {"listtext", false},
    {"nonshppict", false}, {"object", true},    {"operator", false},  {"pict", true},
    {"pntext", false},    {"printim", false},   {"revtim", false},    {"rxe", false},
    {"shp", true},        {"shppict", true},    {"stylesheet", false}, {"subject", false},
    {"tc", false},        {"title", false},     {"txe", false},       {"xe", false},
};

// Returns null for a word that is not in the table; the caller takes that as no known destination,
// not as an error.
const SkipWord* skipWord(std::string_view w) {
  for (const SkipWord& s : kSkipWords)
    if (s.word == w) return &s;
  return nullptr;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

class Reader {
 public:
  // Only the view is kept, so the bytes must outlive the Reader.
  Reader(std::string_view in, CodePage cp) : in_(in), cp_(cp) {}

  // Meant for one call, as the result is moved out. After an error the steps at the end still run,
  // which is how a truncated file keeps the text read so far.
  ReadResult run() {
    stack_.reserve(64);
    while (pos_ < in_.size() && !done_) step();
    // done_ is set when the document's group closes or when step gives up, so reaching the end of
    // input without it means that a group is still open or none was ever opened.
    if (!done_ && result_.error.empty()) {
      if (stack_.empty()) fail("the file holds no RTF group");
      else fail("the file ends inside " + std::to_string(stack_.size()) + " open group(s)");
    }
    flush();
    finishDocument();
    return std::move(result_);
  }

 private:
  // The first error stays, because later ones are often only its consequences.
  void fail(std::string why) {
    if (result_.error.empty()) result_.error = std::move(why);
  }

  State& st() { return stack_.back(); }

  void step() {
    char c = in_[pos_++];
    switch (c) {
      case '{':
        if (stack_.size() >= kMaxDepth) {
          fail("groups nested too deeply at byte " + std::to_string(pos_ - 1));
          done_ = true;
          return;
        }
        flush();
        stack_.push_back(stack_.empty() ? State{} : st());
        groupStart_ = true;
        skipChars_ = 0;
        return;
      case '}':
        if (stack_.empty()) {
          fail("unbalanced closing brace at byte " + std::to_string(pos_ - 1));
          done_ = true;
          return;
        }
        flush();
        // Must come before pop_back, since endGroup looks at the destination of the group that is
        // closing.
        endGroup();
        stack_.pop_back();
        skipChars_ = 0;
        if (stack_.empty()) {  // the document's group is closed
          done_ = true;
          // The explicit length 5 makes the NUL part of the set; without it the literal would end
          // before the NUL. Trailing blanks, line ends and NULs are accepted.
          if (in_.find_first_not_of(std::string_view(" \t\r\n\0", 5), pos_) != std::string_view::npos)
            fail("text after the end of the document at byte " + std::to_string(pos_));
        }
        return;
      case '\\':
        control();
        return;
      case '\r':
      case '\n':
        return;
      default:
        if (stack_.empty()) {
          fail("text outside the document's group at byte " + std::to_string(pos_ - 1));
          done_ = true;
          return;
        }
        groupStart_ = false;
        // Raw control characters are not text (escaped ones are).
        if (static_cast<unsigned char>(c) < 0x20 && c != '\t') return;
        // The fast path needs all three conditions: a pending skip must count single characters,
        // other destinations do not collect document text, and bytes from 0x80 on need conversion.
        if (skipChars_ == 0 && st().dest == Dest::Text && static_cast<unsigned char>(c) < 0x80) {
          // A stretch of plain ASCII text goes in at once.
          std::size_t end = pos_;
          while (end < in_.size()) {
            auto b = static_cast<unsigned char>(in_[end]);
            if (b < 0x20 || b >= 0x80 || b == '{' || b == '}' || b == '\\') break;
            ++end;
          }
          noteFormat(st());
          // c is already consumed, so the stretch begins at pos_ - 1. For "abc{" at the start of
          // the input, pos_ is 1 and end is 3, which gives 3 - 1 + 1 = 3 characters.
          pending_.append(in_.data() + pos_ - 1, end - pos_ + 1);
          pos_ = end;
          return;
        }
        character(toUnicode(static_cast<unsigned char>(c)));
    }
  }

  char32_t toUnicode(unsigned char b) const {
    return b < 0x80 ? b : os::toUnicode(docCp_, b);
  }

  // A character of the document (or of a font name).
  void character(char32_t u) {
    if (stack_.empty()) return;
    // Skipping comes before the look at the destination, so a fallback character is used up
    // whatever kind of group it stands in.
    if (skipChars_ > 0) {
      --skipChars_;
      return;
    }
    State& s = st();
    if (s.dest == Dest::Skip) return;
    if (s.dest == Dest::FontTable) {
      // A semicolon ends a font's name. A nested group with an unknown starred word has the
      // destination Skip, so an alternative name such as {\*\falt Courier} does not get mixed into
      // it.
      if (u == ';') {
        fonts_[fontNumber_] = fontName_;
        fontName_.clear();
      } else {
        fontName_ += static_cast<char>(u < 0x80 ? u : os::fromUnicode(cp_, u));
      }
      return;
    }
    noteFormat(s);
    pending_ += static_cast<char>(u < 0x80 ? static_cast<unsigned char>(u) : os::fromUnicode(cp_, u));
  }

  // Starts a new pending run when the text's format differs from the last.
  void noteFormat(const State& s) {
    // The key holds the font's number, not its name; flush looks the name up later. Comparing five
    // ints keeps the cost low for each stretch of text.
    auto key = std::array<int, 5>{s.font, s.halfPoints, s.bold, s.italic, s.underline};
    if (key != pendingKey_) {
      flush();
      pendingKey_ = key;
    }
    // Kept outside the stack because the last paragraph is closed by finishDocument, when the
    // document's group has usually been popped.
    align_ = s.align;
    bullet_ = s.bullet;
  }

  std::string fontName(int number) const {
    // The lookup falls back in steps: a negative number means the default font, an undefined
    // number also leads to the default font, and if that is missing or has no name, the name of a
    // default CharFormat is used.
    auto it = fonts_.find(number < 0 ? defaultFont_ : number);
    if (it == fonts_.end()) it = fonts_.find(defaultFont_);
    return it == fonts_.end() || it->second.empty() ? CharFormat{}.font : it->second;
  }

  void flush() {
    if (pending_.empty()) return;
    CharFormat f;
    f.font = fontName(pendingKey_[0]);
    f.halfPoints = pendingKey_[1];
    f.bold = pendingKey_[2] != 0;
    f.italic = pendingKey_[3] != 0;
    f.underline = pendingKey_[4] != 0;
    const std::uint32_t format = formatIndex(std::move(f));
    text_ += pending_;
    // A run's end is the buffer's size after its text was added, so extending the last run only
    // means moving its end.
    pending_.clear();
    // Adjacent runs of one format (split by groups) become one.
    if (!runs_.empty() && runs_.back().format == format) runs_.back().end = text_.size();
    else runs_.push_back({text_.size(), format});
  }

  // Gives equal formats the same number. The number is the size of formats_ before the insertion,
  // so map and vector must grow together; a push_back without a new key would shift the numbers
  // after it.
  std::uint32_t formatIndex(CharFormat f) {
    auto key = std::make_tuple(f.font, f.halfPoints, f.bold, f.italic, f.underline);
    auto [it, added] = formatIndex_.try_emplace(std::move(key), static_cast<std::uint32_t>(formats_.size()));
    if (added) formats_.push_back(std::move(f));
    return it->second;
  }

  void newParagraph() {
    if (stack_.empty() || st().dest != Dest::Text) return;
    // The pending text belongs to the paragraph that ends here, so it has to be in the buffers
    // before they are turned into runs.
    flush();
    // The properties in force at the paragraph's end win over those noted with its text, and a
    // paragraph without text gets its alignment this way too.
    align_ = st().align;
    bullet_ = st().bullet;
    closeParagraph();
  }

  // While a paragraph is read, its runs are kept compact: their texts in
  // one buffer, each run as its end in the buffer and its format's number in
  // a table of the distinct formats.  When the paragraph ends, its runs
  // (a Run with its own text and format each) are made at once, in a vector
  // of their exact number.  So reading takes little more than the resulting
  // document, whatever the file's shape (a paragraph of millions of tiny
  // runs included), where runs made one by one and joined afterwards took
  // twice the document and more.
  void closeParagraph() {
    Paragraph p;
    p.align = align_;
    p.bullet = bullet_;
    p.runs.reserve(runs_.size());
    // Each run starts where the one before it ended: ends 2 and 5 give the ranges 0 to 2 and 2 to
    // 5.
    std::size_t from = 0;
    for (const RunRef& r : runs_) {
      p.runs.push_back(Run{text_.substr(from, r.end - from), formats_[r.format]});
      from = r.end;
    }
    paragraphs_.push_back(std::move(p));
    // The buffers are used again; one that a huge paragraph grew is given back.
    constexpr std::size_t kKeep = 1 << 20;
    if (text_.capacity() > kKeep) std::string().swap(text_);
    if (runs_.capacity() * sizeof(RunRef) > kKeep) std::vector<RunRef>().swap(runs_);
    text_.clear();
    runs_.clear();
    align_ = kLeft;
    bullet_ = false;
  }

  // Closes a paragraph even when nothing was read, which keeps the document from being empty. For
  // the same reason a \par at the very end leaves an empty last paragraph.
  void finishDocument() {
    closeParagraph();
    result_.doc.paragraphs = std::move(paragraphs_);
  }

  void endGroup() {
    // Stores a name that its group ends without a semicolon, as in {\f0 Arial}.
    if (st().dest == Dest::FontTable && !fontName_.empty()) {
      fonts_[fontNumber_] = fontName_;
      fontName_.clear();
    }
  }

  void control() {
    if (pos_ >= in_.size()) {
      fail("the file ends in a control word");
      return;
    }
    char c = in_[pos_];
    if (!isLetter(c)) {
      ++pos_;
      symbol(c);
      return;
    }
    std::size_t start = pos_;
    while (pos_ < in_.size() && isLetter(in_[pos_])) ++pos_;
    std::string_view word = in_.substr(start, pos_ - start);
    bool hasParam = false;
    long long param = 0;
    bool negative = false;
    // A minus belongs to the word only when a digit follows; otherwise it stays in the input and
    // is read as text.
    if (pos_ < in_.size() && in_[pos_] == '-' && pos_ + 1 < in_.size() && in_[pos_ + 1] >= '0' && in_[pos_ + 1] <= '9') {
      negative = true;
      ++pos_;
    }
    int digits = 0;
    while (pos_ < in_.size() && in_[pos_] >= '0' && in_[pos_] <= '9') {
      // Digits past the limit are consumed but not added, so an overlong number cannot overflow
      // and its rest does not turn up as text.
      if (digits++ < kMaxDigits) param = param * 10 + (in_[pos_] - '0');
      hasParam = true;
      ++pos_;
    }
    // Just one space is swallowed; a second one is text.
    if (pos_ < in_.size() && in_[pos_] == ' ') ++pos_;  // the delimiter
    if (word.size() > kMaxWord || digits > kMaxDigits) {
      fail("malformed control word at byte " + std::to_string(start - 1));
      groupStart_ = false;
      return;
    }
    // Makes the later cast to int exact: 9999999999 becomes 2147483647.
    param = std::clamp(negative ? -param : param, -2147483648LL, 2147483647LL);
    if (word == "bin") {  // binary data: its bytes are not RTF
      groupStart_ = false;
      std::size_t n = hasParam && param > 0 ? static_cast<std::size_t>(param) : 0;
      // The data may contain braces and backslashes, so it is jumped over before step can see it.
      // The count is limited to what is left, which keeps pos_ within the input.
      pos_ += std::min(n, in_.size() - pos_);
      return;
    }
    if (stack_.empty()) {
      if (word != "rtf") fail("control word outside the document's group");
      return;
    }
    controlWord(word, hasParam, static_cast<int>(param));
  }

  void symbol(char c) {
    groupStart_ = false;
    switch (c) {
      case '\'': {
        int hi = pos_ < in_.size() ? hexDigit(in_[pos_]) : -1;
        int lo = pos_ + 1 < in_.size() ? hexDigit(in_[pos_ + 1]) : -1;
        // With a bad first digit nothing after the quote is consumed, so \'zz reports an error and
        // leaves "zz" as text. A valid first digit with a bad second one is dropped.
        if (hi < 0 || lo < 0) {
          if (hi >= 0) ++pos_;
          fail("malformed hex escape at byte " + std::to_string(pos_ - 2));
          return;
        }
        pos_ += 2;
        character(toUnicode(static_cast<unsigned char>(hi * 16 + lo)));
        return;
      }
      case '\\': case '{': case '}':
        character(static_cast<unsigned char>(c));
        return;
      case '~': character(0xA0); return;
      case '_': character('-'); return;
      case '*':
        if (!stack_.empty()) {
          starred_ = true;
          // The star leaves the group at its start, so the control word after it is still taken as
          // the group's destination.
          groupStart_ = true;
        }
        return;
      case '\r': case '\n':
        // A backslash before a line end means \par. With CR LF the CR makes the paragraph and step
        // then ignores the LF.
        if (skipChars_ > 0) --skipChars_;
        else newParagraph();
        return;
      default:  // \- optional hyphen, \| \: and unknown symbols
        if (skipChars_ > 0) --skipChars_;
        return;
    }
  }

  void controlWord(std::string_view w, bool hasParam, int n) {
    State& s = st();
    // Both flags are read and cleared at once, so only the first control word of a group can
    // choose its destination.
    bool first = groupStart_;
    bool starred = starred_;
    groupStart_ = starred_ = false;
    if (first) {
      if (w == "fonttbl") {
        s.dest = Dest::FontTable;
        return;
      }
      if (w == "pn") {  // the old paragraph numbering: the paragraph has a bullet
        // The bullet goes to the enclosing group, because this group's own state is dropped at its
        // closing brace. It then holds for the following paragraphs until \pard or \ls changes it.
        if (stack_.size() >= 2) stack_[stack_.size() - 2].bullet = true;
        s.dest = Dest::Skip;
        return;
      }
      if (const SkipWord* k = skipWord(w)) {
        // The table is searched before the test for a skipped group below, so a \pict nested
        // inside a skipped group still marks the result as lossy.
        result_.lossy = result_.lossy || k->lossy;
        s.dest = Dest::Skip;
        return;
      }
      // Comes after the table, so a starred word listed there keeps its own lossy setting.
      if (starred) {  // a destination this reader does not know
        s.dest = Dest::Skip;
        return;
      }
    }
    if (s.dest == Dest::Skip) return;
    if (s.dest == Dest::FontTable) {
      if (w == "f" && hasParam) {
        fontNumber_ = n;
        fontName_.clear();
      }
      return;
    }
    // Words that stand for characters count as one for the \u skip.
    if (skipChars_ > 0 && (w == "tab" || w == "line" || w == "par" || w == "cell" || w == "bullet" ||
                           w == "emdash" || w == "endash" || w == "lquote" || w == "rquote" ||
                           w == "ldblquote" || w == "rdblquote")) {
      --skipChars_;
      return;
    }
    // A toggle word without a parameter switches on and with 0 switches off: \b and \b0.
    bool on = !hasParam || n != 0;
    if (w == "par" || w == "row") newParagraph();
    else if (w == "line") character('\n');
    else if (w == "tab" || w == "cell") character('\t');
    else if (w == "pard") { s.align = kLeft; s.bullet = false; }
    else if (w == "ql") s.align = kLeft;
    else if (w == "qr") s.align = kRight;
    else if (w == "qc") s.align = kCentre;
    else if (w == "qj") s.align = kJustify;
    else if (w == "ls") s.bullet = hasParam && n > 0;
    else if (w == "plain") {
      s.font = -1; s.halfPoints = 24; s.bold = s.italic = s.underline = false;
    }
    else if (w == "b") s.bold = on;
    else if (w == "i") s.italic = on;
    else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw" || w == "uldash" || w == "ulth") s.underline = on;
    else if (w == "ulnone") s.underline = false;
    else if (w == "f") s.font = hasParam ? n : -1;
    else if (w == "fs") s.halfPoints = hasParam && n > 0 ? std::min(n, 3276) : 24;
    else if (w == "uc") s.uc = hasParam ? std::clamp(n, 0, 16) : 1;
    else if (w == "u" && hasParam) unicode(n);
    else if (w == "deff") defaultFont_ = n;
    else if (w == "ansicpg") docCp_ = n == 850 || n == 437 ? CodePage::Cp850 : CodePage::Cp1252;
    else if (w == "pc" || w == "pca") docCp_ = CodePage::Cp850;
    else if (w == "trowd") result_.lossy = true;
    else if (w == "bullet") character(0x2022);
    else if (w == "emdash") character(0x2014);
    else if (w == "endash") character(0x2013);
    else if (w == "lquote") character(0x2018);
    else if (w == "rquote") character(0x2019);
    else if (w == "ldblquote") character(0x201C);
    else if (w == "rdblquote") character(0x201D);
  }

  void unicode(int n) {
    // The parameter is a signed 16-bit number, so values from 0x8000 on arrive negative: -3913 +
    // 65536 = 61623, which is 0xF0B7.
    char32_t u = static_cast<char32_t>(n < 0 ? n + 65536 : n) & 0xFFFF;
    if (u >= 0xD800 && u < 0xDC00) {
      highSurrogate_ = u;
    } else if (u >= 0xDC00 && u < 0xE000) {
      // Joins two halves into one character: 0xD83D and 0xDE00 give 0x10000 + 0xF400 + 0x200 =
      // 0x1F600. A low half without a high one before it adds nothing.
      if (highSurrogate_) character(0x10000 + ((highSurrogate_ - 0xD800) << 10) + (u - 0xDC00));
      highSurrogate_ = 0;
    } else {
      highSurrogate_ = 0;
      character(u);
    }
    // Set after the call to character, which would otherwise count the character itself as its own
    // fallback.
    skipChars_ = st().uc;
  }

  std::string_view in_;
  // The code page of the model's texts; docCp_ is the one the file's bytes are in, which the file
  // can change.
  CodePage cp_;
  CodePage docCp_ = CodePage::Cp1252;
  std::size_t pos_ = 0;
  bool done_ = false, groupStart_ = false, starred_ = false;
  int skipChars_ = 0;
  char32_t highSurrogate_ = 0;
  std::vector<State> stack_;
  std::map<int, std::string> fonts_;
  int defaultFont_ = 0, fontNumber_ = 0;
  std::string fontName_;
  std::string pending_;
  std::array<int, 5> pendingKey_{};
  // The paragraph being read (see closeParagraph) and those before it.
  struct RunRef {
    std::size_t end;  // in text_
    std::uint32_t format;
  };
  std::string text_;
  std::vector<RunRef> runs_;
  int align_ = kLeft;
  bool bullet_ = false;
  std::vector<Paragraph> paragraphs_;
  // Kept for the whole document, not for each paragraph, so a format's number stays valid and
  // recurring formats are stored once.
  std::vector<CharFormat> formats_;
  std::map<std::tuple<std::string, int, bool, bool, bool>, std::uint32_t> formatIndex_;
  ReadResult result_;
};

}  // namespace

ReadResult readRtf(std::string_view bytes, CodePage cp) {
  // Plain text is taken over byte for byte; cp plays no part here.
  if (!isRtf(bytes)) return ReadResult{fromPlainText(bytes), {}, false};
  return Reader(bytes, cp).run();
}

// ---- writer ------------------------------------------------------------------------------

namespace {

// Appends the text (bytes of code page `cp`) escaped for RTF in code page 1252.
void appendEscaped(std::string& out, std::string_view text, CodePage cp) {
  static constexpr char kHex[] = "0123456789abcdef";
  for (char ch : text) {
    auto b = static_cast<unsigned char>(ch);
    if (b >= 0x20 && b < 0x80) {
      if (ch == '\\' || ch == '{' || ch == '}') out += '\\';
      out += ch;
      continue;
    }
    // The space ends the control word and is swallowed on reading. Without it, following letters
    // would become part of the word.
    if (ch == '\t') { out += "\\tab "; continue; }
    if (ch == '\n') { out += "\\line "; continue; }
    char32_t u = b < 0x80 ? b : os::toUnicode(cp, b);
    if (u < 0x80 || os::hasCharacter(CodePage::Cp1252, u)) {
      unsigned char w = u < 0x80 ? b : os::fromUnicode(CodePage::Cp1252, u);
      out += "\\'";
      out += kHex[w >> 4];
      out += kHex[w & 15];
    } else {
      // Outside 1252: the Unicode escape with '?' for readers without it.
      out += "\\u" + std::to_string(u < 0x8000 ? static_cast<int>(u) : static_cast<int>(u) - 65536) + "?";
    }
  }
}

}  // namespace

std::string writeRtf(const Document& doc, CodePage cp) {
  std::vector<std::string> fonts;
  // Numbers the fonts in the order of their first use. The search is linear, so its cost grows
  // with the number of distinct fonts.
  auto fontIndex = [&](const std::string& name) {
    auto it = std::find(fonts.begin(), fonts.end(), name);
    if (it != fonts.end()) return static_cast<int>(it - fonts.begin());
    fonts.push_back(name);
    return static_cast<int>(fonts.size()) - 1;
  };
  std::size_t size = 0;
  for (const Paragraph& p : doc.paragraphs)
    for (const Run& r : p.runs) {
      fontIndex(r.format.font);
      size += r.text.size();
    }
  // \deff0 refers to font 0, so the table needs an entry even for a document without runs.
  if (fonts.empty()) fonts.push_back(CharFormat{}.font);

  std::string out;
  out.reserve(size + size / 8 + 256);
  out += "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1031{\\fonttbl";
  for (std::size_t i = 0; i < fonts.size(); ++i) {
    out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 ";
    appendEscaped(out, fonts[i], cp);
    out += ";}";
  }
  out += "}\r\n\\viewkind4\\uc1\r\n";

  CharFormat cur;
  cur.font.clear();  // nothing written yet: the first run writes everything
  cur.halfPoints = 0;
  for (std::size_t pi = 0; pi < doc.paragraphs.size(); ++pi) {
    const Paragraph& p = doc.paragraphs[pi];
    // \pard returns alignment and bullet to their defaults, so only deviations are written. It
    // leaves the character format alone, which is why cur is carried from one paragraph to the
    // next.
    out += "\\pard";
    if (p.align == kRight) out += "\\qr";
    else if (p.align == kCentre) out += "\\qc";
    else if (p.align == kJustify) out += "\\qj";
    // The first group holds the bullet as ordinary text for programs that do not know \pn, the
    // second one describes it. On reading both are skipped, and \pn alone sets the flag.
    if (p.bullet)
      out += "{\\pntext\\'95\\tab}{\\*\\pn\\pnlvlblt\\pnindent360{\\pntxtb\\'95}}\\fi-360\\li360";
    bool needDelimiter = true;  // the last thing written is a control word
    for (const Run& r : p.runs) {
      const CharFormat& f = r.format;
      std::size_t before = out.size();
      if (f.font != cur.font) out += "\\f" + std::to_string(fontIndex(f.font));
      if (f.halfPoints != cur.halfPoints) out += "\\fs" + std::to_string(f.halfPoints);
      if (f.bold != cur.bold || cur.font.empty()) out += f.bold ? "\\b" : "\\b0";
      if (f.italic != cur.italic || cur.font.empty()) out += f.italic ? "\\i" : "\\i0";
      if (f.underline != cur.underline || cur.font.empty()) out += f.underline ? "\\ul" : "\\ulnone";
      cur = f;
      // The delimiter must be written even when the text itself starts with a space; otherwise
      // that space would be swallowed as the delimiter.
      if (needDelimiter || out.size() != before) out += ' ';
      appendEscaped(out, r.text, cp);
      needDelimiter = false;
    }
    // Written between paragraphs only, since one after the last would read back as an additional
    // empty paragraph.
    if (pi + 1 < doc.paragraphs.size()) out += "\\par\r\n";
  }
  out += "\r\n}\r\n";
  return out;
}

}  // namespace qx::text
