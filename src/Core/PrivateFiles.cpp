#include "PrivateFiles.h"

#include "Ending.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUuid>

#include <atomic>
#include <cstring>
#include <stdexcept>
#include <utility>

#ifdef Q_OS_UNIX
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace PrivateFiles {

namespace {

QString root;            // empty: the user's runtime folder, else the system's temporary directory
QStringList files;       // written and not yet removed
QStringList madeFolders; // folders this run created
QHash<QString, QString> replaced; // a usual folder another user holds -> the fresh one used instead

#ifdef Q_OS_UNIX
// A folder that is this user's alone: a real folder (no link), ours, closed to everyone else.
bool ownPrivateFolder(const QString &dir)
{
    struct stat st;
    const QByteArray path = QFile::encodeName(dir);
    return !dir.isEmpty() && QDir::isAbsolutePath(dir) && ::lstat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode)
           && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

// The usual folder exists but is not a folder of ours (another user made it first, or it is a
// link): it must not be used, nor can it be mended.
bool heldByAnother(const QString &dir)
{
    struct stat st;
    const QByteArray path = QFile::encodeName(dir);
    if (::lstat(path.constData(), &st) != 0)
        return false;
    return !S_ISDIR(st.st_mode) || st.st_uid != ::getuid();
}
#endif

// Where the folder would be: "Teravo-Docs" in the user's runtime folder when there is a
// private one; otherwise "Teravo-Docs-<uid>" under the temporary directory (or the pinned root).
QString usualFolder()
{
#ifdef Q_OS_UNIX
    if (root.isEmpty()) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (ownPrivateFolder(runtime))
            return QDir(runtime).filePath(QStringLiteral("Teravo-Docs"));
    }
    // One folder per user: a shared temporary directory must not let another account own it.
    const QString name = QStringLiteral("Teravo-Docs-") + QString::number(::getuid());
#else
    const QString name = QStringLiteral("Teravo-Docs");
#endif
    return QDir(root.isEmpty() ? QDir::tempPath() : root).filePath(name);
}

// A new folder beside the usual one, made private in one step (mkdtemp gives mode 0700), for
// this run; empty when none can be made.
QString freshFolder(const QString &usual)
{
#ifdef Q_OS_UNIX
    QByteArray pattern = QFile::encodeName(usual + QStringLiteral("-XXXXXX"));
    if (!::mkdtemp(pattern.data()))
        return {};
    const QString made = QFile::decodeName(pattern);
    madeFolders.append(made);
    return made;
#else
    Q_UNUSED(usual);
    return {};
#endif
}

} // namespace

QString folder()
{
    const QString usual = usualFolder();
    if (const auto it = replaced.constFind(usual); it != replaced.constEnd())
        return *it;
#ifdef Q_OS_UNIX
    // Taken by another account (anyone may make a name in /tmp first): this run uses a fresh
    // folder of its own, so that clip pulls and opened documents go on.
    if (heldByAnother(usual)) {
        const QString fresh = freshFolder(usual);
        if (!fresh.isEmpty()) {
            replaced.insert(usual, fresh);
            return fresh;
        }
    }
#endif
    return usual;
}

namespace {

// The folder, made if need be, checked to be this user's own and closed to everyone else.
QString privateFolder()
{
    const QString dir = folder();
    const bool existed = QFileInfo::exists(dir) || QFileInfo(dir).isSymLink();
    try {
        makePrivate(dir);
    } catch (const std::exception &) {
        // Taken between the look and the making: a fresh folder, or the refusal stands.
        const QString usual = usualFolder();
        if (dir != usual || replaced.contains(usual))
            throw;
        const QString fresh = freshFolder(usual);
        if (fresh.isEmpty())
            throw;
        replaced.insert(usual, fresh);
        return fresh;
    }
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

namespace {
void unlinkHeld() noexcept;
}

QStringList written()
{
    return files;
}

void removeWritten()
{
    unlinkHeld();
    for (const QString &path : std::exchange(files, {}))
        QFile::remove(path);
    // rmdir leaves a folder that still holds anything.
    for (const QString &dir : std::exchange(madeFolders, {}))
        QDir().rmdir(dir);
    replaced.clear();
}

// --- secrets ---

namespace {

// The secrets' paths where a signal handler can read them: fixed buffers, each claimed through
// its state, so that the handler never meets a path being written.
enum SlotState : int { Free, Busy, Held };
struct Slot
{
    std::atomic<int> state{Free};
    char path[4096];
};
Slot secretSlots[Secret::most];

// Removes what the slots hold; safe in a signal handler.
void unlinkHeld() noexcept
{
    for (Slot &slot : secretSlots) {
        int held = Held;
        if (slot.state.compare_exchange_strong(held, Busy)) {
#ifdef Q_OS_UNIX
            ::unlink(slot.path);
#endif
            slot.state.store(Free);
        }
    }
}

// The end of the program, whichever way short of SIGKILL (Ending).
void watchTheEnd()
{
    Ending::add(&unlinkHeld);
}

} // namespace

Secret::Secret(const QString &fileName)
{
    watchTheEnd();
    const QString path = QDir(privateFolder()).filePath(fileName);
    const QByteArray native = QFile::encodeName(path);
    if (native.size() >= qsizetype(sizeof(Slot::path)))
        throw std::runtime_error("the private folder's path is too long");
    for (int i = 0; i < most && slot_ < 0; ++i) {
        int free = Free;
        if (secretSlots[i].state.compare_exchange_strong(free, Busy))
            slot_ = i;
    }
    if (slot_ < 0)
        throw std::runtime_error("too many secret files at once");
    // Known to the end's handlers before the file exists, so that none can miss it.
    std::memcpy(secretSlots[slot_].path, native.constData(), size_t(native.size()) + 1);
    secretSlots[slot_].state.store(Held);
    path_ = path;
}

Secret::Secret(const QString &fileName, const QByteArray &data) : Secret(fileName)
{
    QFile file(path_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner)) {
        // Not ours to remove.
        secretSlots[std::exchange(slot_, -1)].state.store(Free);
        throw std::runtime_error(file.errorString().toStdString());
    }
    if (file.write(data) != data.size()) {
        const std::string error = file.errorString().toStdString();
        file.close();
        remove();
        throw std::runtime_error(error);
    }
}

Secret::~Secret()
{
    remove();
}

void Secret::remove()
{
    if (slot_ < 0)
        return;
    QFile::remove(path_);
    // The end may have taken the slot meanwhile, and given it to another secret since.
    Slot &slot = secretSlots[std::exchange(slot_, -1)];
    int held = Held;
    if (std::strcmp(slot.path, QFile::encodeName(path_).constData()) == 0)
        slot.state.compare_exchange_strong(held, Free);
}

void removeSecrets()
{
    unlinkHeld();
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
