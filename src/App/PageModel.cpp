#include "PageModel.h"

#include "APIError.h"
#include "Cancel.h"

#include <QMetaMethod>
#include <QMetaProperty>

#include <qcoro/qcorotimer.h>

#include <chrono>

QCoro::Task<std::optional<J>> Latest::newest(qint64 token, QCoro::Task<J> request)
{
    try {
        J reply = co_await request;
        if (!isCurrent(token))
            co_return std::nullopt;
        co_return reply;
    } catch (const APIError &) {
        if (!isCurrent(token))
            throw Cancelled();
        throw;
    }
}

PageModel::PageModel() = default;
PageModel::~PageModel() = default;

void PageModel::setError(std::optional<QString> message)
{
    // An error while nothing runs is a new action's (a form refused before it is sent).
    const bool dropsToast = message && toast_ && (runs_ == 0 || toast_.stamp() <= runFrom_);
    if (dropsToast)
        toast_.reset();
    if (error_ != message) {
        error_ = std::move(message);
        Q_EMIT errorChanged();
    }
    if (dropsToast)
        notifyToast();
}

void PageModel::setToast(std::optional<QString> text)
{
    if (toast_ == text)
        return;
    toast_ = std::move(text);
    notifyToast();
}

void PageModel::notifyToast()
{
    const QMetaObject *meta = metaObject();
    const int index = meta->indexOfProperty("toast");
    if (index < 0)
        return;
    const QMetaMethod notify = meta->property(index).notifySignal();
    if (notify.isValid() && notify.parameterCount() == 0)
        notify.invoke(this, Qt::DirectConnection);
}

void PageModel::setRuns(int runs)
{
    const bool was = isBusy();
    runs_ = runs;
    if (was != isBusy())
        Q_EMIT isBusyChanged();
}

QString PageModel::unexpected(const QString &description)
{
    return QStringLiteral("حدث خطأ غير متوقع: ") + description;
}

void PageModel::run(Op op)
{
    // A page made without make_shared cannot be kept alive; it still runs its work.
    std::shared_ptr<PageModel> self = weak_from_this().lock();
    if (!self) {
        runAsync(std::move(op));
        return;
    }
    // The task starts at once, so the page is busy before this returns: whoever waits for "not
    // busy" right after asking for work (the screenshot tour does) relies on it.
    runHeld(std::move(self), std::move(op));
    // The task is detached: it ends on its own and frees itself.
}

QCoro::Task<> PageModel::runHeld(std::shared_ptr<PageModel> self, Op op)
{
    auto work = self->runAsync(std::move(op));
    co_await work;
}

QCoro::Task<> PageModel::runAsync(Op op)
{
    setRuns(runs_ + 1);
    setError(std::nullopt);
    runFrom_ = Outcome::now();
    std::optional<QString> failure;
    bool failed = false;
    try {
        // The callable starts the task eagerly, so the flag is already set.
        auto work = op();
        co_await work;
    } catch (const APIError &e) {
        failed = true;
        failure = e.message;
    } catch (const Cancelled &) {
    } catch (const std::exception &e) {
        failed = true;
        failure = unexpected(QString::fromUtf8(e.what()));
    } catch (...) {
        failed = true;
        failure = unexpected(QString());
    }
    if (failed)
        setError(failure);
    setRuns(runs_ - 1);
}

QString PageModel::trimBlanks(const QString &text)
{
    const auto blank = [](QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; };
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && blank(text.at(from)))
        ++from;
    while (to > from && blank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

std::optional<qint64> PageModel::wholeNumber(const QString &text)
{
    qsizetype i = 0;
    if (text.startsWith(QLatin1Char('+')) || text.startsWith(QLatin1Char('-')))
        i = 1;
    if (i >= text.size() || text.size() - i > 18)
        return std::nullopt;
    for (qsizetype k = i; k < text.size(); ++k) {
        if (text[k] < QLatin1Char('0') || text[k] > QLatin1Char('9'))
            return std::nullopt;
    }
    const qint64 v = text.mid(i).toLongLong();
    return text.startsWith(QLatin1Char('-')) ? -v : v;
}

QUrl PageModel::view() const
{
    return {};
}

void PageModel::debounce(int ms, std::function<void()> action)
{
    const quint64 slot = ++debounceSlot_;
    const int scaled = int(ms * debounceScale);
    debounced(weak_from_this(), slot, scaled, std::move(action));
}

QCoro::Task<> PageModel::debounced(std::weak_ptr<PageModel> page, quint64 slot, int ms,
                                   std::function<void()> action)
{
    auto sleeping = QCoro::sleepFor(std::chrono::milliseconds(ms));
    co_await sleeping;
    const auto self = page.lock();
    if (!self || self->debounceSlot_ != slot)
        co_return;
    try {
        action();
    } catch (...) {
        // An action that throws must not escape a detached task.
    }
}
