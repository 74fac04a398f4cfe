/*
 * Loads the boxes and the month's figures in one request, then the vouchers of one box in a
 * second. firstLoad() stores the reply and hands the default box to fetch(), which pick() also
 * uses for a box the user chooses. The texts and rows are worked out on demand from the stored
 * replies, so both signals must follow a change to what they read.
 */
#include "CashBoxesModel.h"

#include "API.h"
#include "AppModel.h"
#include "Cancel.h"
#include "CashBoxesCardInfo.h"
#include "Figures.h"
#include "Fmt.h"
#include "ShellModel.h"
#include "VouchersRowInfo.h"

#include <QUrl>

CashBoxesModel::CashBoxesModel(ShellModel *shell) : shell_(shell) {}

CashBoxesModel::~CashBoxesModel() = default;

void CashBoxesModel::start()
{
    load();
}

QUrl CashBoxesModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/CashBoxes/CashBoxesView.qml"));
}

void CashBoxesModel::load()
{
    run([this] { return firstLoad(); });
}

QCoro::Task<> CashBoxesModel::firstLoad()
{
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    auto getting = client->get(QStringLiteral("api/finance/boxes"));
    const J reply = co_await getting;
    data_ = reply;
    boxes_ = reply["boxes"].arr();
    // The reply and the box list are both stored before either signal, so the getters never mix
    // old and new. The selection is announced too because selected() searches this new list.
    Q_EMIT dataChanged();
    Q_EMIT selectionChanged();
    const std::optional<J> first = defaultBox(boxes_);
    // An empty list ends the load here, with no voucher request.
    if (!first)
        co_return;
    // A repeated load also gets here, so it moves the selection back to the default box.
    auto fetching = fetch(*first);
    co_await fetching;
}

std::optional<J> CashBoxesModel::defaultBox(const J::Array &boxes)
{
    for (const J &b : boxes) {
        if (b["kind"].str() == QLatin1String("Bank"))
            return b;
    }
    if (boxes.isEmpty())
        return std::nullopt;
    return boxes.first();
}

void CashBoxesModel::pick(const J &box)
{
    // The box is captured by value because the caller's reference may point into boxes_, which a
    // reload replaces while the fetch is still waiting.
    run([this, box] { return fetch(box); });
}

void CashBoxesModel::pickAt(int index)
{
    // An index outside the list, such as one from a card that has since gone, is ignored.
    if (index >= 0 && index < boxes_.size())
        pick(boxes_.at(index));
}

void CashBoxesModel::openVouchers()
{
    if (shell_)
        shell_->navigate(QStringLiteral("vch"));
}

// The picked box never shows another box's movements: the list empties when the pick starts,
// and a reply is applied only when no later pick was made since.
QCoro::Task<> CashBoxesModel::fetch(J box)
{
    selectedId_ = box.id();
    movements_.clear();
    // Each pick takes its token before asking, so a slow reply to an earlier pick can be told from
    // the newest one.
    const qint64 token = latest->next();
    // The first signal shows the new selection with an empty list at once; the second, after the
    // reply, brings in its movements.
    Q_EMIT selectionChanged();
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    auto getting = latest->newest(token, client->get(QStringLiteral("api/finance/vouchers?boxId=") + API::q(*selectedId_)));
    const std::optional<J> reply = co_await getting;
    if (!reply)
        co_return;
    movements_ = (*reply)["items"].arr();
    Q_EMIT selectionChanged();
}

std::optional<J> CashBoxesModel::selected() const
{
    if (!selectedId_)
        return std::nullopt;
    // The box is looked up by id on each call rather than kept, so its name and figures come from
    // the latest list. An id no longer in that list gives none.
    for (const J &b : boxes_) {
        if (b.id() == *selectedId_)
            return b;
    }
    return std::nullopt;
}

QString CashBoxesModel::selectedTitle() const
{
    const auto box = selected();
    return box ? QStringLiteral("حركة ") + (*box)["name"].str() : QString();
}

QString CashBoxesModel::selectedSub() const
{
    const auto box = selected();
    if (!box)
        return {};
    return QStringLiteral("آخر ") + QString::number(movements_.size()) + QStringLiteral(" حركة · ")
           + (*box)["kindLabel"].str() + QStringLiteral(" · حساب ") + (*box)["code"].str();
}

QString CashBoxesModel::figure(const QString &member) const
{
    // Until the first reply arrives the amounts show a dash, while the pending texts stay empty.
    return data_ ? Fmt::money((*data_)[member]) : QStringLiteral("—");
}

QString CashBoxesModel::pendingCount() const
{
    return data_ ? Fmt::figure((*data_)["pendingApproval"]) : QString();
}

QString CashBoxesModel::pending() const
{
    if (!data_)
        return {};
    return Fmt::figure((*data_)["pendingApproval"].integer()) + QStringLiteral(" سندات · ")
           + Fmt::money((*data_)["pendingAmount"]);
}

QVariantList CashBoxesModel::cards() const
{
    QVariantList list;
    list.reserve(boxes_.size());
    for (const J &b : boxes_)
        list.append(CashBoxesCardInfo{b}.map());
    return list;
}

QVariantList CashBoxesModel::movementRows() const
{
    QVariantList list;
    list.reserve(movements_.size());
    const std::optional<J> box = selected();
    const QString currency = box ? (*box)["currency"].str() : QString();
    // Each row also gets the selected box's id and currency, as a movement is described from that
    // box's side. The currency is empty when no box is selected.
    for (const J &v : movements_)
        list.append(VouchersRowInfo{v, selectedId_, currency}.map());
    return list;
}
