/*
 * Runs the counts page: its task list, the number of results waiting for review, new count orders
 * and the weekly schedule. fetch() stores the server's tasks, rows() narrows them for the current
 * tab and showRows() hands them to the table, so whatever changes the tasks, the tab or the
 * schedule must call showRows() again. The order and schedule sheets are shared forms; the
 * coroutines that send them hold both page and form, and so can finish after a sheet is closed.
 */
#include "CountsModel.h"

#include "API.h"
#include "APIError.h"
#include "Body.h"
#include "Cancel.h"
#include "AppModel.h"
#include "CountReviewModel.h"
#include "CountState.h"
#include "DeskCountModel.h"
#include "Fmt.h"
#include "ShellModel.h"
#include "StockRecords.h"

namespace {

const QString Tasks = QStringLiteral("tasks");
const QString Review = QStringLiteral("review");
const QString History = QStringLiteral("history");
const QString Open = QStringLiteral("open");

// Meaningful only for a list of open tasks, since waitsForReview() turns down any other status;
// fetch() passes it just such lists.
qint64 queued(const J::Array &tasks)
{
    qint64 n = 0;
    for (const J &t : tasks)
        n += CountsModel::waitsForReview(t) ? 1 : 0;
    return n;
}

} // namespace

CountsModel::CountsModel(ShellModel *shell) : shell_(shell)
{
    // The empty note waits for the loads to end.
    connect(this, &PageModel::isBusyChanged, this, [this] {
        if (!isBusy())
            opened_ = true;
        Q_EMIT changed();
    });
}

QUrl CountsModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Counts/CountsView.qml"));
}

// Throws rather than returning null, so callers need no null check. Code that calls it outside
// fetch() has to catch the exception itself, as newOrder(), editSchedule() and the sending
// coroutines do.
std::shared_ptr<API> CountsModel::api() const
{
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    return shell_->app->api;
}

void CountsModel::start()
{
    load();
}

// --- tabs, filter, list ---

void CountsModel::setTab(const QString &tab)
{
    if (tab == tab_)
        return;
    tab_ = tab;
    // Redraws at once from the tasks already held, narrowed for the new tab, before the reply to
    // load() replaces them.
    showRows();
    Q_EMIT changed();
    load();
}

// The filter shapes the request on the tasks tab alone; fetch() picks a fixed status for the other
// two.
void CountsModel::setFilter(const QString &filter)
{
    if (filter == filter_)
        return;
    filter_ = filter;
    Q_EMIT changed();
    load();
}

QString CountsModel::reviewTitle(qint64 count)
{
    if (count < 1)
        return QStringLiteral("نتائج للمراجعة");
    return QStringLiteral("نتائج للمراجعة (") + QString::number(count) + QLatin1Char(')');
}

QVariantList CountsModel::tabItems() const
{
    return {QVariant(QVariantList{Tasks, QStringLiteral("مهام الجرد")}),
            QVariant(QVariantList{Review, reviewTitle(reviewCount_)}),
            QVariant(QVariantList{History, QStringLiteral("السجل")})};
}

QVariantList CountsModel::filterItems()
{
    return {QVariant(QVariantList{Open, QStringLiteral("الجارية")}),
            QVariant(QVariantList{QStringLiteral("done"), QStringLiteral("المنتهية")}),
            QVariant(QVariantList{QStringLiteral("all"), QStringLiteral("الكل")})};
}

QString CountsModel::tableTitle() const
{
    if (tab_ == Review)
        return QStringLiteral("نتائج تنتظر المراجعة");
    if (tab_ == History)
        return QStringLiteral("الجرد المنتهي");
    return QStringLiteral("المهام الحالية");
}

QString CountsModel::emptyText() const
{
    return tab_ == Review ? QStringLiteral("لا نتائج تنتظر المراجعة") : QStringLiteral("لا توجد مهام جرد هنا");
}

// A desk count never qualifies, nor does a task with nothing counted, even when late. With 4 of 10
// counted a task waits only if it is late; with 10 of 10 it waits either way.
bool CountsModel::waitsForReview(const J &task)
{
    const qint64 counted = task["counted"].integer();
    return task["status"].str() == QLatin1String("Open") && task["kind"].str() != QLatin1String("Desk") && counted >= 1
           && (counted >= task["items"].integer() || task["late"].boolean());
}

J::Array CountsModel::rows() const
{
    // The review tab asks the server for all open tasks, so the ones still being counted are left
    // out here. The other tabs show the reply as it came.
    if (tab_ != Review)
        return tasks_;
    J::Array out;
    for (const J &t : tasks_) {
        if (waitsForReview(t))
            out.append(t);
    }
    return out;
}

void CountsModel::load()
{
    run([this] { return fetch(); });
}

QCoro::Task<> CountsModel::fetch()
{
    // The review tab asks for open tasks because there is no separate status for results awaiting
    // review; "all" becomes an empty status in the query.
    const QString status = tab_ == History ? QStringLiteral("done")
                           : tab_ == Review ? Open
                           : filter_ == QLatin1String("all") ? QString()
                                                              : filter_;
    // Each fetch takes a new token, and an overtaken one gets no value from newest() and stops. A
    // slow reply for an earlier tab or filter therefore cannot overwrite the current list.
    const qint64 token = listLatest_->next();
    auto client = api();
    auto listing = listLatest_->newest(token, client->get(QStringLiteral("api/counts/tasks?status=") + status));
    const std::optional<J> reply = co_await listing;
    if (!reply)
        co_return;
    // The list is shown before the review count and the schedule are asked for, so it does not
    // wait for either.
    tasks_ = reply->arr();
    showRows();
    Q_EMIT changed();

    // An open list already holds everything the count needs. For finished or all tasks a second
    // request fetches the open ones, under the same token so that it is dropped along with its
    // list.
    if (status == Open) {
        setReviewCount(queued(tasks_));
    } else {
        auto counting = listLatest_->newest(token, client->get(QStringLiteral("api/counts/tasks?status=open")));
        const std::optional<J> open = co_await counting;
        if (!open)
            co_return;
        setReviewCount(queued(open->arr()));
    }
    Q_EMIT changed();

    if (schedule_)
        co_return;
    // Asked until one arrives; a failure says nothing.
    std::optional<J> fetched;
    try {
        auto asking = client->get(QStringLiteral("api/counts/schedule"));
        fetched = co_await asking;
    } catch (...) {
    }
    // Checked again after the wait, since another fetch may have stored a schedule meanwhile and
    // the user may even have saved a newer one.
    if (fetched && !schedule_) {
        schedule_ = std::move(fetched);
        showRows();   // the automatic tasks name the schedule's day
        Q_EMIT scheduleChanged();
        Q_EMIT changed();
    }
}

void CountsModel::setReviewCount(qint64 n)
{
    // The count is part of a tab's title, so the tabs are told only when it really changes.
    if (n == reviewCount_)
        return;
    reviewCount_ = n;
    Q_EMIT tabsChanged();
}

void CountsModel::showRows()
{
    QList<QVariantMap> list;
    for (const J &t : rows())
        list.append(rowOf(t, schedule_));
    listRows_->setRows(std::move(list));
}

void CountsModel::open(const J &task)
{
    if (!shell_)
        return;
    // A desk count is opened by its id alone, while the review gets the whole row.
    if (task["kind"].str() == QLatin1String("Desk"))
        shell_->open<DeskCountModel>(task.id());
    else
        shell_->open<CountReviewModel>(task);
}

void CountsModel::openRow(int index)
{
    // rows() gives the list in the order showRows() drew it, so the table's index fits; an index
    // outside it is ignored.
    const J::Array list = rows();
    if (index >= 0 && index < list.size())
        open(list.at(index));
}

// --- row texts ---

QString CountsModel::deadlineText(const J &task)
{
    // A missing deadline and one that cannot be parsed both show as a dash.
    const QString raw = task["deadline"].str();
    if (raw.isEmpty())
        return QStringLiteral("—");
    const auto when = Fmt::isoDate(raw);
    return when ? Fmt::out(*when, QStringLiteral("dd/MM HH:mm")) : QStringLiteral("—");
}

double CountsModel::progress(const J &task)
{
    const qint64 items = task["items"].integer();
    // Guards the division, so a task without items shows 0. 3 of 12 gives 25; the result is not
    // capped at 100.
    if (items <= 0)
        return 0;
    return double(task["counted"].integer()) * 100.0 / double(items);
}

QVariantMap CountsModel::rowOf(const J &task, const std::optional<J> &schedule)
{
    QVariantList workers;
    const J::Array people = task["workers"].arr();
    // At most the first four workers get an avatar, one for each colour of the palette, so no two
    // in a row share a colour.
    for (qsizetype i = 0; i < people.size() && i < 4; ++i) {
        const J &w = people.at(i);
        const CountState::Colors colors = CountState::palette(i);
        workers.append(QVariantMap{{QStringLiteral("initials"), Fmt::initials(w["fullName"].str())},
                                   {QStringLiteral("tip"), w["fullName"].str() + QStringLiteral(": ")
                                                               + QString::number(w["items"].integer()) + QStringLiteral(" صنفاً")},
                                   {QStringLiteral("fg"), colors.fg},
                                   {QStringLiteral("bg"), colors.bg}});
    }
    const CountState::State state = CountState::of(task);
    const double percent = progress(task);
    return {{QStringLiteral("id"), task["id"].str()},   // the record, for the keyboard to stay on
            {QStringLiteral("branch"), task["branch"].str()},
            {QStringLiteral("no"), task["no"].str()},
            {QStringLiteral("kindIcon"), CountState::kindIcon(task)},
            {QStringLiteral("kindText"), CountState::kindText(task, schedule)},
            {QStringLiteral("scope"), CountState::scope(task)},
            {QStringLiteral("progress"), percent},
            {QStringLiteral("full"), percent >= 100},
            {QStringLiteral("countText"), QString::number(task["counted"].integer()) + QLatin1Char('/')
                                              + QString::number(task["items"].integer())},
            {QStringLiteral("workers"), workers},
            {QStringLiteral("deadline"), deadlineText(task)},
            {QStringLiteral("late"), task["late"].boolean()},
            {QStringLiteral("stateKey"), state.key},
            {QStringLiteral("stateLabel"), state.label}};
}

// --- the new count order ---

void CountsModel::newOrder()
{
    order_ = std::make_shared<CountOrderForm>();
    // A blank order is another record: a key of its own, and a word when the last one's outcome
    // is unknown, so that it is not sent twice.
    const QString earlier = create_.newForm();
    if (!earlier.isEmpty())
        order_->setError(earlier);
    Q_EMIT changed();
    std::shared_ptr<API> client;
    try {
        client = api();
    } catch (...) {
        // With no client fill() is never reached, so the form is marked loaded here and stays
        // open.
        order_->setLoaded();
        return;
    }
    const bool mayView = shell_ && shell_->user()["permissions"].strings().contains(QStringLiteral("employees.view"));
    CountOrderForm::fill(order_, std::move(client), mayView);
}

void CountsModel::dropOrder()
{
    // The view may still be reading the form until changed() is emitted, so closedOrder_ keeps it
    // alive after order_ is cleared. It is released when the next dropped form takes its place.
    closedOrder_ = std::exchange(order_, nullptr);
}

void CountsModel::closeOrder()
{
    if (!order_)
        return;
    dropOrder();
    Q_EMIT changed();
}

void CountsModel::sendOrder()
{
    // A second press while a request is under way does nothing. sendTask() must therefore clear
    // busy on every way out, or the form could not be sent again.
    if (!order_ || order_->busy())
        return;
    if (const auto refused = order_->validation()) {
        order_->setError(refused);
        return;
    }
    // Needs the page to be owned by a shared_ptr already; shared_from_this() throws otherwise.
    auto self = std::static_pointer_cast<CountsModel>(shared_from_this());
    order_->setBusy(true);
    order_->setError(std::nullopt);
    // body() is read now, so later edits in the sheet do not alter the order being sent.
    sendTask(std::move(self), order_, order_->body());
}

QString CountsModel::sentText(const J &reply)
{
    // One task is named by its number and branch; any other size gives only the count.
    const J::Array created = reply.arr();
    if (created.size() == 1)
        return QStringLiteral("أُرسل أمر الجرد ") + created.first()["no"].str() + QStringLiteral(" إلى عمال ")
               + created.first()["branch"].str();
    return QStringLiteral("أُرسلت ") + QString::number(created.size()) + QStringLiteral(" أوامر جرد إلى الفروع المختارة");
}

// Holds the page and the form: a sheet closed meanwhile still gets its toast and its reload.
QCoro::Task<> CountsModel::sendTask(std::shared_ptr<CountsModel> self, std::shared_ptr<CountOrderForm> form, J body)
{
    J reply;
    try {
        auto client = self->api();
        // One task per branch, each showing the order's note, deadline and categories; the
        // branches show as the tasks' branch names.
        WriteOnce::Lookup lookup;
        // Builds the reader of one field from the first task, which is enough because every task
        // of an order carries the same value. value(0) on an empty list gives a default J instead
        // of reading out of range.
        const auto first = [](const QString &key, bool exact) {
            Write::Shown s{key};
            s.read = [key](const J &tasks) -> std::optional<J> {
                const J task = tasks.arr().value(0);
                if (!task.has(key))
                    return std::nullopt;
                return task[key];
            };
            s.exact = exact;
            return s;
        };
        Write::Shown branches{QStringLiteral("warehouseIds")};
        // One task without a branch makes the whole reading void, so a partial list of names is
        // never compared.
        branches.read = [](const J &tasks) -> std::optional<J> {
            J::Array names;
            for (const J &task : tasks.arr()) {
                if (!task.has(QStringLiteral("branch")))
                    return std::nullopt;
                names.append(task["branch"]);
            }
            return J(names);
        };
        // The order holds warehouse ids while tasks show branch names, so the ids are turned into
        // names before the two are compared. The warehouses are captured by copy, and an id not
        // found among them adds no name.
        branches.shape = [warehouses = form->warehouses](const J &ids) {
            J::Array names;
            for (const J &id : ids.arr())
                for (const J &w : warehouses)
                    if (w["id"].str() == id.str())
                        names.append(w["shopName"]);
            return J(names);
        };
        branches.exact = false;
        lookup.shown = {branches, first(QStringLiteral("note"), true), first(QStringLiteral("categories"), true),
                        first(QStringLiteral("deadline"), false)};
        // The last argument accepts a reply only if it holds at least one task.
        auto posting = self->create_.create(client, QStringLiteral("api/counts/orders"), Body(body), lookup, {},
                                           [](const J &tasks) { return !tasks.arr().isEmpty(); });
        reply = co_await posting;
    } catch (const APIError &e) {
        // A refusal by the server shows its own message and leaves the sheet open with its
        // contents, ready to be sent again. A cancelled request, below, clears busy without a
        // message.
        form->setError(e.message);
        form->setBusy(false);
        co_return;
    } catch (const Cancelled &) {
        form->setBusy(false);
        co_return;
    } catch (...) {
        form->setError(QStringLiteral("تعذّر إرسال الأمر."));
        form->setBusy(false);
        co_return;
    }
    if (self->create_.firstKept() || self->create_.unsureKept()) {
        // The server holds the order, as first sent or unsure which: the sheet stays with the
        // correction, which it may not hold, and the list shows the order's tasks.
        const J::Array tasks = reply.arr();
        // A single task is named by its number and several by their count, as "(3 مهام)" for
        // three; an empty reply leaves the name blank.
        QString named = tasks.size() == 1 ? tasks.first()["no"].str() : QString();
        if (tasks.size() > 1)
            named = QStringLiteral("(") + QString::number(tasks.size()) + QStringLiteral(" مهام)");
        form->setError(self->create_.firstKept()
                           ? Write::firstSentText(self->create_.noun(), named)
                           : Write::unsureText(self->create_.noun(), named, QStringLiteral("تجده في مهام الجرد المفتوحة.")));
        form->setBusy(false);
        self->setTab(Tasks);
        self->setFilter(Open);
        self->load();
        co_return;
    }
    // During the wait the user may have closed this sheet and opened another; only the form that
    // was sent is dropped, so a newer one stays open.
    if (self->order_ == form)
        self->dropOrder();
    self->toast_ = sentText(reply);
    Q_EMIT self->changed();
    // Each setter reloads when its value changes; the explicit load follows either way.
    self->setTab(Tasks);
    self->setFilter(Open);
    self->load();
    form->setBusy(false);
}

// --- the weekly schedule ---

bool CountsModel::canSchedule() const
{
    return shell_ && shell_->user()["permissions"].strings().contains(QStringLiteral("scope.all_shops"));
}

void CountsModel::editSchedule()
{
    if (!schedule_)
        return;
    // The form works on its own copy, so schedule_ and the chips drawn from it stay unchanged
    // until a save succeeds.
    scheduleForm_ = std::make_shared<CountScheduleForm>(*schedule_);
    Q_EMIT changed();
    try {
        // Not awaited: the sheet opens at once and its branch chips appear when the reply comes.
        // Without a client it simply opens with no chips.
        warehousesTask(scheduleForm_, api());
    } catch (...) {
    }
}

// Takes both pointers by value, so the form and the client outlive a sheet closed during the
// request. On failure the form's warehouse list stays as it was.
QCoro::Task<> CountsModel::warehousesTask(std::shared_ptr<CountScheduleForm> form, std::shared_ptr<API> api)
{
    try {
        auto getting = api->get(Stock::warehousesPath());
        const J reply = co_await getting;
        form->setWarehouses(reply["warehouses"].arr());
    } catch (...) {
    }
}

void CountsModel::dropScheduleForm()
{
    // Keeps the old form alive past the coming changed(), as dropOrder() does for an order.
    closedSchedule_ = std::exchange(scheduleForm_, nullptr);
}

void CountsModel::closeSchedule()
{
    if (!scheduleForm_)
        return;
    dropScheduleForm();
    Q_EMIT changed();
}

void CountsModel::saveSchedule()
{
    if (!scheduleForm_ || scheduleForm_->busy())
        return;
    // Validation comes before setBusy(), so a refused form stays editable and can be saved again
    // after correction.
    if (const auto refused = scheduleForm_->validation()) {
        scheduleForm_->setError(refused);
        return;
    }
    auto self = std::static_pointer_cast<CountsModel>(shared_from_this());
    scheduleForm_->setBusy(true);
    scheduleForm_->setError(std::nullopt);
    saveTask(std::move(self), scheduleForm_, scheduleForm_->body());
}

QCoro::Task<> CountsModel::saveTask(std::shared_ptr<CountsModel> self, std::shared_ptr<CountScheduleForm> form, J body)
{
    J reply;
    try {
        auto client = self->api();
        auto putting = client->put(QStringLiteral("api/counts/schedule"), Body(body));
        reply = co_await putting;
    } catch (const APIError &e) {
        form->setError(e.message);
        form->setBusy(false);
        co_return;
    } catch (const Cancelled &) {
        form->setBusy(false);
        co_return;
    } catch (...) {
        form->setError(QStringLiteral("تعذّر حفظ الجدولة."));
        form->setBusy(false);
        co_return;
    }
    // The server's reply is kept rather than the body sent, because the chips also read "nextRun"
    // and "branches", which the form does not send. It is stored before showRows(), whose
    // automatic tasks name the schedule's day.
    self->schedule_ = reply;
    // A schedule sheet opened anew during the request is another form and is left open.
    if (self->scheduleForm_ == form)
        self->dropScheduleForm();
    self->toast_ = reply["enabled"].boolean() ? QStringLiteral("حُفظت جدولة الجرد الأسبوعي")
                                              : QStringLiteral("أُوقف الجرد الأسبوعي التلقائي");
    self->showRows();
    Q_EMIT self->scheduleChanged();
    Q_EMIT self->changed();
    form->setBusy(false);
}

QList<CountsModel::Chip> CountsModel::scheduleChips() const
{
    if (!schedule_)
        return {};
    const J &s = *schedule_;
    const QString day = CountState::dayName(s["day"].integer());
    const qint64 n = s["warehouseIds"].arr().size();
    // Chosen branches show their number, with the singular word for 1. An empty list means all
    // branches, and the total then comes from the record: 12 shows as "(12)".
    const QString branches = n >= 1 ? QString::number(n) + (n == 1 ? QStringLiteral(" فرع") : QStringLiteral(" فروع"))
                                    : QStringLiteral("كل الفروع (") + QString::number(s["branches"].integer()) + QLatin1Char(')');
    QString next = QStringLiteral("—");
    // No next run shows a lone dash; a date that cannot be parsed still shows the weekday,
    // followed by a dash.
    if (!s["nextRun"].str().isEmpty()) {
        const auto when = Fmt::isoDate(s["nextRun"].str());
        next = day + QLatin1Char(' ') + (when ? Fmt::out(*when, QStringLiteral("dd/MM")) : QStringLiteral("—"));
    }
    return {{QStringLiteral("repeat"), QStringLiteral("كل ") + day + QLatin1Char(' ') + s["start"].str()},
            {QStringLiteral("flag"), QStringLiteral("ينتهي ") + s["deadline"].str()},
            {QStringLiteral("store"), branches},
            {QStringLiteral("package"), QStringLiteral("كل الأصناف")},
            {QStringLiteral("calendar"), QStringLiteral("القادم: ") + next}};
}

QVariantList CountsModel::scheduleChipList() const
{
    // Repacks the chips as maps, whose "icon" and "text" the QML view can read by name.
    QVariantList out;
    for (const Chip &c : scheduleChips())
        out.append(QVariantMap{{QStringLiteral("icon"), c.icon}, {QStringLiteral("text"), c.text}});
    return out;
}
