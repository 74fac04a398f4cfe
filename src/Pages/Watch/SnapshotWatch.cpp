// The screenshot tour's price watch flow ("FLOW=watch"): the price-watch page and the case file
// of its busiest employee with one look-up made outside the shop. With "WATCH_CASE" it opens a
// follow-up case for that employee, marks one look-up as sound and closes the case again; an
// employee whose case is already open is left as it is.

#include "Snapshotter.h"

#include "JSON.h"
#include "PriceWatchModel.h"
#include "ShellModel.h"
#include "WatchEmployeeModel.h"

namespace Snapshotter {

namespace {

// Used both as the verdict of the marked look-up and as the outcome when the case is closed.
const QString verdict = QStringLiteral("sound");
const QString markNote = QStringLiteral("اختبار");

QString caseId(const WatchEmployeeModel &page)
{
    // openCase() is empty for a case that is closed as well as for none, so both give an empty id.
    const std::optional<J> c = page.openCase();
    return c ? c->id() : QString();
}

// Returns the first match in the array's order, or nothing when no item passes the test.
std::optional<J> firstItem(const J::Array &items, const std::function<bool(const J &)> &wanted)
{
    for (const J &item : items) {
        if (wanted(item))
            return item;
    }
    return std::nullopt;
}

} // namespace

std::optional<J> busiestRow(const J::Array &rows)
{
    // Look-ups and outside attempts are added: 10 views with 3 outside (13) beat 12 views with
    // none. The first row is taken even when its sum is 0, so the result is empty only for an
    // empty list. On a tie the earlier row stays.
    std::optional<J> best;
    double most = 0;
    for (const J &row : rows) {
        const double sum = row["views"].num() + row["outside"].num();
        if (!best || sum > most) {
            best = row;
            most = sum;
        }
    }
    return best;
}

QCoro::Task<> flowWatch(std::shared_ptr<ShellModel> shell, QString out)
{
    const Only all;
    resize(tourWindow(), QSize(1440, 900));
    shell->navigate(QStringLiteral("watch"));
    auto waiting1 = waitForPage<PriceWatchModel>(shell, 15, [](const PriceWatchModel &p) { return p.hasPage(); });
    co_await waiting1;
    const auto watch = currentPage<PriceWatchModel>(shell);
    // The wait has a limit, so the page may still not be there when it ends. The same check
    // follows the wait for the case file.
    if (!watch) {
        print(QStringLiteral("watch page missing"));
        co_return;
    }
    const J::Array rows = watch->rows();
    // A count of -1 marks a page without figures, which a real total of 0 could not be told from.
    print(QStringLiteral("watch: rows=") + QString::number(rows.size()) + QStringLiteral(" views=")
          + QString::number(watch->page() ? (*watch->page())["totalViews"].integer() : -1) + QStringLiteral(" error=")
          + orDash(watch->errorText()));
    auto shooting1 = shot(QStringLiteral("w1-price-watch"), out, all);
    co_await shooting1;

    const std::optional<J> busiest = busiestRow(rows);
    if (!busiest)
        co_return;
    // Goes through the page's own open(), so the case file gets the period chosen there, just as a
    // click would give it.
    watch->open((*busiest)["employeeId"].str());
    auto waiting2 = waitForPage<WatchEmployeeModel>(shell, 15, [](const WatchEmployeeModel &p) { return p.hasPage(); });
    co_await waiting2;
    const auto file = currentPage<WatchEmployeeModel>(shell);
    if (!file)
        co_return;
    const J::Array items = file->page() ? (*file->page())["items"].arr() : J::Array();
    print(QStringLiteral("employee: ") + (file->page() ? (*file->page())["fullName"].str() : QStringLiteral("-"))
          + QStringLiteral(" items=") + QString::number(items.size()) + QStringLiteral(" case=")
          + (file->caseOpen() ? caseId(*file) : QStringLiteral("none")) + QStringLiteral(" error=") + orDash(file->errorText()));
    auto shooting2 = shot(QStringLiteral("w2-follow-up"), out, all);
    co_await shooting2;

    // Anything that does not say it was made inside counts as outside.
    if (const auto outside = firstItem(items, [](const J &i) { return !i["inside"].boolean(); })) {
        file->select(outside);
        auto pausing1 = pause(1500);
        co_await pausing1;
        auto shooting3 = shot(QStringLiteral("w3-outside-view"), out, all);
        co_await shooting3;
    }

    // Everything below changes data on the server, so it needs the setting and an employee without
    // an open case.
    if (!setting(QProcessEnvironment::systemEnvironment(), QStringLiteral("WATCH_CASE")) || file->caseOpen())
        co_return;
    file->fetchClips();
    // Both conditions matter: the case appears with the reply, while the run may still be busy,
    // and mark() returns without doing anything on a busy page.
    auto waiting3 = wait(15, [file] { return !file->isBusy() && file->caseOpen(); });
    co_await waiting3;
    const std::optional<J> opened = file->openCase();
    print(QStringLiteral("case opened: ") + (opened ? orDash(opened->id()) : QStringLiteral("-")) + QStringLiteral(" wanted=")
          + QString::number(opened ? (*opened)["clipsWanted"].integer() : -1) + QStringLiteral(" error=")
          + orDash(file->errorText()));

    // Read again from the page, because opening the case replaced the file that the earlier items
    // were copied from.
    const J::Array now = file->page() ? (*file->page())["items"].arr() : J::Array();
    if (const auto allowed = firstItem(now, [](const J &i) { return i["allowed"].boolean(); })) {
        // The order counts: select() overwrites the note with the saved one, and mark() copies the
        // note at the call, so the note has to be set between the two.
        file->select(allowed);
        file->setNote(markNote);
        file->mark(verdict);
        auto waiting4 = wait(15, [file] { return !file->isBusy(); });
        co_await waiting4;
    }
    // Looked up in the file as it now stands, so the printed verdict is the one read back after
    // the mark and not the one that was sent.
    const std::optional<J> chosen = file->selected();
    print(QStringLiteral("mark: verdict=") + (chosen ? orDash((*chosen)["verdict"].str()) : QStringLiteral("-"))
          + QStringLiteral(" error=") + orDash(file->errorText()));
    auto shooting4 = shot(QStringLiteral("w4-case-open"), out, all);
    co_await shooting4;

    file->close(verdict);
    // Waits for the case to be gone as well as for the work to end, as the closed case shows only
    // once the file has been read again.
    auto waiting5 = wait(15, [file] { return !file->isBusy() && !file->caseOpen(); });
    co_await waiting5;
    print(QStringLiteral("case closed: ") + yes(!file->caseOpen()) + QStringLiteral(" error=") + orDash(file->errorText()));
}

} // namespace Snapshotter
