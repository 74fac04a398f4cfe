#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

#include <optional>

class QQuickItem;
class QQuickWindow;

// The mark every sheet carries: a modal pop-up of the main window (the update dialog, the
// action-list sheet). `Sheet.marked: true` on the pop-up lets a capture of the window find the
// open sheet and keep just its part.
class Sheet : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Sheet is an attached property")
    QML_ATTACHED(Sheet)
    Q_PROPERTY(bool marked READ marked WRITE setMarked NOTIFY markedChanged)

public:
    explicit Sheet(QObject *attachee);
    ~Sheet() override;
    static Sheet *qmlAttachedProperties(QObject *object) { return new Sheet(object); }

    bool marked() const { return marked_; }
    void setMarked(bool on);

    // The item that draws the sheet: the attachee when it is an item, else the pop-up's own
    // item (the parent of its content).
    QQuickItem *item() const;
    bool shown() const;

    // Where the first shown sheet of `window` lies, in the window's coordinates; nothing when
    // no marked sheet is open there.
    static std::optional<QRectF> shownIn(const QQuickWindow *window);

Q_SIGNALS:
    void markedChanged();

private:
    QPointer<QObject> attachee_;
    bool marked_ = false;
};
