#include "store/QsoStore.h"

#include <utility>

namespace norvel {

void CQsoStore::add(CQsoRecord record) {
  bands.add(record.band);
  qsos.add(std::move(record));
}

}  // namespace norvel
