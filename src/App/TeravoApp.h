#pragma once

#include "AppModel.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <optional>

class QQmlApplicationEngine;
class QQuickWindow;

// The window's frame between runs, kept in a small file of its own beside the settings file.
namespace WindowFrame {

struct Saved
{
    QRect rect;
    bool maximized = false;
};

// "<folder of the settings file>/window.ini"; empty when there is no settings file.
QString filePath(const QString &settingsPath);
// None when the file is missing or holds no usable frame.
std::optional<Saved> load(const QString &path);
// Failures are silent: the next run opens at the default size.
void save(const QString &path, const Saved &frame);

// How much of a saved frame must lie on one screen for it to be used, in both directions.
inline constexpr int reachable = 100;

// Where the window opens: the saved frame, no smaller than `minimum`, when enough of it lies on
// one of `screens`; otherwise `size` centred on the first screen.
QRect place(const std::optional<QRect> &saved, const QList<QRect> &screens, QSize size, QSize minimum);

} // namespace WindowFrame

// The program: the application's set-up, the root state and its one window.
//
// The root state and the window live as long as this object. The sign-in page, the shell and
// the update dialog it shows are held here a moment beyond their replacement, so that their
// views can fade out while the models they show still exist.
class TeravoApp : public QObject
{
    Q_OBJECT

public:
    // Before the QGuiApplication is made.
    static void configure();

    explicit TeravoApp(AppModel::Options options = AppModel::defaults(), QObject *parent = nullptr);
    ~TeravoApp() override;

    // Loads the window and shows it at its saved frame (1440 × 900 the first time). False when
    // the window cannot be loaded.
    bool open();

    AppModel *app() const { return app_.get(); }
    QQuickWindow *window() const;
    QQmlApplicationEngine *engine() const { return engine_.get(); }

    // Models handed to QML stay owned by their shared_ptr: QML must never delete them.
    static void keepInCpp(QObject *object);

    // Writes the window's frame to its file; done when the program quits.
    void saveFrame();

    // How long a replaced model outlives its replacement (its view's fade-out is 150 ms).
    static constexpr int retireMs = 1000;

private:
    void hold(std::shared_ptr<QObject> &slot, std::shared_ptr<QObject> next);
    void holdModels();
    void firstShown();

    QString framePath_;
    std::unique_ptr<AppModel> app_;
    std::unique_ptr<QQmlApplicationEngine> engine_;
    QPointer<QQuickWindow> window_;
    std::shared_ptr<QObject> login_;
    std::shared_ptr<QObject> shell_;
    std::shared_ptr<QObject> dialog_;
    QList<std::shared_ptr<QObject>> retiring_;
    bool started_ = false;
};
