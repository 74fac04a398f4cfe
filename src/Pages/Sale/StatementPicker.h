#pragma once

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The sale page's side of SaleModel::pickFiles: while a picker lives on screen, the model's
// file-picking request reaches the newest one as `requested`, and the page's file dialog
// answers with `finish` (no files when cancelled). A picker that goes while asked answers
// with no files, so the waiting request always ends.
class StatementPicker : public QObject
{
    Q_OBJECT
    QML_ELEMENT
public:
    explicit StatementPicker(QObject *parent = nullptr);
    ~StatementPicker() override;

    Q_INVOKABLE void finish(const QList<QUrl> &urls);
    bool asking() const { return asking_; }
    void begin() { asking_ = true; }

    // The live picker that answers next; none when no sale page is on screen.
    static StatementPicker *current();

Q_SIGNALS:
    void requested(const QString &title, const QStringList &nameFilters);
    void finished(const QList<QUrl> &urls);

private:
    bool asking_ = false;
};
