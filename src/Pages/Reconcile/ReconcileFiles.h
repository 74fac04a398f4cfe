#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <qcoro/qcorotask.h>

#include <functional>

#include "Cancel.h"

// The reconciliation page's ways to the user's files: the open panel, the save panel and the
// program that shows a saved file. The page's picker (ReconcilePicker) points the two panels at
// the kit's file chooser; tests point them at answers of their own.
namespace ReconcileFiles {

using Pick = std::function<QCoro::Task<QList<QUrl>>(QString title, QStringList nameFilters, bool multiple)>;
using Save = std::function<QCoro::Task<QUrl>(QString title, QString proposedName, QStringList nameFilters)>;

// Without a hook no panel shows: the open panel answers no files, the save panel no place.
inline Pick pick;
inline Save save;

QCoro::Task<QList<QUrl>> choose(QString title, QStringList nameFilters, bool multiple);
QCoro::Task<QUrl> saveAs(QString title, QString proposedName, QStringList nameFilters);

// The last component of a file's path, extension included.
QString fileName(const QUrl &url);
// The whole file; false when it cannot be read.
bool read(const QUrl &url, QByteArray &bytes);
// Writes `bytes` in one go, replacing any file there; throws a std::runtime_error with the
// system's description when it cannot.
void write(const QUrl &url, const QByteArray &bytes);

// A wait that `cancel` cuts short.
QCoro::Task<> pause(int ms, Cancel cancel);

} // namespace ReconcileFiles
