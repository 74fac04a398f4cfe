/*
 * Backs the page of one purchase: it loads the record, then the returns made against it, and
 * derives the page's texts from the two on request. `p_` stays empty until the purchase arrives,
 * and the text methods answer with placeholders or empty text until then. Each stage of the load
 * emits `changed`, so the page fills in two steps. Printing and moving to other pages go through
 * the shell, which is checked before each use.
 */
#include "PurchaseDetailModel.h"
#include "Bidi.h"

#include "API.h"
#include "AppModel.h"
#include "Fmt.h"
#include "PWords.h"
#include "PurchaseReturnModel.h"
#include "ShellModel.h"
#include "StockRecords.h"

namespace {

const QString dot = QStringLiteral("  ·  ");

QString moneyText(double x)
{
    return Fmt::money(x);
}

} // namespace

PurchaseDetailModel::PurchaseDetailModel(ShellModel *shell, QString id) : purchaseId(std::move(id)), shell_(shell)
{
}

QUrl PurchaseDetailModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/PurchaseList/PurchaseDetailView.qml"));
}

// The constructor just stores the id; no request goes out until this is called.
void PurchaseDetailModel::start()
{
    run([this] { return load(); });
}

QCoro::Task<> PurchaseDetailModel::load()
{
    if (!shell_ || !shell_->app || !shell_->app->api)
        co_return;
    // Copied once, so the second request does not reach back through `shell_` after the first
    // wait.
    const auto client = shell_->app->api;
    // The returns are asked for only once the purchase has come: a failure of the first ends
    // the load, and the page shows nothing of a purchase it could not read.
    auto gettingPurchase = client->get(QStringLiteral("api/purchases/") + API::seg(purchaseId));
    const J purchase = co_await gettingPurchase;
    // The record is stored before the signal below, since the text methods that the signal makes
    // the page read again work from `p_`.
    p_ = purchase;
    QList<QVariantMap> lines;
    for (const J &line : purchase["lines"].arr())
        lines.append(lineTexts(line));
    lineList_.setRows(std::move(lines));
    // Shows the purchase now, without waiting for the returns. Should their request fail, the
    // purchase stays on the page.
    Q_EMIT changed();
    auto gettingReturns = client->get(QStringLiteral("api/purchase-returns?purchaseId=") + API::q(purchaseId));
    const J reply = co_await gettingReturns;
    returns_ = reply["items"].arr();
    Q_EMIT changed();
}

QString PurchaseDetailModel::title() const
{
    // The number is known only from the record, so the title is the bare words until it comes.
    if (!p_)
        return QStringLiteral("فاتورة شراء");
    return QStringLiteral("فاتورة شراء ") + (*p_)["no"].str();
}

std::pair<QString, QString> PurchaseDetailModel::badge() const
{
    // A grey badge with an empty label stands until the status is known.
    if (!p_)
        return {QStringLiteral("grey"), QString()};
    return PWordsRules::badge(*p_);
}

// Joins supplier, reference, date and warehouse in that order. Just the reference is left out when
// empty; the others keep their place, so an empty warehouse still leaves its separator at the end.
QString PurchaseDetailModel::info() const
{
    if (!p_)
        return {};
    const J &p = *p_;
    QStringList parts{p["supplierName"].str()};
    const QString ref = p["supplierRef"].str();
    if (!ref.isEmpty())
        parts << QStringLiteral("فاتورة المورد ") + ref;
    parts << Fmt::date(p["date"]) << p["warehouse"].str();
    return parts.join(dot);
}

// The creator is always named, while the receiver and the note each bring their own separator when
// present. A purchase not yet received, with no note, therefore ends after the creator's name.
QString PurchaseDetailModel::who() const
{
    if (!p_)
        return {};
    const J &p = *p_;
    QString out = QStringLiteral("أدخلها ") + p["createdBy"].str();
    const QString received = p["receivedBy"].str();
    if (!received.isEmpty())
        out += dot + QStringLiteral("استلمها ") + received;
    const QString note = p["note"].str();
    if (!note.isEmpty())
        out += dot + note;
    return out;
}

// As drawn: each name, reference and date isolated in a right-to-left line, so a Latin name or
// a user's login keeps its place.
QString PurchaseDetailModel::infoShown() const
{
    if (!p_)
        return {};
    const J &p = *p_;
    const QString ref = p["supplierRef"].str();
    // The label stays outside the isolation and the reference goes inside it, so that the
    // reference's left-to-right order does not pull the Arabic label along.
    return Bidi::line({p["supplierName"].str(), ref.isEmpty() ? QString() : QStringLiteral("فاتورة المورد ") + Bidi::ltr(ref),
                       Bidi::ltr(Fmt::date(p["date"])), p["warehouse"].str()},
                      dot);
}

QString PurchaseDetailModel::whoShown() const
{
    if (!p_)
        return {};
    const J &p = *p_;
    const QString received = p["receivedBy"].str();
    return Bidi::line({QStringLiteral("أدخلها ") + Bidi::part(p["createdBy"].str()),
                       received.isEmpty() ? QString() : QStringLiteral("استلمها ") + Bidi::part(received), p["note"].str()},
                      dot);
}

bool PurchaseDetailModel::canReturn() const
{
    // Only a received invoice gives goods back; the letter case of the status counts.
    return p_ && (*p_)["status"].str() == QLatin1String("Approved");
}

// The number of items is the number of lines, while the pieces come from the record's own `units`
// field. Two lines of 5 pieces, with `units` at 10, read "2 أصناف" and "10 قطع".
QVariantList PurchaseDetailModel::totals() const
{
    const J p = doc();
    auto row = [](QString label, QString value) {
        return QVariantMap{{QStringLiteral("label"), label}, {QStringLiteral("value"), value}};
    };
    return {
        row(QStringLiteral("الأصناف"), moneyText(p["goodsTotal"].num())),
        row(QStringLiteral("مصاريف النقل"), moneyText(p["transportCost"].num())),
        row(QStringLiteral("عدد الأصناف"), PWordsRules::items(p["lines"].arr().size())),
        row(QStringLiteral("عدد القطع"), PWordsRules::pieces(p["units"].integer())),
    };
}

QString PurchaseDetailModel::totalAmount() const
{
    // Read from the record's `total`, not added up from the rows above, so the server's figure is
    // what shows.
    return Fmt::amount(doc()["total"].num());
}

// Rows keep the order of `returns_`, because `openReturnAt` takes a row's position as an index
// into that list. Sorting or filtering here would open the wrong return.
QVariantList PurchaseDetailModel::returnRows() const
{
    QVariantList out;
    for (const J &r : returns_)
        out.append(returnTexts(r));
    return out;
}

// Gathers the serials of all lines into one flat list, in line order; a line without serials adds
// nothing, and repeated ones are kept.
QStringList PurchaseDetailModel::serials() const
{
    QStringList out;
    for (const J &line : doc()["lines"].arr())
        out << line["serials"].strings();
    return out;
}

// Formats one line when the purchase is loaded. The keys are the role names the rows carry, so a
// key renamed here must be renamed where the rows are read.
QVariantMap PurchaseDetailModel::lineTexts(const J &line)
{
    return {
        {QStringLiteral("item"), line["itemName"].str()},
        {QStringLiteral("quantity"), Fmt::count(line["quantity"].num())},
        {QStringLiteral("unitCost"), Fmt::money(line["unitCost"])},
        {QStringLiteral("landedCost"), Fmt::money(line["landedCost"])},
        {QStringLiteral("serials"), line["serials"].strings()},
    };
}

// Built afresh on each request for the rows, unlike the purchase lines, which are formatted once
// in the load.
QVariantMap PurchaseDetailModel::returnTexts(const J &purchaseReturn)
{
    const auto [code, label] = PWordsRules::returnBadge(purchaseReturn);
    return {
        {QStringLiteral("no"), purchaseReturn["no"].str()},
        {QStringLiteral("sub"), Bidi::line({Bidi::ltr(Fmt::date(purchaseReturn["date"])), PWordsRules::returnPieces(purchaseReturn)})},
        {QStringLiteral("total"), Fmt::money(purchaseReturn["total"])},
        {QStringLiteral("badgeCode"), code},
        {QStringLiteral("badgeLabel"), label},
    };
}

void PurchaseDetailModel::printIt()
{
    run([this] { return printing(); });
}

QCoro::Task<> PurchaseDetailModel::printing()
{
    // The page can outlast its shell, or be without one; printing then ends quietly.
    if (shell_) {
        auto asking = shell_->print(QStringLiteral("purchase"), purchaseId);
        co_await asking;
    }
}

void PurchaseDetailModel::goBack()
{
    if (!shell_)
        return;
    // With no page to go back to, the invoices list is opened instead, so the button still leads
    // somewhere.
    if (shell_->canGoBack())
        shell_->back();
    else
        shell_->openPurchases(QStringLiteral("invoices"));
}

void PurchaseDetailModel::newReturn()
{
    // `canReturn` is asked again here, so a call for a draft, a cancelled purchase or one still
    // loading does nothing, whatever the screen lets through.
    if (shell_ && canReturn())
        shell_->open<PurchaseReturnModel>(purchaseId, std::nullopt, std::nullopt);
}

void PurchaseDetailModel::openReturnAt(int index)
{
    // The range check covers an index from rows that are no longer current. The return's id goes
    // along here, where `newReturn` passes none; with three returns, index 2 opens the last and 3
    // does nothing.
    if (shell_ && index >= 0 && index < returns_.size())
        shell_->open<PurchaseReturnModel>(purchaseId, returns_[index].id(), std::nullopt);
}
