#pragma once

// Presses keys and mouse buttons through the X server the test runs on (tests/support/xrun), as
// a user's hands do: the events come to the program from the server, through Qt's platform
// plugin, the way every real click comes. QTest's own events are handed to the window past the
// platform and miss what the platform does on the way (a faked press lands where the tree says,
// a real one where the server puts the pointer).
//
// The X libraries are opened at run time (libX11 and libXtst ship with every X desktop and with
// Xvfb), so no development package is needed to build the tests.

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QQuickWindow>
#include <QtTest>

#include <dlfcn.h>

namespace XInput {

struct Lib
{
    using Display = void;
    Display *(*openDisplay)(const char *) = nullptr;
    int (*flush)(Display *) = nullptr;
    int (*sync)(Display *, int) = nullptr;
    unsigned char (*keysymToKeycode)(Display *, unsigned long) = nullptr;
    int (*fakeMotion)(Display *, int, int, int, unsigned long) = nullptr;
    int (*fakeButton)(Display *, unsigned int, int, unsigned long) = nullptr;
    int (*fakeKey)(Display *, unsigned int, int, unsigned long) = nullptr;
    Display *display = nullptr;

    static Lib &get()
    {
        static Lib lib = [] {
            Lib l;
            void *x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
            void *xtst = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
            if (!x11 || !xtst || QGuiApplication::platformName() != QLatin1String("xcb"))
                return l;
            l.openDisplay = reinterpret_cast<decltype(l.openDisplay)>(dlsym(x11, "XOpenDisplay"));
            l.flush = reinterpret_cast<decltype(l.flush)>(dlsym(x11, "XFlush"));
            l.sync = reinterpret_cast<decltype(l.sync)>(dlsym(x11, "XSync"));
            l.keysymToKeycode = reinterpret_cast<decltype(l.keysymToKeycode)>(dlsym(x11, "XKeysymToKeycode"));
            l.fakeMotion = reinterpret_cast<decltype(l.fakeMotion)>(dlsym(xtst, "XTestFakeMotionEvent"));
            l.fakeButton = reinterpret_cast<decltype(l.fakeButton)>(dlsym(xtst, "XTestFakeButtonEvent"));
            l.fakeKey = reinterpret_cast<decltype(l.fakeKey)>(dlsym(xtst, "XTestFakeKeyEvent"));
            if (l.openDisplay && l.flush && l.sync && l.keysymToKeycode && l.fakeMotion && l.fakeButton && l.fakeKey)
                l.display = l.openDisplay(nullptr);
            return l;
        }();
        return lib;
    }
};

// Whether the test runs on an X server that takes faked input.
inline bool available()
{
    return Lib::get().display != nullptr;
}

} // namespace XInput

// Called by a test that presses through the X server, before its first press: the test is
// skipped where there is no server to press through (the offscreen platform,
// QT_QPA_PLATFORM=offscreen); on X, a server that takes no faked input fails it.
#define XINPUT_REQUIRED()                                                                          \
    do {                                                                                           \
        if (QGuiApplication::platformName() != QLatin1String("xcb"))                               \
            QSKIP("presses through the X server, and the offscreen platform has none");          \
        QVERIFY(XInput::available());                                                              \
    } while (false)

namespace XInput {

// Counts what the window received from the server, so that a step waits for its own events.
class Arrivals : public QObject
{
public:
    explicit Arrivals(QWindow *w) : window_(w) { qApp->installEventFilter(this); }
    int presses = 0, releases = 0, keyPresses = 0, keyReleases = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == window_) {
            switch (e->type()) {
            case QEvent::MouseButtonPress: ++presses; break;
            case QEvent::MouseButtonRelease: ++releases; break;
            case QEvent::KeyPress: ++keyPresses; break;
            case QEvent::KeyRelease: ++keyReleases; break;
            default: break;
            }
        }
        return false;
    }

private:
    QPointer<QWindow> window_;
};

// Moves the pointer to `at` (the window's scene coordinates) and leaves it there; true once the
// server has it there.
inline bool move(QQuickWindow *w, QPointF at)
{
    Lib &x = Lib::get();
    if (!x.display)
        return false;
    const QPoint global = w->mapToGlobal(at.toPoint());
    x.fakeMotion(x.display, -1, global.x(), global.y(), 0);
    x.sync(x.display, 0);
    return QTest::qWaitFor([&] { return QCursor::pos() == global; }, 2000);
}

// Moves the pointer to `at` (the window's scene coordinates) and clicks `button` (1 left, 3
// right, 8 back) there; true once the window has had the press and the release.
inline bool click(QQuickWindow *w, QPointF at, unsigned int button = 1)
{
    Lib &x = Lib::get();
    if (!x.display)
        return false;
    Arrivals seen(w);
    const QPoint global = w->mapToGlobal(at.toPoint());
    x.fakeMotion(x.display, -1, global.x(), global.y(), 0);
    x.sync(x.display, 0);
    if (!QTest::qWaitFor([&] { return QCursor::pos() == global; }, 2000))
        return false;
    x.fakeButton(x.display, button, 1, 0);
    x.fakeButton(x.display, button, 0, 0);
    x.sync(x.display, 0);
    return QTest::qWaitFor([&] { return seen.presses > 0 && seen.releases > 0; }, 3000);
}

inline bool click(QQuickWindow *w, const QQuickItem *item, unsigned int button = 1)
{
    return item && click(w, item->mapToScene(QPointF(item->width() / 2, item->height() / 2)), button);
}

// Presses and lets go the key of X key symbol `keysym` (0xff0d Return, 0xff09 Tab, 0xff1b
// Escape, 0x20 space), with Shift held when asked; true once the window has had the release (a
// key that a shortcut takes, F10, brings the window no press).
inline bool key(QQuickWindow *w, unsigned long keysym, bool shift = false)
{
    Lib &x = Lib::get();
    if (!x.display)
        return false;
    Arrivals seen(w);
    const unsigned int code = x.keysymToKeycode(x.display, keysym);
    const unsigned int shiftCode = x.keysymToKeycode(x.display, 0xffe1);
    if (!code)
        return false;
    if (shift)
        x.fakeKey(x.display, shiftCode, 1, 0);
    x.fakeKey(x.display, code, 1, 0);
    x.fakeKey(x.display, code, 0, 0);
    if (shift)
        x.fakeKey(x.display, shiftCode, 0, 0);
    x.sync(x.display, 0);
    const int want = shift ? 2 : 1;
    // The server sends the release after the press: the press has had its turn by then.
    return QTest::qWaitFor([&] { return seen.keyReleases >= want; }, 3000);
}

// Types Latin letters and digits, key by key.
inline bool type(QQuickWindow *w, const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() > 0x7e)
            return false;
        if (!key(w, c.toLower().unicode(), c.isUpper()))
            return false;
    }
    return true;
}

constexpr unsigned long Return = 0xff0d, Tab = 0xff09, Escape = 0xff1b, Space = 0x20, F10 = 0xffc7;

} // namespace XInput
