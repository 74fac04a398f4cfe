#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <qcoro/qcorotask.h>

// Where a model's request for files meets a page's file chooser. A page places a picker (inside
// its FileChooser); while it lives, `pick` reaches the newest one as `requested`, and the
// chooser answers with `finish` (no files when cancelled). A picker that goes while asked
// answers with no files, so the waiting request always ends. A page model keeps its own hook
// (a std::function) and the page's subclass of the picker points that hook at `pick`.
class FilePicker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit FilePicker(QObject *parent = nullptr);
    ~FilePicker() override;

    // Asks the newest live picker; answers no files at once when there is none or it is
    // already answering another request.
    static QCoro::Task<QList<QUrl>> pick(QString title, QStringList nameFilters, bool multiple);
    // Asks the newest live picker where to save a file, proposing `proposedName`; an empty
    // address when cancelled or when no picker can answer.
    static QCoro::Task<QUrl> save(QString title, QString proposedName, QStringList nameFilters);
    // The live picker that answers next.
    static FilePicker *current();

    Q_INVOKABLE void finish(const QList<QUrl> &urls);
    bool asking() const { return asking_; }

Q_SIGNALS:
    void requested(const QString &title, const QStringList &nameFilters, bool multiple);
    void saveRequested(const QString &title, const QString &proposedName, const QStringList &nameFilters);
    void finished(const QList<QUrl> &urls);

private:
    bool asking_ = false;
};
