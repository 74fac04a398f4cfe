#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class QQuickWindow;

// The part of a modal layer that knows whether it is open: shown and enabled, in a window. While
// open it counts for any `ModalCover` whose area holds it; when it closes (hidden, disabled, or
// gone with its layer) the keyboard goes back to the control that held it as the layer opened,
// unless whatever closed the layer has already put it on a control of its own.
class ModalTrack : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool open READ isOpen NOTIFY openChanged)

public:
    explicit ModalTrack(QQuickItem *parent = nullptr);
    ~ModalTrack() override;

    bool isOpen() const { return open_; }

    // Every track alive, in the order they were made.
    static const QList<ModalTrack *> &all();

Q_SIGNALS:
    void openChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void componentComplete() override;

private:
    void update();
    void giveBack();

    bool open_ = false;
    QPointer<QQuickItem> before_;
    QPointer<QQuickWindow> window_;
};

// Whether a modal layer inside `area` is open: the shell covers what lies beside its page area
// (the sidebar, the top bar) while one of the page's sheets is up, so that the whole window is
// held, as the shell's own prompt holds it.
class ModalCover : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *area READ area WRITE setArea NOTIFY areaChanged)
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)

public:
    explicit ModalCover(QObject *parent = nullptr);

    QQuickItem *area() const { return area_; }
    void setArea(QQuickItem *area);
    bool active() const { return active_; }

Q_SIGNALS:
    void areaChanged();
    void activeChanged();

private:
    void recompute();

    QPointer<QQuickItem> area_;
    bool active_ = false;
};
