#include "platform/gui/content.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <mutex>
#include <optional>

#include "platform/gui/controls.h"
#include "platform/gui/graphics.h"
#include "platform/gui/runtime.h"
#include "platform/lang/error.h"
#include "platform/text/html.h"

namespace qx::gui {

using lang::Value;

// ---- HtmlView ------------------------------------------------------------------------

void HtmlView::navigate(const std::string& address) {
  {
    std::lock_guard lock(mutex);
    location_ = address;
  }
  backend().notify(*this, "navigate " + address);
  fire(Slot::NavigateComplete, Value(address));
}

void HtmlView::setHtml(const std::string& html) {
  {
    std::lock_guard lock(mutex);
    html_ = html;
    location_ = "about:blank";
  }
  backend().notify(*this, "html");
  fire(Slot::NavigateComplete, Value("about:blank"));
}

std::string HtmlView::location() const {
  std::lock_guard lock(mutex);
  return location_;
}

std::string HtmlView::html() const {
  std::lock_guard lock(mutex);
  return html_;
}

void HtmlView::dumpState(std::string& out) const {
  std::lock_guard lock(mutex);
  out += " location=\"" + location_ + "\"";
}

// ---- RichText -------------------------------------------------------------------------

std::string RichText::text() const {
  std::lock_guard lock(mutex);
  return text_;
}

void RichText::setText(std::string t) {
  {
    std::lock_guard lock(mutex);
    std::vector<Attr> attrs(t.size(), typing_);
    assignLocked(std::move(t), std::move(attrs));
  }
  backend().notify(*this, "text");
}

void RichText::assignLocked(std::string t, std::vector<Attr> attrs) {
  text_ = std::move(t);
  attrs_ = std::move(attrs);
  selStart_ = selLength_ = 0;
  modified_ = true;
}

bool RichText::modified() const {
  std::lock_guard lock(mutex);
  return modified_;
}

std::vector<RichText::Attr> RichText::attrs() const {
  std::lock_guard lock(mutex);
  return attrs_;
}

int RichText::selStart() const {
  std::lock_guard lock(mutex);
  return selStart_;
}

int RichText::selLength() const {
  std::lock_guard lock(mutex);
  return selLength_;
}

void RichText::setSel(int start, int length) {
  std::lock_guard lock(mutex);
  int n = static_cast<int>(text_.size());
  selStart_ = std::clamp(start, 0, n);
  selLength_ = std::clamp(length, 0, n - selStart_);
  backend().notify(*this, "selection");
}

std::string RichText::selText() const {
  std::lock_guard lock(mutex);
  return text_.substr(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_));
}

void RichText::setSelText(const std::string& t) {
  {
    std::lock_guard lock(mutex);
    // New text takes the attributes of the character before it.
    Attr a = selStart_ > 0 ? attrs_[static_cast<std::size_t>(selStart_ - 1)] : typing_;
    text_.replace(static_cast<std::size_t>(selStart_), static_cast<std::size_t>(selLength_), t);
    attrs_.erase(attrs_.begin() + selStart_, attrs_.begin() + selStart_ + selLength_);
    attrs_.insert(attrs_.begin() + selStart_, t.size(), a);
    selStart_ += static_cast<int>(t.size());
    selLength_ = 0;
    modified_ = true;
  }
  backend().notify(*this, "text");
  post(ev::kSelected);
}

namespace {
Value fieldValue(const RichText::Attr& a, RichText::Field f) {
  switch (f) {
    case RichText::Field::Font: return Value(a.font);
    case RichText::Field::Size:  // whole sizes as integers
      return a.size == static_cast<int>(a.size) ? Value(static_cast<int>(a.size)) : Value(a.size);
    case RichText::Field::Bold: return Value(a.bold);
    case RichText::Field::Italic: return Value(a.italic);
    case RichText::Field::Underline: return Value(a.underline);
    case RichText::Field::Bullet: return Value(a.bullet);
    case RichText::Field::Align: return Value(a.align);
  }
  return {};
}

bool sameField(const RichText::Attr& a, const RichText::Attr& b, RichText::Field f) {
  switch (f) {
    case RichText::Field::Font: return a.font == b.font;
    case RichText::Field::Size: return a.size == b.size;
    case RichText::Field::Bold: return a.bold == b.bold;
    case RichText::Field::Italic: return a.italic == b.italic;
    case RichText::Field::Underline: return a.underline == b.underline;
    case RichText::Field::Bullet: return a.bullet == b.bullet;
    case RichText::Field::Align: return a.align == b.align;
  }
  return false;
}

void setField(RichText::Attr& a, RichText::Field f, const Value& v) {
  switch (f) {
    case RichText::Field::Font: if (v.isText()) a.font = v.text(); break;
    case RichText::Field::Size:
      if (v.isNumber() && v.asDouble() > 0) a.size = std::round(v.asDouble() * 2) / 2;
      break;
    case RichText::Field::Bold: if (v.isLogical()) a.bold = v.logical(); break;
    case RichText::Field::Italic: if (v.isLogical()) a.italic = v.logical(); break;
    case RichText::Field::Underline: if (v.isLogical()) a.underline = v.logical(); break;
    case RichText::Field::Bullet: if (v.isLogical()) a.bullet = v.logical(); break;
    case RichText::Field::Align: if (v.isNumber()) a.align = static_cast<int>(v.asInt()); break;
  }
}
}  // namespace

Value RichText::selAttr(Field f) const {
  std::lock_guard lock(mutex);
  if (selLength_ == 0) {
    const Attr& a = selStart_ > 0 ? attrs_[static_cast<std::size_t>(selStart_ - 1)] : typing_;
    return fieldValue(a, f);
  }
  const Attr& first = attrs_[static_cast<std::size_t>(selStart_)];
  for (int i = selStart_ + 1; i < selStart_ + selLength_; ++i)
    if (!sameField(first, attrs_[static_cast<std::size_t>(i)], f)) return {};  // mixed
  return fieldValue(first, f);
}

void RichText::setSelAttr(Field f, const Value& v) {
  {
    std::lock_guard lock(mutex);
    if (selLength_ == 0) setField(typing_, f, v);
    else modified_ = true;
    for (int i = selStart_; i < selStart_ + selLength_; ++i) setField(attrs_[static_cast<std::size_t>(i)], f, v);
  }
  backend().notify(*this, "format");
}

int RichText::lineFromChar(int pos) const {
  std::lock_guard lock(mutex);
  int end = std::clamp(pos, 0, static_cast<int>(text_.size()));
  return static_cast<int>(std::count(text_.begin(), text_.begin() + end, '\n'));
}

int RichText::lineStart(int line) const {
  std::lock_guard lock(mutex);
  if (line <= 0) return 0;
  int seen = 0;
  for (std::size_t i = 0; i < text_.size(); ++i)
    if (text_[i] == '\n' && ++seen == line) return static_cast<int>(i) + 1;
  return -1;
}

// ---- RichText files ---------------------------------------------------------------------

namespace {

struct HtmlConverterSlot {
  std::mutex mutex;
  HtmlConverter converter;
};
HtmlConverterSlot& htmlConverterSlot() {
  static auto* s = new HtmlConverterSlot;
  return *s;
}
HtmlConverter htmlConverter() {
  HtmlConverterSlot& s = htmlConverterSlot();
  std::lock_guard lock(s.mutex);
  return s.converter;
}

// The model's texts are in the DOS code page.
constexpr os::CodePage kModelCodePage = os::CodePage::Cp850;

std::string upperExtension(const std::string& path) {
  std::size_t dot = path.find_last_of('.');
  std::size_t sep = path.find_last_of("\\/:");
  if (dot == std::string::npos || (sep != std::string::npos && sep > dot)) return {};
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return ext;
}

// Word files have no reader or writer here: the refusal is logged and shown.
bool refusedWordFile(Part& part, const char* what, const std::string& path) {
  std::string ext = upperExtension(path);
  if (ext != "DOC" && ext != "DOCX" && ext != "DOCM") return false;
  std::string msg = std::string("Rich text: Word documents cannot be ") + what + ": " + path;
  backend().notify(part, msg);
  logShown(msg);
  return true;
}

RichText::Attr attrOf(const text::CharFormat& f, const text::Paragraph& p) {
  RichText::Attr a;
  a.font = f.font;
  a.size = f.halfPoints / 2.0;
  a.bold = f.bold;
  a.italic = f.italic;
  a.underline = f.underline;
  a.bullet = p.bullet;
  a.align = p.align;
  return a;
}

text::CharFormat formatOf(const RichText::Attr& a) {
  text::CharFormat f;
  f.font = a.font;
  f.halfPoints = static_cast<int>(std::lround(a.size * 2));
  f.bold = a.bold;
  f.italic = a.italic;
  f.underline = a.underline;
  return f;
}

}  // namespace

text::Document RichText::document() const {
  std::lock_guard lock(mutex);
  return documentLocked();
}

text::Document RichText::documentLocked() const {
  text::Document doc;
  bool paragraphStart = true;
  for (std::size_t i = 0; i < text_.size();) {
    const Attr& a = attrs_[i];
    if (paragraphStart) {
      doc.paragraphs.back().align = a.align;
      doc.paragraphs.back().bullet = a.bullet;
      paragraphStart = false;
    }
    if (text_[i] == '\r') {
      if (i + 1 < text_.size() && text_[i + 1] == '\n') ++i;
      ++i;
      doc.paragraphs.emplace_back();
      paragraphStart = true;
      continue;
    }
    std::size_t j = i;
    while (j < text_.size() && text_[j] != '\r' && attrs_[j] == a) ++j;
    doc.append(std::string_view(text_).substr(i, j - i), formatOf(a));
    i = j;
  }
  return doc;
}

void RichText::setDocument(const text::Document& doc) {
  std::string t;
  std::vector<Attr> attrs;
  for (std::size_t pi = 0; pi < doc.paragraphs.size(); ++pi) {
    const text::Paragraph& p = doc.paragraphs[pi];
    for (const text::Run& r : p.runs) {
      t += r.text;
      attrs.insert(attrs.end(), r.text.size(), attrOf(r.format, p));
    }
    if (pi + 1 < doc.paragraphs.size()) {
      // The break carries the paragraph's own attributes (an empty paragraph
      // keeps its alignment and bullet there).
      Attr a = p.runs.empty() ? attrOf(text::CharFormat{}, p) : attrOf(p.runs.back().format, p);
      t += "\r\n";
      attrs.insert(attrs.end(), 2, a);
    }
  }
  {
    std::lock_guard lock(mutex);
    assignLocked(std::move(t), std::move(attrs));
  }
  backend().notify(*this, "text");
}

void setHtmlConverter(HtmlConverter c) {
  HtmlConverterSlot& s = htmlConverterSlot();
  std::lock_guard lock(s.mutex);
  s.converter = std::move(c);
}

bool RichText::loadFile(const std::string& windowsPath) {
  backend().notify(*this, "loadFile " + windowsPath);
  if (refusedWordFile(*this, "loaded", windowsPath)) return false;
  std::string bytes;
  if (!readWholeFile(windowsPath, bytes)) return false;
  bool rtf = text::isRtf(bytes);
  bool html = !rtf && text::isHtmlName(windowsPath);
  text::ReadResult r;
  if (html) {
    HtmlConverter c = htmlConverter();
    setDocument(c.read ? c.read(text::htmlToUtf8(bytes)) : text::readHtml(bytes, kModelCodePage));
  } else if (rtf) {
    r = text::readRtf(bytes, kModelCodePage);
    if (!r.error.empty()) backend().notify(*this, "loadFile error " + r.error);
    if (!r.error.empty() && r.doc.plainText().empty()) return false;
    setDocument(r.doc);
  } else {
    setText(bytes);  // plain text goes in as it is, line ends included
  }
  std::lock_guard lock(mutex);
  // A file read only in part is not written back as it was.
  modified_ = !r.error.empty();
  loaded_ = std::move(bytes);
  loadedKind_ = rtf ? FileKind::Rtf : html ? FileKind::Html : FileKind::Plain;
  lossy_ = r.lossy;
  lossLogged_ = false;
  return true;
}

bool RichText::saveFile(const std::string& windowsPath, FileKind kind) {
  backend().notify(*this, "saveFile " + windowsPath);
  // Never written under a Word name in another format.
  if (refusedWordFile(*this, "saved", windowsPath)) return false;
  if (kind == FileKind::Auto) {
    kind = upperExtension(windowsPath) == "TXT" ? FileKind::Plain
           : text::isHtmlName(windowsPath)      ? FileKind::Html
                                                : FileKind::Rtf;
  }
  std::string bytes;
  // HTML is converted outside the lock (the converter may be slow).
  std::optional<text::Document> forHtml;
  {
    std::lock_guard lock(mutex);
    if (!modified_ && kind == loadedKind_) {
      bytes = loaded_;
    } else if (kind == FileKind::Html) {
      forHtml = documentLocked();
    } else if (kind == FileKind::Plain) {
      bytes = text_;
    } else {
      bytes = text::writeRtf(documentLocked(), kModelCodePage);
      if (lossy_ && !lossLogged_) {
        lossLogged_ = true;
        backend().notify(*this, "saveFile dropped content the editor does not keep (tables, pictures, objects)");
      }
    }
  }
  if (forHtml) {
    HtmlConverter c = htmlConverter();
    bytes = c.write ? c.write(*forHtml) : text::writeHtml(*forHtml, kModelCodePage);
  }
  return writeWholeFile(windowsPath, bytes);
}

void RichText::onRole(Slot s, const Value& mp1, const Value& mp2) {
  if (s == Slot::Keyboard && mp1.isNumber()) {
    int k = static_cast<int>(mp1.asInt());
    if (k == key::kEnter) setSelText("\r\n");
    else if (char c = modelByteOfKey(k)) setSelText(std::string(1, c));
  }
  if (s == Slot::Selected) {
    fire(Slot::SelChange);
    return;
  }
  Part::onRole(s, mp1, mp2);
}

void RichText::dumpState(std::string& out) const {
  std::lock_guard lock(mutex);
  out += " text=\"" + text_ + "\" sel=" + std::to_string(selStart_) + "," + std::to_string(selLength_);
}

// ---- components ---------------------------------------------------------------------------

namespace {
struct Registry {
  std::mutex mutex;
  std::map<std::string, ComponentFactory, std::less<>> byId;
};
Registry& registry() {
  static auto* r = new Registry;
  return *r;
}
ComponentFactory findFactory(const std::string& id) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  auto it = r.byId.find(lang::upperName(id));
  return it == r.byId.end() ? nullptr : it->second;
}
}  // namespace

void registerComponent(const std::string& progId, const std::string& clsid, ComponentFactory make) {
  Registry& r = registry();
  std::lock_guard lock(r.mutex);
  if (!progId.empty()) r.byId[lang::upperName(progId)] = make;
  if (!clsid.empty()) r.byId[lang::upperName(clsid)] = make;
}

bool componentInstalled(const std::string& id) { return findFactory(id) != nullptr; }

void ActiveXHost::onCreate() {
  std::string id;
  {
    std::lock_guard lock(mutex);
    id = clsid;
  }
  ComponentFactory make = findFactory(id);
  if (!make) {
    {
      std::lock_guard lock(mutex);
      status_ = 0;
    }
    if (PartRef p = parent()) p->removeChild(this);
    lang::raise(lang::makeError(lang::kGenUnsupported, "The component is not installed: " + id, "create", "GUI",
                                kNotInstalled));
  }
  std::shared_ptr<Component> c = make();
  std::weak_ptr<Part> self = ref();
  c->raise = [self](const std::string& event, lang::Values args) {
    auto host = std::static_pointer_cast<ActiveXHost>(self.lock());
    if (!host) return;
    Value block;
    {
      std::lock_guard lock(host->mutex);
      auto it = host->handlers_.find(lang::upperName(event));
      if (it != host->handlers_.end()) block = it->second;
    }
    if (block.isBlock()) {
      lang::ArgList a(std::move(args));
      block.block()->call(a.args());
    }
  };
  std::lock_guard lock(mutex);
  component_ = std::move(c);
}

bool ActiveXHost::installed() const {
  std::lock_guard lock(mutex);
  return component_ != nullptr;
}

Value Component::get(std::string_view name) const {
  std::lock_guard lock(mutex);
  for (const auto& [n, v] : properties)
    if (lang::namesEqual(n, name)) return v;
  return {};
}

bool Component::set(std::string_view name, const Value& v) {
  std::lock_guard lock(mutex);
  bool found = false;
  for (auto& [n, value] : properties)
    if (lang::namesEqual(n, name)) {
      value = v;
      found = true;
    }
  return found;
}

Value ActiveXHost::property(const std::string& name) const {
  std::shared_ptr<Component> c;
  {
    std::lock_guard lock(mutex);
    c = component_;
  }
  return c ? c->get(name) : Value();
}

bool ActiveXHost::setProperty(const std::string& name, const Value& v) {
  std::shared_ptr<Component> c;
  {
    std::lock_guard lock(mutex);
    c = component_;
  }
  if (!c || !c->set(name, v)) return false;
  backend().notify(*this, "property " + name);
  return true;
}

Value ActiveXHost::callMethod(const std::string& name, lang::Args& args) {
  std::shared_ptr<Component> c;
  std::function<Value(Component&, lang::Args&)> m;
  {
    std::lock_guard lock(mutex);
    c = component_;
    if (c)
      for (const auto& [n, f] : c->methods)
        if (lang::namesEqual(n, name)) m = f;
  }
  if (!m) lang::raiseError(lang::kGenNoMethod, "No exported method", name);
  Value result = m(*c, args);
  // After the call, so that the peer sees what the call changed.
  backend().notify(*this, "call " + name);
  return result;
}

void ActiveXHost::mapEvent(const std::string& name, Value block) {
  std::lock_guard lock(mutex);
  handlers_[lang::upperName(name)] = std::move(block);
}

}  // namespace qx::gui
