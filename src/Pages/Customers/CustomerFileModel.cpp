#include "CustomerFileModel.h"

#include "API.h"
#include "Bidi.h"
#include "AppModel.h"
#include "Body.h"
#include "Cancel.h"
#include "Clock.h"
#include "Figures.h"
#include "LateModel.h"
#include "ShellModel.h"

#include <QLocale>
#include <QTimeZone>

namespace {

const QString cancelledStatus = QStringLiteral("Cancelled");
const QString approved = QStringLiteral("Approved");

bool isCancelled(const J &invoice)
{
    return invoice["status"].str() == cancelledStatus;
}

std::optional<QString> nonEmpty(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("—") : text;
}

// A server timestamp in a pattern, "—" when it is missing or unreadable.
// An amount of the schedule without its unit: the table's titles carry it once, so that its
// eight columns stand side by side in a narrow card.
QString bareAmount(const J &value)
{
    const QString money = Fmt::money(value);
    const QString unit = u' ' + Fmt::currencyLabel(std::nullopt);
    return money.endsWith(unit) ? money.chopped(unit.size()) : money;
}

QString stamp(const J &value, const QString &pattern)
{
    const std::optional<QDateTime> when = Fmt::isoDate(value.str());
    return when ? Fmt::out(*when, pattern) : QStringLiteral("—");
}

const QString dot = QStringLiteral(" · ");

// Prints are posted by the shell, which reports their failures on the page it shows.
QCoro::Task<> printing(QPointer<ShellModel> shell, QString kind, QString id)
{
    try {
        if (!shell)
            co_return;
        auto task = shell->print(std::move(kind), std::move(id));
        co_await task;
    } catch (...) {
    }
}

} // namespace

CustomerFileModel::CustomerFileModel(ShellModel *shell, QString id, std::optional<QString> tab)
    : customerId(std::move(id)), shell_(shell)
{
    docs = std::make_shared<CustomerDocsModel>(shell, customerId);
    if (can(QStringLiteral("videos.view")))
        videos = PageModel::make<CustomerVideosModel>(shell, customerId);
    deductions = std::make_shared<CustomerDeductionsModel>(shell, customerId);
    if (tab)
        tab_ = *tab;
    connect(this, &CustomerFileModel::changed, this, &CustomerFileModel::tabsChanged);
}

void CustomerFileModel::start()
{
    deductions->load();
    const std::weak_ptr<PageModel> weak = weak_from_this();
    if (videos) {
        // The tab's title counts the clips once they are loaded.
        connect(videos.get(), &CustomerVideosModel::changed, this, &CustomerFileModel::tabsChanged);
        videos->openInvoice = [weak](const QString &invoiceId) {
            if (auto page = weak.lock())
                static_cast<CustomerFileModel &>(*page).openInvoice(invoiceId);
        };
    }
    docs->onChanged = [weak](const J &bundle) {
        if (auto page = weak.lock())
            static_cast<CustomerFileModel &>(*page).reviewChanged(bundle);
    };
    docs->start();
    run([this] { return loadFile(); });
}

QVariantList CustomerFileModel::variants(const J::Array &list)
{
    QVariantList out;
    out.reserve(list.size());
    for (const J &item : list)
        out.append(item.toVariant());
    return out;
}

// --- plain setters -------------------------------------------------------------------------

void CustomerFileModel::setTab(const QString &key)
{
    if (key == tab_)
        return;
    tab_ = key;
    Q_EMIT changed();
}

void CustomerFileModel::setPaying(bool on)
{
    if (on == paying_)
        return;
    paying_ = on;
    Q_EMIT formChanged();
}

void CustomerFileModel::setPayAmount(const QString &text)
{
    if (text == payAmount_)
        return;
    payAmount_ = text;
    Q_EMIT formChanged();
}

void CustomerFileModel::setPaySource(const QString &code)
{
    if (code == paySource_)
        return;
    paySource_ = code;
    Q_EMIT formChanged();
}

void CustomerFileModel::setPayReference(const QString &text)
{
    if (text == payReference_)
        return;
    payReference_ = text;
    Q_EMIT formChanged();
}

void CustomerFileModel::selectInvoice(const QString &invoiceId)
{
    for (const J &invoice : invoices()) {
        if (invoice.id() == invoiceId) {
            selected_ = invoice;
            Q_EMIT changed();
            return;
        }
    }
}

// --- loading -------------------------------------------------------------------------------

std::shared_ptr<API> CustomerFileModel::api() const
{
    // Without a shell the page is on its way out; its work ends quietly.
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    return shell_->app->api;
}

bool CustomerFileModel::can(const QString &permission) const
{
    if (!shell_ || !shell_->app || !shell_->app->api || !shell_->app->api->user)
        return false;
    return (*shell_->app->api->user)["permissions"].strings().contains(permission);
}

QCoro::Task<> CustomerFileModel::loadFile()
{
    auto client = api();
    // The id is encoded like every id and query value: whatever it holds, it names one customer.
    auto getting = client->get(QStringLiteral("api/customers/") + API::seg(customerId));
    J reply = co_await getting;
    apply(reply);
    if (!canAfterSale())
        co_return;
    auto again = api();
    auto listing = again->get(QStringLiteral("api/aftersale?customerId=") + API::q(customerId));
    J requests = co_await listing;
    settlements_ = requests["items"].arr();
    Q_EMIT settlementsChanged();
}

// A cancelled invoice is never selected: nothing may be paid, printed or settled against it.
void CustomerFileModel::apply(const J &file)
{
    const std::optional<QString> previous = selected_ ? std::optional<QString>(selected_->id()) : std::nullopt;
    file_ = file;
    const J::Array open = invoices();
    std::optional<J> choice;
    if (previous) {
        for (const J &invoice : open) {
            if (invoice.id() == *previous) {
                choice = invoice;
                break;
            }
        }
    }
    if (!choice) {
        for (const J &invoice : open) {
            if (invoice["status"].str() != QLatin1String("Completed")) {
                choice = invoice;
                break;
            }
        }
    }
    if (!choice && !open.isEmpty())
        choice = open.first();
    selected_ = choice;
    Q_EMIT changed();
}

void CustomerFileModel::openInvoice(const QString &invoiceId)
{
    if (file_) {
        for (const J &invoice : invoices()) {
            if (invoice.id() == invoiceId) {
                selected_ = invoice;
                break;
            }
        }
    }
    tab_ = QStringLiteral("schedule");
    Q_EMIT changed();
}

void CustomerFileModel::reviewChanged(const J &bundle)
{
    // A bundle without a review state speaks of a file nobody needs to review, as a file without
    // one does: it changes nothing.
    const QString sent = bundle["review"].str();
    const QString code = sent.isEmpty() ? approved : sent;
    if (file_ && code != review())
        reviewState_ = ReviewState{code, bundle["reviewLabel"].str(), nonEmpty(bundle["reviewNote"].str())};
    Q_EMIT changed();
}

// --- payment and printing ------------------------------------------------------------------

QString CustomerFileModel::badAmountText()
{
    return QStringLiteral("أدخل مبلغاً صحيحاً.");
}

void CustomerFileModel::startPayment()
{
    QString amount;
    for (const J &step : installments()) {
        if (step.kind() == J::Kind::Obj && step["remaining"].num() > 0) {
            amount = Fmt::plain(step["remaining"].num());
            break;
        }
    }
    payAmount_ = amount;
    paying_ = true;
    // Another payment: a key of its own, and a word when the last one's outcome is unknown, so
    // that it is not recorded twice.
    const QString earlier = create_.newForm();
    if (!earlier.isEmpty())
        setError(earlier);
    Q_EMIT formChanged();
}

QString CustomerFileModel::sourceLabel(const QString &source)
{
    if (source == QLatin1String("Cash"))
        return QStringLiteral("نقداً");
    if (source == QLatin1String("BankTransfer"))
        return QStringLiteral("تحويل بنكي/بريدي");
    if (source == QLatin1String("Deduction"))
        return QStringLiteral("اقتطاع");
    return source;
}

void CustomerFileModel::savePayment()
{
    // One write at a time, whichever way it is asked for (the button or Return in a field).
    if (isBusy())
        return;
    run([this] { return sendPayment(); });
}

QCoro::Task<> CustomerFileModel::sendPayment()
{
    const std::optional<double> amount = Fmt::number(payAmount_);
    if (!amount || !(*amount > 0)) {
        setError(badAmountText());
        co_return;
    }
    const QString today = QLocale::c().toString(Clock::now().toLocalTime().date(), QStringLiteral("yyyy-MM-dd"));
    const Body body{{QStringLiteral("customerAccountId"), customerId},
                    {QStringLiteral("amount"), *amount},
                    {QStringLiteral("date"), today},
                    {QStringLiteral("source"), paySource_},
                    {QStringLiteral("reference"), payReference_.isEmpty() ? Body(nullptr) : Body(payReference_)},
                    {QStringLiteral("invoiceId"), selected_ ? Body(selected_->id()) : Body(nullptr)}};
    auto client = api();
    // The reply is the customer's file: its newest payment tells a corrected retry apart.
    WriteOnce::Lookup lookup;
    lookup.within = [](const J &file) { return file["recentPayments"].arr().value(0); };
    lookup.shown = {Write::Shown::echo(QStringLiteral("amount")), Write::Shown::echo(QStringLiteral("date")),
                    Write::Shown::echo(QStringLiteral("reference")),
                    Write::Shown::label(QStringLiteral("source"), QStringLiteral("sourceLabel"),
                                        [](const J &code) { return sourceLabel(code.str()); })};
    auto posting = create_.create(client, QStringLiteral("api/payments"), body, lookup, {},
                                  [](const J &file) { return file.kind() == J::Kind::Obj; });
    J reply = co_await posting;
    paying_ = false;
    Q_EMIT formChanged();
    apply(reply);
    if (create_.firstKept()) {
        toast_ = Write::firstSentText(create_.noun(), Fmt::money(create_.firstSent()["amount"]));
    } else if (create_.unsureKept()) {
        // A payment has no number: its day and both amounts name it.
        const J first = create_.firstSent()["amount"];
        const J last = create_.lastSent()["amount"];
        const QString amounts = first.num() == last.num() ? Fmt::money(first)
                                                          : Fmt::money(first) + QStringLiteral(" أو ") + Fmt::money(last);
        toast_ = Write::unsureText(create_.noun(), QStringLiteral("بتاريخ ") + today + QStringLiteral(" بمبلغ ") + amounts,
                                   QStringLiteral("تجدها في تبويب الدفعات."));
    } else
        toast_ = QStringLiteral("تم تسجيل دفعة ") + Fmt::money(J(*amount)) + QStringLiteral(" وتوزيعها على الأقساط");
    Q_EMIT changed();
}

void CustomerFileModel::printDoc(const QString &kind, const QString &id)
{
    if (id.isEmpty())
        return;
    printing(shell_, kind, id);
}

// --- derived values ------------------------------------------------------------------------

QString CustomerFileModel::review() const
{
    if (reviewState_)
        return reviewState_->review;
    const QString own = file_ ? (*file_)["review"].str() : QString();
    return own.isEmpty() ? approved : own;
}

std::optional<QString> CustomerFileModel::reviewNote() const
{
    if (reviewState_)
        return reviewState_->note;
    return file_ ? nonEmpty((*file_)["reviewNote"].str()) : std::nullopt;
}

QString CustomerFileModel::reviewBannerTitle() const
{
    const QString code = review();
    if (code == QLatin1String("Pending"))
        return QStringLiteral("ملف جديد في انتظار اعتماد الإدارة");
    if (code == QLatin1String("NeedsInfo"))
        return QStringLiteral("أعادت الإدارة الملف لاستكمال الوثائق");
    if (code == QLatin1String("Rejected"))
        return QStringLiteral("رفضت الإدارة هذا الملف");
    return {};
}

QString CustomerFileModel::reviewBannerNote() const
{
    if (review() == QLatin1String("Pending"))
        return QStringLiteral("لا يمكن البيع لهذا العميل قبل الاعتماد. تأكد من رفع كل الوثائق المطلوبة.");
    return reviewNote().value_or(QString());
}

// The review decides together with the permission: the banner's verdict (the documents panel's
// override included) and the offer to sell never disagree.
bool CustomerFileModel::canSell() const
{
    return can(QStringLiteral("orders.create")) && review() == approved;
}

bool CustomerFileModel::canAfterSale() const
{
    if (!can(QStringLiteral("aftersale.request")))
        return false;
    return shell_ && shell_->app && shell_->app->api && !shell_->app->api->isSoon(QStringLiteral("aftersale"));
}

bool CustomerFileModel::canPay() const
{
    return can(QStringLiteral("payments.create"));
}

bool CustomerFileModel::canFollowUp() const
{
    return can(QStringLiteral("followup.manage"));
}

bool CustomerFileModel::canPrint() const
{
    return shell_ && shell_->app && shell_->app->api && !shell_->app->api->isSoon(QStringLiteral("print"));
}

// Balance, overdue, the amount waiting for the post (only while there is one) and the next due day.
QList<FileFigure> CustomerFileModel::figures() const
{
    const J f = file_.value_or(J());
    const double overdue = f["overdue"].num();
    const QString da = QStringLiteral("DA");
    QList<FileFigure> list;
    list.append({QStringLiteral("الرصيد المتبقي"), Fmt::amount(f["balance"].num()), da, QStringLiteral("ink"), {}, {}});
    list.append({QStringLiteral("المتأخر"), Fmt::amount(overdue), da,
                 overdue > 0 ? QStringLiteral("part") : QStringLiteral("muted"), {},
                 overdue > 0 ? QString() : QStringLiteral("لا تأخر معروف")});
    if (awaiting() > 0)
        list.append({QStringLiteral("بانتظار البريد"), Fmt::amount(awaiting()), da, QStringLiteral("due"),
                     QStringLiteral("hourglass"), awaitingResult()});
    list.append({QStringLiteral("القسط القادم"), nextDue(), {}, QStringLiteral("ink"), {}, {}});
    return list;
}

QList<FileTab> CustomerFileModel::accountTabs() const
{
    const qsizetype payments = file_ ? (*file_)["recentPayments"].arr().size() : 0;
    QList<FileTab> list{{QStringLiteral("schedule"), QStringLiteral("جدول الأقساط"), {}},
                        {QStringLiteral("payments"), QStringLiteral("الدفعات (%1)").arg(payments), {}},
                        {QStringLiteral("deductions"), QStringLiteral("الاقتطاع البريدي"), QStringLiteral("جديد")},
                        {QStringLiteral("history"), QStringLiteral("سجل الحالة"), {}}};
    if (canAfterSale())
        list.append({QStringLiteral("settle"), QStringLiteral("التسويات"), {}});
    return list;
}

QList<FileTab> CustomerFileModel::followUpTabs() const
{
    QList<FileTab> list{{QStringLiteral("docs"), docsTabText(), {}}};
    if (videos) {
        QString title = QStringLiteral("الفيديوهات");
        if (videos->loaded())
            title += QStringLiteral(" (%1)").arg(videos->clips().size());
        list.append({QStringLiteral("videos"), title, {}});
    }
    return list;
}

QString CustomerFileModel::docsTabText() const
{
    qint64 n = 0;
    if (docs && docs->bundle)
        n = (*docs->bundle)["documents"].arr().size();
    else if (file_)
        n = (*file_)["documentsCount"].integer();
    return QStringLiteral("الوثائق (%1)").arg(Fmt::figure(n));
}

std::optional<J> CustomerFileModel::score() const
{
    if (!file_ || file_->kind() != J::Kind::Obj || !file_->has(QStringLiteral("score")))
        return std::nullopt;
    const J s = (*file_)["score"];
    if (s.isNull())
        return std::nullopt;
    return s;
}

J::Array CustomerFileModel::invoices() const
{
    J::Array list;
    if (!file_)
        return list;
    for (const J &invoice : (*file_)["invoices"].arr()) {
        if (!isCancelled(invoice))
            list.append(invoice);
    }
    return list;
}

J::Array CustomerFileModel::installments() const
{
    return selected_ ? (*selected_)["installments"].arr() : J::Array();
}

QString CustomerFileModel::nextDue() const
{
    const QString when = file_ ? (*file_)["nextDueDate"].str() : QString();
    if (when.isEmpty() || (*file_)["nextDueDate"].kind() != J::Kind::Str)
        return QStringLiteral("—");
    return Fmt::date(when).left(5);
}

QString CustomerFileModel::invoiceHeader() const
{
    if (!selected_)
        return {};
    // The description may end in a Latin unit or a number ("مكيف هواء 12000 BTU"): isolated, it
    // keeps them away from the months that follow.
    return Bidi::rtl(QStringLiteral("· ") + Bidi::part(Bidi::words(Fmt::capped((*selected_)["description"].str())))
                     + QStringLiteral(" · ") + Fmt::months((*selected_)["months"].integer()));
}

double CustomerFileModel::awaiting() const
{
    return file_ ? (*file_)["awaitingPost"].num() : 0;
}

QString CustomerFileModel::awaitingResult() const
{
    const QString when = file_ ? (*file_)["awaitingResultDate"].str() : QString();
    if (when.isEmpty() || (*file_)["awaitingResultDate"].kind() != J::Kind::Str)
        return {};
    return QStringLiteral("النتيجة ~") + Fmt::date(when);
}

std::optional<J> CustomerFileModel::awaitingInstallment() const
{
    for (const J &step : installments()) {
        if (step["status"].str() == QLatin1String("AwaitingPost"))
            return step;
    }
    return std::nullopt;
}

QString CustomerFileModel::awaitingTitle() const
{
    const std::optional<J> step = awaitingInstallment();
    if (!step)
        return {};
    return QStringLiteral("القسط ") + Fmt::figure((*step)["seq"].integer()) + QStringLiteral(" قُدِّم للبريد يوم ")
        + Fmt::date((*step)["presentedOn"]) + QStringLiteral(" ولم يُقتطع في اليوم الأول");
}

QString CustomerFileModel::awaitingText() const
{
    const std::optional<J> step = awaitingInstallment();
    if (!step)
        return {};
    const QString expected = (*step)["resultExpected"].str();
    const std::optional<QDateTime> parsed = Fmt::isoDate(expected);
    if (!parsed)
        return {};
    const QDate result = parsed->toLocalTime().date();
    QDate first = result.addDays(-2);
    if (!first.isValid())
        first = result;
    const int month = qBound(1, first.month(), 12);
    const QString firstText = Fmt::date(first.toString(QStringLiteral("yyyy-MM-dd"))).left(5);
    return QStringLiteral("البريد يعيد المحاولة كل يوم حتى ") + firstText + QStringLiteral("، ونعرف النتيجة مع ملف ")
        + Fmt::monthNames[std::size_t(month - 1)].toString() + QStringLiteral(" (حوالي ") + Fmt::date(expected)
        + QStringLiteral("). ")
        + QStringLiteral("لا يُحسب متأخراً قبل ذلك: إن اقتُطع خلال المحاولات يُسجَّل مسدداً في موعده، وإن رُفض يصبح متأخراً منذ ")
        + Fmt::date((*step)["dueDate"]).left(5) + QStringLiteral(".");
}

J CustomerFileModel::asLateRow() const
{
    const J f = file_.value_or(J());
    J::Object row;
    row.insert(QStringLiteral("customerAccountId"), J(customerId));
    row.insert(QStringLiteral("fullName"), J(f["fullName"].str()));
    row.insert(QStringLiteral("accountNo"), J(f["accountNo"].str()));
    row.insert(QStringLiteral("phone"), J(f["phone"].str()));
    row.insert(QStringLiteral("overdue"), J(f["overdue"].num()));
    row.insert(QStringLiteral("balance"), J(f["balance"].num()));
    row.insert(QStringLiteral("employerName"), J(f["employerName"].str()));
    return J(row);
}

// --- the header's ways out -----------------------------------------------------------------

void CustomerFileModel::newSale()
{
    if (shell_ && canSell())
        shell_->newSale(customerId);
}

void CustomerFileModel::openAfterSale()
{
    if (shell_ && canAfterSale())
        shell_->openAfterSale(customerId, selected_ ? std::optional<QString>(selected_->id()) : std::nullopt);
}

void CustomerFileModel::followUp(bool openCase)
{
    if (shell_ && canFollowUp())
        shell_->open<LateModel>(asLateRow(), openCase, QStringLiteral("call"));
}

// --- what the screen draws -----------------------------------------------------------------

QObject *CustomerFileModel::shellObject() const
{
    return shell_.data();
}

QString CustomerFileModel::awaitingCell(const J &installment)
{
    return QStringLiteral("قُدِّم ") + Fmt::date(installment["presentedOn"]).left(5) + QStringLiteral(" · النتيجة ~")
        + Fmt::date(installment["resultExpected"]).left(5);
}

std::pair<QString, QString> CustomerFileModel::pill(const QString &status)
{
    if (status == QLatin1String("Paid"))
        return {QStringLiteral("ok"), QStringLiteral("okBg")};
    if (status == QLatin1String("PartiallyPaid"))
        return {QStringLiteral("part"), QStringLiteral("partBg")};
    if (status == QLatin1String("Due") || status == QLatin1String("AwaitingPost"))
        return {QStringLiteral("due"), QStringLiteral("dueBg")};
    if (status == QLatin1String("Late"))
        return {QStringLiteral("late"), QStringLiteral("lateBg")};
    return {QStringLiteral("idle"), QStringLiteral("idleBg")};
}

QString CustomerFileModel::scoreGrade() const
{
    const std::optional<J> s = score();
    return s ? (*s)["grade"].str() : QString();
}

QVariantList CustomerFileModel::figureList() const
{
    QVariantList list;
    for (const FileFigure &f : figures()) {
        list.append(QVariantMap{{QStringLiteral("label"), f.label}, {QStringLiteral("value"), f.value},
                                {QStringLiteral("unit"), f.unit}, {QStringLiteral("tone"), f.tone},
                                {QStringLiteral("icon"), f.icon}, {QStringLiteral("note"), f.note},
                                {QStringLiteral("waiting"), !f.icon.isEmpty()}});
    }
    return list;
}

QVariantList CustomerFileModel::tabItems(const QList<FileTab> &tabs)
{
    QVariantList list;
    for (const FileTab &t : tabs)
        list.append(QVariant(QVariantList{t.key, t.title}));
    return list;
}

QVariantList CustomerFileModel::accountTabItems() const
{
    return tabItems(accountTabs());
}

QVariantMap CustomerFileModel::accountTags() const
{
    QVariantMap tags;
    for (const FileTab &t : accountTabs()) {
        if (!t.tag.isEmpty())
            tags.insert(t.key, t.tag);
    }
    return tags;
}

QVariantList CustomerFileModel::followUpTabItems() const
{
    return tabItems(followUpTabs());
}

QString CustomerFileModel::scheduleTitle() const
{
    return QStringLiteral("الفاتورة ") + (selected_ ? (*selected_)["no"].str() : QString());
}

QVariantList CustomerFileModel::scheduleRows() const
{
    QVariantList list;
    for (const J &step : installments()) {
        const QString status = step["status"].str();
        const bool waiting = status == QLatin1String("AwaitingPost");
        const auto [fg, bg] = pill(status);
        QString paidOn = Fmt::date(step["lastPaymentDate"]);
        list.append(QVariantMap{
            {QStringLiteral("seq"), Fmt::figure(step["seq"].integer())},
            {QStringLiteral("month"), Fmt::monthYear(step["dueDate"].str())},
            {QStringLiteral("due"), Fmt::date(step["dueDate"])},
            {QStringLiteral("amount"), bareAmount(step["amount"])},
            {QStringLiteral("paid"), bareAmount(step["paid"])},
            {QStringLiteral("remaining"), bareAmount(step["remaining"])},
            {QStringLiteral("status"), status},
            {QStringLiteral("waiting"), waiting},
            {QStringLiteral("solid"), status == QLatin1String("Due")},
            {QStringLiteral("fg"), fg},
            {QStringLiteral("bg"), bg},
            {QStringLiteral("dateCell"), waiting ? awaitingCell(step) : paidOn},
            {QStringLiteral("source"), orDash(step["lastPaymentSource"].str())},
        });
    }
    return list;
}

bool CustomerFileModel::showLegend() const
{
    return awaitingInstallment().has_value();
}

QVariantList CustomerFileModel::paymentRows() const
{
    QVariantList list;
    if (!file_)
        return list;
    for (const J &p : (*file_)["recentPayments"].arr()) {
        list.append(QVariantMap{{QStringLiteral("date"), Fmt::date(p["date"])},
                                {QStringLiteral("amount"), Fmt::money(p["amount"])},
                                {QStringLiteral("source"), p["sourceLabel"].str()},
                                {QStringLiteral("reference"), orDash(p["reference"].str())}});
    }
    return list;
}

QVariantList CustomerFileModel::historyRows() const
{
    QVariantList list;
    if (!file_)
        return list;
    for (const J &h : (*file_)["statusHistory"].arr()) {
        list.append(QVariantMap{{QStringLiteral("title"), h["statusLabel"].str()},
                                {QStringLiteral("line"), Bidi::line({Bidi::ltr(stamp(h["changedAt"], QStringLiteral("MM/yyyy"))),
                                                                     h["reason"].str(), h["changedBy"].str()},
                                                                    dot)}});
    }
    return list;
}

QVariantList CustomerFileModel::settlementRows() const
{
    QVariantList list;
    for (const J &r : settlements_) {
        list.append(QVariantMap{{QStringLiteral("id"), r.id()},
                                {QStringLiteral("kind"), r["kindLabel"].str()},
                                {QStringLiteral("status"), r["status"].str()},
                                // The server's own sentence ("يُخصم 3,000.00 DA …"): its amount reads as one block.
                                {QStringLiteral("effect"), Bidi::words(r["effect"].str())},
                                {QStringLiteral("line"), Bidi::line({Bidi::ltr(r["no"].str()), r["reason"].str(),
                                                                     Bidi::ltr(stamp(r["createdAt"], QStringLiteral("dd/MM/yyyy")))},
                                                                    dot)},
                                {QStringLiteral("amount"), Fmt::money(r["amount"])}});
    }
    return list;
}

// The score as a ring only once the server has scored the customer; a null score shows its
// label alone. Figures read "—" while no instalment has fallen due.
QVariantMap CustomerFileModel::scoreCard() const
{
    const J f = file_.value_or(J());
    const std::optional<J> s = score();
    const J sc = s.value_or(J());
    const bool ring = s && sc.kind() == J::Kind::Obj && sc.has(QStringLiteral("score")) && !sc["score"].isNull();
    const QString grade = sc["grade"].str();
    const qint64 due = sc["dueCount"].integer();
    const bool counted = s && due >= 1;
    const double delay = sc["avgDelay"].num();

    QVariantList rows;
    const auto row = [&rows](const QString &title, const QString &value, const QString &tone) {
        rows.append(QVariantMap{{QStringLiteral("title"), title}, {QStringLiteral("value"), value},
                                {QStringLiteral("tone"), tone}});
    };
    const qint64 onTime = sc["onTimeCount"].integer();
    // A count past any meaning reads "—" as a whole, not as half a fraction.
    const bool figures = Fmt::isFigure(double(onTime)) && Fmt::isFigure(double(due));
    row(QStringLiteral("أقساط سُددت في وقتها"),
        counted && figures ? QStringLiteral("%1/%2").arg(Fmt::figure(onTime), Fmt::figure(due)) : QStringLiteral("—"),
        QStringLiteral("ink"));
    const qint64 waiting = f["awaitingPostCount"].integer();
    if (waiting >= 1)
        row(QStringLiteral("بانتظار نتيجة البريد"), Fmt::figure(waiting), QStringLiteral("due"));
    row(QStringLiteral("متوسط التأخر"),
        !counted ? QStringLiteral("—") : delay >= 1 ? Fmt::whole(delay) + QStringLiteral(" يوماً") : QStringLiteral("لا تأخر"),
        QStringLiteral("ink"));
    row(QStringLiteral("مجموع ما سدّده"),
        s ? QStringLiteral("\u200E") + Fmt::compact(sc["totalPaid"].num()) + QStringLiteral(" DA") : QStringLiteral("—"),
        QStringLiteral("ink"));

    const qint64 since = f["customerSinceYear"].integer();
    return QVariantMap{
        {QStringLiteral("since"), since > 0 ? QStringLiteral("عميل منذ ") + Fmt::figure(since) : QString()},
        {QStringLiteral("ring"), ring},
        {QStringLiteral("value"), ring ? sc["score"].num() : 0.0},
        {QStringLiteral("number"), ring ? Fmt::figure(sc["score"].integer()) : QString()},
        {QStringLiteral("label"), sc["label"].str()},
        {QStringLiteral("grade"), grade},
        {QStringLiteral("showGrade"), !grade.isEmpty() && grade != QLatin1String("new")},
        {QStringLiteral("rows"), rows},
        {QStringLiteral("notes"), s ? QVariant(sc["notes"].strings()) : QVariant(QStringList())},
    };
}

QVariantList CustomerFileModel::invoiceCards() const
{
    QVariantList list;
    const QString chosen = selectedId();
    for (const J &inv : invoices()) {
        const QString status = inv["status"].str();
        QString key = QStringLiteral("Regular");
        QString label = QStringLiteral("منتظمة");
        if (status == QLatin1String("Late")) {
            key = status;
            label = QStringLiteral("قسط متأخر");
        } else if (status == QLatin1String("Completed")) {
            key = status;
            label = QStringLiteral("مكتملة");
        }
        const double total = inv["total"].num();
        list.append(QVariantMap{
            {QStringLiteral("id"), inv.id()},
            {QStringLiteral("no"), inv["no"].str()},
            {QStringLiteral("selected"), selected_.has_value() && inv.id() == chosen},
            {QStringLiteral("waiting"), status == QLatin1String("AwaitingPost")},
            {QStringLiteral("badge"), key},
            {QStringLiteral("label"), label},
            {QStringLiteral("caption"), inv["shopName"].str() + dot + Fmt::date(inv["date"])},
            {QStringLiteral("progress"), total == 0 ? 0.0 : inv["paid"].num() / total * 100},
            {QStringLiteral("paidText"), QStringLiteral("مسدد ") + Fmt::money(inv["paid"]) + QStringLiteral(" من ")
                                              + Fmt::money(inv["total"])},
            {QStringLiteral("countText"), QStringLiteral("%1 / %2").arg(Fmt::figure(inv["paidCount"].integer()),
                                                                         Fmt::figure(inv["installmentCount"].integer()))},
        });
    }
    return list;
}

int CustomerFileModel::invoiceCount() const
{
    return file_ ? int((*file_)["invoices"].arr().size()) : 0;
}

QVariantMap CustomerFileModel::header() const
{
    const J f = file_.value_or(J());
    const QString phone = f["phone"].str();
    const QString postal = f["postalAccountName"].str();
    const auto meta = [](const QString &icon, const QString &text, bool bold) {
        return QVariant(QVariantMap{{QStringLiteral("icon"), icon}, {QStringLiteral("text"), text},
                                    {QStringLiteral("bold"), bold}});
    };
    return QVariantMap{
        {QStringLiteral("name"), f["fullName"].str()},
        {QStringLiteral("initials"), Fmt::initials(f["fullName"].str())},
        {QStringLiteral("status"), f["status"].str()},
        {QStringLiteral("statusLabel"), f["statusLabel"].str()},
        {QStringLiteral("group"), f["groupName"].str()},
        {QStringLiteral("meta"),
         QVariantList{meta(QStringLiteral("hash"), f["accountNo"].str(), true),
                      meta(QStringLiteral("building-2"), orDash(f["employerName"].str()), false),
                      meta(QStringLiteral("map-pin"), orDash(f["areaName"].str()), false),
                      meta(QStringLiteral("phone"), Fmt::phone(nonEmpty(phone)), false),
                      meta(QStringLiteral("landmark"),
                           postal.isEmpty() ? orDash(postal) : QStringLiteral("اقتطاع عبر حساب ") + postal, false)}},
    };
}

QUrl CustomerFileModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Customers/CustomerFileView.qml"));
}
