#pragma once

#include "JSON.h"
#include "PageModel.h"
#include "Write.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class ShellModel;

// The employee requests desk: the requests by status tab, type and shop, searched by employee
// name, one of them selected; the decision on a request that awaits the signed-in user, the
// confirmation of a custody return, a request's attachment, and new assignments sent to an
// employee's phone. The approval route and everything a decision sets off are the server's.
class RequestsDeskModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString status READ status WRITE setStatus NOTIFY changed)
    Q_PROPERTY(QString type READ type WRITE setType NOTIFY changed)
    Q_PROPERTY(QString shopId READ shopId WRITE setShopId NOTIFY changed)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY changed)
    Q_PROPERTY(QString selectedId READ selectedIdText NOTIFY changed)
    Q_PROPERTY(QString toast READ toastText NOTIFY changed)
    Q_PROPERTY(bool rejecting READ rejecting WRITE setRejecting NOTIFY changed)
    Q_PROPERTY(QString rejectReason READ rejectReason WRITE setRejectReason NOTIFY changed)
    Q_PROPERTY(bool assigning READ assigning WRITE setAssigning NOTIFY changed)
    Q_PROPERTY(QString assignEmployee READ assignEmployee WRITE setAssignEmployee NOTIFY changed)
    Q_PROPERTY(QString assignTitle READ assignTitle WRITE setAssignTitle NOTIFY changed)
    Q_PROPERTY(QString assignNote READ assignNote WRITE setAssignNote NOTIFY changed)
    Q_PROPERTY(bool assignHasDue READ assignHasDue WRITE setAssignHasDue NOTIFY changed)
    Q_PROPERTY(QDateTime assignDue READ assignDue WRITE setAssignDue NOTIFY changed)
    Q_PROPERTY(QString assignError READ assignErrorText NOTIFY changed)
    Q_PROPERTY(bool sending READ sending NOTIFY changed)
    Q_PROPERTY(bool canAssign READ canAssign NOTIFY changed)
    Q_PROPERTY(bool canAdvances READ canAdvances NOTIFY changed)
    Q_PROPERTY(QString listTitle READ listTitle NOTIFY changed)
    // What the screen draws, made from the reply: the status tabs' "mine" title, the type chips
    // [{key, label, icon, count}], the shop options, the rows [{id, initials, name, who, type,
    // typeLabel, details, date, stage, stageColor}], the row count, the selected request's panel
    // (empty without one) and the sheet's employee options.
    Q_PROPERTY(QString mineTitle READ mineTitle NOTIFY changed)
    Q_PROPERTY(QVariantList typeChips READ typeChips NOTIFY changed)
    Q_PROPERTY(QVariantList shopOptions READ shopOptions NOTIFY changed)
    Q_PROPERTY(QVariantList rowList READ rowList NOTIFY rowsChanged)
    Q_PROPERTY(QString currentId READ currentId NOTIFY changed)
    Q_PROPERTY(QString rowCount READ rowCount NOTIFY rowsChanged)
    Q_PROPERTY(bool firstLoad READ firstLoad NOTIFY changed)
    Q_PROPERTY(QVariantMap detail READ detail NOTIFY changed)
    Q_PROPERTY(QVariantList employeeOptions READ employeeOptions NOTIFY changed)

public:
    explicit RequestsDeskModel(ShellModel *shell);
    ~RequestsDeskModel() override;

    QUrl view() const override;

    Q_INVOKABLE void load();

    // --- choices ---
    QString status() const { return status_; }
    void setStatus(const QString &status);
    QString type() const { return type_; }
    void setType(const QString &type);
    QString shopId() const { return shopId_; }
    void setShopId(const QString &shopId);
    QString query() const { return query_; }
    void setQuery(const QString &query);

    // --- the reply ---
    const std::optional<J> &desk() const { return desk_; }
    J::Array items() const;
    std::optional<J> selected() const;
    const std::optional<QString> &selectedId() const { return selectedId_; }
    QString selectedIdText() const { return selectedId_.value_or(QString()); }
    qint64 count(const QString &type) const;
    QString listTitle() const;
    const J::Array &shops() const { return shops_; }
    const J::Array &employees() const { return employees_; }

    // --- rules ---
    bool canAssign() const;
    bool canAdvances() const;
    bool isForMe(const J &r) const;
    bool canConfirmReturn(const J &r) const;

    // --- the screen's texts ---
    QString mineTitle() const;
    QVariantList typeChips() const;
    QVariantList shopOptions() const;
    QVariantList rowList() const;
    QString rowCount() const;
    // The id of the request the panel shows ("" for none).
    QString currentId() const;
    bool firstLoad() const { return isBusy() && !desk_; }
    QVariantMap detail() const;
    QVariantList employeeOptions() const;

    // --- actions ---
    Q_INVOKABLE void selectRow(const QString &id);
    // The selected request's actions.
    Q_INVOKABLE void decideSelected(bool approve);
    Q_INVOKABLE void confirmSelected();
    Q_INVOKABLE void openSelectedAttachment();
    // The status tabs' "السلف والعُهد القائمة": the advances page.
    Q_INVOKABLE void openAdvances();
    void select(const J &r);
    // Approves, or rejects with the typed reason. Nothing while the page works.
    void decide(const J &r, bool approve);
    // Confirms that a custody item came back. Nothing while the page works.
    void confirmReturn(const J &r);
    void openAttachment(const J &r);
    Q_INVOKABLE void openAssign();
    // Checks the sheet and sends the assignment; nothing while one is on its way.
    Q_INVOKABLE void sendAssign();

    const std::optional<QString> &toast() const { return toast_; }
    QString toastText() const { return toast_.value_or(QString()); }
    bool rejecting() const { return rejecting_; }
    void setRejecting(bool on);
    QString rejectReason() const { return rejectReason_; }
    void setRejectReason(const QString &text);
    bool assigning() const { return assigning_; }
    void setAssigning(bool on);
    QString assignEmployee() const { return assignEmployee_; }
    void setAssignEmployee(const QString &id);
    QString assignTitle() const { return assignTitle_; }
    void setAssignTitle(const QString &text);
    QString assignNote() const { return assignNote_; }
    void setAssignNote(const QString &text);
    bool assignHasDue() const { return assignHasDue_; }
    void setAssignHasDue(bool on);
    QDateTime assignDue() const { return assignDue_; }
    void setAssignDue(const QDateTime &due);
    const std::optional<QString> &assignError() const { return assignError_; }
    QString assignErrorText() const { return assignError_.value_or(QString()); }
    bool sending() const { return sending_; }

Q_SIGNALS:
    void changed();
    // The table's rows: only a reply or the search rebuilds them, so typing a reason or a page
    // at work keeps the list where it is.
    void rowsChanged();

protected:
    void start() override;

private:
    QCoro::Task<> fetch();
    QCoro::Task<> deciding(J r, bool approve, std::optional<QString> note);
    QCoro::Task<> confirming(J r);
    static QCoro::Task<> loadShops(std::weak_ptr<PageModel> page);
    static QCoro::Task<> loadEmployees(std::weak_ptr<PageModel> page);
    static QCoro::Task<> assign(std::weak_ptr<PageModel> page, Body body);
    std::shared_ptr<API> api() const;
    QStringList permissions() const;
    QString deskPath() const;
    QString choiceKey() const;
    void reselect();

    QPointer<ShellModel> shell_;
    QString status_ = QStringLiteral("mine");
    QString type_;
    QString shopId_;
    QString query_;
    std::optional<J> desk_;
    QString heldKey_;   // the tab, type and shop of the desk held
    std::optional<QString> selectedId_;
    bool rejecting_ = false;
    QString rejectReason_;
    J::Array shops_;
    bool assigning_ = false;
    J::Array employees_;
    QString assignEmployee_;
    QString assignTitle_;
    QString assignNote_;
    bool assignHasDue_ = false;
    QDateTime assignDue_;
    std::optional<QString> assignError_;
    bool sending_ = false;
    WriteOnce assignment_{Write::Noun{QStringLiteral("التكليف"), false}};
};
