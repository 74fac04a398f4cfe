/*
 * Filters dropped addresses down to local files with allowed extensions and holds a hover switch
 * shared by the whole process. load() answers a drop at once and hands the files over later
 * through the event loop. Every other FileDrop relays the change signal of one hub object made by
 * instance(), so bindings in each QML engine follow the same switch.
 */
#include "FileDrop.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaMethod>

#include <algorithm>

namespace {

bool g_forceHover = false;

// QObject::isSignalConnected is protected; a derived class may hand out a pointer to it.
struct SignalPeek : QObject {
    static bool connected(const QObject *o, const QMetaMethod &m)
    {
        // Naming the member through SignalPeek passes the access check, while the pointer's type
        // stays that of QObject, so it can be called on an object that is no SignalPeek.
        bool (QObject::*test)(const QMetaMethod &) const = &SignalPeek::isSignalConnected;
        return (o->*test)(m);
    }
};

} // namespace

const QSet<QString> &FileDrop::allowedSet()
{
    static const QSet<QString> set{u"pdf"_qs, u"jpg"_qs, u"jpeg"_qs, u"png"_qs, u"webp"_qs};
    return set;
}

QStringList FileDrop::allowedList()
{
    return {u"pdf"_qs, u"jpg"_qs, u"jpeg"_qs, u"png"_qs, u"webp"_qs};
}

namespace {
FileDrop *g_hub = nullptr;
bool g_makingHub = false;
}

FileDrop::FileDrop(QObject *parent) : QObject(parent)
{
    // The hub is built by this same constructor while g_hub is still null; without the flag,
    // instance() would call itself without end.
    if (!g_makingHub)
        connect(instance(), &FileDrop::forceHoverChanged, this, &FileDrop::forceHoverChanged);
}

FileDrop *FileDrop::instance()
{
    if (!g_hub) {
        g_makingHub = true;
        g_hub = new FileDrop(QCoreApplication::instance());
        g_makingHub = false;
    }
    return g_hub;
}

bool FileDrop::forceHover()
{
    return g_forceHover;
}

void FileDrop::setForceHover(bool on)
{
    if (on == g_forceHover)
        return;
    g_forceHover = on;
    Q_EMIT instance()->forceHoverChanged();
}

QString FileDrop::extension(const QUrl &url)
{
    const QString path = url.toLocalFile();
    if (path.isEmpty() || path.endsWith(u'/') || QFileInfo(path).isDir())
        return {};
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot at position 0 is no extension: ".pdf" gives nothing, "a.tar.PDF" gives "pdf".
    if (dot <= 0)
        return {};
    return name.mid(dot + 1).toLower();
}

QList<QUrl> FileDrop::accepted(const QList<QUrl> &urls, const QSet<QString> &allowed)
{
    QList<QUrl> out;
    for (const QUrl &u : urls) {
        if (!u.isLocalFile())
            continue;
        const QString ext = extension(u);
        if (!ext.isEmpty() && allowed.contains(ext))
            out.append(u);
    }
    return out;
}

bool FileDrop::load(const QList<QUrl> &urls, const QSet<QString> &allowed,
                    std::function<void(const QList<QUrl> &)> done)
{
    if (!hasFile(urls))
        return false;
    const QList<QUrl> files = accepted(urls, allowed);
    // A drop of only "a.txt" where pdf is allowed is still taken: the result is true, but done is
    // not called.
    if (!files.isEmpty() && done) {
        // Delivered after the drop has been answered, like any later event.
        QMetaObject::invokeMethod(
            instance(), [files, done = std::move(done)] { done(files); }, Qt::QueuedConnection);
    }
    return true;
}

bool FileDrop::hasFile(const QList<QUrl> &urls)
{
    return std::any_of(urls.cbegin(), urls.cend(), [](const QUrl &u) { return u.isLocalFile(); });
}

bool FileDrop::listens(QObject *object, const QString &name)
{
    if (!object)
        return false;
    const QMetaObject *mo = object->metaObject();
    // Starting at 0 includes inherited signals; the first one with that name decides.
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() == QMetaMethod::Signal && QString::fromLatin1(m.name()) == name)
            return SignalPeek::connected(object, m);
    }
    return false;
}

QList<QUrl> FileDrop::accept(const QList<QUrl> &urls, const QStringList &allowed) const
{
    QSet<QString> set;
    for (const QString &a : allowed)
        set.insert(a.toLower());
    return accepted(urls, set);
}
