/*
 * Carries the page's file access: the two panels through replaceable hooks, and reading and
 * writing of local files. A missing hook counts as a panel the user closed, so callers need one
 * test for an empty answer. Reading reports failure by its result, writing by an exception.
 */
#include "ReconcileFiles.h"
#include "SaveLock.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <coroutine>
#include <memory>
#include <stdexcept>

namespace ReconcileFiles {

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
    // readAll returns what it got even when it stopped on an error, so the error state decides.
    return file.error() == QFileDevice::NoError;
}

void write(const QUrl &url, const QByteArray &bytes)
{
    QSaveFile file(url.toLocalFile());
    if (!url.isLocalFile() || !file.open(QIODevice::WriteOnly))
        throw std::runtime_error(file.errorString().toStdString());
    // QSaveFile writes to a temporary file and replaces the target at commit, so a throw here
    // leaves an earlier file as it was.
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(file.errorString().toStdString());
}

QCoro::Task<> pause(int ms, Cancel cancel)
{
    // The leading colons reach the global function; without them this would call itself.
    co_await ::pause(ms, std::move(cancel));
}

} // namespace ReconcileFiles
