/*
 * Runs the monthly reconciliation page: it loads the list of months, one month's figures and its
 * paged lines, and lets the user upload result files, link lines to customers, approve the month
 * and save its report. Actions that change the server's data reload the month afterwards instead
 * of adjusting figures locally. The month's key and data change together, and tokens keep
 * overtaken month and line replies from showing. The last part turns the held JSON into lists of
 * maps for the QML view, which reads them again on changed, stripChanged and actionListChanged.
 */
#include "ReconcileModel.h"

#include "API.h"
#include "APIError.h"
#include "Bidi.h"
#include "AppModel.h"
#include "CustomerFileModel.h"
#include "Fmt.h"
#include "ReconcileActionList.h"
#include "ReconcileFiles.h"
#include "ReconcileImportModel.h"
#include "ShellModel.h"

#include <QFileInfo>
#include <QTimer>

#include <algorithm>

namespace {

const QString dot = QStringLiteral(" · ");
// Left-to-right isolate and its closing mark: dates and percentages between them keep their order
// inside Arabic text.
const QChar lri(0x2066);
const QChar pdi(0x2069);

QString monthPath(const QString &m)
{
    return QStringLiteral("api/deductions/month/") + API::seg(m);
}

// Sets a flag for the life of a step and clears it however the step ends.
struct Flag
{
    ReconcileModel *model;
    bool &flag;
    Flag(ReconcileModel *m, bool &f) : model(m), flag(f) { flag = true; }
    ~Flag()
    {
        // The flag is cleared before the signal, so a view that reads it in response sees the step
        // as over. The model must outlive this object.
        flag = false;
        Q_EMIT model->changed();
    }
};

// A count rather than a flag, because line requests overlap: when the first of two ends, the count
// goes from 2 to 1 and the page still knows that one is pending.
struct Count
{
    int &n;
    explicit Count(int &c) : n(c) { ++n; }
    ~Count() { --n; }
};

QVariantList variants(const QList<QVariantMap> &maps)
{
    QVariantList out;
    out.reserve(maps.size());
    for (const auto &m : maps)
        out.append(m);
    return out;
}

} // namespace

const QStringList ReconcileModel::fileTypes{QStringLiteral("txt"), QStringLiteral("xlsx"), QStringLiteral("csv")};

ReconcileModel::ReconcileModel(ShellModel *shell) : shell_(shell)
{
    importer_ = PageModel::make<ReconcileImportModel>(shell);
    // The approve button follows the busy flag.
    connect(this, &PageModel::isBusyChanged, this, &ReconcileModel::changed);
    // The month strip depends on the months and the selection, so any change refreshes it;
    // setStripSize signals the strip alone.
    connect(this, &ReconcileModel::changed, this, &ReconcileModel::stripChanged);
}

ReconcileModel::~ReconcileModel()
{
    // A search still in its delay would otherwise wait on for a page that is gone.
    linkTask_.cancel();
}

void ReconcileModel::start()
{
    // The importer's way back is set here and not in the constructor, since shared_from_this works
    // only once a shared_ptr owns the object. Without this call an import's reply would reach no
    // page.
    importer_->owner = std::static_pointer_cast<ReconcileModel>(shared_from_this());
    run([this] { return firstLoad(); });
}

QUrl ReconcileModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Reconcile/ReconcileView.qml"));
}

std::shared_ptr<API> ReconcileModel::api() const
{
    // The shell is held weakly; a task that finds it, its app or the client gone ends as
    // cancelled.
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    return shell_->app->api;
}

QObject *ReconcileModel::actionListObject() const
{
    return actionList_.get();
}

QObject *ReconcileModel::importerObject() const
{
    return importer_.get();
}

// --- loading ---------------------------------------------------------------------------------

QCoro::Task<> ReconcileModel::firstLoad()
{
    co_await fetchMonths();
    // The first entry counts as the newest month here, in the strip and in nextMonth, so the
    // server's order matters. With no months at all, no month is selected.
    if (!months_.isEmpty())
        co_await loadMonth(months_.first()["month"].str());
}

QCoro::Task<> ReconcileModel::fetchMonths()
{
    auto client = api();
    auto getting = client->get(QStringLiteral("api/deductions/months"));
    const J reply = co_await getting;
    // Replaces the list only; the selected month and its data stay as they are.
    months_ = reply.arr();
    Q_EMIT changed();
}

QCoro::Task<J> ReconcileModel::fetchMonth(QString m)
{
    auto client = api();
    auto getting = client->get(monthPath(m));
    co_return co_await getting;
}

void ReconcileModel::select(const QString &m)
{
    if (m == month_ && data_)
        return;
    run([this, m] { return loadMonth(m); });
}

// The key and the data change together, and only with the newest month reply: a late or failed
// reply never leaves one month's key beside another month's figures.
QCoro::Task<> ReconcileModel::loadMonth(QString m)
{
    // The link panel closes at once, before the reply, because its line belongs to the month being
    // left.
    linking_.reset();
    Q_EMIT changed();
    const qint64 token = monthLatest_.next();
    auto getting = monthLatest_.newest(token, fetchMonth(m));
    const std::optional<J> reply = co_await getting;
    if (!reply)
        co_return;
    month_ = m;
    data_ = reply;
    // A month with lines to review opens on them, any other on the full list: 3 review lines give
    // "review", 0 gives "all".
    tab_ = (*reply)["reviewLines"].integer() > 0 ? QStringLiteral("review") : QStringLiteral("all");
    page_ = 1;
    Q_EMIT changed();
    // Must follow the assignments above, since the lines request reads month_ and tab_.
    co_await fetchLines(1);
}

// Fetches the months and the current month's figures again but keeps the tab and page, so the user
// stays in place after linking a line or approving.
QCoro::Task<> ReconcileModel::reloadMonth()
{
    co_await fetchMonths();
    if (month_.isEmpty())
        co_return;
    const QString m = month_;
    const qint64 token = monthLatest_.next();
    auto getting = monthLatest_.newest(token, fetchMonth(m));
    const std::optional<J> reply = co_await getting;
    if (!reply)
        co_return;
    data_ = reply;
    Q_EMIT changed();
    co_await fetchLines(page_);
}

// The pager moves with the reply for its page: a failed request leaves it on the rows it shows.
QCoro::Task<> ReconcileModel::fetchLines(int target)
{
    if (month_.isEmpty())
        co_return;
    // Lines use a token of their own, apart from the month's, so a new page request does not
    // discard a month reply under way.
    const qint64 token = latest->next();
    asked_ = target;
    // Set up before the first step that can throw, so asked_ counts as pending for exactly the
    // life of this request.
    Count pending(linesPending_);
    auto client = api();
    // The tab and search text are read when the request is built, so it carries the filter as it
    // stands at that moment.
    const QString path = monthPath(month_) + QStringLiteral("/lines?tab=") + API::q(tab_)
                         + QStringLiteral("&q=") + API::q(query_) + QStringLiteral("&page=%1&pageSize=%2").arg(target).arg(pageSize);
    auto getting = latest->newest(token, client->get(path));
    const std::optional<J> reply = co_await getting;
    if (!reply)
        co_return;
    page_ = target;
    lines_ = (*reply)["items"].arr().mid(0, pageSize); // a reply longer than asked keeps the page's rows
    total_ = int((*reply)["total"].integer());
    Q_EMIT changed();
}

void ReconcileModel::loadLines()
{
    if (!data_)
        return;
    // The page is fixed now, not when the task starts, so a reply arriving between the two cannot
    // shift the target.
    const int target = page_;
    run([this, target] { return fetchLines(target); });
}

void ReconcileModel::setTab(const QString &key)
{
    if (key == tab_)
        return;
    // The tab changes at once and its rows follow. It starts at page 1, because a page number from
    // one tab means nothing in another.
    tab_ = key;
    Q_EMIT changed();
    if (data_)
        run([this] { return fetchLines(1); });
}

void ReconcileModel::setQuery(const QString &text)
{
    if (text == query_)
        return;
    query_ = text;
    Q_EMIT changed();
    // Typing waits for a pause before asking the server. data_ is tested when the delay ends, as a
    // month may have arrived by then.
    debounce(queryDelayMs, [this] {
        if (data_)
            run([this] { return fetchLines(1); });
    });
}

// Counted from the page asked for last while it loads, so a second quick click goes on from there.
int ReconcileModel::basePage() const
{
    return linesPending_ > 0 ? asked_ : page_;
}

void ReconcileModel::next()
{
    const int base = basePage();
    // Stops when the pages up to base already cover the total; an empty list stops at once, since
    // the product is then above 0. The 64-bit product cannot overflow.
    if (qint64(base) * pageSize >= total_ || !data_)
        return;
    run([this, base] { return fetchLines(base + 1); });
}

void ReconcileModel::prev()
{
    const int base = basePage();
    if (base < 2 || !data_)
        return;
    run([this, base] { return fetchLines(base - 1); });
}

// --- acting on a line ------------------------------------------------------------------------

void ReconcileModel::act(int row)
{
    // The index comes from lineRows, which numbers the rows in the order of lines_.
    if (row >= 0 && row < lines_.size())
        act(lines_.at(row));
}

void ReconcileModel::act(const J &line)
{
    const QString customer = line["customerAccountId"].str();
    // A refund is handled in the customer's file, which needs a known customer. Any other action,
    // or a refund line without a customer, goes on to the link panel.
    if (line["action"].str() == QLatin1String("refund") && !customer.isEmpty()) {
        openCustomer(customer);
        return;
    }
    linking_ = line;
    Q_EMIT changed();
    const QString accountNo = line["customerAccountNo"].str();
    // Starts the panel's search with the customer's account number, or with the name on the line
    // when there is none.
    setLinkQuery(accountNo.isEmpty() ? line["name"].str() : accountNo);
}

void ReconcileModel::openCustomer(const QString &id)
{
    if (shell_)
        shell_->open<CustomerFileModel>(id, QStringLiteral("deductions"));
}

void ReconcileModel::setLinkQuery(const QString &text)
{
    if (text == linkQuery_)
        return;
    linkQuery_ = text;
    Q_EMIT changed();
    // Each change of the text cancels the search before it, whether that one is still in its delay
    // or already waiting for a reply, and starts a new one with its own cancel handle.
    linkTask_.cancel();
    linkTask_ = Cancel::make();
    // Passes a weak pointer, so a search that is only waiting does not keep a closed page alive.
    searching(weak_from_this(), linkTask_);
}

QCoro::Task<> ReconcileModel::searching(std::weak_ptr<PageModel> page, Cancel cancel)
{
    try {
        auto waiting = ReconcileFiles::pause(linkDelayMs, cancel);
        co_await waiting;
        // The wait may end because it was cut short, so the handle is asked before any work is
        // done.
        if (cancel.isCancelled())
            co_return;
        // The page is locked only after the delay, and then held until the search is finished.
        const auto held = std::static_pointer_cast<ReconcileModel>(page.lock());
        if (!held)
            co_return;
        auto work = held->search(cancel);
        co_await work;
    } catch (...) {
        // A detached task lets nothing escape.
    }
}

QCoro::Task<> ReconcileModel::search(Cancel cancel)
{
    const QString text = trimBlanks(linkQuery_);
    // One character or none would match too much: the results are emptied and no request is sent.
    if (text.size() < 2) {
        linkResults_.clear();
        Q_EMIT changed();
        co_return;
    }
    J reply;
    try {
        auto client = api();
        auto getting = client->get(QStringLiteral("api/customers?pageSize=6&q=") + API::q(text), cancel);
        reply = co_await getting;
    } catch (const APIError &e) {
        // A cancelled request may fail just because it was cancelled; its error must not show over
        // the newer search.
        if (!cancel.isCancelled())
            setError(e.message);
        co_return;
    } catch (...) {
        // Any other exception ends the search quietly and leaves the earlier results in place.
        co_return;
    }
    // A reply that came in spite of the cancel belongs to an older text and is dropped.
    if (cancel.isCancelled())
        co_return;
    // The limit of 6 is the page size asked for above.
    linkResults_ = reply["items"].arr().mid(0, 6);
    Q_EMIT changed();
}

void ReconcileModel::linkTo(int result)
{
    if (result >= 0 && result < linkResults_.size())
        linkTo(linkResults_.at(result));
}

// One link at a time: the result buttons are off while it is posted.
void ReconcileModel::linkTo(const J &customer)
{
    if (!linking_ || linkBusy_)
        return;
    // A copy, since choosing another month resets linking_ while the post is under way.
    const J line = *linking_;
    // Set before the task is started, so a second click is refused at once; the Flag inside
    // linking clears it however the task ends.
    linkBusy_ = true;
    Q_EMIT changed();
    run([this, line, customer] { return linking(line, customer); });
}

QCoro::Task<> ReconcileModel::linking(J line, J customer)
{
    Flag busy(this, linkBusy_);
    auto client = api();
    const QString path = QStringLiteral("api/deductions/") + API::seg(line["batchId"].str()) + QStringLiteral("/lines/")
                         + API::seg(line.id()) + QStringLiteral("/match");
    auto posting = client->post(path, Body{{QStringLiteral("customerAccountId"), customer.id()}});
    co_await posting;
    // Reached only when the post succeeded. A failure throws before this, and the panel stays open
    // with its results for another try.
    linking_.reset();
    linkResults_.clear();
    setToast(QStringLiteral("رُبط السطر ") + rowNo(line) + QStringLiteral(" بالعميل ") + customer["fullName"].str());
    // The link changes the month's counts as well as the line, so both are read from the server
    // again.
    co_await reloadMonth();
}

void ReconcileModel::closeLink()
{
    linking_.reset();
    linkResults_.clear();
    Q_EMIT changed();
}

void ReconcileModel::setToast(QString text)
{
    toast_ = std::move(text);
    Q_EMIT changed();
}

void ReconcileModel::setImporting(bool on)
{
    if (on == importing_)
        return;
    importing_ = on;
    Q_EMIT changed();
}

// --- upload ----------------------------------------------------------------------------------

// No panel while files go up: what it gave would be dropped.
void ReconcileModel::chooseFiles()
{
    if (uploading_)
        return;
    const auto self = std::static_pointer_cast<ReconcileModel>(shared_from_this());
    // The page is passed as a parameter and so lives in the coroutine's frame; a capture would be
    // gone with the lambda once the coroutine is suspended.
    [](std::shared_ptr<ReconcileModel> page) -> QCoro::Task<> {
        try {
            auto asking = ReconcileFiles::choose(QStringLiteral("اختر ملفات نتيجة الاقتطاع من البريد"),
                                                 {QStringLiteral("ملفات نتيجة البريد (*.txt *.xlsx *.csv)")}, true);
            const QList<QUrl> urls = co_await asking;
            // upload tests uploading_ again, because files may have started to go up by another
            // way while the panel was open.
            if (!urls.isEmpty())
                page->upload(urls);
        } catch (...) {
        }
    }(self);
}

void ReconcileModel::upload(const QList<QUrl> &urls)
{
    if (uploading_)
        return;
    // Raised here, before the task runs, so that a second call is refused at once; the Flag in
    // uploading takes it down.
    uploading_ = true;
    Q_EMIT changed();
    run([this, urls] { return uploading(urls); });
}

QString ReconcileModel::uploadToast(const J::Array &summaries)
{
    qint64 lines = 0;
    qint64 matched = 0;
    for (const J &s : summaries) {
        lines += s["lineCount"].integer();
        // Excess lines count as matched too: 80 matched and 5 excess are shown as 85.
        matched += s["matched"].integer() + s["excess"].integer();
    }
    return QStringLiteral("تم رفع ملفات البريد: ") + Fmt::count(double(lines)) + QStringLiteral(" سطراً · طابق آلياً ")
           + Fmt::count(double(matched));
}

// Files go one after another. Whatever ends the task, the lines of the files that failed show
// with the failure, and the file kept for the column import is still handed on.
QCoro::Task<> ReconcileModel::uploading(QList<QUrl> urls)
{
    Flag busy(this, uploading_);
    J::Array results;
    QStringList errors;
    // The one file kept for the column import, as its panel handles a single file at a time. The
    // first candidate wins.
    std::optional<std::pair<QString, QByteArray>> kept;
    std::optional<QString> failure;
    try {
        for (const QUrl &url : urls) {
            const QString name = ReconcileFiles::fileName(url);
            QByteArray bytes;
            if (!ReconcileFiles::read(url, bytes)) {
                errors << Bidi::rtl(QStringLiteral("تعذّرت قراءة الملف «") + Bidi::file(name) + QStringLiteral("»."));
                // One unreadable file does not stop the others; its message waits with the rest
                // until the end.
                continue;
            }
            // The ending is compared in lower case, so "A.TXT" goes the way of "a.txt". Files with
            // other endings are not posted here but go to the column import.
            if (QFileInfo(name).suffix().toLower() == QLatin1String("txt")) {
                try {
                    auto client = api();
                    // One key per file and content: a retry repeats each file's own.
                    const QString which = name + u'\n' + QString::number(qHash(bytes));
                    std::shared_ptr<WriteOnce> &slot = imports_[which];
                    if (!slot)
                        slot = std::make_shared<WriteOnce>(Write::Noun{QStringLiteral("الملف"), false});
                    // A second owner held across the wait, so the write stays alive whatever
                    // happens to its entry in the map.
                    const std::shared_ptr<WriteOnce> write = slot;
                    // The last argument tells a usable reply: the server answers with an array of
                    // summaries, and another kind of JSON is not taken as success.
                    auto posting = write->createForm(client, QStringLiteral("api/deductions/import-post"), {},
                                                     API::FormFile{QStringLiteral("file"), name, bytes}, {},
                                                     [](const J &lines) { return lines.kind() == J::Kind::Arr; });
                    const J reply = co_await posting;
                    results += reply.arr();
                } catch (const APIError &e) {
                    // The server did not recognise the text as a post file, so it is offered for
                    // mapping by hand like a spreadsheet. If a file is already kept, the server's
                    // message is listed as an error instead.
                    if (e.status == 400 && e.code == QLatin1String("not_post_file") && !kept)
                        kept = std::make_pair(name, bytes);
                    else
                        errors << Bidi::rtl(QStringLiteral("«") + Bidi::file(name) + QStringLiteral("»: ") + Bidi::part(e.message));
                }
            } else if (!kept) {
                kept = std::make_pair(name, bytes);
            } else {
                // A second spreadsheet is reported rather than silently dropped, so the user knows
                // to import it separately.
                errors << Bidi::rtl(QStringLiteral("«") + Bidi::file(name) + QStringLiteral("»: يُستورد ملف واحد بربط الأعمدة في كل مرة."));
            }
        }
        // Runs when at least one file was accepted, even if others failed. The page moves to the
        // month of the first summary; files for further months show only in the refreshed list.
        if (!results.isEmpty()) {
            setToast(uploadToast(results));
            co_await fetchMonths();
            co_await loadMonth(results.first()["month"].str());
        }
    } catch (const Cancelled &) {
    } catch (const APIError &e) {
        failure = e.message;
    } catch (const std::exception &e) {
        failure = unexpected(QString::fromUtf8(e.what()));
    } catch (...) {
        failure = unexpected(QString());
    }
    // Stands after the try block so that it runs after a failure too: the panel opens and the
    // importer begins to load the file.
    if (kept) {
        setImporting(true);
        importer_->load(kept->first, kept->second);
    }
    // The failure that ended the run comes last, after the lines of the single files, and
    // everything is shown as one text.
    if (failure)
        errors << *failure;
    if (!errors.isEmpty())
        setError(errors.join(QLatin1Char('\n')));
}

QString ReconcileModel::importToast(const J &reply)
{
    // As in uploadToast, excess lines count as matched.
    return QStringLiteral("تم استيراد ") + Fmt::count(reply["lineCount"].num()) + QStringLiteral(" سطراً · مطابق آلياً ")
           + QString::number(reply["matched"].integer() + reply["excess"].integer());
}

// Called by the importer once the server has answered. It closes the panel, adds the importer's
// note about an uncertain first try to the toast, and reloads as a task of this page, which the
// importer waits for.
QCoro::Task<> ReconcileModel::imported(J reply, QString note)
{
    setImporting(false);
    setToast(note.isEmpty() ? importToast(reply) : importToast(reply) + QStringLiteral(". ") + note);
    const QString shown = reply["month"].str();
    auto work = runAsync([this, shown] { return afterImport(shown); });
    co_await work;
}

QCoro::Task<> ReconcileModel::afterImport(QString m)
{
    co_await fetchMonths();
    // A reply that names no month keeps the page on the one it shows.
    co_await loadMonth(m.isEmpty() ? month_ : m);
}

// --- approval, report, action lists ----------------------------------------------------------

bool ReconcileModel::canApprove() const
{
    return data_ && status() == QLatin1String("Review") && !isBusy();
}

void ReconcileModel::approve()
{
    // Repeats the button's condition, because the call may come when the button's state is out of
    // date. Without data the status is empty, so that case is refused too.
    if (status() != QLatin1String("Review") || isBusy())
        return;
    // The month is fixed at the click; the user may choose another while the approval is under
    // way.
    const QString m = month_;
    run([this, m] { return approving(m); });
}

QCoro::Task<> ReconcileModel::approving(QString m)
{
    auto client = api();
    const QString at = monthPath(m);
    // An approval refused as made already, or whose reply was lost, is read back from the month.
    J stored;
    auto approving = Write::change(
        [client, at]() { return client->post(at + QStringLiteral("/approve")); },
        Write::statusIs(client, at, QStringLiteral("Approved"), &stored),
        Write::Noun{QStringLiteral("الاعتماد"), false});
    const std::optional<J> answer = co_await approving;
    // With no direct answer, the month read back by the status check stands in for it; stored is
    // filled through the pointer passed above.
    const J reply = answer.value_or(stored);
    const QString title = reply["label"].str().isEmpty() ? Fmt::monthLabel(m) : reply["label"].str();
    // The reply belongs to month m and must not replace the figures of another month chosen
    // meanwhile.
    if (m == month_)
        data_ = reply;
    setToast(QStringLiteral("اعتُمد شهر ") + title + QStringLiteral(": سُجّلت الاقتطاعات دفعات على الأقساط"));
    co_await reloadMonth();
}

void ReconcileModel::report()
{
    if (!data_)
        return;
    const auto self = std::static_pointer_cast<ReconcileModel>(shared_from_this());
    // The month is handed over as it was when the report was asked for, so a choice made while the
    // save panel is open changes neither the file's name nor its content.
    [](std::shared_ptr<ReconcileModel> page, QString m) -> QCoro::Task<> {
        try {
            auto asking = ReconcileFiles::saveAs(QStringLiteral("حفظ تقرير الشهر"),
                                                 QStringLiteral("تقرير الاقتطاع ") + m + QStringLiteral(".xlsx"),
                                                 {QStringLiteral("Excel (*.xlsx)")});
            const QUrl where = co_await asking;
            if (where.isEmpty())
                co_return;
            page->run([page = page.get(), m, where] { return page->reporting(m, where); });
        } catch (...) {
        }
    }(self, month_);
}

QCoro::Task<> ReconcileModel::reporting(QString m, QUrl where)
{
    // label() speaks of the month now shown, so it fits only if that is still m; otherwise the
    // caption is made from the key.
    const QString title = m == month_ ? label() : Fmt::monthLabel(m);
    auto client = api();
    auto getting = client->getBytes(monthPath(m) + QStringLiteral("/report"));
    const QByteArray bytes = co_await getting;
    // Throws when the file cannot be written, so neither the toast nor the opening of the file
    // follows a failed save.
    ReconcileFiles::write(where, bytes);
    setToast(Bidi::rtl(QStringLiteral("حُفظ تقرير ") + Bidi::part(title) + QStringLiteral(": ") + Bidi::file(ReconcileFiles::fileName(where))));
    if (shell_ && shell_->app)
        shell_->app->openUrl(where);
}

void ReconcileModel::openAction(int index)
{
    // actionCards numbers its cards in this same order, so the index from the view fits.
    const J::Array list = actions();
    if (index >= 0 && index < list.size())
        openAction(list.at(index));
}

void ReconcileModel::openAction(const J &action)
{
    // The list gets its own month, caption and action, so it stays on them even if the page moves
    // to another month while the sheet is open.
    auto list = PageModel::make<ReconcileActionList>(shell_.data(), month_, label(), action);
    list->load();
    setActionList(std::move(list));
}

void ReconcileModel::closeActionList()
{
    setActionList(nullptr);
}

void ReconcileModel::setActionList(std::shared_ptr<ReconcileActionList> list)
{
    if (list == actionList_)
        return;
    // The new list is in place before the signal, so whoever reads it in response gets the new
    // one.
    auto old = std::exchange(actionList_, std::move(list));
    Q_EMIT actionListChanged();
    // The sheet may be calling into the old list right now (a row that opens a customer): it
    // goes once the event loop is back.
    if (old)
        QTimer::singleShot(0, [old = std::move(old)] {});
}

// --- derived values --------------------------------------------------------------------------

QString ReconcileModel::label() const
{
    // The server's caption comes first; one made from the key fills in before the data arrives or
    // when the server sends none.
    if (data_) {
        const QString text = (*data_)["label"].str();
        if (!text.isEmpty())
            return text;
    }
    return Fmt::monthLabel(month_);
}

QString ReconcileModel::status() const
{
    return data_ ? (*data_)["status"].str() : QString();
}

J::Array ReconcileModel::files() const
{
    return data_ ? (*data_)["files"].arr() : J::Array{};
}

J::Array ReconcileModel::actions() const
{
    return data_ ? (*data_)["actions"].arr() : J::Array{};
}

std::optional<QString> ReconcileModel::nextMonthOf(const QString &newest)
{
    // A key needs at least the 7 characters of yyyy-MM. The year is read from the first four and
    // the month from the last two, and text that is not a number gives no answer.
    if (newest.size() < 7)
        return std::nullopt;
    bool yearOk = false;
    bool monthOk = false;
    int year = newest.left(4).toInt(&yearOk, 10);
    int m = newest.right(2).toInt(&monthOk, 10);
    if (!yearOk || !monthOk)
        return std::nullopt;
    m += 1;
    // December rolls over: month 12 becomes 13, then 01 of the following year. Padding keeps month
    // 4 as "04", so the key has the same form as the server's.
    if (m >= 13) {
        m = 1;
        year += 1;
    }
    return QStringLiteral("%1-%2").arg(year, 4, 10, QLatin1Char('0')).arg(m, 2, 10, QLatin1Char('0'));
}

std::optional<QString> ReconcileModel::nextMonth() const
{
    if (months_.isEmpty())
        return std::nullopt;
    return nextMonthOf(months_.first()["month"].str());
}

QString ReconcileModel::lastUpload() const
{
    const J::Array list = files();
    if (list.isEmpty())
        return {};
    // Points into the local copy, which therefore has to live until the end of the function.
    const J *latestFile = &list.first();
    for (const J &f : list) {
        // The times are compared as text, which follows time order as long as they share one ISO
        // form. The strict test keeps the first file when two are equal.
        if (f["uploadedAt"].str() > (*latestFile)["uploadedAt"].str())
            latestFile = &f;
    }
    const auto when = Fmt::isoDate((*latestFile)["uploadedAt"].str());
    QString text = QStringLiteral("آخر رفع: ") + lri
                   + (when ? Fmt::out(*when, QStringLiteral("dd/MM/yyyy HH:mm")) : QStringLiteral("—")) + pdi;
    const QString by = (*latestFile)["uploadedBy"].str();
    if (!by.isEmpty())
        text += dot + by;
    return text;
}

int ReconcileModel::count(const QString &key) const
{
    // The keys are members of the month's data, each holding a count and an amount; before a month
    // is loaded the answer is 0.
    return data_ ? int((*data_)[key]["count"].integer()) : 0;
}

double ReconcileModel::amount(const QString &key) const
{
    return data_ ? (*data_)[key]["amount"].num() : 0.0;
}

QString ReconcileModel::collectedPct() const
{
    const double e = amount(QStringLiteral("expected"));
    // Written as a negation so that a value that is not a number is caught as well as zero, before
    // the division. With 150 collected of 200 expected the share is 75.
    if (!(e > 0))
        return QStringLiteral("—");
    return lri + Fmt::whole(amount(QStringLiteral("collected")) / e * 100) + QStringLiteral("%") + pdi;
}

QList<ReconcileModel::Share> ReconcileModel::meter() const
{
    const QList<std::pair<QString, double>> parts{
        {QStringLiteral("ok"), amount(QStringLiteral("collected"))},
        {QStringLiteral("late"), amount(QStringLiteral("rejected"))},
        {QStringLiteral("violet"), amount(QStringLiteral("otherCode"))},
        {QStringLiteral("gold"), amount(QStringLiteral("noOrder"))},
    };
    // The shares are parts of the sum of these four amounts, not of the expected amount, so
    // together they fill the bar: 60, 20, 10 and 10 give 0.6, 0.2, 0.1 and 0.1. A sum of zero
    // gives no parts at all.
    double sum = 0;
    for (const auto &p : parts)
        sum += p.second;
    QList<Share> out;
    if (!(sum > 0))
        return out;
    for (const auto &p : parts)
        out.append({p.first, p.second / sum});
    return out;
}

int ReconcileModel::tabCount(const QString &tab) const
{
    if (!data_)
        return 0;
    // An unknown tab counts like "all". The counts come from the month's data, so the search text
    // does not change them, unlike total_.
    QString member = QStringLiteral("totalLines");
    if (tab == QLatin1String("collected"))
        member = QStringLiteral("collectedLines");
    else if (tab == QLatin1String("rejected"))
        member = QStringLiteral("rejectedLines");
    else if (tab == QLatin1String("review"))
        member = QStringLiteral("reviewLines");
    return int((*data_)[member].integer());
}

QString ReconcileModel::pageText() const
{
    // The first row is one past the pages before it, and an empty result shows 0 to 0. The last
    // row is cut at the total on a short final page.
    const qint64 first = total_ == 0 ? 0 : qint64(page_ - 1) * pageSize + 1;
    const qint64 last = std::min<qint64>(qint64(page_) * pageSize, total_);
    return QStringLiteral("%1 – %2 من ").arg(first).arg(last) + Fmt::count(total_);
}

// --- rows ------------------------------------------------------------------------------------

QString ReconcileModel::monthName(const QString &key)
{
    bool ok = false;
    const int n = key.size() >= 2 ? key.right(2).toInt(&ok, 10) : 0;
    // Month 09 gives index 8. A key without a readable number falls back to index 0, and the clamp
    // keeps numbers such as 00 or 13 inside the twelve names.
    const int index = ok ? std::clamp(n - 1, 0, 11) : 0;
    return Fmt::monthNames[index].toString();
}

QString ReconcileModel::chipTip(const J &month)
{
    // Only "Review" is told apart; any other status reads as approved, here as in the colour of
    // the chip's dot.
    const bool review = month["status"].str() == QLatin1String("Review");
    return (review ? QStringLiteral("قيد المراجعة · ") : QStringLiteral("معتمد · ")) + QString::number(month["files"].integer())
           + QStringLiteral(" ملفات");
}

void ReconcileModel::setStripSize(int n)
{
    // At least one chip stays. The upper bound is the same 8 that recentCaptions uses, so its
    // captions cover any chip the strip can show.
    n = std::clamp(n, 1, 8);
    if (n == stripSize_)
        return;
    stripSize_ = n;
    Q_EMIT stripChanged();
}

QStringList ReconcileModel::recentCaptions() const
{
    QStringList out;
    for (qsizetype i = 0; i < std::min<qsizetype>(8, months_.size()); ++i) {
        const QString caption = months_.at(i)["label"].str();
        out.append(caption.isEmpty() ? Fmt::monthLabel(months_.at(i)["month"].str()) : caption);
    }
    return out;
}

QVariantList ReconcileModel::chips() const
{
    QList<QVariantMap> out;
    const qsizetype n = std::min<qsizetype>(stripSize_, months_.size());
    // months_ starts with the newest, and walking it backwards puts the newest chip last. With a
    // strip of 3, entries 2, 1 and 0 come out in that order.
    for (qsizetype i = n - 1; i >= 0; --i) {
        const J &mo = months_.at(i);
        const QString key = mo["month"].str();
        const bool selected = key == month_;
        const bool review = mo["status"].str() == QLatin1String("Review");
        const QString caption = mo["label"].str();
        out.append({{QStringLiteral("month"), key},
                    {QStringLiteral("caption"), caption.isEmpty() ? Fmt::monthLabel(key) : caption},
                    {QStringLiteral("selected"), selected},
                    {QStringLiteral("dot"), review ? (selected ? QStringLiteral("#F3D27A") : QStringLiteral("#E2B13C"))
                                                   : (selected ? QStringLiteral("#7FD39B") : QStringLiteral("#15803D"))},
                    {QStringLiteral("year"), key.left(4)},
                    {QStringLiteral("tip"), chipTip(mo)}});
    }
    return variants(out);
}

QVariantList ReconcileModel::olderMonths() const
{
    QList<QVariantMap> out;
    // Starts where the strip ends, so a month appears either as a chip or in this menu, and a
    // change of the strip's size moves it between them.
    for (qsizetype i = stripSize_; i < months_.size(); ++i) {
        const QString key = months_.at(i)["month"].str();
        out.append({{QStringLiteral("month"), key}, {QStringLiteral("caption"), Fmt::monthLabel(key)}});
    }
    return variants(out);
}

// True when the selected month has no chip; olderLabel then shows its name on the menu button in
// place of the general caption.
bool ReconcileModel::olderSelected() const
{
    for (qsizetype i = stripSize_; i < months_.size(); ++i) {
        if (months_.at(i)["month"].str() == month_)
            return true;
    }
    return false;
}

QString ReconcileModel::olderLabel() const
{
    return olderSelected() ? Fmt::monthLabel(month_) : QStringLiteral("أشهر سابقة");
}

QString ReconcileModel::nextMonthCaption() const
{
    // Empty when no next month can be worked out. The caption holds just the month's name; the tip
    // gives the full label made from the key.
    const auto key = nextMonth();
    return key ? monthName(*key) + QStringLiteral(" · لم يصل الملف") : QString();
}

QString ReconcileModel::nextMonthTip() const
{
    const auto key = nextMonth();
    return key ? QStringLiteral("رفع ملفات ") + Fmt::monthLabel(*key) : QString();
}

QVariantList ReconcileModel::tabs() const
{
    static const QList<std::pair<QString, QString>> list{
        {QStringLiteral("all"), QStringLiteral("الكل")},
        {QStringLiteral("collected"), QStringLiteral("اقتُطع")},
        {QStringLiteral("rejected"), QStringLiteral("رُفض")},
        {QStringLiteral("review"), QStringLiteral("تحتاج مراجعة")},
    };
    QList<QVariantMap> out;
    for (const auto &[key, title] : list) {
        const int n = tabCount(key);
        out.append({{QStringLiteral("key"), key},
                    {QStringLiteral("label"), title},
                    {QStringLiteral("count"), Fmt::count(n)},
                    {QStringLiteral("warn"), key == QLatin1String("review") && n > 0},
                    {QStringLiteral("on"), key == tab_}});
    }
    return variants(out);
}

QString ReconcileModel::outcomeCode(const QString &outcome)
{
    // Maps a line's outcome to a status code for display. Anything but "rejected" and "other",
    // including an unknown outcome, falls through to "Paid".
    if (outcome == QLatin1String("rejected"))
        return QStringLiteral("Late");
    if (outcome == QLatin1String("other"))
        return QStringLiteral("Rescheduled");
    return QStringLiteral("Paid");
}

QString ReconcileModel::issueCode(const QString &action)
{
    // The code colours the issue by what is to be done about it; actions without a rule of their
    // own, such as "link" and "pick", share the last one.
    if (action == QLatin1String("refund"))
        return QStringLiteral("Late");
    if (action == QLatin1String("find"))
        return QStringLiteral("grey");
    return QStringLiteral("Excess");
}

std::optional<QString> ReconcileModel::actionLabel(const QString &action)
{
    if (action == QLatin1String("link"))
        return QStringLiteral("ربط");
    if (action == QLatin1String("pick"))
        return QStringLiteral("اختيار");
    if (action == QLatin1String("find"))
        return QStringLiteral("بحث");
    if (action == QLatin1String("refund"))
        return QStringLiteral("ردّ");
    // No value means the line offers no action; lineRows passes that on as an empty label.
    return std::nullopt;
}

QString ReconcileModel::matchText(const J &line)
{
    QString text = line["customerName"].str();
    const QString invoice = line["invoiceNo"].str();
    if (!invoice.isEmpty())
        text += dot + invoice;
    // Tested for presence and null, because reading the number straight away would give a line
    // without an instalment a number as well.
    if (line.has(QStringLiteral("installmentSeq")) && !line["installmentSeq"].isNull())
        text += QStringLiteral(" · القسط ") + QString::number(line["installmentSeq"].integer());
    return text;
}

QString ReconcileModel::rowNo(const J &line)
{
    // Padded to four digits, so 7 reads "#0007"; a longer number is not cut, so 12345 reads
    // "#12345".
    return QStringLiteral("#%1").arg(line["rowNo"].integer(), 4, 10, QLatin1Char('0'));
}

QVariantList ReconcileModel::lineRows() const
{
    QList<QVariantMap> out;
    int index = 0;
    for (const J &line : lines_) {
        const QString reference = line["reference"].str();
        const QString outcomeLabel = line["outcomeLabel"].str();
        const QString issue = line["issue"].str();
        const QString customer = line["customerName"].str();
        // The index is what act(int) takes back, so the rows must keep the order of lines_. A line
        // counts as matched only when it has a customer and no open issue; with both, the issue
        // still has to be settled.
        out.append({{QStringLiteral("index"), index++},
                    {QStringLiteral("accountNumber"), line["accountNumber"].str()},
                    {QStringLiteral("name"), line["name"].str()},
                    {QStringLiteral("reference"), reference.isEmpty() ? QStringLiteral("—") : reference},
                    {QStringLiteral("amount"), Fmt::money(line["amount"])},
                    {QStringLiteral("outcomeCode"), outcomeCode(line["outcome"].str())},
                    {QStringLiteral("outcomeLabel"), outcomeLabel.isEmpty() ? QStringLiteral("—") : outcomeLabel},
                    {QStringLiteral("issue"), issue},
                    {QStringLiteral("issueCode"), issueCode(line["action"].str())},
                    {QStringLiteral("matched"), issue.isEmpty() && !customer.isEmpty()},
                    {QStringLiteral("matchText"), matchText(line)},
                    {QStringLiteral("matchTone"), line["outcome"].str() == QLatin1String("collected") ? QStringLiteral("ok") : QStringLiteral("muted")},
                    {QStringLiteral("actionLabel"), actionLabel(line["action"].str()).value_or(QString())}});
    }
    return variants(out);
}

QString ReconcileModel::autoNote() const
{
    // The kind is tested because the data may be something other than an object. Without
    // automatically matched lines there is no note.
    if (!data_ || data_->kind() != J::Kind::Obj || (*data_)["autoMatched"].integer() <= 0)
        return {};
    return QStringLiteral("بقية الأسطر طابقت تلقائياً: ") + Fmt::count((*data_)["autoMatched"].num())
           + QStringLiteral(" اقتطاعاً وُزِّع على قسطه بالرقم والمرجع. عند الاعتماد تُسجَّل الدفعات، وتُحفظ نتيجة كل أمر في ملف العميل (تبويب «الاقتطاع البريدي»).");
}

QString ReconcileModel::linkKey() const
{
    return linking_ ? linking_->id() : QString();
}

QString ReconcileModel::linkTitle() const
{
    if (!linking_)
        return {};
    const J &line = *linking_;
    // Names the line by its number, name and amount, so the user can check it against the row that
    // opened the panel.
    return QStringLiteral("ربط السطر ") + rowNo(line) + dot + line["name"].str() + dot + Fmt::money(line["amount"]);
}

QString ReconcileModel::linkIssue() const
{
    return linking_ ? (*linking_)["issue"].str() : QString();
}

QString ReconcileModel::linkLine(const J &customer)
{
    // The account number is isolated left to right and the employer by itself, so neither reorders
    // the other in the right-to-left line.
    QString text = QStringLiteral("  ·  ") + Bidi::ltr(customer["accountNo"].str());
    const QString employer = customer["employerName"].str();
    if (!employer.isEmpty())
        text += QStringLiteral("  ·  ") + Bidi::part(employer);
    return Bidi::rtl(text);
}

QVariantList ReconcileModel::linkResultRows() const
{
    QList<QVariantMap> out;
    int index = 0;
    for (const J &c : linkResults_) {
        // The index goes back to linkTo(int), which looks it up in linkResults_.
        out.append({{QStringLiteral("index"), index++},
                    {QStringLiteral("id"), c.id()},
                    {QStringLiteral("fullName"), c["fullName"].str()},
                    {QStringLiteral("rest"), linkLine(c)}});
    }
    return variants(out);
}

QVariantList ReconcileModel::fileCards() const
{
    QList<QVariantMap> out;
    for (const J &f : files()) {
        // An account is named in Arabic after its code ("CCP الجنوب"): its name reads right to left.
        const QString account = Bidi::rtl(f["postalAccountName"].str());
        out.append({{QStringLiteral("fileName"), Bidi::file(f["fileName"].str())},
                    {QStringLiteral("account"), Bidi::line({account, Bidi::ltr(Fmt::count(f["lines"].num())) + QStringLiteral(" سطراً")})},
                    {QStringLiteral("collected"), QStringLiteral("\u200E") + Fmt::compact(f["collected"].num()) + QStringLiteral(" DA")},
                    {QStringLiteral("state"), f["status"].str() == QLatin1String("Approved") ? QStringLiteral("قُرئ كاملاً · معتمد")
                                                                                             : QStringLiteral("قُرئ كاملاً")}});
    }
    return variants(out);
}

QVariantList ReconcileModel::figures() const
{
    struct Row
    {
        const char *key;
        QString caption;
        const char *icon;
        const char *tone;
        const char *value;
        QString sub;
    };
    // Gives the formatted count under a figure. The same key also fetches the amount further down,
    // so a row's key must be a member of the month's data with both.
    const auto c = [this](const char *key) { return Fmt::count(count(QString::fromLatin1(key))); };
    const QList<Row> rows{
        {"expected", QStringLiteral("مستحق بالاقتطاع"), "calendar-clock", "muted", "ink", c("expected") + QStringLiteral(" قسطاً")},
        {"collected", QStringLiteral("اقتُطع"), "circle-check", "ok", "ok", c("collected") + QStringLiteral(" أمراً · ") + collectedPct()},
        {"rejected", QStringLiteral("رُفض: لا رصيد"), "ban", "late", "late", c("rejected") + QStringLiteral(" أمراً")},
        {"otherCode", QStringLiteral("رمز آخر"), "circle-help", "violet", "violet", c("otherCode") + QStringLiteral(" أمراً")},
        {"noOrder", QStringLiteral("بلا أمر"), "file-question", "gold600", "gold600", c("noOrder") + QStringLiteral(" قسطاً مستحقاً")},
    };
    QList<QVariantMap> out;
    for (const Row &r : rows) {
        out.append({{QStringLiteral("key"), QString::fromLatin1(r.key)},
                    {QStringLiteral("caption"), r.caption},
                    {QStringLiteral("icon"), QString::fromLatin1(r.icon)},
                    {QStringLiteral("tone"), QString::fromLatin1(r.tone)},
                    {QStringLiteral("valueTone"), QString::fromLatin1(r.value)},
                    {QStringLiteral("value"), Fmt::compact(amount(QString::fromLatin1(r.key)))},
                    {QStringLiteral("sub"), r.sub}});
    }
    return variants(out);
}

QVariantList ReconcileModel::meterList() const
{
    QList<QVariantMap> out;
    // With nothing to divide, meter returns no parts and the bar stays empty.
    for (const Share &s : meter())
        out.append({{QStringLiteral("tone"), s.tone}, {QStringLiteral("share"), s.share}});
    return variants(out);
}

ReconcileModel::Tone ReconcileModel::tone(const QString &kind)
{
    // Returns names of theme colours, not the colours themselves: the foreground and its matching
    // background. An unknown kind becomes violet. The action sheet uses the same function, so card
    // and sheet agree.
    if (kind == QLatin1String("late"))
        return {QStringLiteral("late"), QStringLiteral("lateBg")};
    if (kind == QLatin1String("part"))
        return {QStringLiteral("part"), QStringLiteral("partBg")};
    if (kind == QLatin1String("gold"))
        return {QStringLiteral("gold600"), QStringLiteral("gold100")};
    return {QStringLiteral("violet"), QStringLiteral("violetBg")};
}

// The first icon is the card's badge, which the action sheet shows too; the second belongs to the
// card's button. An unknown key gets the question icons.
std::pair<QString, QString> ReconcileModel::actionIcons(const QString &key)
{
    if (key == QLatin1String("finished"))
        return {QStringLiteral("octagon-x"), QStringLiteral("file-output")};
    if (key == QLatin1String("nodebt"))
        return {QStringLiteral("user-x"), QStringLiteral("list-checks")};
    if (key == QLatin1String("noorder"))
        return {QStringLiteral("file-plus"), QStringLiteral("send")};
    return {QStringLiteral("circle-help"), QStringLiteral("message-circle-question")};
}

QVariantList ReconcileModel::actionCards() const
{
    QList<QVariantMap> out;
    int index = 0;
    for (const J &a : actions()) {
        const Tone t = tone(a["tone"].str());
        const auto icons = actionIcons(a["key"].str());
        // The index goes back to openAction(int). A card with a count of 0 stays visible but is
        // disabled, as its list would be empty.
        out.append({{QStringLiteral("index"), index++},
                    {QStringLiteral("title"), a["title"].str()},
                    {QStringLiteral("subtitle"), a["subtitle"].str()},
                    {QStringLiteral("count"), Fmt::count(a["count"].num())},
                    {QStringLiteral("detail"), a["detail"].str()},
                    {QStringLiteral("buttonLabel"), a["buttonLabel"].str()},
                    {QStringLiteral("fg"), t.fg},
                    {QStringLiteral("bg"), t.bg},
                    {QStringLiteral("badgeIcon"), icons.first},
                    {QStringLiteral("buttonIcon"), icons.second},
                    {QStringLiteral("late"), a["tone"].str() == QLatin1String("late")},
                    {QStringLiteral("enabled"), a["count"].integer() > 0}});
    }
    return variants(out);
}
