#pragma once

#include "Cancel.h"
#include "JSON.h"
#include "Write.h"

#include <QHash>
#include "PageModel.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class API;
class ShellModel;
class ReconcileImportModel;
class ReconcileActionList;

// The reconciliation page: the months of postal deduction results, the month on screen with its
// result lines (tab, search, pages), the manual link of a line to a customer, the upload of the
// post's files, the month's approval and report, and its action lists. The server reads, matches
// and counts; the page shows its replies and sends the user's decisions.
//
// `month` is the key of the month whose data is shown: it changes together with `data`, so
// approving and the report always act on the month on screen.
class ReconcileModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString month READ month NOTIFY changed)
    Q_PROPERTY(bool hasMonths READ hasMonths NOTIFY changed)
    Q_PROPERTY(bool hasData READ hasData NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool canApprove READ canApprove NOTIFY changed)
    Q_PROPERTY(QVariantList chips READ chips NOTIFY stripChanged)
    Q_PROPERTY(int stripSize READ stripSize WRITE setStripSize NOTIFY stripChanged)
    Q_PROPERTY(QStringList recentCaptions READ recentCaptions NOTIFY changed)
    Q_PROPERTY(QVariantList olderMonths READ olderMonths NOTIFY stripChanged)
    Q_PROPERTY(bool olderSelected READ olderSelected NOTIFY stripChanged)
    Q_PROPERTY(QString olderLabel READ olderLabel NOTIFY stripChanged)
    Q_PROPERTY(QString nextMonth READ nextMonthText NOTIFY changed)
    Q_PROPERTY(QString nextMonthCaption READ nextMonthCaption NOTIFY changed)
    Q_PROPERTY(QString nextMonthTip READ nextMonthTip NOTIFY changed)
    Q_PROPERTY(QString lastUpload READ lastUpload NOTIFY changed)
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(int page READ page NOTIFY changed)
    Q_PROPERTY(int total READ total NOTIFY changed)
    Q_PROPERTY(QVariantList tabs READ tabs NOTIFY changed)
    Q_PROPERTY(QVariantList lineRows READ lineRows NOTIFY changed)
    Q_PROPERTY(QString pageText READ pageText NOTIFY changed)
    Q_PROPERTY(QString autoNote READ autoNote NOTIFY changed)
    Q_PROPERTY(QString toast READ toastText NOTIFY changed)
    Q_PROPERTY(bool uploading READ uploading NOTIFY changed)
    Q_PROPERTY(bool importing READ importing WRITE setImporting NOTIFY changed)
    Q_PROPERTY(bool linkOpen READ linkOpen NOTIFY changed)
    Q_PROPERTY(QString linkKey READ linkKey NOTIFY changed)
    Q_PROPERTY(QString linkTitle READ linkTitle NOTIFY changed)
    Q_PROPERTY(QString linkIssue READ linkIssue NOTIFY changed)
    Q_PROPERTY(QString linkQuery READ linkQuery WRITE setLinkQuery NOTIFY changed)
    Q_PROPERTY(QVariantList linkResults READ linkResultRows NOTIFY changed)
    Q_PROPERTY(bool linkBusy READ linkBusy NOTIFY changed)
    Q_PROPERTY(QVariantList fileCards READ fileCards NOTIFY changed)
    Q_PROPERTY(QVariantList figures READ figures NOTIFY changed)
    Q_PROPERTY(QVariantList meter READ meterList NOTIFY changed)
    Q_PROPERTY(QVariantList actionCards READ actionCards NOTIFY changed)
    Q_PROPERTY(QObject *actionList READ actionListObject NOTIFY actionListChanged)
    Q_PROPERTY(QObject *importer READ importerObject CONSTANT)
    Q_PROPERTY(QStringList fileTypes MEMBER fileTypeList CONSTANT)

public:
    static constexpr int pageSize = 30;
    // Tests shorten the pause of the link panel's search.
    static inline int linkDelayMs = 250;
    static inline int queryDelayMs = 300;
    static const QStringList fileTypes;
    const QStringList fileTypeList = fileTypes;

    explicit ReconcileModel(ShellModel *shell);
    ~ReconcileModel() override;

    QUrl view() const override;

    // --- state ---
    const J::Array &months() const { return months_; }
    QString month() const { return month_; }
    const std::optional<J> &data() const { return data_; }
    bool hasMonths() const { return !months_.isEmpty(); }
    bool hasData() const { return data_.has_value(); }
    QString tab() const { return tab_; }
    void setTab(const QString &key);
    QString query() const { return query_; }
    void setQuery(const QString &text);
    int page() const { return page_; }
    int total() const { return total_; }
    const J::Array &lines() const { return lines_; }
    const std::optional<QString> &toast() const { return toast_; }
    QString toastText() const { return toast_.value_or(QString()); }
    bool uploading() const { return uploading_; }
    bool importing() const { return importing_; }
    void setImporting(bool on);
    const std::optional<J> &linking() const { return linking_; }
    bool linkOpen() const { return linking_.has_value(); }
    QString linkQuery() const { return linkQuery_; }
    void setLinkQuery(const QString &text);
    const J::Array &linkResults() const { return linkResults_; }
    bool linkBusy() const { return linkBusy_; }
    ReconcileActionList *actionList() const { return actionList_.get(); }
    QObject *actionListObject() const;
    ReconcileImportModel *importer() const { return importer_.get(); }
    QObject *importerObject() const;

    // --- derived ---
    QString label() const;
    QString status() const;
    J::Array files() const;
    J::Array actions() const;
    std::optional<QString> nextMonth() const;
    QString nextMonthText() const { return nextMonth().value_or(QString()); }
    QString lastUpload() const;
    int count(const QString &key) const;
    double amount(const QString &key) const;
    QString collectedPct() const;
    struct Share
    {
        QString tone;
        double share;
    };
    QList<Share> meter() const;
    int tabCount(const QString &tab) const;
    QString pageText() const;
    bool canApprove() const;

    // --- rows the screen shows ---
    // How many recent months the strip shows as chips, 1 to 8 (8 unless the screen has room for
    // fewer); the months before them are in the menu.
    int stripSize() const { return stripSize_; }
    void setStripSize(int n);
    // The captions of the eight recent months, newest first, whatever `stripSize` is: what the
    // screen measures to choose it.
    QStringList recentCaptions() const;
    QVariantList chips() const;
    QVariantList olderMonths() const;
    bool olderSelected() const;
    QString olderLabel() const;
    QString nextMonthCaption() const;
    QString nextMonthTip() const;
    QVariantList tabs() const;
    QVariantList lineRows() const;
    QString autoNote() const;
    QString linkKey() const;
    QString linkTitle() const;
    QString linkIssue() const;
    QVariantList linkResultRows() const;
    QVariantList fileCards() const;
    QVariantList figures() const;
    QVariantList meterList() const;
    QVariantList actionCards() const;

    // Row texts, one rule each.
    static std::optional<QString> nextMonthOf(const QString &newest);
    static QString monthName(const QString &key);
    static QString chipTip(const J &month);
    static QString outcomeCode(const QString &outcome);
    static QString issueCode(const QString &action);
    static std::optional<QString> actionLabel(const QString &action);
    static QString matchText(const J &line);
    static QString rowNo(const J &line);
    static QString linkLine(const J &customer);
    struct Tone
    {
        QString fg;
        QString bg;
    };
    static Tone tone(const QString &kind);
    static std::pair<QString, QString> actionIcons(const QString &key);
    static QString uploadToast(const J::Array &summaries);
    static QString importToast(const J &reply);

    // --- operations ---
    Q_INVOKABLE void select(const QString &m);
    void loadLines();
    Q_INVOKABLE void next();
    Q_INVOKABLE void prev();
    Q_INVOKABLE void act(int row);
    void act(const J &line);
    Q_INVOKABLE void linkTo(int result);
    void linkTo(const J &customer);
    Q_INVOKABLE void closeLink();
    Q_INVOKABLE void chooseFiles();
    Q_INVOKABLE void upload(const QList<QUrl> &urls);
    Q_INVOKABLE void approve();
    Q_INVOKABLE void report();
    Q_INVOKABLE void openAction(int index);
    void openAction(const J &action);
    Q_INVOKABLE void closeActionList();
    // The end of a column-mapped import: closes the panel, reports, reloads.
    QCoro::Task<> imported(J reply, QString note = {});

    QCoro::Task<> loadMonth(QString m);
    QCoro::Task<> reloadMonth();
    QCoro::Task<> fetchLines(int target);

Q_SIGNALS:
    void changed();
    void actionListChanged();
    // What the strip's size decides (the chips and the older months), after every `changed` and
    // when the size alone changes. The screen sets the size while it lays the strip out, often
    // inside a `changed` it is answering; the size alone never sends `changed` again, which
    // would re-run every binding of the page from within itself.
    void stripChanged();

protected:
    void start() override;

private:
    std::shared_ptr<API> api() const;
    QCoro::Task<> firstLoad();
    QCoro::Task<> fetchMonths();
    QCoro::Task<J> fetchMonth(QString m);
    QCoro::Task<> linking(J line, J customer);
    QCoro::Task<> uploading(QList<QUrl> urls);
    QCoro::Task<> approving(QString m);
    QCoro::Task<> reporting(QString m, QUrl where);
    QCoro::Task<> afterImport(QString m);
    static QCoro::Task<> searching(std::weak_ptr<PageModel> page, Cancel cancel);
    QCoro::Task<> search(Cancel cancel);
    void setToast(QString text);
    void setActionList(std::shared_ptr<ReconcileActionList> list);
    void openCustomer(const QString &id);
    int basePage() const;

    QPointer<ShellModel> shell_;
    QHash<QString, std::shared_ptr<WriteOnce>> imports_; // by file: each import's key while its outcome is unknown
    J::Array months_;
    int stripSize_ = 8;
    QString month_;
    std::optional<J> data_;
    QString tab_ = QStringLiteral("all");
    QString query_;
    int page_ = 1;
    int asked_ = 1;          // the page of the newest lines request
    int linesPending_ = 0;
    int total_ = 0;
    J::Array lines_;
    bool uploading_ = false;
    bool importing_ = false;
    std::optional<J> linking_;
    QString linkQuery_;
    J::Array linkResults_;
    bool linkBusy_ = false;
    Cancel linkTask_;
    std::shared_ptr<ReconcileActionList> actionList_;
    std::shared_ptr<ReconcileImportModel> importer_;
    // Month replies: a reply is taken only when no newer month request started since.
    Latest monthLatest_;
};
