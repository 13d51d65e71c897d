#include "plugin/HostPlatform.h"

#include "report/HeaderSetup.h"

namespace norvel {

HeaderDialogOffer headerDialogOffer() {
  return {kContestName, {kEntryCategories.begin(), kEntryCategories.end()}};
}

}  // namespace norvel
