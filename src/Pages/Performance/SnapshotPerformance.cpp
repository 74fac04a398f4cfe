// The screenshot tour's performance flow ("FLOW=performance"): the staff ranking, one employee's
// page and its security events; with "PERF_TOGGLE" it flips that employee's price permission
// and sets it back.

#include "Snapshotter.h"

#include "EmployeePerformanceModel.h"
#include "JSON.h"
#include "ShellModel.h"
#include "TeamPerformanceModel.h"

namespace Snapshotter {

namespace {

// Gives `otherwise` when the page holds no employee record. The callers below pass the opposite of
// the value they hope to see, so a missing record never reads as a success.
bool canViewPrices(const EmployeePerformanceModel &page, bool otherwise)
{
    return page.employee() ? (*page.employee())["canViewPrices"].boolean() : otherwise;
}

} // namespace

// Runs the whole flow as one coroutine in a fixed order, since each step works on the page the
// step before it opened. It ends early when a page does not appear or there is no employee to
// open. The parameters are taken by value, so they live in the coroutine's frame across every
// co_await.
QCoro::Task<> flowPerformance(std::shared_ptr<ShellModel> shell, QString out)
{
    const Only all;
    resize(tourWindow(), QSize(1440, 900));
    shell->navigate(QStringLiteral("perf"));
    auto waiting1 = waitForPage<TeamPerformanceModel>(shell, 15, [](const TeamPerformanceModel &p) { return p.data().has_value(); });
    co_await waiting1;
    const auto team = currentPage<TeamPerformanceModel>(shell);
    if (!team) {
        print(QStringLiteral("perf page missing"));
        co_return;
    }
    const J::Array attention = team->data() ? (*team->data())["attention"].arr() : J::Array();
    const J::Array rows = team->rows();
    // An attention count of -1 means the figures never arrived, while 0 means they arrived with an
    // empty list.
    print(QStringLiteral("team: rows=") + QString::number(rows.size()) + QStringLiteral(" attention=")
          + QString::number(team->data() ? attention.size() : -1) + QStringLiteral(" error=") + orDash(team->errorText()));
    auto shooting1 = shot(QStringLiteral("p1-team"), out, all);
    co_await shooting1;

    // The first attention item is preferred; without one, the first row is taken, which is the
    // highest score because rows() sorts.
    std::optional<J> chosen;
    if (!attention.isEmpty())
        chosen = attention.first();
    else if (!rows.isEmpty())
        chosen = rows.first();
    if (!chosen)
        co_return;
    shell->open<EmployeePerformanceModel>((*chosen)["employeeId"].str(), team->period(), rows);
    auto waiting2 = waitForPage<EmployeePerformanceModel>(shell, 15, [](const EmployeePerformanceModel &p) { return p.perf().has_value(); });
    co_await waiting2;
    const auto page = currentPage<EmployeePerformanceModel>(shell);
    if (!page)
        co_return;
    // The page can be present with its figures still absent after the wait, so the name falls back
    // to "-".
    print(QStringLiteral("employee: ") + (page->perf() ? (*page->perf())["fullName"].str() : QStringLiteral("-"))
          + QStringLiteral(" activity=") + QString::number(page->activity().size()) + QStringLiteral(" settings=")
          + yes(page->employee().has_value()) + QStringLiteral(" error=") + orDash(page->errorText()));
    auto shooting2 = shot(QStringLiteral("p2-employee"), out, all);
    co_await shooting2;
    page->setGroup(QStringLiteral("security"));
    // Changing the group starts a new fetch of the activity; counting the events before the page
    // is idle would report the former group.
    auto waiting3 = wait(15, [page] { return !page->isBusy(); });
    co_await waiting3;
    print(QStringLiteral("security events: ") + QString::number(page->activity().size()));
    auto shooting3 = shot(QStringLiteral("p3-employee-security"), out, all);
    co_await shooting3;

    // The variable only has to exist, whatever its value. The record is required too, as setApp
    // does nothing without it.
    if (!QProcessEnvironment::systemEnvironment().contains(QStringLiteral("PERF_TOGGLE")) || !page->employee())
        co_return;
    // Read before the flip, because the record may hold the new value afterwards and this is the
    // one to put back.
    const bool before = (*page->employee())["canViewPrices"].boolean();
    // The page is busy from the call on, so each wait below covers its request.
    page->setApp(std::nullopt, !before);
    auto waiting4 = wait(15, [page] { return !page->isBusy(); });
    co_await waiting4;
    print(QStringLiteral("toggle prices → ") + yes(canViewPrices(*page, before)) + QStringLiteral(" toast=")
          + orDash(page->toastText()) + QStringLiteral(" error=") + orDash(page->errorText()));

    // The permission must not stay flipped: a restore that fails is sent once more.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // Sent even when the flip above reported an error, since the flip may still have reached
        // the server.
        page->setApp(std::nullopt, before);
        auto waiting5 = wait(15, [page] { return !page->isBusy(); });
        co_await waiting5;
        // Both conditions are needed: no error, and a record that shows the first value. If that
        // value was true and the record is gone, canViewPrices gives false and the attempt does
        // not count as restored.
        const bool restored = !page->hasError() && canViewPrices(*page, !before) == before;
        print((attempt == 0 ? QStringLiteral("restored prices → ") : QStringLiteral("restored again prices → "))
              + yes(canViewPrices(*page, !before)) + QStringLiteral(" error=") + orDash(page->errorText()));
        if (restored)
            break;
    }
}

} // namespace Snapshotter
