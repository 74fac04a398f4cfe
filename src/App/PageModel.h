#pragma once

#include "JSON.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

// A page's request counter: a reply is applied only when no newer request was started since.
// Shared by reference so that a request's task and the page read the same count.
class Latest
{
public:
    qint64 n = 0;

    qint64 next() { return ++n; }
    bool isCurrent(qint64 token) const { return n == token; }

    // Awaits `request`, started under `token`: its reply, or nothing when a newer request has
    // started meanwhile. An overtaken request's failure ends as Cancelled, so that the page shows
    // no stale error; the newest one's failure goes on to the caller. Like every awaited call,
    // the task it returns is first held in a named task (GCC 12, see Snapshotter.h).
    QCoro::Task<std::optional<J>> newest(qint64 token, QCoro::Task<J> request);
};

// A page's success text. Each change is stamped, so that an error can tell the text of the action
// that failed (which stays: it says what was done before the failure) from an earlier action's.
class Outcome : public std::optional<QString>
{
public:
    Outcome() = default;
    Outcome &operator=(std::optional<QString> text)
    {
        std::optional<QString>::operator=(std::move(text));
        stamp_ = tick();
        return *this;
    }
    Outcome &operator=(QString text) { return *this = std::optional<QString>(std::move(text)); }
    Outcome &operator=(std::nullopt_t) { return *this = std::optional<QString>(); }
    void reset() { *this = std::nullopt; }
    // When the text was last changed, on the clock that `now` reads.
    quint64 stamp() const { return stamp_; }
    static quint64 now() { return clock_; }

private:
    static quint64 tick() { return ++clock_; }
    static inline quint64 clock_ = 0;
    quint64 stamp_ = 0;
};

// The base of every page model: identity, busy flag, error text, running server work with one
// error mapping, one debounce slot, and the page's view.
//
// Pages are held by std::shared_ptr (create them with std::make_shared): a task started by `run`
// keeps its page alive until the work ends; a debounced action holds the page weakly.
class PageModel : public QObject, public std::enable_shared_from_this<PageModel>
{
    Q_OBJECT
    Q_PROPERTY(QString id READ idText CONSTANT)
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY isBusyChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY errorChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY errorChanged)
    Q_PROPERTY(QUrl view READ view CONSTANT)

public:
    using Op = std::function<QCoro::Task<>()>;

    PageModel();
    ~PageModel() override;

    const std::shared_ptr<Latest> latest = std::make_shared<Latest>();
    const QUuid id = QUuid::createUuid();
    QString idText() const { return id.toString(QUuid::WithoutBraces); }

    // True while at least one run is under way. Runs are counted, so that the first of two
    // overlapping runs to end does not clear the flag while the other still works.
    bool isBusy() const { return runs_ > 0; }

    const std::optional<QString> &error() const { return error_; }
    QString errorText() const { return error_.value_or(QString()); }
    bool hasError() const { return error_.has_value(); }
    // Showing an error drops the success text ("toast") of an earlier action: a refusal never
    // stands beside the "saved" of the save before it, while a save whose reload fails in the
    // same run keeps its own.
    void setError(std::optional<QString> message);

    // The page's success text, kept here for every page: a page shows it through a "toast"
    // property of its own, whose notify signal `setToast` and `setError` emit.
    void setToast(std::optional<QString> text);

    // Starts `op` (a callable returning a task, e.g. [this] { return load(); }) and returns at
    // once; the task keeps this page alive until it ends.
    void run(Op op);
    // Sets the busy flag and clears the error, then awaits `op`. An APIError shows its message,
    // the caller's own cancel is ignored, anything else shows the unexpected-error text.
    // Never throws.
    QCoro::Task<> runAsync(Op op);

    // The QML file of the page's screen (every view declares `required property var page`);
    // empty: the page area shows nothing.
    virtual QUrl view() const;

    // Calls `action` after `ms` milliseconds unless another debounce on this page comes first
    // or the page is gone. Never calls it inside this call.
    void debounce(int ms, std::function<void()> action);

    // Tests shorten every debounce by this factor.
    static inline double debounceScale = 1.0;

    static QString unexpected(const QString &description);

    // Makes a page and then calls its start(), where a page begins its first load: only from
    // there on can its tasks hold it.
    template <class T, class... Args>
    static std::shared_ptr<T> make(Args &&...args)
    {
        auto page = std::make_shared<T>(std::forward<Args>(args)...);
        static_cast<PageModel &>(*page).start();
        return page;
    }

    // Spaces (every Unicode space separator) and tabs trimmed at both ends; line breaks kept.
    static QString trimBlanks(const QString &text);
    // A whole decimal number of ASCII digits with an optional sign, as typed; none for anything
    // else (a blank, a letter, more than 18 digits).
    static std::optional<qint64> wholeNumber(const QString &text);

protected:
    // Called once by make(), right after the page is made.
    virtual void start() {}
    // Emits the notify signal of the page's "toast" property, if it has one.
    void notifyToast();

    // The success text; a page sets it here, or through `setToast`.
    Outcome toast_;

    // A page that comes to show another record in place names it (PageRecord::of).
    void setRecord(QString record) { record_ = std::move(record); }

public:
    // What the page was opened for (PageRecord), set by the shell that opened it; empty for a page
    // that the shell did not open for a record.
    const QString &record() const { return record_; }

Q_SIGNALS:
    void isBusyChanged();
    void errorChanged();

private:
    static QCoro::Task<> runHeld(std::shared_ptr<PageModel> self, Op op);
    static QCoro::Task<> debounced(std::weak_ptr<PageModel> page, quint64 slot, int ms,
                                   std::function<void()> action);
    void setRuns(int runs);

    friend class ShellModel;

    int runs_ = 0;
    // The toast clock when the latest run began.
    quint64 runFrom_ = 0;
    std::optional<QString> error_;
    QString record_;
    quint64 debounceSlot_ = 0;
};
