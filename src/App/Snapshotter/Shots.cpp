// The tour's primitives: pauses, waits, shots, the sample statement, and the platform layer
// (the window list, window sizes, the activity hold).

#include "Snapshotter.h"

#include "controls/Sheet.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDir>
#include <QElapsedTimer>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QQuickWindow>
#include <QScreen>

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace Snapshotter {

namespace {

QList<QPointer<QQuickWindow>> &windows()
{
    static QList<QPointer<QQuickWindow>> list;
    return list;
}

// The cookie of the session bus's inhibit; a new hold releases the one before.
std::optional<uint> &activityToken()
{
    static std::optional<uint> token;
    return token;
}

QDBusMessage screenSaver(const QString &method)
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.ScreenSaver"),
                                          QStringLiteral("/org/freedesktop/ScreenSaver"),
                                          QStringLiteral("org.freedesktop.ScreenSaver"), method);
}

} // namespace

QCoro::Task<> pause(int ms)
{
    try {
        auto sleeping = QCoro::sleepFor(std::chrono::milliseconds(qMax(0, int(ms * timeScale))));
        co_await sleeping;
    } catch (...) {
        // An interrupted pause counts as done.
    }
}

QCoro::Task<> wait(double seconds, std::function<bool()> condition)
{
    QElapsedTimer since;
    since.start();
    const qint64 limit = qint64(seconds * 1000);
    // The test after each pause comes before the deadline check, so a condition that comes true
    // during the last pause is still seen.
    while (!condition() && since.elapsed() < limit) {
        auto polling = pause(50);
        co_await polling;
    }
    auto settling = pause(700);
    co_await settling;
}

QCoro::Task<> windowLine()
{
    QQuickWindow *window = tourWindow();
    if (!window)
        co_return;
    print(QStringLiteral("winid ") + QString::number(window->winId()));
    auto pausing = pause(4000);
    co_await pausing;
}

bool save(const QImage &image, const QString &name, const QString &out)
{
    if (image.isNull())
        return false;
    const QString path = QDir(out).filePath(name + QStringLiteral(".png"));
    if (!image.save(path, "PNG"))
        return false;
    print(QStringLiteral("saved ") + name);
    return true;
}

QCoro::Task<> shot(QString name, QString out, Only only)
{
    if (only && !only->contains(name))
        co_return;
    auto waiting = pause(400);
    co_await waiting;
    QQuickWindow *window = tourWindow();
    if (!window)
        co_return;
    save(window->grabWindow(), name, out);
}

QCoro::Task<> shotSheet(QString name, QString out, Only only)
{
    if (only && !only->contains(name))
        co_return;
    QQuickWindow *window = tourWindow();
    if (!window)
        co_return;
    const auto sheet = Sheet::shownIn(window);
    if (!sheet)
        co_return;
    const QImage whole = window->grabWindow();
    const qreal ratio = whole.devicePixelRatio() > 0 ? whole.devicePixelRatio() : 1.0;
    const QRect rect = QRectF(sheet->topLeft() * ratio, sheet->size() * ratio).toAlignedRect().intersected(whole.rect());
    save(whole.copy(rect), name, out);
}

void samplePdf(const QString &path)
{
    QPdfWriter pdf(path);
    // One unit is one point, the page exactly 595 × 842 with no margins.
    pdf.setResolution(72);
    pdf.setPageSize(QPageSize(QSizeF(595, 842), QPageSize::Point, QString(), QPageSize::ExactMatch));
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    QPainter painter;
    if (!painter.begin(&pdf))
        return;
    QFont font;
    font.setBold(true);
    font.setPixelSize(18);
    painter.setFont(font);
    // 760 points above the bottom edge: the painter's y axis runs downwards.
    painter.drawText(QPointF(60, 842 - 760), QStringLiteral("Algérie Poste — Relevé CCP (exemple fictif)"));
    painter.end();
}

void addWindow(QQuickWindow *window)
{
    windows().removeIf([](const QPointer<QQuickWindow> &w) { return !w; });
    if (window && !windows().contains(window))
        windows().append(window);
}

QQuickWindow *tourWindow()
{
    for (const QPointer<QQuickWindow> &window : windows()) {
        if (window && window->isVisible())
            return window;
    }
    // A program that registered none: its shown windows in the platform's order.
    if (windows().isEmpty()) {
        for (QWindow *window : QGuiApplication::topLevelWindows()) {
            auto *quick = qobject_cast<QQuickWindow *>(window);
            if (quick && quick->isVisible())
                return quick;
        }
    }
    return nullptr;
}

void resize(QQuickWindow *window, QSize size, bool centre)
{
    if (!window)
        return;
    window->resize(size);
    const QString platform = QGuiApplication::platformName();
    // Where the platform places windows itself, centring is left to it.
    if (!centre || platform == QLatin1String("offscreen") || platform.startsWith(QLatin1String("wayland")))
        return;
    // A window larger than the screen keeps its top-left corner on it, within reach.
    if (const QScreen *screen = window->screen()) {
        const QRect area = screen->availableGeometry();
        const QPoint centred = area.center() - QPoint(size.width() / 2, size.height() / 2);
        window->setPosition(qMax(centred.x(), area.left()), qMax(centred.y(), area.top()));
    }
}

void holdActivity()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    if (const auto previous = std::exchange(activityToken(), std::nullopt)) {
        QDBusMessage release = screenSaver(QStringLiteral("UnInhibit"));
        release << *previous;
        bus.call(release, QDBus::Block, 1000);
    }
    QDBusMessage inhibit = screenSaver(QStringLiteral("Inhibit"));
    inhibit << QStringLiteral("teravo") << QStringLiteral("snapshots");
    const QDBusMessage reply = bus.call(inhibit, QDBus::Block, 1000);
    if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty())
        activityToken() = reply.arguments().constFirst().toUInt();
}

} // namespace Snapshotter
