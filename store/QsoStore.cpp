#include "store/QsoStore.h"

#include <new>

namespace norvel {

void CQsoStore::add(const QsoView& qso) {
  const bool newBand = bands.add(qso.band);
  try {
    qsos.add(qso);
  } catch (...) {
    if (newBand) bands.removeLastAdded();
    throw;
  }
}

bool CQsoStore::tryAdd(const QsoView& qso) {
  try {
    add(qso);
    return true;
  } catch (const std::bad_alloc&) {
    // A QSO already stored is no loss, whatever ran short on the way to finding it.
    return qsos.find(qso.call, qso.band) != nullptr;
  }
}

}  // namespace norvel
