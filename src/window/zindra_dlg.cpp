#include "window/zindra_dlg.h"

namespace orlix {

CZindraDlg::CZindraDlg(const Services& services)
    : usageLogLibrary(LoadUsageLogLibrary(services)), services_(services) {}

}  // namespace orlix
