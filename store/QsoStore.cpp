#include "store/QsoStore.h"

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

}  // namespace norvel
