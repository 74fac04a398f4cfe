#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <functional>


// Files dropped on a page: which of the dropped addresses a page receives, and the one
// program-wide switch that shows every enabled drop area as hovered (for screenshots).
class FileDrop : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QStringList allowed READ allowedList CONSTANT)
    Q_PROPERTY(bool forceHover READ forceHover WRITE setForceHover NOTIFY forceHoverChanged)
public:
    // PDF files and images: what the document pages take.
    static const QSet<QString> &allowedSet();
    static QStringList allowedList();

    // Each QML engine makes its own FileDrop; all of them follow the one switch kept here.
    explicit FileDrop(QObject *parent = nullptr);
    static FileDrop *instance();
    static bool forceHover();
    static void setForceHover(bool on);

    // The last extension of the file name, lower case; empty for a name without one, for a
    // leading-dot name and for a folder.
    static QString extension(const QUrl &url);
    // The local files among `urls` whose extension is allowed, in the order dropped.
    static QList<QUrl> accepted(const QList<QUrl> &urls, const QSet<QString> &allowed);
    // Takes the drop when at least one item is a local file. `done` runs once, later, on the
    // main thread, and only with a list that is not empty.
    static bool load(const QList<QUrl> &urls, const QSet<QString> &allowed,
                     std::function<void(const QList<QUrl> &)> done);
    // For the QML drop area, which delivers through its own signal.
    Q_INVOKABLE static bool hasFile(const QList<QUrl> &urls);
    // Whether anything handles `object`'s signal `name` (a QML on-handler counts).
    Q_INVOKABLE static bool listens(QObject *object, const QString &name);
    Q_INVOKABLE QList<QUrl> accept(const QList<QUrl> &urls, const QStringList &allowed) const;

Q_SIGNALS:
    void forceHoverChanged();
};
