#include "ReconcileFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTimer>

#include <coroutine>
#include <memory>
#include <stdexcept>

namespace ReconcileFiles {

namespace {

// A timer's wait that its token cuts short, so a page that goes never leaves a task suspended
// on a timer that will not fire.
class Nap
{
public:
    Nap(int ms, Cancel cancel) : ms_(ms), cancel_(std::move(cancel)), s_(std::make_unique<State>()) {}

    bool await_ready() const noexcept { return cancel_.isCancelled(); }
    void await_suspend(std::coroutine_handle<> h)
    {
        State *s = s_.get();
        s->timer.setSingleShot(true);
        const auto wake = [s, h] {
            s->timer.stop();
            QObject::disconnect(s->timeout);
            QObject::disconnect(s->cancelled);
            h.resume();
        };
        s->timeout = QObject::connect(&s->timer, &QTimer::timeout, wake);
        if (cancel_)
            s->cancelled = QObject::connect(cancel_.signal(), &CancelSignal::cancelled, &s->timer, wake);
        s->timer.start(std::max(0, ms_));
    }
    void await_resume() const noexcept {}

private:
    struct State
    {
        QTimer timer;
        QMetaObject::Connection timeout;
        QMetaObject::Connection cancelled;
    };
    int ms_;
    Cancel cancel_;
    std::unique_ptr<State> s_;
};

} // namespace

QCoro::Task<QList<QUrl>> choose(QString title, QStringList nameFilters, bool multiple)
{
    if (!pick)
        co_return {};
    auto asking = pick(std::move(title), std::move(nameFilters), multiple);
    co_return co_await asking;
}

QCoro::Task<QUrl> saveAs(QString title, QString proposedName, QStringList nameFilters)
{
    if (!save)
        co_return QUrl();
    auto asking = save(std::move(title), std::move(proposedName), std::move(nameFilters));
    co_return co_await asking;
}

QString fileName(const QUrl &url)
{
    return QFileInfo(url.isLocalFile() ? url.toLocalFile() : url.path()).fileName();
}

bool read(const QUrl &url, QByteArray &bytes)
{
    if (!url.isLocalFile())
        return false;
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    bytes = file.readAll();
    return file.error() == QFileDevice::NoError;
}

void write(const QUrl &url, const QByteArray &bytes)
{
    QSaveFile file(url.toLocalFile());
    if (!url.isLocalFile() || !file.open(QIODevice::WriteOnly))
        throw std::runtime_error(file.errorString().toStdString());
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}

QCoro::Task<> pause(int ms, Cancel cancel)
{
    co_await Nap(ms, std::move(cancel));
}

} // namespace ReconcileFiles
