#include "FilePicker.h"

#include <QPointer>
#include <QTimer>

#include <qcoro/qcorosignal.h>

namespace {

QList<QPointer<FilePicker>> &pickers()
{
    static QList<QPointer<FilePicker>> list;
    return list;
}

// Carries the answer to the waiting request. It lives as long as the request: an answer awaited
// on the picker itself would be lost when the picker goes, its delivery dropped with it.
class Answer : public QObject
{
    Q_OBJECT
Q_SIGNALS:
    void given(const QList<QUrl> &urls);
};

} // namespace

FilePicker::FilePicker(QObject *parent) : QObject(parent)
{
    pickers().append(this);
}

FilePicker::~FilePicker()
{
    pickers().removeAll(this);
    pickers().removeAll(nullptr);
    if (asking_) {
        asking_ = false;
        Q_EMIT finished({});
    }
}

QCoro::Task<QList<QUrl>> FilePicker::pick(QString title, QStringList nameFilters, bool multiple)
{
    QPointer<FilePicker> picker = current();
    if (!picker || picker->asking())
        co_return {};
    // Asked from the event loop, once this request waits for the answer.
    QTimer::singleShot(0, picker.data(), [picker, title, nameFilters, multiple] {
        if (picker && picker->asking())
            Q_EMIT picker->requested(title, nameFilters, multiple);
    });
    Answer answer;
    connect(picker.data(), &FilePicker::finished, &answer, &Answer::given);
    picker->asking_ = true;
    const QList<QUrl> urls = co_await qCoro(&answer, &Answer::given);
    co_return urls;
}

QCoro::Task<QUrl> FilePicker::save(QString title, QString proposedName, QStringList nameFilters)
{
    QPointer<FilePicker> picker = current();
    if (!picker || picker->asking())
        co_return QUrl();
    QTimer::singleShot(0, picker.data(), [picker, title, proposedName, nameFilters] {
        if (picker && picker->asking())
            Q_EMIT picker->saveRequested(title, proposedName, nameFilters);
    });
    Answer answer;
    connect(picker.data(), &FilePicker::finished, &answer, &Answer::given);
    picker->asking_ = true;
    const QList<QUrl> urls = co_await qCoro(&answer, &Answer::given);
    co_return urls.isEmpty() ? QUrl() : urls.first();
}

FilePicker *FilePicker::current()
{
    for (auto it = pickers().crbegin(); it != pickers().crend(); ++it) {
        if (*it)
            return *it;
    }
    return nullptr;
}

void FilePicker::finish(const QList<QUrl> &urls)
{
    if (!asking_)
        return;
    asking_ = false;
    Q_EMIT finished(urls);
}

#include "FilePicker.moc"
