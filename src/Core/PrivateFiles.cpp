#include "PrivateFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <stdexcept>
#include <utility>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace PrivateFiles {

namespace {

QString root;            // empty: the system's temporary directory
QStringList files;       // written and not yet removed
QStringList madeFolders; // folders this run created

} // namespace

QString folder()
{
    QString name = QStringLiteral("Teravo-Docs");
#ifdef Q_OS_UNIX
    // One folder per user: a shared temporary directory must not let another account own it.
    name += QLatin1Char('-') + QString::number(::getuid());
#endif
    return QDir(root.isEmpty() ? QDir::tempPath() : root).filePath(name);
}

namespace {

// The folder, made if need be, checked to be this user's own and closed to everyone else.
QString privateFolder()
{
    const QString dir = folder();
    const bool existed = QFileInfo::exists(dir);
    makePrivate(dir);
    if (!existed && !madeFolders.contains(dir))
        madeFolders.append(dir);
    return dir;
}

} // namespace

void makePrivate(const QString &dir)
{
    const QFileInfo info(dir);
    if (info.isSymLink())
        throw std::runtime_error("the private folder is a link");
    if (!QDir().mkpath(dir))
        throw std::runtime_error("cannot create the private folder");
#ifdef Q_OS_UNIX
    if (QFileInfo(dir).ownerId() != ::getuid())
        throw std::runtime_error("the private folder belongs to another user");
#endif
    if (!QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        throw std::runtime_error("cannot protect the private folder");
}

QString place(const QString &fileName)
{
    return QDir(privateFolder()).filePath(fileName);
}

QString write(const QByteArray &data, const QString &extension)
{
    const QString dir = privateFolder();
    QString fileName = QUuid::createUuid().toString(QUuid::Id128).toUpper();
    if (!extension.isEmpty())
        fileName += QLatin1Char('.') + extension;
    const QString path = QDir(dir).filePath(fileName);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw std::runtime_error(file.errorString().toStdString());
    files.append(path);
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    if (file.write(data) != data.size())
        throw std::runtime_error(file.errorString().toStdString());
    file.close();
    return path;
}

QStringList written()
{
    return files;
}

void removeWritten()
{
    for (const QString &path : std::exchange(files, {}))
        QFile::remove(path);
    // rmdir leaves a folder that still holds anything.
    for (const QString &dir : std::exchange(madeFolders, {}))
        QDir().rmdir(dir);
}

Pin::Pin(const QString &at) : before_(root)
{
    root = at;
}

Pin::~Pin()
{
    root = before_;
}

} // namespace PrivateFiles
