// Rich-text areas of classic entry masks and the memo text blocks.
//
// An area's source expression gives either rich text held in a field or
// variable (a text beginning with "{"), or a file name.  Rich text from a
// field goes through a temporary file of the area's own in the user's temp
// folder (cQXTemp), named "QXMEMO" + process + "_" + area number + ".RTF", so
// masks, threads and program instances never share one; it is removed when
// the area goes.  An empty source or a missing file shows QXLEER.RTF, a file
// holding one blank.
#pragma once

#include <string>
#include <string_view>

namespace qx::classic {

// The rich-text control as the area uses it: loading and saving files
// (Windows paths of the system).
class RtfSteuerung {
 public:
  virtual ~RtfSteuerung() = default;
  virtual void ladeDatei(const std::string& pfad) = 0;
  virtual void speichereDatei(const std::string& pfad) = 0;
};

// One rich-text area: the file it loaded last and its temporary file.
class RtfBereich {
 public:
  RtfBereich();
  ~RtfBereich();
  RtfBereich(const RtfBereich&) = delete;
  RtfBereich& operator=(const RtfBereich&) = delete;

  const std::string& geladen() const { return geladen_; }  // "" for the empty file
  const std::string& tempDatei() const { return temp_; }

  // Loads the source of cWert unless the control shows that file already.
  void LoadRTFDatei(RtfSteuerung& rtf, std::string_view cWert);
  // Saves the control to its source; rich text of a field is stored back
  // into the field or variable cWert names.
  void SaveRTFDatei(RtfSteuerung& rtf, std::string_view cWert);

 private:
  std::string geladen_;
  std::string temp_;
};

// The text of a text block file for a memo field; a first line beginning
// with ".." is dropped.
std::string EMaskMemoread(std::string_view cDatei);

}  // namespace qx::classic
