#include "store/QsoStore.h"

#include <utility>

namespace norvel {

void addQso(CBandList& bands, CQsoArray& qsos, CQsoRecord record) {
  bands.add(record.band);
  qsos.add(std::move(record));
}

void removeQso(CQsoArray& qsos, std::string_view call, std::string_view band) { qsos.remove(call, band); }

}  // namespace norvel
