#pragma once

#include <QJSValue>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>

// Sees every key press of the program's windows before the item with the keyboard focus,
// while it is on screen and active, and swallows the keys its handler takes. Keys are Qt
// key values (Return and the keypad's Enter are Qt::Key_Return and Qt::Key_Enter) with the
// modifiers held, so Ctrl+K and Ctrl+Return can be told apart.
//
//   KeyMonitor { active: list.open; handle: (key, modifiers) => model.key(key, modifiers) }
class KeyMonitor : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QJSValue handle READ handle WRITE setHandle NOTIFY handleChanged)
    Q_PROPERTY(bool installed READ installed NOTIFY installedChanged)
public:
    using Handler = std::function<bool(int key, Qt::KeyboardModifiers modifiers)>;

    explicit KeyMonitor(QQuickItem *parent = nullptr);
    ~KeyMonitor() override;

    bool active() const { return m_active; }
    void setActive(bool on);
    QJSValue handle() const { return m_handle; }
    void setHandle(const QJSValue &f);
    // For C++ callers; used when no QML function is set.
    void setHandler(Handler h) { m_handler = std::move(h); }
    bool installed() const { return m_installed; }

Q_SIGNALS:
    void activeChanged();
    void handleChanged();
    void installedChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;
    void componentComplete() override;

private:
    void update();
    bool call(int key, Qt::KeyboardModifiers modifiers);

    bool m_active = false;
    bool m_installed = false;
    QJSValue m_handle;
    Handler m_handler;
};
