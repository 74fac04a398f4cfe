// The screenshot tour's deductions flow ("FLOW=deductions"): the month's reconciliation with its
// lines, a line's link panel and a post-office action list, optionally the upload of a post's
// result file and the column-mapping import of another; then the late instalments filtered to
// refused deductions, a customer's call panel, customer files on their deductions tab and the
// follow-up page focused on the last of them. Only the upload changes server data.

#include "Snapshotter.h"

#include "CustomerDeductionsModel.h"
#include "CustomerFileModel.h"
#include "JSON.h"
#include "LateModel.h"
#include "ReconcileActionList.h"
#include "ReconcileImportModel.h"
#include "ReconcileModel.h"
#include "ShellModel.h"

#include <QDir>
#include <QPointer>
#include <QQuickWindow>
#include <QUrl>

namespace Snapshotter {

namespace {

// A file path from the environment as the page's upload takes it; a relative one is taken
// from the program's current folder.
QList<QUrl> fileUrl(const QString &path)
{
    return {QUrl::fromLocalFile(QDir::current().absoluteFilePath(path))};
}

// Parameters are taken by value because the coroutine frame must keep them across every
// suspension. The stages build on each other: the filters set here decide which customer is
// called, and that customer joins the files opened afterwards.
QCoro::Task<> lateStages(std::shared_ptr<ShellModel> shell, QString out, QProcessEnvironment env, QPointer<QQuickWindow> window)
{
    const Only all;
    resize(window, QSize(1440, 1000));
    shell->navigate(QStringLiteral("late"));
    const auto late = currentPage<LateModel>(shell);
    if (!late)
        co_return;
    // An idle page may still have no reply, so the wait asks for data as well before the reasons
    // are read.
    auto waiting1 = wait(30, [late] { return !late->isBusy() && late->data(); });
    co_await waiting1;
    QStringList reasons;
    // Each reason prints as key=count, so twelve refused deductions would read rejected=12.
    for (const J &r : late->reasons())
        reasons.append(r["key"].str() + QLatin1Char('=') + QString::number(r["count"].integer()));
    print(QStringLiteral("late ") + late->count() + QStringLiteral(" reasons ") + quotedList(reasons));
    auto shooting1 = shot(QStringLiteral("l1-late"), out, all);
    co_await shooting1;

    late->setReasonValue(QStringLiteral("rejected"));
    auto waiting2 = wait(30, [late] { return !late->isBusy(); });
    co_await waiting2;
    auto pausing1 = pause(500);
    co_await pausing1;
    auto shooting2 = shot(QStringLiteral("l2-rejected"), out, all);
    co_await shooting2;

    // The list and its first entry are copied before the filter changes, so the name printed below
    // does not depend on the list that the reload brings.
    const J::Array postals = late->postals();
    if (!postals.isEmpty()) {
        const J postal = postals.first();
        late->setPostalId(postal.id());
        auto waiting3 = wait(30, [late] { return !late->isBusy(); });
        co_await waiting3;
        auto pausing2 = pause(500);
        co_await pausing2;
        print(QStringLiteral("postal ") + postal["name"].str() + QStringLiteral(": ") + QString::number(late->total())
              + QStringLiteral(" customers"));
        auto shooting3 = shot(QStringLiteral("l2b-rejected-postal"), out, all);
        co_await shooting3;
        // The postal filter is cleared again and its reload awaited, so the customer picked below
        // comes from all refused deductions and not from one post's.
        late->setPostalId(QString());
        auto waiting4 = wait(30, [late] { return !late->isBusy(); });
        co_await waiting4;
    }

    // Stays empty when the filtered list has no rows; the call panel is then skipped, and only a
    // customer named in the environment can be opened.
    std::optional<QString> lateCustomer;
    const J::Array items = late->items();
    if (!items.isEmpty()) {
        lateCustomer = items.first()["customerAccountId"].str();
        late->call(items.first());
        auto waiting5 = wait(15, [late] { return !late->isBusy(); });
        co_await waiting5;
        auto shooting4 = shot(QStringLiteral("l3-panel"), out, all);
        co_await shooting4;
    }

    resize(window, QSize(1440, 1600));
    // With neither source set the list is empty and the loop does not run, which leaves the late
    // page current.
    const QStringList customers = deductionCustomers(setting(env, QStringLiteral("DED_CUSTOMER")), lateCustomer);
    for (qsizetype n = 0; n < customers.size(); ++n) {
        shell->open<CustomerFileModel>(customers.at(n), QStringLiteral("deductions"));
        // The current page is looked up on each poll instead of being captured, because open
        // changes it. The checks run in order: right page type, file loaded, deductions model
        // present, and only then its own loaded state.
        auto waiting6 = wait(30, [shell] {
            const auto f = currentPage<CustomerFileModel>(shell);
            return f && f->file() && f->deductions && f->deductions->loaded();
        });
        co_await waiting6;
        auto pausing3 = pause(800);
        co_await pausing3;
        // Numbering starts at one, so two customers give c1-customer and c2-customer.
        auto shooting5 = shot(QStringLiteral("c%1-customer").arg(n + 1), out, all);
        co_await shooting5;
    }

    // This is the last customer file opened above. When none was opened there is no such page, and
    // the call stage is left out.
    if (const auto file = currentPage<CustomerFileModel>(shell)) {
        shell->open<LateModel>(file->asLateRow(), false, QStringLiteral("call"));
        // Being idle does not prove that a customer is in focus, so current() is required too
        // before the picture is taken.
        auto waiting7 = wait(30, [shell] {
            const auto l = currentPage<LateModel>(shell);
            return l && !l->isBusy() && l->current();
        });
        co_await waiting7;
        resize(window, QSize(1440, 1000));
        auto shooting6 = shot(QStringLiteral("c9-call"), out, all);
        co_await shooting6;
    }
    resize(window, QSize(1440, 900));
}

} // namespace

// Picks the line whose link panel is worth showing: the first with an action other than refund,
// otherwise simply the first line. Actions null, refund, X select the third line; null, refund
// select the first. No lines give no value, and the caller skips the stage.
std::optional<J> linkLine(const QList<J> &lines)
{
    for (const J &line : lines) {
        const J action = line["action"];
        if (action.kind() != J::Kind::Null && action.str() != QLatin1String("refund"))
            return line;
    }
    if (lines.isEmpty())
        return std::nullopt;
    return lines.first();
}

// The chosen customer comes before the late one, which makes the late one the last file opened and
// so the one the follow-up page focuses on. An id given by both sources is kept twice.
QStringList deductionCustomers(const std::optional<QString> &chosen, const std::optional<QString> &late)
{
    QStringList ids;
    if (chosen)
        ids.append(*chosen);
    if (late)
        ids.append(*late);
    return ids;
}

// Runs the stages strictly one after another on one page model. Each panel is closed before the
// next stage starts, since the link panel, the action list and the import panel are all states of
// that same model.
QCoro::Task<> flowDeductions(std::shared_ptr<ShellModel> shell, QString out)
{
    const Only all;
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const QPointer<QQuickWindow> window = tourWindow();
    resize(window, QSize(1440, 1500));
    shell->navigate(QStringLiteral("rec"));
    const auto page = currentPage<ReconcileModel>(shell);
    if (!page) {
        print(QStringLiteral("reconcile page missing"));
        co_return;
    }
    auto waiting1 = wait(30, [page] { return !page->isBusy() && page->data(); });
    co_await waiting1;
    print(QStringLiteral("months ") + QString::number(page->months().size()) + QStringLiteral(" month ") + page->month()
          + QStringLiteral(" status ") + page->status() + QStringLiteral(" tab ") + page->tab() + QStringLiteral(" lines ")
          + QString::number(page->total()) + QStringLiteral(" error ") + orDash(page->errorText()));
    auto shooting1 = shot(QStringLiteral("r1-month"), out, all);
    co_await shooting1;

    // The tab is set and its load awaited before linkLine searches page->lines(), so the search
    // covers lines of every outcome.
    page->setTab(QStringLiteral("all"));
    auto waiting2 = wait(15, [page] { return !page->isBusy(); });
    co_await waiting2;
    auto shooting2 = shot(QStringLiteral("r2-all"), out, all);
    co_await shooting2;

    if (const auto line = linkLine(page->lines())) {
        page->act(*line);
        // Waiting for results, and not just for an open panel, lets the picture show candidate
        // customers.
        auto waiting3 = wait(15, [page] { return !page->linkResults().isEmpty(); });
        co_await waiting3;
        auto shooting3 = shot(QStringLiteral("r3-link"), out, all);
        co_await shooting3;
        page->closeLink();
    }

    // The data is optional, so it is tested before being dereferenced; without it the array is
    // empty and the action stage is skipped.
    const J::Array actions = page->data() ? (*page->data())["actions"].arr() : J::Array();
    if (!actions.isEmpty()) {
        const J action = actions.first();
        page->openAction(action);
        // The page owns the list through a shared pointer and can replace it, so the raw pointer
        // is fetched anew on each poll and never kept across a suspension.
        auto waiting4 = wait(30, [page] {
            const auto *list = page->actionList();
            return list && !list->isBusy() && !list->items().isEmpty();
        });
        co_await waiting4;
        auto pausing1 = pause(800);
        co_await pausing1;
        auto shooting4 = shotSheet(QStringLiteral("r4-action-sheet"), out, all);
        co_await shooting4;
        // Fetched again after the awaits, and it may be null by now. Only the first item is turned
        // into CSV, enough to check the head of the export without building all of it.
        const auto *list = page->actionList();
        const qsizetype head = list ? graphemes(QString::fromUtf8(ReconcileActionList::csv(list->items().mid(0, 1)))) : 0;
        // A total of -1 marks a missing list, which keeps it apart from a list with zero rows.
        print(QStringLiteral("action ") + action["key"].str() + QStringLiteral(": ") + QString::number(list ? list->total() : -1)
              + QStringLiteral(" rows; csv head: ") + QString::number(head) + QStringLiteral(" chars"));
        page->closeActionList();
        auto pausing2 = pause(600);
        co_await pausing2;
    }

    if (const auto upload = setting(env, QStringLiteral("DED_UPLOAD"))) {
        page->upload(fileUrl(*upload));
        // Idle is also how the page looks before an upload has begun, so a pause comes ahead of
        // the wait for idle.
        auto pausing3 = pause(500);
        co_await pausing3;
        // Both flags must be down: uploading covers the transfer, while the busy state covers the
        // page's other work, such as reloading the month.
        auto waiting5 = wait(60, [page] { return !page->isBusy() && !page->uploading(); });
        co_await waiting5;
        QStringList files;
        for (const J &f : page->files())
            files.append(f["fileName"].str() + QLatin1Char('=') + f["batchId"].str());
        print(QStringLiteral("upload: month ") + page->month() + QStringLiteral(" status ") + page->status()
              + QStringLiteral(" files ") + quotedList(files) + QStringLiteral(" toast ") + orDash(page->toastText())
              + QStringLiteral(" error ") + orDash(page->errorText()));
        auto shooting5 = shot(QStringLiteral("r5-upload"), out, all);
        co_await shooting5;
    }

    if (const auto mapping = setting(env, QStringLiteral("DED_MAPPING"))) {
        page->upload(fileUrl(*mapping));
        // A file that needs its columns mapped ends in the import panel, so success here means the
        // page switched to importing and the panel holds a file and is idle.
        auto waiting6 = wait(30, [page] {
            const auto *panel = page->importer();
            return page->importing() && panel && panel->hasFile() && !panel->isBusy();
        });
        co_await waiting6;
        const auto *panel = page->importer();
        print(QStringLiteral("mapping fallback: importing ") + yes(page->importing()) + QStringLiteral(" file ")
              + (panel ? orDash(panel->fileNameText()) : QStringLiteral("-")) + QStringLiteral(" headers ")
              + QString::number(panel ? panel->headers().size() : 0) + QStringLiteral(" error ") + orDash(page->errorText())
              + QLatin1Char(' ') + (panel ? orDash(panel->errorText()) : QStringLiteral("-")));
        auto shooting6 = shot(QStringLiteral("r6-mapping"), out, all);
        co_await shooting6;
        // Closes the panel without running the import; this stage only shows the mapping and
        // leaves the file unimported.
        page->setImporting(false);
    }

    // Comes last because it navigates away from the reconciliation page that the stages above work
    // on.
    auto later = lateStages(shell, out, env, window);
    co_await later;
}

} // namespace Snapshotter
