// The store's two operations as AddData0 and RemoveData0 perform them.
#pragma once

#include <string_view>

#include "store/BandList.h"
#include "store/QsoArray.h"

namespace norvel {

// Registers the record's band, then stores the record unless its (call, band) is stored
// already, in which case the first record stays as it was.
void addQso(CBandList& bands, CQsoArray& qsos, CQsoRecord record);

// Removes the stored QSO with this (call, band), if any; the band list is left alone.
void removeQso(CQsoArray& qsos, std::string_view call, std::string_view band);

}  // namespace norvel
