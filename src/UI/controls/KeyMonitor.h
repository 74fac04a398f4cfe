#pragma once

#include <QJSValue>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

#include <functional>

// Sees every key press of the program's windows before the item with the keyboard focus,
// while it is on screen and active, and swallows the keys its handler takes. Keys are Qt
// key values (Return and the keypad's Enter are Qt::Key_Return and Qt::Key_Enter) with the
// modifiers held, so Ctrl+K and Ctrl+Return can be told apart. The third value is the key's
// place on the keyboard (the native scan code; 0 where the platform gives none), the same under
// every layout: Ctrl+S still means S where the Arabic layout makes that key a letter "س".
//
//   KeyMonitor { active: list.open; handle: (key, modifiers) => model.key(key, modifiers) }
//   KeyMonitor { handle: (key, modifiers, scan) => page.handleKey(key, modifiers, scan) }
class KeyMonitor : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(QJSValue handle READ handle WRITE setHandle NOTIFY handleChanged)
    Q_PROPERTY(bool installed READ installed NOTIFY installedChanged)
public:
    using Handler = std::function<bool(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode)>;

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
    bool call(int key, Qt::KeyboardModifiers modifiers, quint32 scanCode);

    bool m_active = false;
    bool m_installed = false;
    QJSValue m_handle;
    Handler m_handler;
};
