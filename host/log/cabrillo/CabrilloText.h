// A Cabrillo file's lines as UTF-8, whatever wrote the file: UTF-8 (behind its mark or not),
// UTF-16 behind its mark (what Notepad saves as "Unicode"), or 8-bit text, read as
// Windows-1252 (Latin-1's letters and the few Windows adds). A line ends at CR LF, LF or a CR
// alone, as editors on every system take them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace norvel::host {

struct CabrilloLine {
  std::string_view text;   // without its line end; valid until the next line is read
  std::size_t number = 0;  // from 1
  std::size_t byte = 0;    // where it starts in the file
  // Why the line is no text, empty when it is: a control character (any but the tab; C1
  // too), or bytes that are not the file's encoding. Such a file is no log.
  std::string refusal;
};

class CabrilloText {
 public:
  explicit CabrilloText(std::string_view file);

  // The next line; false once the file is read.
  bool next(CabrilloLine& line);

 private:
  enum class Encoding { kUtf8, kWindows1252, kUtf16 };
  void refuseControls(CabrilloLine& line) const;

  std::string_view text_;  // the file after its mark, UTF-16 decoded
  std::string whole_;      // a UTF-16 file as UTF-8
  std::string line_;       // the line last read from 8-bit text, as UTF-8
  Encoding encoding_ = Encoding::kUtf8;
  std::size_t skipped_ = 0;  // the mark's bytes before text_
  std::size_t pos_ = 0, number_ = 0;
  std::size_t units_ = 0;  // UTF-16 code units before pos_
  bool undecodable_ = false;
};

// Whether the file's first line that is not blank starts with START-OF-LOG: (in any case).
bool startsAsCabrillo(std::string_view file);

// Whether the file reads as a Cabrillo log that lacks its START-OF-LOG: line: most of its
// lines that are not blank are tag lines (TAG: value), and one at least is a QSO: line.
bool readsAsCabrillo(std::string_view file);

// Whether a line (without blanks around it) is a tag line: letters, digits or '-', then ':'.
// The tag is put in tag.
bool isTagLine(std::string_view line, std::string_view& tag);

}  // namespace norvel::host
