/*
 * Drives a filtered, paged listing of late customers together with the follow-up case of the one
 * selected. A changed filter or page leads to load(), which fetches one page and rebuilds the
 * rows; picking a row then loads its case file, and notes and stage moves replace that file with
 * the server's reply. Slow replies are kept out by two guards: a token from latest for listings,
 * and selection_ for the case panel. Opening a case or moving its stage ends with a fresh listing,
 * because both change what the rows say.
 */
#include "LateModel.h"

#include "API.h"
#include "AppModel.h"
#include "Bidi.h"
#include "Cancel.h"
#include "Clock.h"
#include "Fmt.h"
#include "ReconcileFiles.h"
#include "ShellModel.h"
#include "CustomerFileModel.h"

#include <QTimeZone>

#include <algorithm>

namespace {

const QChar LRM(0x200E);

} // namespace

// The focus row's account number becomes the first search text, so the first listing is already
// narrowed to that customer. The row itself waits in focus_ until loadTask() uses it.
LateModel::LateModel(ShellModel *shell, std::optional<J> focus, bool openCase, QString noteKind)
    : shell_(shell), noteKind_(std::move(noteKind)), focus_(std::move(focus)), focusOpenCase_(openCase)
{
    // A start value, not a change: it reloads nothing of its own.
    if (focus_)
        query_ = (*focus_)["accountNo"].str();
}

QUrl LateModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Late/LateView.qml"));
}

// Throws Cancelled once the shell, the app or its client is gone, so a task ends there instead of
// following a null pointer. Callers keep the returned shared pointer, which holds the client alive
// across their awaits.
std::shared_ptr<API> LateModel::api() const
{
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    return shell_->app->api;
}

// shared_from_this() needs a page already owned by a shared_ptr, so this work cannot move into the
// constructor.
void LateModel::start()
{
    load();
    // Beside the first listing; the shops and the deduction day only, no busy flag, no error.
    if (shell_ && shell_->app && shell_->app->api)
        setupTask(std::static_pointer_cast<LateModel>(shared_from_this()), shell_->app->api);
}

// Holds the page weakly, so a request in flight does not keep a closed page alive. The lock comes
// after the await, and a page that is gone by then ends the task.
QCoro::Task<> LateModel::setupTask(std::weak_ptr<LateModel> page, std::shared_ptr<API> api)
{
    std::optional<J> reply;
    try {
        auto getting = api->get(QStringLiteral("api/setup"));
        reply = co_await getting;
    } catch (...) {
        // Absent: no shops, the usual deduction day.
    }
    const auto self = page.lock();
    if (!self)
        co_return;
    self->shops_ = reply ? (*reply)["shops"].arr() : J::Array{};
    // A failed request gives 0, which the test below rejects before it reaches the empty reply.
    // Zero, a negative day or a value that is not a JSON number leaves deductionDay_ as it was.
    const qint64 day = reply ? (*reply)["sale"]["deductionDay"].integer() : 0;
    if (day > 0 && (*reply)["sale"]["deductionDay"].kind() == J::Kind::Num)
        self->deductionDay_ = int(day);
    Q_EMIT self->changed();
}

// --- filters ---

QString LateModel::filters(const QString &bucket, const QString &stage, const QString &reason, const QString &query,
                           const QString &shopId, const QString &postalId)
{
    // These four are sent even when empty, while the ids are left out when empty. Listing, print
    // and export share this string, so they ask with the same filters; only the listing adds a
    // page number.
    QString out = QStringLiteral("bucket=") + API::q(bucket) + QStringLiteral("&stage=") + API::q(stage)
                  + QStringLiteral("&reason=") + API::q(reason) + QStringLiteral("&q=") + API::q(query);
    // Ids are the server's, but they still go through the encoder: one may hold "&" or "#".
    if (!shopId.isEmpty())
        out += QStringLiteral("&shopId=") + API::q(shopId);
    if (!postalId.isEmpty())
        out += QStringLiteral("&postalId=") + API::q(postalId);
    return out;
}

QString LateModel::filters() const
{
    return filters(bucket_, stage_, reason_, query_, shopId_, postalId_);
}

// field refers to one of the filter members, so the new value is in place before load() reads it
// through filters(). The page goes back to 1 because a later page of the old result may not exist
// in the new one.
void LateModel::setFilter(QString &field, const QString &value)
{
    if (field == value)
        return;
    field = value;
    page_ = 1;
    Q_EMIT changed();
    load();
}

void LateModel::setBucketValue(const QString &value) { setFilter(bucket_, value); }
void LateModel::setStageValue(const QString &value) { setFilter(stage_, value); }
void LateModel::setReasonValue(const QString &value) { setFilter(reason_, value); }
void LateModel::setShopId(const QString &value) { setFilter(shopId_, value); }
void LateModel::setPostalId(const QString &value) { setFilter(postalId_, value); }

// These three toggle: with bucket_ at "a", setBucket("a") passes an empty string and clears the
// filter, where setBucketValue("a") would change nothing.
void LateModel::setBucket(const QString &key) { setFilter(bucket_, key == bucket_ ? QString() : key); }
void LateModel::setStage(const QString &key) { setFilter(stage_, key == stage_ ? QString() : key); }
void LateModel::setReason(const QString &key) { setFilter(reason_, key == reason_ ? QString() : key); }

void LateModel::setQuery(const QString &value)
{
    if (value == query_)
        return;
    // The text is stored and announced at once so the field follows the typing, while the page
    // reset and the request wait for searchDelayMs. load() reads query_ when it runs, so the last
    // text typed is the one sent.
    query_ = value;
    Q_EMIT changed();
    // Called only while the page lives (the debounce holds it weakly).
    debounce(searchDelayMs, [this] {
        page_ = 1;
        Q_EMIT changed();
        load();
    });
}

// --- listing ---

void LateModel::load()
{
    run([this] { return loadTask(); });
}

QCoro::Task<> LateModel::loadTask()
{
    // The listing comes first because show() looks for the focus row in items_. A fetch that
    // throws leaves focus_ set for the next load.
    auto fetching = fetch();
    co_await fetching;
    // The focus row is used once, after the first listing that arrived.
    if (!focus_)
        co_return;
    // Taken out and cleared before the await, so a reload during show() does not select the focus
    // row a second time.
    J row = *focus_;
    focus_.reset();
    auto showing = show(std::move(row));
    co_await showing;
}

QCoro::Task<> LateModel::fetch()
{
    // The token marks this listing as the latest one; a reply that a later fetch has overtaken
    // comes back empty and changes nothing below.
    const qint64 token = latest->next();
    auto client = api();
    auto getting = latest->newest(token, client->get(QStringLiteral("api/followup/late?") + filters()
                                                     + QStringLiteral("&page=") + QString::number(page_)));
    const std::optional<J> reply = co_await getting;
    if (!reply)
        co_return;
    data_ = reply;
    // Cut to pageSize even if the reply holds more, since next() and pageText() count in steps of
    // pageSize. rows_ is rebuilt in the same order, because pickAt() and callAt() take a position
    // in items_.
    items_ = (*reply)["page"]["items"].arr().mid(0, pageSize);
    rows_.clear();
    rows_.reserve(items_.size());
    for (const J &row : items_)
        rows_.append(rowTexts(row));
    Q_EMIT changed();
    // The rows have a signal of their own, so a setter that emits only changed() does not announce
    // a new list.
    Q_EMIT listChanged();
}

void LateModel::next()
{
    // Equality stops too: when page_ * pageSize equals the total, the page shown is the last one.
    // The product is widened to qint64 so it cannot overflow an int.
    if (!data_ || qint64(page_) * pageSize >= total())
        return;
    ++page_;
    Q_EMIT changed();
    load();
}

void LateModel::prev()
{
    if (page_ < 2)
        return;
    --page_;
    Q_EMIT changed();
    load();
}

void LateModel::printCalls()
{
    // No busy flag: the shell reports a failure into the page's error.
    printTask(std::static_pointer_cast<LateModel>(shared_from_this()), filters());
}

// The shared pointer lives in the coroutine, so the page outlasts the printing. The query was
// built by the caller, so filters changed meanwhile do not alter it.
QCoro::Task<> LateModel::printTask(std::shared_ptr<LateModel> self, QString query)
{
    if (!self->shell_)
        co_return;
    auto printing = self->shell_->print(QStringLiteral("calls"), QStringLiteral("00000000-0000-0000-0000-000000000000"),
                                        query);
    co_await printing;
}

QString LateModel::exportName(const QDateTime &now)
{
    return QStringLiteral("المتأخرات ") + now.toLocalTime().date().toString(Qt::ISODate) + QStringLiteral(".xlsx");
}

void LateModel::exportExcel()
{
    exportTask(std::static_pointer_cast<LateModel>(shared_from_this()));
}

QCoro::Task<> LateModel::exportTask(std::shared_ptr<LateModel> self)
{
    QUrl where;
    try {
        // The dialog is awaited outside run(), and only the download that follows a chosen file
        // goes through it. A dialog that throws ends the export just as an empty choice does.
        auto asking = ReconcileFiles::saveAs(QString(), exportName(Clock::now()), {QStringLiteral("Excel (*.xlsx)")});
        where = co_await asking;
    } catch (...) {
        co_return;
    }
    if (where.isEmpty())
        co_return; // cancelled: nothing is fetched
    self->run([page = self.get(), where] { return page->exporting(where); });
}

QCoro::Task<> LateModel::exporting(QUrl where)
{
    auto client = api();
    // The filters are read after the dialog, so the export follows those in force when the
    // download starts. The toast and the opening come last, so a failed request shows neither.
    auto getting = client->getBytes(QStringLiteral("api/followup/late/export?") + filters());
    const QByteArray bytes = co_await getting;
    ReconcileFiles::write(where, bytes);
    toast_ = Bidi::rtl(QStringLiteral("حُفظ الملف: ") + Bidi::file(ReconcileFiles::fileName(where)));
    Q_EMIT changed();
    // Tested again here because the shell may have gone during the download.
    if (shell_ && shell_->app)
        shell_->app->openUrl(where);
}

// --- figures ---

QString LateModel::count() const
{
    // A dash until a listing has arrived, so an unknown figure is not read as 0.
    return data_ ? Fmt::count((*data_)["count"].num()) : QStringLiteral("—");
}

QString LateModel::overdue() const
{
    return data_ ? Fmt::money((*data_)["overdue"].num()) : QStringLiteral("—");
}

int LateModel::total() const
{
    return data_ ? int((*data_)["page"]["total"].integer()) : 0;
}

QString LateModel::pageText(int page, int total)
{
    // An empty listing reads 0 – 0 rather than 1 – 0. With a total of pageSize + 5, page 2 runs
    // from pageSize + 1 to pageSize + 5, since min() cuts the last page short.
    const qint64 first = total == 0 ? 0 : qint64(page - 1) * pageSize + 1;
    const qint64 last = std::min<qint64>(total, qint64(page) * pageSize);
    return QString::number(first) + QStringLiteral(" – ") + QString::number(last) + QStringLiteral(" من ")
           + Fmt::count(total);
}

QString LateModel::pageText() const
{
    return data_ ? pageText(page_, total()) : QString();
}

QString LateModel::ruleText(qint64 threshold)
{
    // Arabic writes two months as one dual word without a numeral, so 2 does not go through
    // Fmt::months().
    const QString months = threshold == 2 ? QStringLiteral("شهران") : Fmt::months(threshold);
    return QStringLiteral("المتأخر: من مرّ عليه ") + months + QStringLiteral(" دون أي اقتطاع وعليه أقساط مستحقة");
}

QString LateModel::rule() const
{
    return data_ ? ruleText((*data_)["threshold"].integer()) : QString();
}

QVariantList LateModel::stages() const
{
    if (!data_)
        return {};
    const J &d = *data_;
    // The first entry is computed, not sent: late customers without a case. A count of 40 with 12
    // open cases gives 28. The stages after it use the server's stage text as both key and label.
    QVariantList out{QVariantMap{{QStringLiteral("key"), QStringLiteral("none")},
                                 {QStringLiteral("label"), QStringLiteral("دون ملف")},
                                 {QStringLiteral("count"), d["count"].integer() - d["openCases"].integer()}}};
    for (const J &s : d["stages"].arr())
        out.append(QVariantMap{{QStringLiteral("key"), s["stage"].str()},
                               {QStringLiteral("label"), s["stage"].str()},
                               {QStringLiteral("count"), s["count"].integer()}});
    return out;
}

J::Array LateModel::reasons() const
{
    return data_ ? (*data_)["reasons"].arr() : J::Array{};
}

J::Array LateModel::postals() const
{
    return data_ ? (*data_)["postalAccounts"].arr() : J::Array{};
}

// --- awaiting the post's result ---

std::pair<std::optional<QDate>, std::optional<QDate>> LateModel::cycleDates(const QString &nextResultDate,
                                                                            int deductionDay)
{
    // The pair is the day the instalments were presented, then the last retry day. Without a
    // readable result date both are empty, and the awaiting texts have a wording for each missing
    // day.
    if (nextResultDate.isEmpty())
        return {};
    const std::optional<QDateTime> read = Fmt::isoDate(nextResultDate);
    if (!read || !read->isValid())
        return {};
    // Converted to local time before the date is taken, since an instant late in the UTC day can
    // already be the next day here.
    const QDate result = read->toLocalTime().date();
    QDate retryUntil = result.addDays(-2);
    if (!retryUntil.isValid())
        retryUntil = result;
    const QDate monthBefore = retryUntil.addMonths(-1);
    if (!monthBefore.isValid())
        return {std::nullopt, retryUntil};
    // Keeps the deduction day inside its month. A result on 20 March gives a last retry on 18
    // March and a month before of February; in a 28-day February, a deduction day of 30 becomes 28
    // February.
    const int days = monthBefore.daysInMonth() > 0 ? monthBefore.daysInMonth() : 30;
    const QDate presented(monthBefore.year(), monthBefore.month(), std::min(days, deductionDay));
    if (!presented.isValid())
        return {std::nullopt, retryUntil};
    return {presented, retryUntil};
}

namespace {

QString dayMonth(const QDate &date)
{
    // Relies on Fmt::date() writing the day and month in its first five characters.
    return Fmt::date(date.toString(Qt::ISODate)).left(5);
}

} // namespace

QString LateModel::awaitingTitle(qint64 n, const std::optional<QDate> &presented)
{
    QString out = Fmt::count(double(n)) + QLatin1Char(' ')
                  + (n >= 3 && n <= 10 ? QStringLiteral("عملاء") : QStringLiteral("عميلاً"))
                  + QStringLiteral(" قُدِّمت أقساطهم للبريد");
    if (presented)
        out += QStringLiteral(" يوم ") + dayMonth(*presented);
    return out + QStringLiteral(" ولم تصل نتيجتها بعد");
}

QString LateModel::awaitingText(const std::optional<QDate> &retryUntil, const QString &nextResultDate)
{
    if (!retryUntil)
        return QStringLiteral("لا يظهرون في قائمة المتأخرين حتى تصل نتيجة البريد.");
    // The file is named after the month of the last retry, not of the result: a result on 1 March
    // has its last retry in February, so February is named beside the March date. The clamp keeps
    // the index into monthNames between 0 and 11.
    const int month = std::clamp(retryUntil->month(), 1, 12);
    return QStringLiteral("— البريد يعيد المحاولة كل يوم حتى ") + dayMonth(*retryUntil)
           + QStringLiteral(". لا يظهرون في قائمة المتأخرين، ويُحسم أمرهم مع ملف ")
           + Fmt::monthNames[std::size_t(month - 1)].toString() + QStringLiteral(" (حوالي ")
           + Fmt::date(nextResultDate) + QStringLiteral(").");
}

int LateModel::awaitingCount() const
{
    return data_ ? int((*data_)["awaitingCustomers"].integer()) : 0;
}

QString LateModel::awaitingAmount() const
{
    // Isolated as left-to-right so the number and its unit keep their order inside Arabic text.
    return data_ ? Bidi::ltr(Fmt::compact((*data_)["awaitingAmount"].num()) + QStringLiteral(" DA")) : QString();
}

QString LateModel::awaitingNote() const
{
    return data_ ? Bidi::line({awaitingAmount(), QStringLiteral("ليسوا متأخرين")}) : QString();
}

QString LateModel::knownUntil() const
{
    if (!data_)
        return {};
    const QString text = (*data_)["knownUntil"].str();
    return text.isEmpty() ? QString() : Fmt::date(text);
}

QString LateModel::reasonsUntil() const
{
    if (!data_)
        return {};
    const QString text = (*data_)["reasonsUntil"].str();
    return text.isEmpty() ? QString() : Fmt::monthLabel(text);
}

QString LateModel::awaitingTitle() const
{
    // With no listing yet the date is empty, so the title names no day. The deduction day may
    // arrive later from setupTask(), whose changed() lets the title be read again.
    const QString next = data_ ? (*data_)["nextResultDate"].str() : QString();
    return awaitingTitle(awaitingCount(), cycleDates(next, deductionDay_).first);
}

QString LateModel::awaitingText() const
{
    const QString next = data_ ? (*data_)["nextResultDate"].str() : QString();
    return awaitingText(cycleDates(next, deductionDay_).second, next);
}

// --- follow-up cases ---

namespace {

// Makes a null JSON value an empty string, so a missing case id can be tested with isEmpty().
QString text(const J &value)
{
    return value.isNull() ? QString() : value.str();
}

} // namespace

void LateModel::setNoteKind(const QString &value)
{
    // An equal value returns early, here and in the setters below, so a field bound both ways does
    // not keep signalling itself.
    if (noteKind_ == value)
        return;
    noteKind_ = value;
    Q_EMIT formChanged();
}

void LateModel::setNoteText(const QString &value)
{
    if (noteText_ == value)
        return;
    noteText_ = value;
    Q_EMIT formChanged();
}

void LateModel::setPromiseDate(const QString &value)
{
    if (promiseDate_ == value)
        return;
    promiseDate_ = value;
    Q_EMIT formChanged();
}

void LateModel::setPromiseAmount(const QString &value)
{
    if (promiseAmount_ == value)
        return;
    promiseAmount_ = value;
    Q_EMIT formChanged();
}

void LateModel::setFile(std::optional<J> file)
{
    file_ = std::move(file);
    Q_EMIT caseChanged();
}

void LateModel::setToast(QString value)
{
    toast_ = std::move(value);
    Q_EMIT changed();
}

// A new selection: replies for an older one no longer count, and the case shown never belongs
// to another customer than the one selected.
void LateModel::select(std::optional<J> row)
{
    // Raised even when the same row is picked again, so replies to requests made before this point
    // no longer match. The file stays on show if the customer is the same, which avoids a blank
    // panel while it reloads.
    ++selection_;
    current_ = std::move(row);
    if (file_ && (!current_ || (*file_)["customerAccountId"].str() != (*current_)["customerAccountId"].str()))
        file_.reset();
    Q_EMIT caseChanged();
}

// The reply is for the selection still shown.
bool LateModel::isSelection(qint64 selection, const J &reply) const
{
    Q_UNUSED(reply);
    // Compares the selection number, not the customer: after picking A, then B, then A again, the
    // first reply for A is still dropped.
    return selection == selection_ && current_.has_value();
}

void LateModel::pick(const J &row)
{
    select(row);
    const QString caseId = text(row["caseId"]);
    if (caseId.isEmpty()) {
        setFile(std::nullopt);
        return;
    }
    // selection_ is copied after select() has raised it, so the task carries the number of this
    // pick. A row without a case never gets here and sends no request.
    run([this, selection = selection_, caseId] { return loadCase(selection, caseId); });
}

void LateModel::call(const J &row)
{
    setNoteKind(QStringLiteral("call"));
    pick(row);
}

void LateModel::pickAt(int index)
{
    if (index >= 0 && index < items_.size())
        pick(items_[index]);
}

void LateModel::callAt(int index)
{
    if (index >= 0 && index < items_.size())
        call(items_[index]);
}

QCoro::Task<> LateModel::loadCase(qint64 selection, QString caseId)
{
    auto client = api();
    auto getting = client->get(QStringLiteral("api/followup/cases/") + API::seg(caseId));
    const J reply = co_await getting;
    if (isSelection(selection, reply))
        setFile(reply);
}

QCoro::Task<> LateModel::show(J row)
{
    const QString id = row["customerAccountId"].str();
    std::optional<J> listed;
    for (const J &item : items_) {
        if (item["customerAccountId"].str() == id) {
            listed = item;
            break;
        }
    }
    // The listed row is preferred because it comes from the listing just fetched; the row handed
    // in serves only when the customer is not on this page.
    select(listed.value_or(row));
    const qint64 selection = selection_;
    const QString caseId = text((*current_)["caseId"]);
    if (!caseId.isEmpty()) {
        auto loading = loadCase(selection, caseId);
        co_await loading;
        co_return;
    }
    // This emits caseChanged(), and a handler may select another row, so the selection is compared
    // again before a case is opened.
    setFile(std::nullopt);
    // Only a listed row says whether the customer has a case: one who is not listed (awaiting the
    // post's result) may have one, so the user decides there.
    if (focusOpenCase_ && listed && selection == selection_) {
        // Awaited directly, because openCase() returns without doing anything while the page is
        // busy.
        auto opening_ = opening(selection, id);
        co_await opening_;
    }
}

void LateModel::openCase()
{
    // One write at a time, whichever way it is asked for (the button or Return in a field).
    if (isBusy())
        return;
    if (!current_)
        return;
    // The customer id is copied now, since current_ may hold another row before the task is done.
    run([this, selection = selection_, id = (*current_)["customerAccountId"].str()] { return opening(selection, id); });
}

QCoro::Task<> LateModel::opening(qint64 selection, QString customerId)
{
    auto client = api();
    // One create_ serves whichever customer is selected, so it is told whom this create concerns
    // before anything is sent.
    create_.about(customerId);
    auto posting = create_.create(client, QStringLiteral("api/followup/cases"),
                                Body::object({{QStringLiteral("customerAccountId"), Body(customerId)}}));
    const J reply = co_await posting;
    const bool shown = isSelection(selection, reply);
    if (shown)
        setFile(reply);
    // Shown even if another row was picked meanwhile, because the case now exists on the server
    // either way.
    setToast(QStringLiteral("فُتح ملف متابعة لـ ") + reply["customerName"].str() + QStringLiteral(" في مرحلة «")
             + reply["stage"].str() + QStringLiteral("»."));
    auto fetching = fetch();
    co_await fetching;
    // The second test catches a pick made during the fetch; without it current_ would jump back to
    // the earlier customer.
    if (!shown || selection != selection_)
        co_return;
    // The listed row now carries the case id.
    const QString id = reply["customerAccountId"].str();
    for (const J &item : items_) {
        if (item["customerAccountId"].str() == id) {
            // Assigned directly instead of through select(), which would raise selection_ as if
            // the user had picked again. If the filters no longer list this customer, nothing
            // matches and current_ keeps its old row.
            current_ = item;
            Q_EMIT caseChanged();
            break;
        }
    }
}

J LateModel::noteBody(const QString &kind, const QString &text, const QString &date, const QString &amount)
{
    // Both promise fields are present in the body whatever the kind, as null when they do not
    // apply. A call with 500 still in the amount field sends null, and so does a promise whose
    // amount cannot be read as a number.
    const bool promise = kind == QStringLiteral("promise");
    J::Object body;
    body.insert(QStringLiteral("kind"), J(kind));
    body.insert(QStringLiteral("text"), J(text));
    body.insert(QStringLiteral("promiseDate"), promise && !date.isEmpty() ? J(date) : J());
    const std::optional<double> number = promise ? Fmt::number(amount) : std::nullopt;
    body.insert(QStringLiteral("promiseAmount"), number ? J(*number) : J());
    return J(body);
}

void LateModel::addNote()
{
    // One write at a time, whichever way it is asked for (the button or Return in a field).
    if (isBusy())
        return;
    if (!file_)
        return;
    // The body is built from the form at this moment, so typing while it is being sent does not
    // change the note.
    run([this, selection = selection_, id = text((*file_)["id"]),
         body = noteBody(noteKind_, noteText_, promiseDate_, promiseAmount_)] { return noting(selection, id, body); });
}

QCoro::Task<> LateModel::noting(qint64 selection, QString caseId, J body)
{
    auto client = api();
    // The reply is the case file: its newest note tells a corrected retry apart.
    WriteOnce::Lookup lookup;
    // value(0) gives a default J for a file without notes, where plain indexing would be out of
    // range.
    lookup.within = [](const J &file) { return file["notes"].arr().value(0); };
    auto posting = note_.create(client, QStringLiteral("api/followup/cases/") + API::seg(caseId) + QStringLiteral("/notes"),
                                Body(body), lookup);
    const J reply = co_await posting;
    // After another pick the form is left alone, as its text may already be meant for the new
    // customer.
    if (!isSelection(selection, reply))
        co_return;
    setFile(reply);
    if (note_.firstKept() || note_.unsureKept()) {
        // The file shows the note as first sent, or nothing tells which; the form keeps the
        // correction, which it may not hold.
        setToast(note_.firstKept() ? Write::firstSentText(note_.noun())
                                   : Write::unsureText(note_.noun(), QString(), QStringLiteral("تجدها في ملاحظات الملف.")));
        co_return;
    }
    // Cleared only once the note is known to be stored, so a failed send keeps what was typed. The
    // note kind stays for the next one.
    noteText_.clear();
    promiseDate_.clear();
    promiseAmount_.clear();
    Q_EMIT formChanged();
}

void LateModel::moveStage(const QString &stage)
{
    if (!file_)
        return;
    run([this, selection = selection_, id = text((*file_)["id"]), stage] {
        return staging(selection, id, stage, false, QString());
    });
}

void LateModel::closeCase()
{
    if (!file_)
        return;
    run([this, selection = selection_, id = text((*file_)["id"]), note = noteText_] {
        return staging(selection, id, QString(), true, note);
    });
}

QCoro::Task<> LateModel::staging(qint64 selection, QString caseId, QString stage, bool close, QString note)
{
    auto client = api();
    // Both actions post to the same endpoint: closing sends an empty stage, the close flag and the
    // typed note, while a move sends the stage alone.
    Body body = close ? Body::object({{QStringLiteral("stage"), Body(QString())},
                                      {QStringLiteral("close"), Body(true)},
                                      {QStringLiteral("note"), Body(note)}})
                      : Body::object({{QStringLiteral("stage"), Body(stage)}});
    const QString path = QStringLiteral("api/followup/cases/") + API::seg(caseId);
    // A move whose reply was lost is read back from the case.
    J stored;
    // The second function settles an unknown outcome: the change counts as made if the case is
    // closed, or already stands in the wanted stage. It fills stored by reference, which holds
    // because stored outlives the await below.
    auto moving = Write::change(
        [client, path, body]() { return client->post(path + QStringLiteral("/stage"), body); },
        [client, path, stage, close, &stored]() -> QCoro::Task<bool> {
            auto fetching = client->get(path);
            stored = co_await fetching;
            co_return close ? stored["closed"].boolean() : stored["stage"].str() == stage;
        },
        Write::Noun{close ? QStringLiteral("الإغلاق") : QStringLiteral("النقل"), false});
    const std::optional<J> answer = co_await moving;
    // Without a direct answer the case read back by the check stands in for the reply.
    const J reply = answer.value_or(stored);
    // Only the panel depends on the selection; the toast and the new listing follow in either
    // case, as the change was made. Closing clears the note it sent, while a move keeps a note
    // still being written.
    if (isSelection(selection, reply)) {
        setFile(reply);
        if (close) {
            noteText_.clear();
            Q_EMIT formChanged();
        }
    }
    setToast(close ? QStringLiteral("أُغلق ملف ") + reply["customerName"].str() + QStringLiteral(".")
                   : QStringLiteral("انتقل ملف ") + reply["customerName"].str() + QStringLiteral(" إلى «")
                         + reply["stage"].str() + QStringLiteral("»."));
    auto fetching = fetch();
    co_await fetching;
}

void LateModel::openCustomer()
{
    if (!current_ || !shell_)
        return;
    shell_->open<CustomerFileModel>((*current_)["customerAccountId"].str(), std::nullopt);
}

void LateModel::closePanel()
{
    // Selecting nothing raises selection_ too, so a case request still in flight cannot bring the
    // panel back.
    select(std::nullopt);
    setFile(std::nullopt);
}
