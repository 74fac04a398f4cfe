/*
 * Holds the choices for a new count order, derives the chips, hints and totals shown for them,
 * checks them and builds the request body. fill() loads the warehouses, categories, item counts
 * and employees the choices are made from. The setters and toggles emit changed(), and the derived
 * texts are worked out afresh on each call. The chosen branches decide which workers can be
 * offered, so worker results go through branchEmployees(). validation() has to pass before body()
 * describes a complete order.
 */
#include "CountOrderForm.h"

#include "API.h"
#include "Clock.h"
#include "CountState.h"
#include "StockRecords.h"

#include <vector>

namespace {

const QString All = QStringLiteral("all");
// The modes are compared with this value alone: any other mode string means no narrowing, so
// everything is taken.
const QString Some = QStringLiteral("some");

QStringList sorted(const QSet<QString> &set)
{
    // A QSet has no fixed order; sorting gives the same choice the same request body each time.
    QStringList list(set.begin(), set.end());
    list.sort();
    return list;
}

void flip(QSet<QString> &set, const QString &value)
{
    // remove() returns true when the value was there, so one call both tests and takes out.
    if (!set.remove(value))
        set.insert(value);
}

} // namespace

CountOrderForm::CountOrderForm() : deadline_(defaultDeadline(Clock::now(), QTimeZone::systemTimeZone())) {}

QDateTime CountOrderForm::defaultDeadline(const QDateTime &now, const QTimeZone &zone)
{
    // One day of 86,400 seconds is added first and the date is then read in the given zone, as the
    // date can differ between zones. From 10 March 20:15 the result is 11 March 17:00.
    const QDateTime next = now.addSecs(86'400).toTimeZone(zone);
    const QDateTime at(next.date(), QTime(17, 0), zone);
    return at.isValid() ? at : now;
}

void CountOrderForm::setLoaded()
{
    // The signal goes out even if the form was already loaded, unlike in the setters that compare
    // first.
    loaded_ = true;
    Q_EMIT changed();
}

void CountOrderForm::setCategoryMode(const QString &mode)
{
    if (mode == categoryMode_)
        return;
    categoryMode_ = mode;
    Q_EMIT changed();
}

void CountOrderForm::setWorkerMode(const QString &mode)
{
    if (mode == workerMode_)
        return;
    workerMode_ = mode;
    Q_EMIT changed();
}

void CountOrderForm::toggleBranch(const QString &id)
{
    // A toggle always changes the set, so there is no equal value to filter out before the signal.
    flip(branches, id);
    Q_EMIT changed();
}

void CountOrderForm::toggleCategory(const QString &name)
{
    flip(chosenCategories, name);
    Q_EMIT changed();
}

void CountOrderForm::toggleWorker(const QString &id)
{
    flip(workers, id);
    Q_EMIT changed();
}

// --- the deadline ---

QDateTime CountOrderForm::earliest() const
{
    // The present, moved up to the next whole minute, which the minute drop-down offers.
    const QDateTime now = Clock::now().toLocalTime();
    // Setting hour and minute alone clears the seconds: 10:15:30 becomes 10:15:00, which is before
    // now, so 10:16:00 is returned. Exactly 10:15:00 stays as it is.
    QDateTime at = now;
    at.setTime(QTime(now.time().hour(), now.time().minute()));
    return at < now ? at.addSecs(60) : at;
}

void CountOrderForm::setDeadline(const QDateTime &when)
{
    // A past time is raised to the earliest one, and an invalid time is replaced by it. The
    // comparison below uses this adjusted value, not the one passed in.
    const QDateTime kept = when.isValid() ? std::max(when, earliest()) : earliest();
    if (kept == deadline_)
        return;
    deadline_ = kept;
    Q_EMIT changed();
}

void CountOrderForm::setNote(const QString &text)
{
    if (text == note_)
        return;
    note_ = text;
    Q_EMIT changed();
}

void CountOrderForm::setBusy(bool on)
{
    if (on == busy_)
        return;
    busy_ = on;
    Q_EMIT changed();
}

void CountOrderForm::setError(std::optional<QString> message)
{
    // None clears the error. The message is moved only after this comparison, which still needs
    // it.
    if (message == error_)
        return;
    error_ = std::move(message);
    Q_EMIT changed();
}

// --- derived ---

J::Array CountOrderForm::branchEmployees() const
{
    // Employees are tied to warehouses by shop name, not by id. As the names form a set, two
    // chosen warehouses of one shop list its employees once.
    QSet<QString> shops;
    for (const J &w : warehouses) {
        if (branches.contains(w.id()))
            shops.insert(w["shopName"].str());
    }
    J::Array out;
    for (const J &e : employees) {
        if (shops.contains(e["shopName"].str()))
            out.append(e);
    }
    return out;
}

QSet<QString> CountOrderForm::chosenWorkers() const
{
    // The workers set keeps its ticks when a branch is taken off, so it may hold people who are no
    // longer offered. Only those in a chosen branch count here; choosing the branch again brings
    // their ticks back.
    QSet<QString> out;
    for (const J &e : branchEmployees()) {
        if (workers.contains(e.id()))
            out.insert(e.id());
    }
    return out;
}

qint64 CountOrderForm::itemsInScope() const
{
    // Unless categories are narrowed, the total from the stock reply is used. Otherwise the chosen
    // counts are added, such as 12 + 30 = 42, and a category without a known count adds 0.
    if (categoryMode_ != Some)
        return itemCount;
    qint64 sum = 0;
    for (const QString &name : chosenCategories)
        sum += categoryCounts.value(name, 0);
    return sum;
}

QString CountOrderForm::summary() const
{
    const qint64 b = branches.size();
    // Only workers within the chosen branches are counted, in either mode, so with no branch the
    // figure is 0.
    const qint64 w = workerMode_ == Some ? chosenWorkers().size() : branchEmployees().size();
    const QString branchWord = b == 2 ? QStringLiteral("فرعين") : b == 1 ? QStringLiteral("فرع") : QStringLiteral("فروع");
    const QString workerWord = w == 1 ? QStringLiteral("عامل") : QStringLiteral("عمال");
    return QString::number(itemsInScope()) + QStringLiteral(" صنفاً × ") + QString::number(b) + QLatin1Char(' ')
           + branchWord + QStringLiteral(" · ") + QString::number(w) + QLatin1Char(' ') + workerWord;
}

QString CountOrderForm::branchHint() const
{
    return QStringLiteral("اختر فرعاً أو أكثر · ") + QString::number(branches.size()) + QStringLiteral(" مختار");
}

QString CountOrderForm::workerNote() const
{
    // The note appears only when there is no worker to offer, and tells a missing branch choice
    // from branches without employees.
    if (!branchEmployees().isEmpty())
        return {};
    return branches.isEmpty() ? QStringLiteral("اختر الفرع أولاً.") : QStringLiteral("لا يوجد عمال مسجّلون في الفروع المختارة.");
}

QVariantList CountOrderForm::branchChips() const
{
    QVariantList out;
    for (const J &w : warehouses)
        out.append(QVariantMap{{QStringLiteral("key"), w.id()},
                               {QStringLiteral("label"), w["name"].str()},
                               {QStringLiteral("on"), branches.contains(w.id())}});
    return out;
}

QVariantList CountOrderForm::categoryChips() const
{
    QVariantList out;
    for (const QString &name : categories) {
        // A category has no entry until the counts arrive, or when its count was zero or its
        // request failed. Its chip then shows the bare name instead of a misleading zero.
        const auto count = categoryCounts.constFind(name);
        out.append(QVariantMap{{QStringLiteral("key"), name},
                               {QStringLiteral("label"), count == categoryCounts.cend()
                                                             ? name
                                                             : name + QStringLiteral(" (") + QString::number(*count) + QLatin1Char(')')},
                               {QStringLiteral("on"), chosenCategories.contains(name)}});
    }
    return out;
}

QVariantList CountOrderForm::workerChips() const
{
    QVariantList out;
    for (const J &e : branchEmployees())
        out.append(QVariantMap{{QStringLiteral("key"), e.id()},
                               {QStringLiteral("label"), e["fullName"].str()},
                               {QStringLiteral("on"), workers.contains(e.id())}});
    return out;
}

std::optional<QString> CountOrderForm::validation() const
{
    // The branch is checked first because the worker choice depends on it. Only the first problem
    // is reported.
    if (branches.isEmpty())
        return QStringLiteral("اختر فرعاً واحداً على الأقل.");
    if (categoryMode_ == Some && chosenCategories.isEmpty())
        return QStringLiteral("اختر فئة واحدة على الأقل، أو «كل الأصناف».");
    // This tests chosenWorkers() rather than the raw set, so a tick left from a branch since
    // removed does not pass.
    if (workerMode_ == Some && chosenWorkers().isEmpty())
        return QStringLiteral("اختر عاملاً واحداً على الأقل، أو «كل عمال الفرع».");
    return std::nullopt;
}

J CountOrderForm::body() const
{
    const auto texts = [](const QStringList &list) {
        J::Array out;
        for (const QString &s : list)
            out.append(J(s));
        return J(out);
    };
    // Trimming serves only this test: a note with any visible text is sent just as typed.
    const bool blank = note_.trimmed().isEmpty();
    // Outside the narrowed mode an empty list is sent, even if choices remain from before.
    // validation() refuses a narrowed choice that is empty, so after it passes an empty list can
    // only mean no narrowing.
    return J(J::Object{{QStringLiteral("warehouseIds"), texts(sorted(branches))},
                       {QStringLiteral("categories"), texts(categoryMode_ == Some ? sorted(chosenCategories) : QStringList())},
                       {QStringLiteral("employeeIds"), texts(workerMode_ == Some ? sorted(chosenWorkers()) : QStringList())},
                       {QStringLiteral("deadline"), J(CountState::iso(deadline_))},
                       {QStringLiteral("note"), blank ? J() : J(note_)}});
}

// --- opening ---

QCoro::Task<std::optional<qint64>> CountOrderForm::countOf(std::shared_ptr<API> api, QString category)
{
    // A failure becomes none instead of an exception, so one category's failed request does not
    // stop fill() from reading the others.
    try {
        // Only the total is read from the reply, so the request asks for a page of size 0.
        auto getting = api->get(QStringLiteral("api/stock?category=") + API::q(category) + QStringLiteral("&page=1&pageSize=0"));
        const J reply = co_await getting;
        co_return reply["totalItems"].integer();
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<> CountOrderForm::fill(std::shared_ptr<CountOrderForm> form, std::shared_ptr<API> api, bool mayViewEmployees)
{
    // The form and the API are shared pointers taken by value, which keeps both alive across the
    // waits below. This flag stays false when the stock request fails; the counts are then
    // skipped, but the employees are still asked for.
    bool stock = false;
    try {
        auto getting = api->get(Stock::warehousesPath());
        const J reply = co_await getting;
        form->warehouses = reply["warehouses"].arr();
        form->categories = reply["categories"].strings();
        form->itemCount = reply["totalItems"].integer();
        stock = true;
        form->touch();
    } catch (...) {
    }
    if (stock) {
        // Every count is asked at once; the map is set when the last has answered.
        std::vector<QCoro::Task<std::optional<qint64>>> asking;
        asking.reserve(size_t(form->categories.size()));
        for (const QString &name : form->categories)
            asking.push_back(countOf(api, name));
        QHash<QString, qint64> counts;
        // Task i belongs to category i, so the form's categories must not change until this loop
        // ends.
        for (qsizetype i = 0; i < form->categories.size(); ++i) {
            const std::optional<qint64> n = co_await asking[size_t(i)];
            // Failed and zero counts are both left out of the map.
            if (n && *n >= 1)
                counts.insert(form->categories.at(i), *n);
        }
        form->categoryCounts = counts;
        form->touch();
    }
    // Without the permission no request is made and the employee list stays as it was.
    if (mayViewEmployees) {
        try {
            auto getting = api->get(QStringLiteral("api/employees"));
            const J reply = co_await getting;
            form->employees = reply.arr();
        } catch (...) {
        }
    }
    // Failed requests are swallowed above, so the form still becomes loaded, with whatever parts
    // did arrive.
    form->setLoaded();
}
