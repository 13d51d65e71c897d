// The ADIF reader on a thread of its own, a few hundred records ahead of whoever maps them:
// on a long log reading the text and making QSOs of it take about as long each, and now
// overlap.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "host/adif/AdifReader.h"

namespace norvel::host {

// What the reader's thread makes of a record's field names, a kind per field, for the
// mapping to take instead of reading the names again; called for every record in order.
using AdifFieldKinds = std::function<void(const AdifRecordView& record, std::uint8_t* kinds)>;

// As readAdif with a sink: eachRecord is called on the calling thread, for every record in
// file order (with kinds where kindsOf is given), and what either side throws comes out here
// as it would from readAdif (what eachRecord throws first, since it was given only records
// read before the reader's flaw).
AdifLog readAdifAhead(std::string_view text, AdifReadOptions options, const AdifRecordSink& eachRecord,
                      const AdifFieldKinds& kindsOf = {});

}  // namespace norvel::host
