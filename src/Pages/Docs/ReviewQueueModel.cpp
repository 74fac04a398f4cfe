#include "ReviewQueueModel.h"
#include "Bidi.h"

#include "API.h"
#include "AppModel.h"
#include "Cancel.h"
#include "CustomerFileModel.h"
#include "Fmt.h"
#include "ShellModel.h"

ReviewQueueModel::ReviewQueueModel(ShellModel *shell) : shell_(shell)
{
    // The empty state waits for the running load.
    connect(this, &PageModel::isBusyChanged, this, &ReviewQueueModel::changed);
}

// Busy from the start: the first load begins as the page is made.
void ReviewQueueModel::start()
{
    load();
}

void ReviewQueueModel::setShowAll(bool on)
{
    if (on == showAll_)
        return;
    showAll_ = on;
    Q_EMIT changed();
    load();
}

void ReviewQueueModel::load()
{
    run([this] { return fetch(); });
}

// Loads may overlap (the box switched twice): only the newest reply fills the table.
QCoro::Task<> ReviewQueueModel::fetch()
{
    const qint64 token = latest->next();
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    auto getting = latest->newest(token, client->get(QStringLiteral("api/customers/review?status=") + API::q(showAll_ ? QStringLiteral("all") : QStringLiteral("open"))));
    const std::optional<J> reply = co_await getting;
    if (!reply)
        co_return;
    items_ = reply->arr();
    loaded_ = true;
    Q_EMIT changed();
}

bool ReviewQueueModel::showEmpty() const
{
    return items_.isEmpty() && loaded_ && !isBusy();
}

QString ReviewQueueModel::summary() const
{
    if (items_.isEmpty())
        return QStringLiteral("لا ملفات تنتظر المراجعة");
    int pending = 0;
    int back = 0;
    for (const J &item : items_) {
        const QString review = item["review"].str();
        pending += review == QLatin1String("Pending") ? 1 : 0;
        back += review == QLatin1String("NeedsInfo") ? 1 : 0;
    }
    return Bidi::line({Bidi::ltr(QString::number(pending)) + QStringLiteral(" ملف ينتظر الاعتماد"),
                       Bidi::ltr(QString::number(back)) + QStringLiteral(" أُعيد للمحل")});
}

QString ReviewQueueModel::meta(const J &item)
{
    const auto part = [](const std::optional<QString> &text) { return text.value_or(QStringLiteral("—")); };
    const auto when = Fmt::isoDate(item["createdAt"].str());
    return part(item["shopName"].opt()) + QStringLiteral(" · ") + part(item["createdBy"].opt()) + QStringLiteral(" · ")
           + (when ? Fmt::out(*when, QStringLiteral("dd/MM/yyyy HH:mm")) : QStringLiteral("—"));
}

QVariantMap ReviewQueueModel::row(const J &item)
{
    const qint64 done = item["docsDone"].integer();
    const qint64 required = item["docsRequired"].integer();
    const qint64 high = item["high"].integer();
    const qint64 medium = item["medium"].integer();
    const bool analyzed = item["analyzed"].boolean();
    const auto label = item["reviewLabel"].opt();
    return QVariantMap{
        {QStringLiteral("id"), item.id()},
        {QStringLiteral("fullName"), item["fullName"].str()},
        {QStringLiteral("initials"), Fmt::initials(item["fullName"].str())},
        {QStringLiteral("meta"), meta(item)},
        {QStringLiteral("review"), item["review"].str()},
        {QStringLiteral("reviewLabel"), label ? QVariant(*label) : QVariant()},
        {QStringLiteral("reviewNote"), item["reviewNote"].str()},
        {QStringLiteral("docs"), QString::number(done) + QStringLiteral(" / ") + QString::number(required)},
        {QStringLiteral("docsValue"), required == 0 ? 0.0 : double(done) * 100.0 / double(required)},
        {QStringLiteral("high"), high >= 1 ? QString::number(high) + QStringLiteral(" مهم") : QString()},
        {QStringLiteral("medium"), medium >= 1 ? QString::number(medium) + QStringLiteral(" للتحقق") : QString()},
        {QStringLiteral("noFindings"), analyzed && high == 0 && medium == 0},
        {QStringLiteral("notRead"), !analyzed}};
}

QVariantList ReviewQueueModel::rows() const
{
    QVariantList list;
    list.reserve(items_.size());
    for (const J &item : items_)
        list.append(row(item));
    return list;
}

void ReviewQueueModel::open(const QString &customerId)
{
    if (shell_)
        shell_->open<CustomerFileModel>(customerId, QStringLiteral("docs"));
}

QUrl ReviewQueueModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Docs/ReviewQueueView.qml"));
}
