// Where records end in a log that a logger writes as it goes, read by the ADIF reader's own
// grammar (AdifTags): a value is skipped by its length, so a comment that reads "<eor>" ends
// nothing, and what only more text can decide waits for it.
#pragma once

#include <cstddef>
#include <string_view>

#include "host/log/adif/AdifTags.h"

namespace norvel::host::follow {

// Picks up where the last call stopped: a record that grows without its end is not read again.
class RecordEnds {
 public:
  // Reads on in text, which holds the text of the last call and maybe more; returns the
  // length up to and including the last end of record so far (0 before the first).
  std::size_t scan(std::string_view text);
  // The first bytes of the text are dropped: every position moves back by count.
  void dropFront(std::size_t count);
  // Starts on a text read whole: returns the length of its complete records (the line end
  // after them included) and is left to read on after them, as scan and dropFront of that
  // length leave it. What comes before the last place where a record certainly ended
  // (lastCertainRecordEnd) is not read: a long log costs its last record.
  std::size_t startOn(std::string_view text);

 private:
  AdifTags tags_{/*growing=*/true};
  std::size_t pos_ = 0;  // where to read on: the '<' of a tag that waits for more text, or past what is read
  std::size_t lastEnd_ = 0;
};

// The length of the text up to and including the last end of record (<EOR> in any case)
// and the line end after it.
std::size_t completeRecordsLength(std::string_view adif);

// The end of complete records at end, with the line end after them.
std::size_t withLineEnd(std::string_view text, std::size_t end);

}  // namespace norvel::host::follow
