#include "ShellScreen.h"

#include "API.h"
#include "AppModel.h"
#include "Clock.h"
#include "Fmt.h"
#include "QuickSearch.h"
#include "ShellModel.h"
#include "Theme/Theme.h"
#include "Updater.h"

#include <QQmlEngine>
#include <QQmlIncubationController>

#include <atomic>

ShellScreen::ShellScreen(QObject *parent) : QObject(parent) {}

ShellScreen::~ShellScreen() = default;

QObject *ShellScreen::shellObject() const
{
    return shell_.data();
}

void ShellScreen::setShell(QObject *object)
{
    auto *shell = qobject_cast<ShellModel *>(object);
    if (shell_ == shell)
        return;
    for (const auto &link : std::as_const(links_))
        disconnect(link);
    links_.clear();
    shell_ = shell;
    dropPages();

    if (shell) {
        links_ << connect(shell, &ShellModel::userChanged, this, &ShellScreen::userChanged)
               << connect(shell, &ShellModel::pageChanged, this, &ShellScreen::takePage)
               << connect(shell, &QObject::destroyed, this, &ShellScreen::detach);
        // The mark follows the client's own transfers; it sends nothing itself.
        if (shell->app && shell->app->api) {
            const auto &api = shell->app->api;
            const QPointer<ShellScreen> self(this);
            api->onTransport = [self](bool reachable) {
                if (self)
                    self->setConnected(reachable);
            };
            setConnected(api->reachable());
        }
        page_ = shell->page();
    }
    Q_EMIT shellChanged();
    Q_EMIT userChanged();
    Q_EMIT pageChanged();
}

QObject *ShellScreen::appObject() const
{
    return shell_ ? shell_->app.data() : nullptr;
}

static J userOf(const QPointer<ShellModel> &shell)
{
    return shell ? shell->user() : J();
}

QString ShellScreen::fullName() const
{
    return userOf(shell_)["fullName"].str();
}

QString ShellScreen::roleLabel() const
{
    return userOf(shell_)["roleLabel"].str();
}

QString ShellScreen::initials() const
{
    return Fmt::initials(fullName());
}

QString ShellScreen::shopText() const
{
    const QString shop = userOf(shell_)["shopName"].str();
    return shop.isEmpty() ? QStringLiteral("كل المحلات") : shop;
}

QVariantList ShellScreen::companies() const
{
    QVariantList out;
    for (const J &company : userOf(shell_)["companies"].arr())
        out.append(QVariant(QVariantList{company.id(), company["name"].str()}));
    return out;
}

QString ShellScreen::yearText()
{
    return QString::number(Clock::now().date().year());
}

QString ShellScreen::versionText()
{
    return QStringLiteral("الإصدار ") + Updater::currentText();
}

QString ShellScreen::connectionIcon() const
{
    return connected_ ? QStringLiteral("wifi") : QStringLiteral("wifi-off");
}

QColor ShellScreen::connectionColor() const
{
    return connected_ ? Palette::primary() : Palette::late();
}

QString ShellScreen::connectionTip() const
{
    return connected_ ? QStringLiteral("متصل بالخادم") : QStringLiteral("غير متصل بالخادم");
}

void ShellScreen::setConnected(bool connected)
{
    if (connected_ == connected)
        return;
    connected_ = connected;
    Q_EMIT connectedChanged();
}

QObject *ShellScreen::pageObject() const
{
    return page_.get();
}

void ShellScreen::takePage()
{
    if (!shell_ || shell_->page() == page_)
        return;
    // The old page stays alive until its view has faded out.
    if (page_)
        fading_.append(page_);
    page_ = shell_->page();
    Q_EMIT pageChanged();
}

// A view whose loader was emptied is deleted later, and its bindings run until then: the page
// they read goes with the view, or they would read a page already gone.
void ShellScreen::release(QObject *page, QObject *view)
{
    finishRows();
    QList<std::shared_ptr<PageModel>> going;
    fading_.removeIf([page, &going](const std::shared_ptr<PageModel> &p) {
        if (p.get() != page)
            return false;
        going.append(p);
        return true;
    });
    if (view && !going.isEmpty())
        connect(view, &QObject::destroyed, this, [held = std::move(going)] {}, Qt::QueuedConnection);
}

// A list makes the rows just past its edge in the background, a slice at a time between frames.
// A row still in the making when its list is deleted is never handed to the list and never
// deleted: it stays alive outside any window for good. So before a view that the page area let
// go is deleted, every row in the making is finished, and its list deletes it with the rest.
void ShellScreen::finishRows()
{
    QQmlEngine *engine = qmlEngine(this);
    QQmlIncubationController *controller = engine ? engine->incubationController() : nullptr;
    if (!controller)
        return;   // without one, every row is made at once
    // Until none is left: a finished row can make its list start the next one.
    std::atomic<bool> on = true;
    controller->incubateWhile(&on);
}

void ShellScreen::dropPages()
{
    if (!page_ && fading_.isEmpty())
        return;
    Q_EMIT pagesDropping();
    finishRows();
    page_.reset();
    fading_.clear();
}

// The shell went (sign-out, session expiry) while the screen still shows: show nothing.
void ShellScreen::detach()
{
    links_.clear();
    dropPages();
    Q_EMIT shellChanged();
    Q_EMIT userChanged();
    Q_EMIT pageChanged();
}

bool ShellScreen::backKey(int key, int modifiers)
{
    if (!shell_ || !shell_->canGoBack())
        return false;
    const auto held = Qt::KeyboardModifiers(modifiers) & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool back = (key == Qt::Key_Back && held == Qt::NoModifier) || (key == Qt::Key_Left && held == Qt::AltModifier);
    if (!back)
        return false;
    shell_->back();
    return true;
}

bool ShellScreen::key(int key, int modifiers)
{
    if (!shell_)
        return false;
    QuickSearch &quick = shell_->quick();
    if (!quick.isOpen())
        return false;
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!(modifiers & Qt::ControlModifier))
            return false; // the field's own Return opens the highlighted customer
        quick.close();
        shell_->search();
        return true;
    case Qt::Key_Escape:
        quick.close();
        return true;
    case Qt::Key_Down:
        quick.move(1);
        return true;
    case Qt::Key_Up:
        quick.move(-1);
        return true;
    default:
        return false;
    }
}
