#pragma once

// Shared set-up of the kit's tests: the static QML module, the fonts, a QML scene loader that
// fails on any warning, and a place for rendered images.

#include "Kit.h"
#include "Waits.h"

#include <QDir>
#include <QEventLoop>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <QtQml/qqmlextensionplugin.h>

#include <cmath>
#include <cstdio>
#include <memory>

Q_IMPORT_QML_PLUGIN(Teravo_UIPlugin)

namespace KitTest {

// Collects every message logged at warning level or above while it lives.
class Warnings
{
public:
    Warnings() { previous = qInstallMessageHandler(&Warnings::handle); list().clear(); }
    ~Warnings() { qInstallMessageHandler(previous); }
    QStringList all() const { return list(); }

private:
    static QStringList &list()
    {
        static QStringList messages;
        return messages;
    }
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &msg)
    {
        // The media backend gives up waiting for the main thread to start a video surface
        // after a fixed time, which a loaded machine outlasts: a measure of the machine, not
        // of the page.
        if (msg.startsWith(QLatin1String("Failed to start video surface due to main thread blocked")))
            return;
        if (type != QtDebugMsg && type != QtInfoMsg)
            list().append(msg);
    }
    QtMessageHandler previous = nullptr;
};

// A window showing one QML scene (the text of a file importing QtQuick and Teravo.UI).
struct Scene
{
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem *root = nullptr;

    bool load(const QByteArray &qml, QSize size)
    {
        Kit::setup(engine);
        QQmlComponent component(&engine);
        component.setData(qml, QUrl(QStringLiteral("qrc:/test/Scene.qml")));
        QObject *object = component.create();
        if (!object) {
            // Straight to stderr: a Warnings collector may be catching qWarning.
            fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return false;
        }
        root = qobject_cast<QQuickItem *>(object);
        window = std::make_unique<QQuickWindow>();
        window->setColor(Qt::white);
        window->resize(size);
        root->setParentItem(window->contentItem());
        root->setParent(window.get());
        window->show();
        // Keys go to the active window only: on a real display nothing activates a window
        // shown without a window manager.
        window->requestActivate();
        return QTest::qWaitForWindowExposed(window.get()) && QTest::qWaitForWindowActive(window.get());
    }

    QImage grab()
    {
        return window->grabWindow();
    }

    template <typename T>
    T *find(const QString &name) const
    {
        return root ? root->findChild<T *>(name) : nullptr;
    }
};

// Counts the texts under `from` that show `tag` (markup from the server) as written; a text
// that would read it as markup is listed in `styled` instead.
inline int shownAsWritten(QQuickItem *from, const QString &tag, QStringList *styled)
{
    int n = 0;
    const QVariant format = from->property("textFormat");
    if (format.isValid() && from->property("text").toString().contains(tag)) {
        if (format.toInt() == 0)   // Text.PlainText
            ++n;
        else
            styled->append(QString::fromLatin1(from->metaObject()->className()) + QLatin1Char(' ')
                           + from->objectName() + QStringLiteral(": ") + from->property("text").toString());
    }
    for (QQuickItem *child : from->childItems())
        n += shownAsWritten(child, tag, styled);
    return n;
}

// The nearest named item around the keyboard focus: a kit field names the control whose inner
// input holds it.
inline QString focusedName(QQuickWindow *window)
{
    for (QQuickItem *i = window->activeFocusItem(); i; i = i->parentItem()) {
        if (!i->objectName().isEmpty())
            return i->objectName();
    }
    return {};
}

// Presses Tab, or Shift+Tab with `back`, and names where the focus went.
inline QString tab(QQuickWindow *window, bool back = false)
{
    if (back)
        QTest::keyClick(window, Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::keyClick(window, Qt::Key_Tab);
    return focusedName(window);
}

// Whether a one-line text that begins with `lead` (a figure) shows it at its right-hand end, as a
// line read right to left does: the ink at the right end of the drawn text matches `lead` drawn
// alone by a Text of the same font better than the ink at its left end does. Empty when it
// does; else what was seen.
inline bool still(QQuickItem *item, QString *why = nullptr);

// True once `item` is drawn whole: standing still and no longer faded by anything above it (a
// page fades in), however slowly the frames come.
inline bool drawnWhole(QQuickItem *item)
{
    QPointer<QQuickItem> i = item;
    return still(item) && QTest::qWaitFor([&] {
        qreal opacity = 1;
        for (QQuickItem *p = i; p; p = p->parentItem())
            opacity *= p->opacity();
        return i && i->isVisible() && opacity > 0.999;
    });
}

inline QString leadReadsFirst(QQuickItem *text, const QString &lead)
{
    if (!drawnWhole(text))
        return QStringLiteral("the text is not drawn whole");
    QQuickWindow *window = text->window();
    QQmlEngine *engine = qmlEngine(text);
    if (!window || !engine)
        return QStringLiteral("the text is not on screen");
    QQmlComponent component(engine);
    component.setData("import QtQuick\nText { textFormat: Text.PlainText; z: 1000 }", QUrl());
    std::unique_ptr<QQuickItem> probe(qobject_cast<QQuickItem *>(component.create()));
    if (!probe)
        return component.errorString();
    probe->setProperty("font", text->property("font"));
    probe->setProperty("color", text->property("color"));
    probe->setProperty("text", lead);
    probe->setParentItem(window->contentItem());
    probe->setPosition({0, 0});

    const QFontMetricsF metrics(text->property("font").value<QFont>());
    const int above = int(std::ceil(metrics.ascent())), below = int(std::ceil(metrics.descent()));
    const QPointF at = text->mapToScene({0, text->baselineOffset()});
    const QRect line(int(at.x()), int(at.y()) - above, int(std::ceil(text->width())), above + below);
    const QImage shown = window->grabWindow();
    const QImage real = shown.copy(line);
    const QImage alone = shown.copy(QRect(0, int(probe->baselineOffset()) - above,
                                          int(std::ceil(probe->width())), above + below));
    probe.reset();

    // The columns that hold ink, against the colour in the corner.
    auto inked = [](const QImage &image) {
        const QRgb ground = image.pixel(0, 0);
        int first = -1, last = -1;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (qAbs(qGray(image.pixel(x, y)) - qGray(ground)) > 40) {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
            }
        }
        return std::pair{first, last};
    };
    const auto [realFirst, realLast] = inked(real);
    const auto [aloneFirst, aloneLast] = inked(alone);
    if (realFirst < 0 || aloneFirst < 0)
        return QStringLiteral("no ink");
    const int width = aloneLast - aloneFirst + 1;
    if (realLast - realFirst + 1 <= width)
        return QStringLiteral("the text shows no more than its figure");
    auto difference = [&](int from) {
        qint64 sum = 0;
        for (int x = 0; x < width; ++x) {
            for (int y = 0; y < real.height(); ++y)
                sum += qAbs(qGray(real.pixel(from + x, y)) - qGray(alone.pixel(aloneFirst + x, y)));
        }
        return sum;
    };
    const qint64 right = difference(realLast - width + 1);
    const qint64 left = difference(realFirst);
    if (right < left)
        return {};
    return QStringLiteral("\"%1\" reads from the left (differences: right end %2, left end %3)")
        .arg(text->property("text").toString()).arg(right).arg(left);
}

inline bool isCard(const QQuickItem *i)
{
    return QString::fromLatin1(i->metaObject()->className()).startsWith(QLatin1String("Card_QMLTYPE"));
}

// The main() of a screen test that shows the map: its tiles go to a cache folder of its own
// for the run (never the user's), and `shots` is made for its screenshots.
template <class Test>
int runWithOwnCache(int argc, char *argv[], const QString &shots)
{
    QTemporaryDir cache;
    qputenv("XDG_CACHE_HOME", cache.path().toUtf8());
    QDir().mkpath(shots);
    QGuiApplication app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

// The first item of that objectName under `from` (itself included), through the visual tree:
// Repeater delegates have no QObject parent, so QObject::findChild misses them.
inline QQuickItem *findItem(QQuickItem *from, const QString &name)
{
    if (!from)
        return nullptr;
    if (from->objectName() == name)
        return from;
    for (QQuickItem *child : from->childItems()) {
        if (QQuickItem *found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Types text as key presses (QTest's keyClicks is for widgets).
inline void type(QWindow *window, const QString &text)
{
    for (const QChar c : text) {
        QTest::sendKeyEvent(QTest::Press, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Release, window, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// Waits until the item stands still: laid out, and in the same place in two frames running (a
// fade, a slide or a scroll has ended), however slowly the frames come: each step waits for a
// frame the window draws, never for a time, so a loaded machine only makes it slower. False
// when the item goes, when it still moves after 300 frames, or when the window draws nothing
// for minutes (a guard against a hang only); `why`, when given, says which and what it waited for.
inline bool still(QQuickItem *item, QString *why)
{
    QPointer<QQuickItem> i = item;
    const QString name = item ? item->objectName() : QString();
    QRectF last;
    int same = 0;
    const auto failed = [&](const QString &what) {
        if (why)
            *why = QStringLiteral("%1: %2").arg(name.isEmpty() ? QStringLiteral("the item") : name, what);
        return false;
    };
    for (int frames = 0; same < 2; ++frames) {
        if (!i)
            return failed(QStringLiteral("it went after %1 frames").arg(frames));
        QQuickWindow *window = i->window();
        if (!window)
            return failed(QStringLiteral("it left its window after %1 frames").arg(frames));
        if (frames >= 300)
            return failed(QStringLiteral("it still moves after %1 frames (now at %2,%3 %4x%5)")
                              .arg(frames).arg(last.x()).arg(last.y()).arg(last.width()).arg(last.height()));
        QEventLoop loop;
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, &QEventLoop::quit);
        QObject::connect(window, &QQuickWindow::frameSwapped, &loop, &QEventLoop::quit, Qt::QueuedConnection);
        guard.start(fake::patient(180000));
        window->update();
        loop.exec();
        if (!guard.isActive()) {
            const QString said = QStringLiteral("still waits for a frame of its window after %1 s").arg(fake::patient(180000) / 1000);
            fprintf(stderr, "KitTest::still: %s\n", qPrintable(name + QStringLiteral(" ") + said));
            return failed(said);
        }
        if (!i)
            continue;
        const QRectF now = i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
        same = now == last ? same + 1 : 0;
        last = now;
    }
    return true;
}

inline QRectF sceneRect(const QQuickItem *i)
{
    return i->mapRectToScene(QRectF(0, 0, i->width(), i->height()));
}

// Where a text's glyphs fall, in scene coordinates: its own box, widened to its content on the
// side its alignment pushes the content to.
inline QRectF inkRect(const QQuickItem *text)
{
    const QRectF box = sceneRect(text);
    const qreal w = text->property("contentWidth").toReal();
    const qreal h = std::max(text->property("contentHeight").toReal(), box.height());
    if (w <= box.width() + 0.5)
        return QRectF(box.left(), box.top(), box.width(), h);
    const int align = text->property("effectiveHorizontalAlignment").toInt();
    if (align & Qt::AlignRight)
        return QRectF(box.right() - w, box.top(), w, h);
    if (align & Qt::AlignHCenter)
        return QRectF(box.center().x() - w / 2, box.top(), w, h);
    return QRectF(box.left(), box.top(), w, h);
}

// What is wrong with the texts under `item` as drawn: figures (money, counts, dates) elided or
// cut, texts past the card they sit in, and any text cut at its side by a clipping item that
// does not scroll down (a text that must shorten ends in an ellipsis; a table that scrolls
// sideways ends a column on its view's edge at rest, so it cuts none there). Names may give way; figures never do.
// Start with no card, an empty view and no clip.
inline void layoutFaults(const QQuickItem *item, const QQuickItem *card, QRectF view, QStringList *out,
                         QRectF fixedClip = QRectF())
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    if (isCard(item)) {
        card = item;
        view = sceneRect(item);
    }
    const QString cls = QString::fromLatin1(item->metaObject()->className());
    const bool isText = cls == QLatin1String("QQuickText") || cls == QLatin1String("QQuickTextInput")
        || cls.startsWith(QLatin1String("QQuickText_QML")) || cls.startsWith(QLatin1String("QQuickTextInput_QML"))
        || item->inherits("QQuickText") || item->inherits("QQuickTextInput");
    const QString text = isText ? item->property("text").toString() : QString();
    if (isText && !text.trimmed().isEmpty()) {
        static const QRegularExpression digit(QStringLiteral("\\d"));
        // A text with digits, or one a kit cell says is a figure ("قطعة واحدة"); a text that says
        // it is no figure (a server's name holding digits, "ثلاجة 400 لتر") may give way.
        const QVariant own = item->property("figure");
        const bool figure = own.isValid() ? own.toBool()
                                          : text.contains(digit) || (item->parentItem() && item->parentItem()->property("figure").toBool());
        const QString name = item->objectName().isEmpty() ? QString() : QStringLiteral(" (%1)").arg(item->objectName());
        const bool editable = item->inherits("QQuickTextInput") && !item->property("readOnly").toBool();
        if (figure && item->property("truncated").toBool())
            out->append(QStringLiteral("elided: \"%1\"%2").arg(text, name));
        const qreal over = item->property("contentWidth").toReal() - item->width();
        if (figure && !editable && over > 1 && item->clip())
            out->append(QStringLiteral("cut by %1 px: \"%2\"%3").arg(over).arg(text, name));
        if (!editable && !fixedClip.isNull()) {
            const QRectF ink = inkRect(item);
            const qreal cut = std::max(fixedClip.left() - ink.left(), ink.right() - fixedClip.right());
            if (cut > 1 && ink.intersects(fixedClip))
                out->append(QStringLiteral("cut without an ellipsis by %1 px: \"%2\"%3").arg(cut).arg(text, name));
        }
        if (card && !editable) {
            const QRectF ink = inkRect(item).intersected(view);
            const QRectF frame = sceneRect(card).adjusted(-1, -1, 1, 1);
            if (!ink.isEmpty() && !frame.contains(ink))
                out->append(QStringLiteral("past its card by %1 px: \"%2\"%3")
                                .arg(std::max({frame.left() - ink.left(), ink.right() - frame.right(),
                                               ink.bottom() - frame.bottom()}))
                                .arg(text, name));
        }
    }
    // Inside a card, what a clipping item hides is not drawn (rows scrolled out of a list).
    if (card && item != card && item->clip())
        view = view.intersected(sceneRect(item));
    // A clip that scrolls down (a list) shows the rest of what it hides, and what scrolls inside
    // it is measured against it alone. One that scrolls sideways (a wide table) rests with a
    // column edge on its view's edge: what it cuts at its side at rest is a fault as in a clip
    // that does not scroll (a column wholly out of its view is not). A text clipping itself is
    // the figure check's.
    if (item->inherits("QQuickFlickable"))
        fixedClip = item->property("contentWidth").toReal() > item->width() + 1 ? sceneRect(item) : QRectF();
    else if (item->clip() && !isText)
        fixedClip = fixedClip.isNull() ? sceneRect(item) : fixedClip.intersected(sceneRect(item));
    for (const QQuickItem *child : item->childItems())
        layoutFaults(child, card, view, out, fixedClip);
}

// Turns the wheel one notch down over `at` (scene coordinates) and waits for `list` to scroll
// down and come to rest; false when it does not move.
inline bool wheelScrolls(QQuickWindow *window, QQuickItem *list, QPointF at)
{
    QPointer<QQuickItem> l = list;
    const qreal before = list->property("contentY").toReal();
    QWheelEvent wheel(at, window->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    // After the clicks QTest sent: a wheel stamped earlier than the last press moves nothing.
    QTest::lastMouseTimestamp += 100;
    wheel.setTimestamp(ulong(QTest::lastMouseTimestamp));
    QCoreApplication::sendEvent(window, &wheel);
    return QTest::qWaitFor([&] { return l && l->property("contentY").toReal() > before + 1 && !l->property("moving").toBool(); });
}

inline QString shot(const QString &name)
{
    QDir().mkpath(QStringLiteral(TERAVO_UI_SHOTS));
    return QStringLiteral(TERAVO_UI_SHOTS "/") + name + QStringLiteral(".png");
}

} // namespace KitTest
