// The screenshot tour's counts flow ("FLOW=counts"): the count tasks, the new count order sheet
// filled but never sent, the weekly schedule sheet, the review tab, the review of the most
// counted open count with its difference filter, and a desk count. It changes no server data.

#include "Snapshotter.h"

#include "API.h"
#include "AppModel.h"
#include "CountOrderForm.h"
#include "CountReviewModel.h"
#include "CountScheduleForm.h"
#include "CountsModel.h"
#include "DeskCountModel.h"
#include "JSON.h"
#include "ShellModel.h"

#include <algorithm>

namespace Snapshotter {

namespace {

// Two shops of the sample network, looked for among the order sheet's warehouses.
const QString firstShop = QStringLiteral("باب الزوار");
const QString secondShop = QStringLiteral("القبة");
const QString sampleNote = QStringLiteral("وصلت شحنة ثلاجات أمس، تأكدوا من العدد");

// Gives the first warehouse whose shop name matches exactly. An empty result leaves the caller to
// choose a substitute or skip the shop.
std::optional<J> warehouseOf(const J::Array &warehouses, const QString &shop)
{
    for (const J &w : warehouses) {
        if (w["shopName"].str() == shop)
            return w;
    }
    return std::nullopt;
}

} // namespace

// Keeps the open counts that were not typed at the desk, as a desk count opens in another page
// than the review, and puts the most counted first.
QList<J> countCandidates(const QList<J> &tasks)
{
    QList<J> open;
    for (const J &t : tasks) {
        if (t["status"].str() == QLatin1String("Open") && t["kind"].str() != QLatin1String("Desk"))
            open.append(t);
    }
    // The stable sort keeps the given order among equals: counted values 3, 9, 9 become 9, 9, 3,
    // and the 9 that came first is the one the flow opens.
    std::stable_sort(open.begin(), open.end(), [](const J &a, const J &b) { return a["counted"].integer() > b["counted"].integer(); });
    return open;
}

// The steps run in a fixed order, and each waits for its data before its picture is taken. The
// desk count comes last, so leaving early for lack of one costs no other picture. The shell is
// taken by value, which keeps it alive across the suspensions.
QCoro::Task<> flowCounts(std::shared_ptr<ShellModel> shell, QString out)
{
    const Only all;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With the default prefix the pictures are named from "c1-tasks" to "c7-desk".
    const QString prefix = setting(env, QStringLiteral("COUNTS_PREFIX")).value_or(QStringLiteral("c"));

    shell->navigate(QStringLiteral("inv"));
    const auto page = currentPage<CountsModel>(shell);
    if (!page) {
        print(QStringLiteral("counts page missing"));
        co_return;
    }
    // The schedule is waited for along with the list, so that its card is in the first picture
    // too.
    auto waiting1 = wait(15, [page] { return !page->isBusy() && page->schedule(); });
    co_await waiting1;
    print(QStringLiteral("tasks: ") + QString::number(page->tasks().size()) + QStringLiteral(", review: ")
          + QString::number(page->reviewCount()) + QStringLiteral(", schedule on: ")
          + yes(page->schedule() && (*page->schedule())["enabled"].boolean()) + QStringLiteral(", error: ")
          + orDash(page->errorText()));
    auto shooting1 = shot(prefix + QStringLiteral("1-tasks"), out, all);
    co_await shooting1;

    page->newOrder();
    auto waiting2 = wait(15, [page] { return page->order() && page->order()->loaded(); });
    co_await waiting2;
    // The order is tested again after the wait rather than assumed to be there.
    if (CountOrderForm *order = page->order()) {
        const J::Array warehouses = order->warehouses;
        std::optional<J> first = warehouseOf(warehouses, firstShop);
        // The first warehouse stands in for a missing first shop, so a branch is chosen whenever
        // there are warehouses. The second shop has no substitute and is simply skipped.
        if (!first && !warehouses.isEmpty())
            first = warehouses.first();
        if (first)
            order->branches.insert(first->id());
        if (const auto second = warehouseOf(warehouses, secondShop))
            order->branches.insert(second->id());
        order->setCategoryMode(QStringLiteral("some"));
        // mid() returns fewer than two entries when the list is shorter, so no size check is
        // needed.
        const QStringList categories = order->categories.mid(0, 2);
        // Both iterators must come from the same list, hence the named local copy.
        order->chosenCategories = QSet<QString>(categories.begin(), categories.end());
        order->setNote(sampleNote);
        // The branches and categories above are written straight into the form's fields, so this
        // call comes after the last of them and before the summary is read.
        order->touch();
        print(QStringLiteral("order sheet: ") + QString::number(warehouses.size()) + QStringLiteral(" branches, ")
              + QString::number(order->categories.size()) + QStringLiteral(" categories, ")
              + QString::number(order->employees.size()) + QStringLiteral(" employees, summary ") + order->summary());
    }
    auto shooting2 = shot(prefix + QStringLiteral("2-new-order"), out, all);
    co_await shooting2;
    page->closeOrder();

    if (page->canSchedule()) {
        page->editSchedule();
        // The form can exist before its warehouses have arrived, so both are part of the
        // condition.
        auto waiting3 = wait(15, [page] { return page->scheduleForm() && !page->scheduleForm()->warehouses().isEmpty(); });
        co_await waiting3;
        auto shooting3 = shot(prefix + QStringLiteral("3-schedule"), out, all);
        co_await shooting3;
        page->closeSchedule();
    }

    page->setTab(QStringLiteral("review"));
    auto waiting4 = wait(15, [page] { return !page->isBusy(); });
    co_await waiting4;
    auto shooting4 = shot(prefix + QStringLiteral("4-review-tab"), out, all);
    co_await shooting4;

    // The choice is made from tasks() and not from rows(), which the review tab narrows to the
    // counts waiting for a review.
    const QList<J> candidates = countCandidates(page->tasks());
    if (!candidates.isEmpty()) {
        const J chosen = candidates.first();
        page->open(chosen);
        // The condition asks the shell for the current page each time it runs, because the review
        // page may not be there yet when the wait begins.
        auto waiting5 = wait(15, [shell] {
            const auto r = currentPage<CountReviewModel>(shell);
            return r && !r->isBusy() && r->review();
        });
        co_await waiting5;
        if (const auto review = currentPage<CountReviewModel>(shell)) {
            const J v = review->review().value_or(J());
            print(QStringLiteral("review ") + chosen["no"].str() + QStringLiteral(": lines ") + QString::number(v["lines"].arr().size())
                  + QStringLiteral(" match ") + QString::number(v["matching"].integer()) + QStringLiteral(" short ")
                  + QString::number(v["short"].integer()) + QStringLiteral(" over ") + QString::number(v["over"].integer())
                  + QStringLiteral(" disagree ") + QString::number(v["disagree"].integer()) + QStringLiteral(" notCounted ")
                  + QString::number(v["notCounted"].integer()) + QStringLiteral(" canApprove ") + yes(v["canApprove"].boolean())
                  + QStringLiteral(" recount ") + QString::number(review->recountIds().size()));
            auto shooting5 = shot(prefix + QStringLiteral("5-review"), out, all);
            co_await shooting5;
            review->setFilter(QStringLiteral("diff"));
            // The filter change has no condition to wait on, so a fixed pause lets the view redraw
            // before the picture.
            auto pausing1 = pause(400);
            co_await pausing1;
            auto shooting6 = shot(prefix + QStringLiteral("6-review-diff"), out, all);
            co_await shooting6;
        }
    }

    const std::shared_ptr<API> api = shell->app ? shell->app->api : nullptr;
    if (!api)
        co_return;
    J::Array tasks;
    try {
        // The tasks are requested directly, so finding a desk count does not depend on the page's
        // tab or filter.
        auto listing = api->get(QStringLiteral("api/counts/tasks"));
        tasks = (co_await listing).arr();
    } catch (...) {
        // A failed request ends the flow quietly, with the earlier pictures already taken.
        co_return;
    }
    std::optional<J> desk;
    for (const J &t : tasks) {
        // The first desk count is taken whatever its status.
        if (t["kind"].str() == QLatin1String("Desk")) {
            desk = t;
            break;
        }
    }
    if (!desk)
        co_return;
    // The review may still be the current page, and opening a task belongs to the counts page.
    // That page is looked up again because the earlier pointer may not be the one now shown.
    shell->navigate(QStringLiteral("inv"));
    if (const auto fresh = currentPage<CountsModel>(shell))
        fresh->open(*desk);
    auto waiting6 = wait(15, [shell] {
        const auto d = currentPage<DeskCountModel>(shell);
        return d && !d->isBusy();
    });
    co_await waiting6;
    const auto deskPage = currentPage<DeskCountModel>(shell);
    // A printed -1 means that the desk page did not come up, while 0 means a count without lines.
    print(QStringLiteral("desk ") + (*desk)["no"].str() + QStringLiteral(": ")
          + QString::number(deskPage ? deskPage->lines().size() : -1) + QStringLiteral(" lines"));
    auto shooting7 = shot(prefix + QStringLiteral("7-desk"), out, all);
    co_await shooting7;
}

} // namespace Snapshotter
