#include "TeravoApp.h"

#include "Kit.h"
#include "LoginModel.h"
#include "PrivateFiles.h"
#include "Settings.h"
#include "ShellModel.h"
#include "Snapshotter.h"
#include "Theme/Font.h"
#include "UpdateModel.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include <algorithm>

namespace WindowFrame {

QString filePath(const QString &settingsPath)
{
    if (settingsPath.isEmpty())
        return {};
    return QFileInfo(settingsPath).absolutePath() + QStringLiteral("/window.ini");
}

std::optional<Saved> load(const QString &path)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    QSettings file(path, QSettings::IniFormat);
    const QRect rect = file.value(QStringLiteral("window/frame")).toRect();
    if (!rect.isValid())
        return std::nullopt;
    return Saved{rect, file.value(QStringLiteral("window/maximized")).toBool()};
}

void save(const QString &path, const Saved &frame)
{
    if (path.isEmpty() || !frame.rect.isValid())
        return;
    QSettings file(path, QSettings::IniFormat);
    file.setValue(QStringLiteral("window/frame"), frame.rect);
    file.setValue(QStringLiteral("window/maximized"), frame.maximized);
}

QRect place(const std::optional<QRect> &saved, const QList<QRect> &screens, QSize size, QSize minimum)
{
    if (saved && saved->isValid()) {
        const QRect r(saved->topLeft(), saved->size().expandedTo(minimum));
        // A frame left on a screen that is gone, or with too little of it on any screen to be
        // grabbed, is not used.
        for (const QRect &screen : screens) {
            const QRect seen = screen.intersected(r);
            if (seen.width() >= reachable && seen.height() >= reachable)
                return r;
        }
    }
    if (screens.isEmpty())
        return QRect(QPoint(0, 0), size.expandedTo(minimum));
    // The first window fits the screen it opens on, as far as its minimum allows; one larger than
    // the screen keeps its title bar and top-left corner on it.
    const QRect screen = screens.first();
    QRect r(QPoint(0, 0), size.boundedTo(screen.size()).expandedTo(minimum));
    r.moveCenter(screen.center());
    r.moveLeft(std::max(r.left(), screen.left()));
    r.moveTop(std::max(r.top(), screen.top()));
    return r;
}

} // namespace WindowFrame

void TeravoApp::configure()
{
    // One look on every desktop: the kit draws the controls, Qt's basic style the rest.
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    QCoreApplication::setApplicationName(QStringLiteral("teravo"));
    // Closing the one window ends the program (the default, stated because it binds).
    QGuiApplication::setQuitOnLastWindowClosed(true);
    // Clips play through Qt's ffmpeg backend: the GStreamer one does not play them from the
    // relay here. A backend named in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND"))
        qputenv("QT_MEDIA_BACKEND", "ffmpeg");
}

TeravoApp::TeravoApp(AppModel::Options options, QObject *parent) : QObject(parent)
{
    // The screenshot mode reads no file and writes none, the frame included.
    if (!AppSettings::snapshotMode(options.arguments))
        framePath_ = WindowFrame::filePath(options.settingsPath);
    options.loadAfterFirstFrame = true;
    app_ = std::make_unique<AppModel>(std::move(options));
    holdModels();
    connect(app_.get(), &AppModel::loginChanged, this, &TeravoApp::holdModels);
    connect(app_.get(), &AppModel::shellChanged, this, &TeravoApp::holdModels);
    connect(app_.get(), &AppModel::updateDialogChanged, this, &TeravoApp::holdModels);
    // Files shown in another program (statements) do not outlive the run.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &PrivateFiles::removeWritten);
}

TeravoApp::~TeravoApp()
{
    // The views go first, while every model they show still exists.
    engine_.reset();
    retiring_.clear();
    login_.reset();
    shell_.reset();
    dialog_.reset();
    app_.reset();
}

QQuickWindow *TeravoApp::window() const
{
    return window_;
}

void TeravoApp::keepInCpp(QObject *object)
{
    if (object)
        QQmlEngine::setObjectOwnership(object, QQmlEngine::CppOwnership);
}

void TeravoApp::hold(std::shared_ptr<QObject> &slot, std::shared_ptr<QObject> next)
{
    if (slot == next)
        return;
    keepInCpp(next.get());
    if (slot) {
        retiring_.append(std::exchange(slot, nullptr));
        const QObject *gone = retiring_.last().get();
        QTimer::singleShot(retireMs, this, [this, gone] {
            retiring_.removeIf([gone](const std::shared_ptr<QObject> &p) { return p.get() == gone; });
        });
    }
    slot = std::move(next);
}

void TeravoApp::holdModels()
{
    const bool newShell = app_->shell() != shell_;
    hold(login_, app_->login());
    hold(shell_, app_->shell());
    hold(dialog_, app_->updateDialog());
    if (newShell && app_->shell()) {
        ShellModel *shell = app_->shell().get();
        const auto pages = [shell] {
            keepInCpp(shell->pageObject());
            keepInCpp(shell->leavePromptObject());
        };
        pages();
        keepInCpp(shell->quickObject());
        connect(shell, &ShellModel::pageChanged, this, pages);
        connect(shell, &ShellModel::leavePromptChanged, this, pages);
    }
}

bool TeravoApp::open()
{
    engine_ = std::make_unique<QQmlApplicationEngine>();
    Kit::setup(*engine_);
    // Every text without a font of its own: Plex regular at 13 pixels.
    QGuiApplication::setFont(Font::font(13, Font::Regular));

    engine_->setInitialProperties({{QStringLiteral("app"), QVariant::fromValue<QObject *>(app_.get())}});
    engine_->load(QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Views/Main/MainWindow.qml")));
    window_ = engine_->rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine_->rootObjects().first());
    if (!window_)
        return false;
    Snapshotter::addWindow(window_);

    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    const auto saved = WindowFrame::load(framePath_);
    window_->setGeometry(WindowFrame::place(saved ? std::optional(saved->rect) : std::nullopt, screens,
                                            window_->size(), window_->minimumSize()));
    // Swapped on the render thread; the start-up work runs on the main thread, once.
    connect(window_, &QQuickWindow::frameSwapped, this, &TeravoApp::firstShown,
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    connect(qApp, &QCoreApplication::aboutToQuit, this, &TeravoApp::saveFrame);
    if (saved && saved->maximized)
        window_->showMaximized();
    else
        window_->show();
    return true;
}

void TeravoApp::firstShown()
{
    if (started_)
        return;
    started_ = true;
    app_->windowShown();
    app_->startUpdates();
    Snapshotter::startIfRequested(app_.get());
}

void TeravoApp::saveFrame()
{
    if (!window_)
        return;
    const bool maximized = window_->windowStates() & Qt::WindowMaximized;
    // A maximised window keeps the frame it had before, so that it comes back to it.
    std::optional<WindowFrame::Saved> frame = WindowFrame::Saved{window_->geometry(), maximized};
    if (maximized) {
        const auto before = WindowFrame::load(framePath_);
        frame->rect = before ? before->rect : QRect();
        if (!frame->rect.isValid())
            return;
    }
    WindowFrame::save(framePath_, *frame);
}
