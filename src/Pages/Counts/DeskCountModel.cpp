/*
 * Loads one count record, keeps the text typed for each line beside it, and sends the typed
 * numbers back to be saved or approved. The record that comes back from a load, a save or an
 * approval goes through fill, which replaces the old one and reseeds the typed texts from it. An
 * edit touches only the typed texts, after which the table rows are rebuilt from both. Saving and
 * approving do not start while a request runs or while a field holds text that is not a whole
 * number.
 */
#include "DeskCountModel.h"

#include "API.h"
#include "APIError.h"
#include "AppModel.h"
#include "Body.h"
#include "CountLines.h"
#include "ShellModel.h"
#include "Write.h"

DeskCountModel::DeskCountModel(ShellModel *shell, QString id) : deskId(std::move(id)), shell_(shell)
{
    connect(this, &PageModel::isBusyChanged, this, &DeskCountModel::changed);
}

QUrl DeskCountModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Counts/DeskCountView.qml"));
}

std::shared_ptr<API> DeskCountModel::api() const
{
    // The shell pointer turns null once the shell is destroyed, so a page that outlives it ends in
    // a cancellation instead of a null dereference.
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    return shell_->app->api;
}

QString DeskCountModel::path() const
{
    return QStringLiteral("api/stock/counts/") + API::seg(deskId);
}

void DeskCountModel::start()
{
    run([this] { return load(); });
}

QCoro::Task<> DeskCountModel::load()
{
    // The local shared pointer keeps the client alive while the coroutine is suspended.
    auto client = api();
    auto getting = client->get(path());
    const J reply = co_await getting;
    fill(reply);
}

J::Array DeskCountModel::lines() const
{
    return detail_ ? (*detail_)["lines"].arr() : J::Array();
}

bool DeskCountModel::isOpen() const
{
    return detail_ && (*detail_)["status"].str() == QLatin1String("Open");
}

bool DeskCountModel::canApprove() const
{
    // Only the storekeeper is refused here; the server decides who may approve.
    return isOpen() && !(shell_ && shell_->user()["role"].str() == QLatin1String("Storekeeper"));
}

QString DeskCountModel::title() const
{
    return QStringLiteral("جرد ") + (detail_ ? (*detail_)["warehouse"].str() : QString());
}

QString DeskCountModel::subtitle() const
{
    return QStringLiteral("جرد بدأ من البرنامج: يُكتب العدّ هنا، ويعتمده مدير المحل. ")
           + (detail_ ? (*detail_)["no"].str() : QString());
}

void DeskCountModel::fill(const J &record)
{
    detail_ = record;
    // Clearing first keeps entries for lines that are gone, or no longer counted, from surviving
    // into the new record.
    counted_.clear();
    for (const J &line : record["lines"].arr()) {
        // Null means not counted yet and leaves no entry, so the field shows empty; a stored count
        // of 0 is kept as "0".
        if (line.kind() == J::Kind::Obj && !line["counted"].isNull())
            counted_.insert(line.id(), QString::number(line["counted"].integer()));
    }
    showRows();
    Q_EMIT changed();
}

void DeskCountModel::setCounted(const J &line, const QString &text)
{
    const QString key = line.id();
    // value() gives an empty string for a missing key, so contains() is needed to tell an
    // untouched line from one whose text was emptied.
    if (counted_.contains(key) && counted_.value(key) == text)
        return;
    counted_.insert(key, text);
    showRows();
    Q_EMIT changed();
}

void DeskCountModel::setCountedAt(int row, const QString &text)
{
    const J::Array all = lines();
    if (row >= 0 && row < all.size())
        setCounted(all.at(row), text);
}

std::optional<qint64> DeskCountModel::diff(const J &line) const
{
    const auto n = CountLines::readWhole(counted_.value(line.id()));
    if (!n)
        return std::nullopt;
    // With 10 expected, a typed 8 gives -2 and a typed 12 gives 2.
    return *n - line["expected"].integer();
}

QString DeskCountModel::diffStatus(std::optional<qint64> d)
{
    // The codes pick a badge look and say nothing of the count's own state: an exact match gives
    // "Approved" even while the count is open.
    if (!d)
        return QStringLiteral("grey");
    if (*d < 0)
        return QStringLiteral("Late");
    if (*d > 0)
        return QStringLiteral("Due");
    return QStringLiteral("Approved");
}

QString DeskCountModel::diffText(std::optional<qint64> d)
{
    if (!d)
        return QStringLiteral("لم يُعدّ");
    if (*d < 0)
        return QStringLiteral("نقص ") + QString::number(-*d);
    if (*d > 0)
        return QStringLiteral("زيادة ") + QString::number(*d);
    return QStringLiteral("مطابق");
}

J DeskCountModel::request() const
{
    J::Array out;
    for (const J &line : lines()) {
        const auto n = CountLines::readWhole(counted_.value(line.id()));
        // This tests whether a number was read, not its value, so a typed 0 is sent while an
        // unread line is left out.
        if (n)
            out.append(J(J::Object{{QStringLiteral("lineId"), J(line.id())}, {QStringLiteral("counted"), J(*n)}}));
    }
    return J(J::Object{{QStringLiteral("lines"), J(out)}});
}

std::optional<QString> DeskCountModel::unreadable() const
{
    for (const J &line : lines()) {
        const QString typed = counted_.value(line.id());
        // A blank field is accepted as not counted. Other unreadable text must stop the request
        // here, because request() would silently drop its line.
        if (!PageModel::trimBlanks(typed).isEmpty() && !CountLines::readWhole(typed))
            return QStringLiteral("العدد المكتوب لـ«") + line["name"].str() + QStringLiteral("» ليس عدداً صحيحاً.");
    }
    return std::nullopt;
}

// Rows keep the order of lines(), which setCountedAt needs to turn a row index back into a line.
void DeskCountModel::showRows()
{
    QList<QVariantMap> rows;
    for (const J &line : lines()) {
        const auto d = diff(line);
        rows.append({{QStringLiteral("name"), line["name"].str()},
                     {QStringLiteral("code"), line["code"].str()},
                     {QStringLiteral("expected"), QString::number(line["expected"].integer())},
                     {QStringLiteral("typed"), counted_.value(line.id())},
                     {QStringLiteral("diffStatus"), diffStatus(d)},
                     {QStringLiteral("diffText"), diffText(d)}});
    }
    rows_->setRows(std::move(rows));
}

// A save or an approval while another request runs is not started: the buttons wait too.
void DeskCountModel::save()
{
    if (isBusy() || !isOpen())
        return;
    if (const auto message = unreadable()) {
        setError(*message);
        return;
    }
    // The body is built now and captured by value, so typing during the request does not alter
    // what is sent.
    run([this, body = request()] { return saveTask(body); });
}

QCoro::Task<> DeskCountModel::saveTask(J body)
{
    auto client = api();
    auto putting = client->put(path(), Body(body));
    const J reply = co_await putting;
    fill(reply);
    toast_ = QStringLiteral("حُفظ العدّ");
    Q_EMIT changed();
}

void DeskCountModel::setConfirmApprove(bool on)
{
    if (on == confirmApprove_)
        return;
    confirmApprove_ = on;
    Q_EMIT changed();
}

void DeskCountModel::approve()
{
    // The confirmation closes before the checks, so it is gone even when the approval does not
    // start.
    setConfirmApprove(false);
    if (isBusy() || !canApprove())
        return;
    if (const auto message = unreadable()) {
        setError(*message);
        return;
    }
    run([this, body = request()] { return approveTask(body); });
}

QCoro::Task<> DeskCountModel::approveTask(J body)
{
    auto client = api();
    const QString at = path();
    // An approval refused because the count is closed, or whose reply was lost, is read back.
    J stored;
    auto approving = Write::change(
        [client, at, body]() -> QCoro::Task<J> {
            // The typed counts are stored before the approval is posted; an exception from the put
            // skips the post.
            auto putting = client->put(at, Body(body));
            co_await putting;
            auto posting = client->post(at + QStringLiteral("/approve"));
            const J reply = co_await posting;
            co_return reply;
        },
        Write::statusIs(client, at, QStringLiteral("Approved"), &stored),
        Write::Noun{QStringLiteral("الاعتماد"), false});
    const std::optional<J> answer = co_await approving;
    // Without a direct answer, the record read back into stored is used. It is passed by address,
    // so it must outlive the awaited change.
    fill(answer.value_or(stored));
    toast_ = QStringLiteral("اعتُمد الجرد وسُوّي المخزون");
    Q_EMIT changed();
}
