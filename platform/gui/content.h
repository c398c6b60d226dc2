// Content parts: the HTML view, the rich-text field and the host of named
// stand-in components (what ActiveX controls were on the desktop the system
// was written for).
//
// Headless, these keep their model and record every call a real peer would
// get (HeadlessBackend::calls); rendering the content is the real backend's.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "platform/gui/part.h"
#include "platform/text/rtf.h"

namespace qx::gui {

class HtmlView : public Part {
 public:
  // Shows a file or an address; navigateComplete gets the address.
  void navigate(const std::string& address);
  void setHtml(const std::string& html);
  std::string location() const;
  std::string html() const;
  void dumpState(std::string& out) const override;

 private:
  std::string location_, html_;
};

// A rich-text field: the text with character attributes and a selection.
// Positions are 0-based; a selection attribute is nil when the selection
// mixes values.  Paragraphs end with CR LF or a lone CR; a lone LF is a line
// break within one.  A paragraph's alignment and bullet are those of its
// first character.
//
// Files: RTF, HTML (.htm, .html) and plain text load and save through the
// document model of platform/text (texts in code page 850); HTML goes
// through the converter a backend sets (Qt's text document), otherwise
// through the model's own HTML reader and writer.  A document saved unmodified in
// the format it was loaded in is written back byte for byte, so what the
// model does not keep (tables, pictures) survives; a modified one is saved
// in the model's RTF, and the loss is logged once.  DOC and DOCX neither
// load nor save.
class RichText : public Part {
 public:
  struct Attr {
    std::string font = "Arial";
    double size = 10;  // points, in halves
    bool bold = false, italic = false, underline = false, bullet = false;
    int align = 0;  // 0 left, 1 right, 2 centre
    bool operator==(const Attr&) const = default;
  };
  enum class Field { Font, Size, Bold, Italic, Underline, Bullet, Align };
  int scrollBars = 3;

  std::string text() const;
  void setText(std::string t);
  int selStart() const;
  int selLength() const;
  void setSel(int start, int length);
  std::string selText() const;
  void setSelText(const std::string& t);
  lang::Value selAttr(Field f) const;
  // The attributes of every character of the text (for a backend to show).
  std::vector<Attr> attrs() const;
  void setSelAttr(Field f, const lang::Value& v);
  int lineFromChar(int pos) const;
  int lineStart(int line) const;
  // File kinds of loadFile and saveFile: by content or name (Auto), RTF,
  // plain text, HTML.
  enum class FileKind { Auto, Rtf, Plain, Html };
  bool loadFile(const std::string& windowsPath);
  bool saveFile(const std::string& windowsPath, FileKind kind = FileKind::Auto);
  // The content as a document, and replacing it by one (the selection goes
  // to the start).
  text::Document document() const;
  void setDocument(const text::Document& doc);
  bool modified() const;
  void onRole(Slot s, const lang::Value& mp1, const lang::Value& mp2) override;
  void dumpState(std::string& out) const override;

 private:
  std::string text_;
  std::vector<Attr> attrs_;
  Attr typing_;
  int selStart_ = 0, selLength_ = 0;
  // The bytes last loaded and their kind, kept for an unmodified save.
  std::string loaded_;
  FileKind loadedKind_ = FileKind::Auto;
  bool modified_ = true, lossy_ = false, lossLogged_ = false;
  void assignLocked(std::string t, std::vector<Attr> attrs);
  text::Document documentLocked() const;
};

// How the rich-text field converts HTML: `read` takes the page as UTF-8 and
// gives the document (texts in code page 850), `write` gives the page as
// UTF-8.  A backend with a better HTML engine sets both; an empty converter
// puts back the model's own reader and writer.
struct HtmlConverter {
  std::function<text::Document(const std::string& utf8)> read;
  std::function<std::string(const text::Document& doc)> write;
};
void setHtmlConverter(HtmlConverter c);

// A stand-in component: properties by name, methods by name, events it
// raises.  Registered under its ProgID and CLSID.
struct Component {
  // The properties are read by the window thread (the peer shows them) while
  // a method called in the program's thread changes them: a method reads and
  // writes them with get and set, under the mutex (names case-insensitive).
  std::map<std::string, lang::Value, std::less<>> properties;
  mutable std::mutex mutex;
  lang::Value get(std::string_view name) const;
  // Sets every property of that name; false when there is none.
  bool set(std::string_view name, const lang::Value& v);
  std::map<std::string, std::function<lang::Value(Component&, lang::Args&)>, std::less<>> methods;
  // Raises an event to the host's handler of that name.
  std::function<void(const std::string& event, lang::Values args)> raise;
};
using ComponentFactory = std::function<std::shared_ptr<Component>()>;
void registerComponent(const std::string& progId, const std::string& clsid, ComponentFactory make);
bool componentInstalled(const std::string& id);

class ActiveXHost : public Part {
 public:
  static constexpr int kNotInstalled = 6500;  // sub-code of the error when creating fails
  std::string clsid;
  // create raises the error (sub-code 6500) when no component has the id.
  void onCreate() override;
  lang::Value property(const std::string& name) const;
  bool setProperty(const std::string& name, const lang::Value& v);
  lang::Value callMethod(const std::string& name, lang::Args& args);
  void mapEvent(const std::string& name, lang::Value block);
  bool installed() const;

 private:
  std::shared_ptr<Component> component_;
  std::map<std::string, lang::Value, std::less<>> handlers_;
};

}  // namespace qx::gui
