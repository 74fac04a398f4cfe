#include "JournalModel.h"

#include "API.h"
#include "AppModel.h"
#include "Body.h"
#include "Cancel.h"
#include "Clock.h"
#include "Fmt.h"
#include "ShellModel.h"

#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

double typed(const QString &text)
{
    return Fmt::number(text).value_or(0.0);
}

QVariantList variants(const J::Array &list)
{
    QVariantList out;
    out.reserve(list.size());
    for (const J &v : list)
        out.append(v.toVariant());
    return out;
}

} // namespace

JournalModel::JournalModel(ShellModel *shell) : shell_(shell), month_(currentMonth())
{
}

void JournalModel::start()
{
    load();
}

QUrl JournalModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Journal/JournalView.qml"));
}

QString JournalModel::currentMonth()
{
    return Fmt::out(Clock::now(), QStringLiteral("yyyy-MM"));
}

QString JournalModel::path(const QString &month, const QString &source, int page)
{
    return QStringLiteral("api/finance/journal?month=") + API::q(month) + QStringLiteral("&source=") + API::q(source)
           + QStringLiteral("&page=") + QString::number(page);
}

// --- fields ---

void JournalModel::setMonth(const QString &value)
{
    if (value == month_)
        return;
    month_ = value;
    page_ = 1;
    Q_EMIT monthChanged();
    Q_EMIT pageChanged();
    Q_EMIT currentChanged();
    load();
}

void JournalModel::setSource(const QString &value)
{
    if (value == source_)
        return;
    source_ = value;
    page_ = 1;
    Q_EMIT sourceChanged();
    Q_EMIT pageChanged();
    load();
}

void JournalModel::setPage(int value)
{
    if (value == page_)
        return;
    page_ = value;
    Q_EMIT pageChanged();
}

void JournalModel::setAdding(bool value)
{
    if (value == adding_)
        return;
    adding_ = value;
    Q_EMIT addingChanged();
}

void JournalModel::setNewDescription(const QString &value)
{
    if (value == newDescription_)
        return;
    newDescription_ = value;
    Q_EMIT newDescriptionChanged();
}

void JournalModel::setReopening(bool value)
{
    if (value == reopening_)
        return;
    reopening_ = value;
    Q_EMIT reopeningChanged();
}

void JournalModel::setReopenReason(const QString &value)
{
    if (value == reopenReason_)
        return;
    reopenReason_ = value;
    Q_EMIT reopenReasonChanged();
}

void JournalModel::setToast(QString text)
{
    toast_ = std::move(text);
    Q_EMIT toastChanged();
}

void JournalModel::setData(J reply)
{
    data_ = std::move(reply);
    // A page holds what it asked for: a longer reply is cut to one page.
    entries_ = (*data_)["entries"].arr().mid(0, PageSize);
    if (accounts_.isEmpty()) {
        accounts_ = (*data_)["accounts"].arr();
        if (!accounts_.isEmpty())
            Q_EMIT accountsChanged();
    }
    Q_EMIT dataChanged();
    Q_EMIT currentChanged();
}

// --- what the reply holds ---

const J::Array &JournalModel::entries() const
{
    return entries_;
}

J::Array JournalModel::periods() const
{
    return data_ ? (*data_)["periods"].arr() : J::Array();
}

J::Array JournalModel::trial() const
{
    return data_ ? (*data_)["trial"].arr() : J::Array();
}

QVariantList JournalModel::entryList() const
{
    QVariantList out;
    for (const J &e : entries())
        out.append(entryRow(e));
    return out;
}

QVariantList JournalModel::periodList() const
{
    QVariantList out;
    for (const J &p : periods())
        out.append(periodRow(p));
    return out;
}

QVariantList JournalModel::trialList() const
{
    QVariantList out;
    for (const J &r : trial())
        out.append(trialRow(r));
    return out;
}

QString JournalModel::monthLabel() const
{
    return Fmt::monthLabel(month_);
}

QStringList JournalModel::lineAmounts() const
{
    QStringList out;
    for (const J &e : entries())
        for (const J &l : e["lines"].arr())
            out << lineAmount(l["debit"]) << lineAmount(l["credit"]);
    return out;
}

QStringList JournalModel::trialAmounts() const
{
    QStringList out{trialDebit(), trialCredit()};
    for (const J &r : trial())
        out << Fmt::money(r["debit"]) << Fmt::money(r["credit"]);
    return out;
}

// An entry line shows its amount in one column only: a zero amount is left blank.
QString JournalModel::lineAmount(const J &amount)
{
    return amount.boolean() ? Fmt::money(amount) : QString();
}

QVariantMap JournalModel::entryRow(const J &e)
{
    QVariantList lines;
    for (const J &l : e["lines"].arr())
        lines.append(QVariantMap{
            {QStringLiteral("account"), l["accountCode"].str() + QStringLiteral(" · ") + l["accountName"].str()},
            {QStringLiteral("debit"), lineAmount(l["debit"])},
            {QStringLiteral("credit"), lineAmount(l["credit"])}});
    const QString status = e["status"].str();
    return {{QStringLiteral("no"), e["no"].str()},
            {QStringLiteral("description"), e["description"].str()},
            {QStringLiteral("meta"), Fmt::date(e["date"]) + QStringLiteral("  ·  ") + e["sourceLabel"].str()
                                         + QStringLiteral(" · ") + e["createdBy"].str()},
            {QStringLiteral("status"), status},
            {QStringLiteral("cancelled"), status == QLatin1String("Cancelled")},
            {QStringLiteral("total"), Fmt::money(e["total"])},
            {QStringLiteral("lines"), lines}};
}

QVariantMap JournalModel::periodRow(const J &p)
{
    const qint64 count = p["entries"].integer();
    return {{QStringLiteral("month"), p["month"].str()},
            {QStringLiteral("label"), Fmt::monthLabel(p["month"].str())},
            {QStringLiteral("count"), count != 0 ? QString::number(count) + QStringLiteral(" قيد") : QStringLiteral("لا قيود")},
            {QStringLiteral("locked"), p["locked"].boolean()}};
}

// The trial balance writes every amount, zero included.
QVariantMap JournalModel::trialRow(const J &r)
{
    return {{QStringLiteral("code"), r["code"].str()},
            {QStringLiteral("name"), r["name"].str()},
            {QStringLiteral("debit"), Fmt::money(r["debit"])},
            {QStringLiteral("credit"), Fmt::money(r["credit"])}};
}

QVariantList JournalModel::accountList() const
{
    return variants(accounts_);
}

std::optional<J> JournalModel::current() const
{
    for (const J &p : periods())
        if (p["month"].str() == month_)
            return p;
    return std::nullopt;
}

QVariant JournalModel::currentVariant() const
{
    const auto c = current();
    return c ? c->toVariant() : QVariant();
}

bool JournalModel::currentLocked() const
{
    const auto c = current();
    return c && (*c)["locked"].boolean();
}

bool JournalModel::canClose() const
{
    if (!shell_ || !shell_->app || !shell_->app->api || !shell_->app->api->user)
        return false;
    return (*shell_->app->api->user)["permissions"].strings().contains(QStringLiteral("periods.close"));
}

QString JournalModel::lockTextOf(const std::optional<J> &period)
{
    if (!period || !(*period)["locked"].boolean())
        return QStringLiteral("مفتوح للتسجيل");
    QString text = QStringLiteral("مقفل · ") + (*period)["by"].str();
    const QString reason = (*period)["reason"].str();
    if (!reason.isEmpty())
        text += QStringLiteral(" · ") + reason;
    return text;
}

QString JournalModel::lockText() const
{
    return lockTextOf(current());
}

QString JournalModel::pageTextOf(int page, int total)
{
    const qint64 first = total == 0 ? 0 : qint64(page - 1) * PageSize + 1;
    const qint64 last = std::min<qint64>(total, qint64(page) * PageSize);
    return QString::number(first) + QStringLiteral(" – ") + QString::number(last) + QStringLiteral(" من ")
           + Fmt::count(total);
}

QString JournalModel::pageText() const
{
    if (!data_)
        return {};
    return pageTextOf(page_, int((*data_)["total"].integer()));
}

QString JournalModel::moneyText(double sum)
{
    return Fmt::money(sum);
}

QString JournalModel::trialDebit() const
{
    Fmt::MoneySum sum;
    for (const J &row : trial())
        sum.add(row["debit"].num());
    return sum.text();
}

QString JournalModel::trialCredit() const
{
    Fmt::MoneySum sum;
    for (const J &row : trial())
        sum.add(row["credit"].num());
    return sum.text();
}

// --- the draft ---

QVariantList JournalModel::draftList() const
{
    QVariantList out;
    out.reserve(draft_.size());
    for (const JournalDraftLine &l : draft_)
        out.append(QVariantMap{{QStringLiteral("id"), l.id.toString(QUuid::WithoutBraces)},
                               {QStringLiteral("account"), l.account ? QVariant(*l.account) : QVariant()},
                               {QStringLiteral("debit"), l.debit},
                               {QStringLiteral("credit"), l.credit}});
    return out;
}

QVariantMap JournalModel::lineAccounts() const
{
    QVariantMap out;
    for (const JournalDraftLine &l : draft_)
        if (l.account)
            out.insert(l.id.toString(QUuid::WithoutBraces), *l.account);
    return out;
}

// Only lines with an account are posted, so only they count towards the balance.
Fmt::MoneySum JournalModel::draftSum(QString JournalDraftLine::*side) const
{
    Fmt::MoneySum sum;
    for (const JournalDraftLine &l : draft_)
        if (l.account)
            sum.add(typed(l.*side));
    return sum;
}

double JournalModel::draftDebit() const
{
    return draftSum(&JournalDraftLine::debit).value();
}

double JournalModel::draftCredit() const
{
    return draftSum(&JournalDraftLine::credit).value();
}

// An amount past the bound is refused: the entry cannot balance and says why.
bool JournalModel::tooLarge() const
{
    return !draftSum(&JournalDraftLine::debit).ok() || !draftSum(&JournalDraftLine::credit).ok();
}

bool JournalModel::balanced() const
{
    const Fmt::MoneySum debit = draftSum(&JournalDraftLine::debit);
    const Fmt::MoneySum credit = draftSum(&JournalDraftLine::credit);
    return debit.ok() && credit.ok() && debit.cents() == credit.cents() && debit.cents() > 0;
}

bool JournalModel::canSave() const
{
    if (!balanced())
        return false;
    return std::none_of(draft_.cbegin(), draft_.cend(), [](const JournalDraftLine &l) {
        return !l.account && (!PageModel::trimBlanks(l.debit).isEmpty() || !PageModel::trimBlanks(l.credit).isEmpty());
    });
}

QString JournalModel::draftBalance() const
{
    if (tooLarge())
        return Fmt::moneyTooLarge();
    if (balanced())
        return QStringLiteral("متوازن");
    const qint64 gap = std::llabs(draftSum(&JournalDraftLine::debit).cents() - draftSum(&JournalDraftLine::credit).cents());
    return QStringLiteral("الفرق ") + moneyText(double(gap) / 100.0);
}

void JournalModel::linesEdited()
{
    Q_EMIT draftSumsChanged();
}

JournalDraftLine *JournalModel::line(const QString &id)
{
    const QUuid uuid(id);
    for (JournalDraftLine &l : draft_)
        if (l.id == uuid)
            return &l;
    return nullptr;
}

void JournalModel::startAdd()
{
    // A blank entry is another record: a key of its own, and a word when the last one's outcome
    // is unknown, so that it is not entered twice.
    const QString earlier = create_.newForm();
    if (!earlier.isEmpty())
        setError(earlier);
    draft_ = {JournalDraftLine{}, JournalDraftLine{}};
    Q_EMIT draftChanged();
    linesEdited();
    setAdding(true);
}

void JournalModel::addLine()
{
    draft_.append(JournalDraftLine{});
    Q_EMIT draftChanged();
    linesEdited();
}

void JournalModel::removeLine(const QUuid &id)
{
    if (draft_.removeIf([&](const JournalDraftLine &l) { return l.id == id; }) == 0)
        return;
    Q_EMIT draftChanged();
    linesEdited();
}

void JournalModel::setLineAccount(const QString &id, const QString &code)
{
    if (auto *l = line(id); l && l->account != code) {
        l->account = code;
        linesEdited();
    }
}

void JournalModel::setLineDebit(const QString &id, const QString &text)
{
    if (auto *l = line(id); l && l->debit != text) {
        l->debit = text;
        linesEdited();
    }
}

void JournalModel::setLineCredit(const QString &id, const QString &text)
{
    if (auto *l = line(id); l && l->credit != text) {
        l->credit = text;
        linesEdited();
    }
}

// --- server work ---

void JournalModel::load()
{
    run([this] { return fetch(); });
}

void JournalModel::next()
{
    if (!data_)
        return;
    if (qint64(page_) * PageSize >= (*data_)["total"].integer())
        return;
    setPage(page_ + 1);
    load();
}

void JournalModel::previous()
{
    if (page_ < 2)
        return;
    setPage(page_ - 1);
    load();
}

// Loads overlap (quick paging, a reload after a lock): only the newest request's reply is shown.
QCoro::Task<> JournalModel::fetch()
{
    const qint64 token = latest->next();
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    auto getting = latest->newest(token, client->get(path(month_, source_, page_)));
    std::optional<J> reply = co_await getting;
    if (!reply)
        co_return;
    setData(std::move(*reply));
}

void JournalModel::beginPosting()
{
    ++posting_;
    Q_EMIT postingChanged();
}

void JournalModel::endPosting()
{
    --posting_;
    Q_EMIT postingChanged();
}

namespace {

// Ends a post however its task ends, so that its button comes back.
struct Posting
{
    JournalModel *m;
    void (JournalModel::*end)();
    ~Posting() { (m->*end)(); }
};

} // namespace

void JournalModel::lock()
{
    if (posting_ > 0)
        return;
    beginPosting();
    run([this] { return locking(); });
}

QCoro::Task<> JournalModel::locking()
{
    Posting done{this, &JournalModel::endPosting};
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    const QString month = month_;
    auto posting = periodChange(client, Body{{"month", month}, {"lock", true}}, month, true);
    co_await posting;
    setToast(QStringLiteral("أُقفل شهر ") + Fmt::monthLabel(month)
             + QStringLiteral(". لا يُسجَّل فيه شيء بعد الآن إلا بعد إعادة فتحه."));
    auto reloading = fetch();
    co_await reloading;
}

// A lock or reopening whose reply was lost is read back from the journal's list of months.
QCoro::Task<> JournalModel::periodChange(std::shared_ptr<API> client, Body body, QString month, bool lock)
{
    const QString read = path(month, QString(), 1);
    auto changing = Write::change(
        [client, body]() { return client->post(QStringLiteral("api/finance/periods"), body); },
        [client, read, month, lock]() -> QCoro::Task<bool> {
            auto fetching = client->get(read);
            const J journal = co_await fetching;
            for (const J &p : journal["periods"].arr())
                if (p["month"].str() == month)
                    co_return p["locked"].boolean() == lock;
            co_return false;
        },
        Write::Noun{lock ? QStringLiteral("الإقفال") : QStringLiteral("إعادة الفتح"), false});
    co_await changing;
}

void JournalModel::reopen()
{
    if (posting_ > 0)
        return;
    // The reason stays on record with the month: a blank one is refused before anything is sent.
    if (trimBlanks(reopenReason_).trimmed().isEmpty()) {
        setError(QStringLiteral("اكتب سبب إعادة الفتح."));
        return;
    }
    beginPosting();
    run([this, reason = reopenReason_] { return reopeningTask(reason); });
}

QCoro::Task<> JournalModel::reopeningTask(QString reason)
{
    Posting done{this, &JournalModel::endPosting};
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    const QString month = month_;
    auto posting = periodChange(client, Body{{"month", month}, {"lock", false}, {"reason", reason}}, month, false);
    co_await posting;
    setReopening(false);
    setReopenReason(QString());
    setToast(QStringLiteral("أُعيد فتح شهر ") + Fmt::monthLabel(month) + QStringLiteral("، وسُجّل السبب."));
    auto reloading = fetch();
    co_await reloading;
}

void JournalModel::saveEntry()
{
    if (posting_ > 0)
        return;
    J::Array lines;
    for (const JournalDraftLine &l : draft_) {
        if (!l.account)
            continue;
        lines.append(J(J::Object{{QStringLiteral("accountCode"), J(*l.account)},
                                 {QStringLiteral("debit"), J(typed(l.debit))},
                                 {QStringLiteral("credit"), J(typed(l.credit))}}));
    }
    beginPosting();
    run([this, description = newDescription_, lines] { return saving(description, lines); });
}

QCoro::Task<> JournalModel::saving(QString description, J::Array lines)
{
    Posting done{this, &JournalModel::endPosting};
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    // The entry's reply is not read: any 2xx is the entry. A corrected retry is told by its
    // description and each line's account and amounts, kept as sent.
    WriteOnce::Lookup lookup;
    lookup.shown = {Write::Shown::echo(QStringLiteral("description")), Write::Shown::echo(QStringLiteral("lines"))};
    std::optional<J> stored;
    std::optional<APIError> failure;
    try {
        auto posting = create_.create(client, QStringLiteral("api/finance/journal"),
                                      Body{{"description", description}, {"lines", J(std::move(lines))}}, lookup, {},
                                      [](const J &) { return true; });
        stored = co_await posting;
    } catch (const APIError &e) {
        failure = e;
    }
    if (failure) {
        // The entry may be on the server: the list shows what it holds, for the user to look.
        if (Write::lost(*failure) || failure->code == QLatin1String("unknown")) {
            try {
                auto reloading = fetch();
                co_await reloading;
            } catch (...) {
            }
        }
        throw *failure;
    }
    const J entry = *stored;
    const QString no = entry["no"].str();
    if (create_.firstKept()) {
        // The server holds the entry as first sent: the form keeps the correction, which it
        // does not hold, and the list shows the entry.
        setToast(Write::firstSentText(create_.noun(), no));
    } else if (create_.unsureKept()) {
        const auto amount = [](const J &body) {
            double sum = 0;
            for (const J &l : body["lines"].arr())
                sum += l["debit"].num();
            return Fmt::money(sum);
        };
        const QString first = amount(create_.firstSent());
        const QString last = amount(create_.lastSent());
        const QString named = !no.isEmpty()    ? no
                              : first == last ? QStringLiteral("المؤرخ اليوم بمبلغ ") + first
                                              : QStringLiteral("المؤرخ اليوم بمبلغ %1 أو %2").arg(first, last);
        setToast(Write::unsureText(create_.noun(), named,
                                   QStringLiteral("تجده في قيود ") + Fmt::monthLabel(currentMonth()) + QLatin1Char('.')));
    } else {
        setAdding(false);
        setNewDescription(QString());
        setToast(QStringLiteral("سُجّل القيد اليدوي."));
    }
    // The entry is dated today by the server: show the month it went into.
    const QString now = currentMonth();
    if (month_ != now) {
        setMonth(now);
        co_return;
    }
    auto reloading = fetch();
    co_await reloading;
}
