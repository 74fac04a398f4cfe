#pragma once

#include "JSON.h"
#include "PageModel.h"
#include "PageRecord.h"
#include "PurchaseDesk.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class AppModel;
class LeavePromptModel;
class QuickSearch;

// One menu entry: a page key, its icon, label and optional badge (a count or "قريباً").
struct NavItem
{
    QString key;
    QString icon;
    QString title;
    std::optional<QString> count;

    QVariantMap toVariant() const;
    friend bool operator==(const NavItem &, const NavItem &) = default;
};

// One menu section; never empty in a built menu.
struct NavGroup
{
    QString title;
    QList<NavItem> items;

    QVariantMap toVariant() const;
    friend bool operator==(const NavGroup &, const NavGroup &) = default;
};

// The signed-in application: user and company, the permission-filtered menu, the current page
// and back stack, the draft prompt, the top-bar search, printing and the review count.
//
// Owns the current page, the back stack, the prompt, the quick search and the purchase desk.
// Pages hold it without owning it.
class ShellModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QVariantList groups READ groupList NOTIFY groupsChanged)
    Q_PROPERTY(QObject *page READ pageObject NOTIFY pageChanged)
    Q_PROPERTY(QString activeKey READ activeKey NOTIFY activeKeyChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(QObject *leavePrompt READ leavePromptObject NOTIFY leavePromptChanged)
    Q_PROPERTY(QString currentCompany READ currentCompany NOTIFY currentCompanyChanged)
    Q_PROPERTY(QVariant user READ userVariant NOTIFY userChanged)
    Q_PROPERTY(int reviewCount READ reviewCount NOTIFY reviewCountChanged)
    Q_PROPERTY(QObject *quick READ quickObject CONSTANT)
    Q_PROPERTY(bool canGoBack READ canGoBack NOTIFY pageChanged)

public:
    // Use create(): the shell starts its first page and background work once it is shared.
    explicit ShellModel(AppModel *app);
    ~ShellModel() override;
    static std::shared_ptr<ShellModel> create(AppModel *app);

    const QPointer<AppModel> app;
    PurchaseDesk purchaseDesk;

    // --- menu ---
    const QList<NavGroup> &groups() const { return groups_; }
    QVariantList groupList() const;
    void buildNav();
    QList<NavItem> allItems() const;
    Q_INVOKABLE QString title(const QString &key) const;
    // A new page model for a key; none when the key has no page.
    static std::shared_ptr<PageModel> makePage(const QString &key, ShellModel *shell);

    // --- navigation (each passes the leave guard of the page being left) ---
    Q_INVOKABLE void navigate(const QString &key);
    // Opens a page of kind T, made for the shell and `args`, over the current one. The page's
    // record is its kind and those arguments (PageRecord): while the page shown has that
    // record, nothing is made and the shown page is returned, so a double click on a row, or a
    // row and its alert both pressed, open one page and make one request. Every page one page
    // opens from another comes through here.
    template <class T, class... Args>
    std::shared_ptr<T> open(Args &&...args)
    {
        QString record = PageRecord::of(typeid(T).name(), std::as_const(args)...);
        if (page_ && page_->record() == record)
            return std::dynamic_pointer_cast<T>(page_);
        auto page = PageModel::make<T>(this, std::forward<Args>(args)...);
        static_cast<PageModel &>(*page).record_ = std::move(record);
        push(page);
        return page;
    }
    // Pushes a page made elsewhere (a test's, a page for no record): each push is a new page,
    // unless the page is the one shown.
    void push(std::shared_ptr<PageModel> page);
    Q_INVOKABLE void back();
    Q_INVOKABLE void newSale(const QString &customerId);
    void openAfterSale(const QString &customerId, const std::optional<QString> &invoiceId);
    Q_INVOKABLE void openPurchases(const QString &tab);
    Q_INVOKABLE void search();
    // The window is about to close over a page that could not save: the leave prompt asks, and
    // its keep (once saved) or discard runs `close`; stay keeps the window open.
    void askBeforeClosing(std::function<void()> close);
    // Shows a page under a key at once: no leave check, no back-stack change.
    void show(std::shared_ptr<PageModel> page, const QString &key);

    const std::shared_ptr<PageModel> &page() const { return page_; }
    QObject *pageObject() const;
    const QList<std::shared_ptr<PageModel>> &history() const { return history_; }
    bool canGoBack() const { return !history_.isEmpty(); }
    QString activeKey() const { return activeKey_; }

    const std::shared_ptr<LeavePromptModel> &leavePrompt() const { return leavePrompt_; }
    QObject *leavePromptObject() const;
    void closeLeavePrompt();

    // --- company, session, printing, review count ---
    QString currentCompany() const { return currentCompany_; }
    const J &user() const { return user_; }
    QVariant userVariant() const { return user_.toVariant(); }
    bool can(const QString &permission) const;

    Q_INVOKABLE void switchCompany(const QString &id);
    Q_INVOKABLE void signOut();
    QCoro::Task<> print(QString kind, QString id, std::optional<QString> query = std::nullopt);
    Q_INVOKABLE void refreshReviewCount();
    int reviewCount() const { return reviewCount_; }

    // --- top-bar search ---
    QString searchText() const { return searchText_; }
    void setSearchText(const QString &text);
    QuickSearch &quick() const { return *quick_; }
    QObject *quickObject() const;

    static QString printFailedText();
    static QString backgroundKeepFailedText();

Q_SIGNALS:
    void groupsChanged();
    void pageChanged();
    void activeKeyChanged();
    void searchTextChanged();
    void leavePromptChanged();
    void currentCompanyChanged();
    void userChanged();
    void reviewCountChanged();

protected:
    void start() override;

private:
    void go(std::function<void()> action);
    void navigateNow(const QString &key);
    void setPage(std::shared_ptr<PageModel> page);
    void setActiveKey(const QString &key);
    void setHistory(QList<std::shared_ptr<PageModel>> history);
    void setLeavePrompt(std::shared_ptr<LeavePromptModel> prompt);
    void setCurrentCompany(const QString &id);
    void setUser(const J &user);
    void setReviewCount(int count);
    bool isSoon(const QString &key) const;

    QCoro::Task<> switchTo(QString id, QString previous);
    static QCoro::Task<> keepInBackground(std::shared_ptr<PageModel> page, QPointer<ShellModel> shell);
    static QCoro::Task<> signingOut(std::shared_ptr<ShellModel> self);
    static QCoro::Task<> fetchReviewCount(std::shared_ptr<ShellModel> self);

    QList<NavGroup> groups_;
    std::shared_ptr<PageModel> page_;
    QString activeKey_;
    QString searchText_;
    std::shared_ptr<QuickSearch> quick_;
    std::shared_ptr<LeavePromptModel> leavePrompt_;
    QString currentCompany_;
    J user_;
    QList<std::shared_ptr<PageModel>> history_;
    int reviewCount_ = 0;
    Latest reviewLatest_;
};
