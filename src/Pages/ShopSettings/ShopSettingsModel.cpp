/*
 * Loads the shops, turns them into display rows and sends one shop's rule change at a time per
 * shop. start() calls load(), whose coroutine fills shops_ and keys_; summary(), rows(), rowMap()
 * and allow() all read shops_, so replacing a record there updates each of them. save() marks the
 * shop in saving_ before its coroutine runs, and that mark both blocks a second request and
 * appears in the shop's row. Both coroutines throw Cancelled when there is no client.
 */
#include "ShopSettingsModel.h"

#include "API.h"
#include "APIError.h"
#include "AppModel.h"
#include "Bidi.h"
#include "SaleRule.h"
#include "ShellModel.h"

ShopSettingsModel::ShopSettingsModel(ShellModel *shell) : shell_(shell)
{
}

ShopSettingsModel::~ShopSettingsModel() = default;

void ShopSettingsModel::start()
{
    load();
}

QUrl ShopSettingsModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/ShopSettings/ShopSettingsView.qml"));
}

// shell_ is a QPointer, so it reads as null once the shell is destroyed; callers must be ready for
// a null client.
std::shared_ptr<API> ShopSettingsModel::api() const
{
    return shell_ && shell_->app ? shell_->app->api : nullptr;
}

void ShopSettingsModel::load()
{
    run([this] { return loading(); });
}

QCoro::Task<> ShopSettingsModel::loading()
{
    const auto client = api();
    if (!client)
        throw Cancelled();
    auto asking = client->get(QStringLiteral("api/shops"));
    const J reply = co_await asking;
    shops_ = reply.arr();
    QVariantList keys;
    for (const J &shop : std::as_const(shops_))
        keys.append(shop.id());
    if (keys != keys_) {
        keys_ = keys;
        Q_EMIT keysChanged();
    }
    Q_EMIT changed();
}

// Counts the shops whose rule is on. With 2 of 5 on, the text starts "2 من 5" and uses the plural
// wording; with none on, including an empty list, it is the sentence saying that all shops are
// bound to attach the statement.
QString ShopSettingsModel::summaryOf(const J::Array &shops)
{
    qint64 n = 0;
    for (const J &s : shops) {
        if (s["allowOrderWithoutStatement"].boolean())
            ++n;
    }
    const QString total = QString::number(shops.size());
    if (n >= 1)
        return Bidi::rtl(Bidi::ltr(QString::number(n)) + QStringLiteral(" من ") + Bidi::ltr(total) + QLatin1Char(' ')
                         + (n == 1 ? QStringLiteral("محل مسموح له") : QStringLiteral("محلات مسموح لها"))
                         + QStringLiteral(" بالإرسال دون كشف الحساب"));
    return Bidi::rtl(QStringLiteral("كل المحلات (") + Bidi::ltr(total) + QStringLiteral(") ملزمة بإرفاق كشف الحساب مع طلب البيع"));
}

QString ShopSettingsModel::summary() const
{
    return summaryOf(shops_);
}

QString ShopSettingsModel::meta(const J &shop)
{
    QString out = QStringLiteral("رمز المحل ") + Bidi::ltr(shop["code"].str());
    const QString wilaya = shop["wilaya"].str();
    if (!wilaya.isEmpty())
        out += QStringLiteral(" · ") + Bidi::part(wilaya);
    return Bidi::rtl(out);
}

bool ShopSettingsModel::allow(const QString &shopId) const
{
    for (const J &s : shops_) {
        if (s.id() == shopId)
            return s["allowOrderWithoutStatement"].boolean();
    }
    return false;
}

void ShopSettingsModel::save(const QString &shopId, bool allow)
{
    if (saving_.contains(shopId))
        return;
    // The mark goes in before the signal, so the rows read in answer to it already show this shop
    // as saving.
    saving_.insert(shopId);
    Q_EMIT changed();
    run([this, shopId, allow] { return saving(shopId, allow); });
}

QCoro::Task<> ShopSettingsModel::saving(QString shopId, bool allow)
{
    // The destructor runs on each way out, a thrown error included, so the shop cannot stay marked
    // as saving. It also sends the one changed() that announces the new record and toast, which
    // are set before it runs.
    struct Done
    {
        ShopSettingsModel *page;
        QString id;
        ~Done()
        {
            page->saving_.remove(id);
            Q_EMIT page->changed();
        }
    } done{this, shopId};
    const auto client = api();
    if (!client)
        throw Cancelled();
    auto sending = SaleRule::send(client, shopId, allow);
    const J reply = co_await sending;
    // The record is swapped in place: the order and the ids stay the same, so keys_ needs no
    // update.
    for (J &s : shops_) {
        if (s.id() == shopId) {
            s = reply;
            break;
        }
    }
    toast_ = SaleRule::toast(reply);
}

QVariantList ShopSettingsModel::rows() const
{
    QVariantList out;
    for (const J &s : shops_) {
        const bool on = s["allowOrderWithoutStatement"].boolean();
        out.append(QVariantMap{{QStringLiteral("key"), s.id()},
                               {QStringLiteral("name"), s["name"].str()},
                               {QStringLiteral("meta"), meta(s)},
                               {QStringLiteral("rule"), on ? QStringLiteral("يُرسل الطلب دون كشف الحساب (الكشف اختياري)")
                                                           : QStringLiteral("كشف الحساب إلزامي قبل الإرسال، والحفظ كمسودة متاح")},
                               {QStringLiteral("allow"), on},
                               {QStringLiteral("saving"), saving_.contains(s.id())}});
    }
    return out;
}

QVariantMap ShopSettingsModel::rowMap() const
{
    // By id: the first row of an id is the one its switch saves.
    QVariantMap out;
    for (const QVariant &row : rows()) {
        const QString key = row.toMap()[QStringLiteral("key")].toString();
        if (!out.contains(key))
            out.insert(key, row);
    }
    return out;
}
