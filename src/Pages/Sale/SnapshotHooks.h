#pragma once

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

class PageModel;

// Where a page leaves work for the screenshot tour to run once it has opened that page. The
// first sale page sets `saleSetup`; the tour awaits it with the shell's current page.
namespace SnapshotHooks {

using PageHook = std::function<QCoro::Task<>(std::shared_ptr<PageModel>)>;
inline PageHook saleSetup;

} // namespace SnapshotHooks
