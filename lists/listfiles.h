// The temporary files of one run of a list screen: the viewer text LISTAnnn.TXT, the page table
// LISTAnnn.DBF and the grouped table TEMPnnnn.DBF with its index TEMPnnnn.NTX. Each name is taken
// by creating the file exclusively, so two terminals listing at once never share one; every file
// taken is erased when the run ends.
#pragma once
#include <string>

#include "shell/session.h"

namespace lists {

class ListFiles {
 public:
  explicit ListFiles(shell::Session& s) : s_(s) {}
  ~ListFiles();  // erases every file taken (tables closed first by the caller's closeAll)
  ListFiles(const ListFiles&) = delete;
  ListFiles& operator=(const ListFiles&) = delete;

  // Takes LISTAnnn.TXT (left empty until a screen list is written into it). False when no name
  // could be taken (the message has been shown).
  bool takeText();
  // Takes LISTAnnn.DBF and makes it an empty copy of the field list of LISTA3.DBF.
  bool makePageTable();
  // Takes TEMPnnnn.DBF and names its index TEMPnnnn.NTX.
  bool takeGrouped();
  // Erases the grouped table and its index now.
  void eraseGrouped();

  const std::string& text() const { return text_; }
  const std::string& page() const { return page_; }
  const std::string& grouped() const { return grouped_; }
  const std::string& groupedIndex() const { return groupedIndex_; }

 private:
  bool take(const std::string& prefix, const std::string& extension, std::string& name);

  shell::Session& s_;
  std::string text_;
  std::string page_;
  std::string grouped_;
  std::string groupedIndex_;
};

}  // namespace lists
