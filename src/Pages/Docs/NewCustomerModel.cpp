/*
 * Backs the form for a new customer: it loads the pickers' choices, checks and trims the typed
 * fields, posts them and opens the created customer's file. start() needs the model to be held by
 * a shared_ptr already, as the lookup task keeps that pointer across its wait. save() passes
 * saveWork() to run(); saveWork() posts through create_, whose state afterwards decides which name
 * and which toast the opened file shows.
 */
#include "NewCustomerModel.h"

#include "API.h"
#include "AppModel.h"
#include "Body.h"
#include "Cancel.h"
#include "CustomerFileModel.h"
#include "ShellModel.h"

NewCustomerModel::NewCustomerModel(ShellModel *shell) : shell_(shell)
{
}

void NewCustomerModel::start()
{
    const auto self = std::static_pointer_cast<NewCustomerModel>(shared_from_this());
    loadLookups(self);
}

std::shared_ptr<API> NewCustomerModel::api() const
{
    // Throwing spares callers a null test. In loadLookups() the catch swallows it, so the pickers
    // stay as they were.
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    return shell_->app->api;
}

// The pickers fill when the reply comes; a failure leaves them with their placeholder only.
QCoro::Task<> NewCustomerModel::loadLookups(std::shared_ptr<NewCustomerModel> self)
{
    try {
        auto client = self->api();
        auto getting = client->get(QStringLiteral("api/setup"));
        // The by-value self lives in the coroutine frame and keeps the model alive during this
        // wait.
        const J reply = co_await getting;
        J::Array employers;
        J::Array areas;
        for (const J &item : reply["lookups"].arr()) {
            const QString kind = item["kind"].str();
            if (kind == QLatin1String("employer"))
                employers.append(item);
            else if (kind == QLatin1String("area"))
                areas.append(item);
        }
        // Stored together after the sorting and before the signal, so a listener reads all three
        // lists from the same reply.
        self->employers_ = employers;
        self->areas_ = areas;
        self->postalAccounts_ = reply["postalAccounts"].arr();
        Q_EMIT self->lookupsChanged();
    } catch (...) {
    }
}

QVariantList NewCustomerModel::options(const J::Array &list, const QString &placeholder)
{
    // Each row is an [id, text] pair, and the placeholder's empty id becomes null in body(). The
    // QVariant wrapper keeps a row as one element: appending a bare QVariantList would splice its
    // two values into the outer list.
    QVariantList out{QVariant(QVariantList{QString(), placeholder})};
    for (const J &item : list)
        out.append(QVariant(QVariantList{item.id(), item["name"].str()}));
    return out;
}

QVariantList NewCustomerModel::employerOptions() const
{
    return options(employers_, QStringLiteral("اختر جهة العمل"));
}

QVariantList NewCustomerModel::areaOptions() const
{
    return options(areas_, QStringLiteral("اختر المنطقة"));
}

QVariantList NewCustomerModel::postalAccountOptions() const
{
    return options(postalAccounts_, QStringLiteral("اختر الحساب البريدي"));
}

bool NewCustomerModel::needsApproval() const
{
    // With no user to read permissions from, approval is taken to be needed.
    if (!shell_ || !shell_->app || !shell_->app->api || !shell_->app->api->user)
        return true;
    return !(*shell_->app->api->user)["permissions"].strings().contains(QStringLiteral("customers.approve"));
}

// An empty number passes because the field is optional. The caller trims first, so 18 digits with
// a trailing space pass, while 17 digits fail.
bool NewCustomerModel::nationalIdOk(const QString &trimmed)
{
    if (trimmed.isEmpty())
        return true;
    if (trimmed.size() != 18)
        return false;
    for (const QChar c : trimmed) {
        if (!c.isDigit())
            return false;
    }
    return true;
}

J NewCustomerModel::body() const
{
    // A field of blanks becomes null rather than an empty text. fullName skips this step because
    // saveWork() has already refused a blank one.
    const auto text = [](const QString &value) -> Body {
        const QString t = trimBlanks(value);
        return t.isEmpty() ? Body(nullptr) : Body(t);
    };
    // The shop comes from the shell's user, not from the form.
    const std::optional<QString> shop = shell_ ? shell_->user()["shopId"].opt() : std::nullopt;
    const Body b{{QStringLiteral("fullName"), trimBlanks(fullName)},
                 {QStringLiteral("nationalId"), text(nationalId)},
                 {QStringLiteral("phone"), text(phone)},
                 {QStringLiteral("address"), text(address)},
                 {QStringLiteral("employerId"), text(employer)},
                 {QStringLiteral("areaId"), text(area)},
                 {QStringLiteral("postalAccountId"), text(postalAccount)},
                 {QStringLiteral("deductionAccountNumber"), text(deductionAccount)},
                 {QStringLiteral("shopId"), shop ? Body(*shop) : Body(nullptr)}};
    return b.clean();
}

void NewCustomerModel::save()
{
    // One write at a time, whichever way it is asked for (the button or Return in a field).
    if (isBusy())
        return;
    run([this] { return saveWork(); });
}

QCoro::Task<> NewCustomerModel::saveWork()
{
    if (trimBlanks(fullName).isEmpty()) {
        setError(QStringLiteral("اكتب اسم العميل الكامل."));
        co_return;
    }
    if (!nationalIdOk(trimBlanks(nationalId))) {
        setError(QStringLiteral("رقم التعريف الوطني من 18 رقماً."));
        co_return;
    }
    auto client = api();
    // The reply names the customer by its id; a corrected retry is told by the customer's file,
    // read back by that id, where the reply does not show the members that differ.
    WriteOnce::Lookup lookup;
    lookup.shown = {Write::Shown::echo(QStringLiteral("fullName")), Write::Shown::echo(QStringLiteral("nationalId")),
                    Write::Shown::echo(QStringLiteral("phone")), Write::Shown::echo(QStringLiteral("address")),
                    Write::Shown::echo(QStringLiteral("employerId")), Write::Shown::echo(QStringLiteral("areaId")),
                    Write::Shown::echo(QStringLiteral("postalAccountId")),
                    Write::Shown::echo(QStringLiteral("deductionAccountNumber"))};
    lookup.path = [](const J &reply) { return QStringLiteral("api/customers/") + API::seg(reply.id()); };
    // A file whose id differs from the reply's yields an empty J, so another customer's fields are
    // not compared with this form.
    lookup.pick = [](const J &file, const J &reply) { return file["id"].str() == reply.id() ? file : J(); };
    auto posting = create_.create(client, QStringLiteral("api/customers"), Body(body()), lookup);
    const J reply = co_await posting;
    // Read again after the wait, since the shell may have gone meanwhile; the customer is created
    // by then, and only the navigation is skipped.
    const QPointer<ShellModel> shell = shell_;
    if (!shell)
        co_return;
    // The form leaves the back stack: going back from the new file returns to the list. The file
    // is the customer the server holds; when that is the form as first sent, it says so.
    const bool kept = create_.firstKept();
    const bool unsure = create_.unsureKept();
    const J held = create_.readBack().value_or(reply);
    QString name = held["fullName"].str();
    const QString first = create_.firstSent()["fullName"].str();
    // The typed name stands in only when it is certain: the first form was kept, or the name never
    // differed between first and last sending. If "A" was sent first and "B" last, with kept false
    // and no name from the server, the name stays empty.
    if (name.isEmpty() && (kept || first == create_.lastSent()["fullName"].str()))
        name = first;
    if (!name.isEmpty())
        name = QStringLiteral("«") + name + QStringLiteral("»");
    shell->back();
    auto file = shell->open<CustomerFileModel>(reply.id(), QStringLiteral("docs"));
    // kept is tested before unsure, so at most one toast is set; an ordinary success sets neither.
    if (kept && file)
        file->setToast(Write::firstSentText(create_.noun(), name));
    else if (unsure && file)
        file->setToast(Write::unsureText(create_.noun(), name, QStringLiteral("وملفه مفتوح أمامك.")));
}

void NewCustomerModel::back()
{
    if (shell_)
        shell_->back();
}

QUrl NewCustomerModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Docs/NewCustomerView.qml"));
}
