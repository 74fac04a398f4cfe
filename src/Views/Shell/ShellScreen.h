#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <memory>

class AppModel;
class PageModel;
class ShellModel;

// What the shell screen shows beside its models: the user block, the top bar's chips and
// company options, the connection mark, and the pages the page area fades between. It also
// answers the quick search's keys.
class ShellScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *shell READ shellObject WRITE setShell NOTIFY shellChanged)
    Q_PROPERTY(QObject *app READ appObject NOTIFY shellChanged)
    Q_PROPERTY(QString fullName READ fullName NOTIFY userChanged)
    Q_PROPERTY(QString roleLabel READ roleLabel NOTIFY userChanged)
    Q_PROPERTY(QString initials READ initials NOTIFY userChanged)
    Q_PROPERTY(QString shopText READ shopText NOTIFY userChanged)
    Q_PROPERTY(QVariantList companies READ companies NOTIFY userChanged)
    Q_PROPERTY(QString yearText READ yearText CONSTANT)
    Q_PROPERTY(QString versionText READ versionText CONSTANT)
    Q_PROPERTY(bool connected READ connected NOTIFY connectedChanged)
    Q_PROPERTY(QString connectionIcon READ connectionIcon NOTIFY connectedChanged)
    Q_PROPERTY(QColor connectionColor READ connectionColor NOTIFY connectedChanged)
    Q_PROPERTY(QString connectionTip READ connectionTip NOTIFY connectedChanged)
    Q_PROPERTY(QObject *page READ pageObject NOTIFY pageChanged)

public:
    explicit ShellScreen(QObject *parent = nullptr);
    ~ShellScreen() override;

    QObject *shellObject() const;
    void setShell(QObject *shell);
    QObject *appObject() const;

    QString fullName() const;
    QString roleLabel() const;
    QString initials() const;
    // The user's shop, or "كل المحلات" when the user has none.
    QString shopText() const;
    // [value, label] pairs for the company switcher, in the user object's order.
    QVariantList companies() const;
    // The date chip: the current year.
    static QString yearText();
    static QString versionText();

    // The last transfer reached the server.
    bool connected() const { return connected_; }
    QString connectionIcon() const;
    QColor connectionColor() const;
    QString connectionTip() const;

    // The page shown. Held here as well as by the shell, so that a page the shell lets go
    // stays alive while its view fades out; see release().
    QObject *pageObject() const;
    // The page area calls this once the view of a former page has faded out and its loader
    // has let it go; the page then lives until that view has been deleted. The rows its lists
    // were still making are finished first, so that they go with it.
    Q_INVOKABLE void release(QObject *page, QObject *view = nullptr);
    qsizetype fadingCount() const { return fading_.size(); }

    // The quick search's keys while its list is open: Down, Up, Escape and Ctrl+Return.
    // True when the key was taken.
    Q_INVOKABLE bool key(int key, int modifiers);
    // Back to the page before, as it was: the Back key and Alt+Left, while there is one.
    // True when the key was taken.
    Q_INVOKABLE bool backKey(int key, int modifiers);

Q_SIGNALS:
    void shellChanged();
    void userChanged();
    void connectedChanged();
    void pageChanged();
    // The pages are about to go with no fade (the shell changed or went): their views must
    // go first, while the models they read still live.
    void pagesDropping();

private:
    void dropPages();
    void finishRows();
    void setConnected(bool connected);
    void takePage();
    void detach();

    QPointer<ShellModel> shell_;
    std::shared_ptr<PageModel> page_;
    QList<std::shared_ptr<PageModel>> fading_;
    bool connected_ = true;
    QList<QMetaObject::Connection> links_;
};
