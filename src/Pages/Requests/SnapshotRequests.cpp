// The screenshot tour's requests flow ("FLOW=requests"): the requests desk's tabs, one request
// in detail, the type filter and the new-assignment sheet (closed unsent), then the advances
// and custody page. With "REQ_TEST" it approves and rejects the two test requests waiting for
// the signed-in user.

#include "Snapshotter.h"

#include "AdvancesModel.h"
#include "JSON.h"
#include "RequestsDeskModel.h"
#include "ShellModel.h"


#include <algorithm>

namespace Snapshotter {

namespace {

const QString sampleAssignment = QStringLiteral("توصيل ثلاجة إلى زبون في حي بلوزداد");
// Matched whole against a request's own "reason" member to find the request to approve; it is not
// a text sent with the approval.
const QString approveReason = QStringLiteral("اختبار ماك 1");
const QString rejectReason = QStringLiteral("اختبار ماك 2");
// Typed into the desk as the rejection's reason, unlike the constant above, which only finds the
// request.
const QString rejectNote = QStringLiteral("اختبار الرفض من الماك");

// The first match in list order, copied out so that it outlives the list; nullopt when no row has
// exactly this value.
std::optional<J> rowWith(const J::Array &items, const QString &member, const QString &value)
{
    for (const J &r : items) {
        if (r[member].str() == value)
            return r;
    }
    return std::nullopt;
}

// False for an empty list too, so a request counts as gone once the list is empty.
bool listed(const J::Array &items, const QString &id)
{
    return std::any_of(items.begin(), items.end(), [&id](const J &r) { return r.id() == id; });
}

// What a decision ended with: the page's error when it failed, else its confirmation.
QString outcome(const RequestsDeskModel &desk)
{
    // The error comes first: a toast is reported only when the page has no error.
    if (desk.hasError())
        return orDash(desk.errorText());
    return orDash(desk.toastText());
}

} // namespace

// The shell and the folder text are taken by value because the coroutine still uses them after it
// has been suspended.
QCoro::Task<> flowRequests(std::shared_ptr<ShellModel> shell, QString out)
{
    const Only all;
    resize(tourWindow(), QSize(1440, 900));
    shell->navigate(QStringLiteral("req"));
    const auto desk = currentPage<RequestsDeskModel>(shell);
    if (!desk) {
        print(QStringLiteral("no requests page"));
        co_return;
    }
    // Being idle is not enough here: the page must also hold a reply, since the figures below are
    // read from it.
    auto waiting1 = wait(15, [desk] { return !desk->isBusy() && desk->desk(); });
    co_await waiting1;
    const J summary = desk->desk().value_or(J());
    // A "mine" of -1 means that no reply is held, which a plain 0 would hide; the other figures
    // have no such mark.
    print(QStringLiteral("desk: mine=") + QString::number(desk->desk() ? summary["waitingForMe"].integer() : -1)
          + QStringLiteral(" pending=") + QString::number(summary["pending"].integer()) + QStringLiteral(" items=")
          + QString::number(desk->items().size()));
    auto shooting1 = shot(QStringLiteral("r1-desk-mine"), out, all);
    co_await shooting1;

    desk->setStatus(QStringLiteral("all"));
    auto waiting2 = wait(15, [desk] { return !desk->isBusy(); });
    co_await waiting2;
    const J::Array rows = desk->items();
    // An advance is preferred, then a leave request; with neither, nothing is selected here and
    // the shot is still taken.
    auto detail = rowWith(rows, QStringLiteral("type"), QStringLiteral("advance"));
    if (!detail)
        detail = rowWith(rows, QStringLiteral("type"), QStringLiteral("leave"));
    if (detail)
        desk->select(*detail);
    auto pausing1 = pause(400);
    co_await pausing1;
    auto shooting2 = shot(QStringLiteral("r2-desk-all-detail"), out, all);
    co_await shooting2;

    desk->setType(QStringLiteral("exit"));
    auto waiting3 = wait(15, [desk] { return !desk->isBusy(); });
    co_await waiting3;
    const J::Array exits = desk->items();
    // True for an empty list as well, so the count is printed beside it: with 0 items the check
    // still passes.
    const bool allExit = std::all_of(exits.begin(), exits.end(), [](const J &r) { return r["type"].str() == QLatin1String("exit"); });
    print(QStringLiteral("exit filter: ") + QString::number(exits.size()) + QStringLiteral(" items, all type exit: ") + yes(allExit));
    auto shooting3 = shot(QStringLiteral("r3-desk-type-exit"), out, all);
    co_await shooting3;
    // Lifts the filter before the "mine" tab is searched below; otherwise test requests of other
    // types would be left out.
    desk->setType(QString());

    if (desk->canAssign()) {
        desk->openAssign();
        // The employees are a list of their own, apart from the desk's reply, so the wait watches
        // that list and not isBusy().
        auto waiting4 = wait(15, [desk] { return !desk->employees().isEmpty(); });
        co_await waiting4;
        desk->setAssignTitle(sampleAssignment);
        auto pausing2 = pause(500);
        co_await pausing2;
        auto shooting4 = shotSheet(QStringLiteral("r4-assign-sheet"), out, all);
        co_await shooting4;
        desk->setAssigning(false);
    }

    // Only the variable's presence counts: REQ_TEST=0 turns this on too. The decisions below are
    // real ones, made on the signed-in user's requests.
    if (QProcessEnvironment::systemEnvironment().contains(QStringLiteral("REQ_TEST"))) {
        desk->setStatus(QStringLiteral("mine"));
        auto waiting5 = wait(15, [desk] { return !desk->isBusy(); });
        co_await waiting5;
        if (const auto first = rowWith(desk->items(), QStringLiteral("reason"), approveReason)) {
            const QString id = first->id();
            desk->select(*first);
            desk->decide(*first, true);
            // Waits for the decided request to leave the list as well as for the page to be idle,
            // so the next search does not find it again.
            auto waiting6 = wait(15, [desk, id] { return !desk->isBusy() && !listed(desk->items(), id); });
            co_await waiting6;
            print(QStringLiteral("approved test 1: ") + outcome(*desk));
        }
        // Asks the model for its rows again, because the approval above may have changed them.
        if (const auto second = rowWith(desk->items(), QStringLiteral("reason"), rejectReason)) {
            const QString id = second->id();
            desk->select(*second);
            desk->setRejecting(true);
            // Must come before decide(), which takes no text of its own and rejects with the
            // reason typed into the model.
            desk->setRejectReason(rejectNote);
            auto pausing3 = pause(300);
            co_await pausing3;
            auto shooting5 = shot(QStringLiteral("r6-reject-reason"), out, all);
            co_await shooting5;
            desk->decide(*second, false);
            auto waiting7 = wait(15, [desk, id] { return !desk->isBusy() && !listed(desk->items(), id); });
            co_await waiting7;
            print(QStringLiteral("rejected test 2: ") + outcome(*desk));
        }
    }

    shell->navigate(QStringLiteral("advances"));
    const auto advances = currentPage<AdvancesModel>(shell);
    if (!advances)
        co_return;
    auto waiting8 = wait(15, [advances] { return !advances->isBusy() && advances->data(); });
    co_await waiting8;
    print(QStringLiteral("advances: ") + QString::number(advances->advances().size()) + QStringLiteral(" advances, ")
          + QString::number(advances->custody().size()) + QStringLiteral(" custody"));
    // The number in the name is not the order of shooting: with REQ_TEST set, r6 can be taken
    // before this one.
    auto shooting6 = shot(QStringLiteral("r5-advances"), out, all);
    co_await shooting6;
}

} // namespace Snapshotter
