#pragma once

#include "CountOrderForm.h"
#include "CountScheduleForm.h"
#include "JRows.h"
#include "JSON.h"
#include "Write.h"
#include "PageModel.h"

#include <QPointer>
#include <QString>
#include <QVariantList>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

class API;
class ShellModel;

// The stock counts page: the count tasks under three tabs, the queue of counts waiting for a
// review, the weekly automatic count, the new count order and the schedule's edit form. A
// task opens in the review, or in the desk count for a count typed at the desk.
class CountsModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY changed)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY changed)
    Q_PROPERTY(QVariantList tabItems READ tabItems NOTIFY tabsChanged)
    Q_PROPERTY(QVariantList filterItems READ filterItems CONSTANT)
    Q_PROPERTY(int reviewCount READ reviewCount NOTIFY changed)
    Q_PROPERTY(QString tableTitle READ tableTitle NOTIFY changed)
    Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    Q_PROPERTY(QObject *rows READ listRows CONSTANT)
    Q_PROPERTY(QString toast READ toastText NOTIFY changed)
    Q_PROPERTY(bool scheduleOn READ scheduleOn NOTIFY scheduleChanged)
    Q_PROPERTY(bool scheduleKnown READ scheduleKnown NOTIFY scheduleChanged)
    Q_PROPERTY(bool opened READ opened NOTIFY changed)
    Q_PROPERTY(QVariantList scheduleChips READ scheduleChipList NOTIFY scheduleChanged)
    Q_PROPERTY(bool canSchedule READ canSchedule NOTIFY changed)
    Q_PROPERTY(QObject *order READ orderObject NOTIFY changed)
    Q_PROPERTY(QObject *scheduleForm READ scheduleFormObject NOTIFY changed)

public:
    explicit CountsModel(ShellModel *shell);

    QString tab() const { return tab_; }
    void setTab(const QString &tab);
    QString filter() const { return filter_; }
    void setFilter(const QString &filter);
    QVariantList tabItems() const;
    static QVariantList filterItems();
    static QString reviewTitle(qint64 count);
    QString tableTitle() const;
    QString emptyText() const;

    const J::Array &tasks() const { return tasks_; }
    // The rows the table shows: the tasks, or on "review" those waiting for a review.
    J::Array rows() const;
    JRows *listRows() const { return listRows_.get(); }
    bool isEmpty() const { return !isBusy() && rows().isEmpty(); }
    int reviewCount() const { return int(reviewCount_); }
    static bool waitsForReview(const J &task);

    const std::optional<J> &schedule() const { return schedule_; }
    bool scheduleKnown() const { return schedule_.has_value(); }
    // The first load has ended, its schedule asked for: the schedule card and the task table
    // wait for it, so that both first show in their final place.
    bool opened() const { return opened_ || schedule_.has_value(); }
    const std::optional<QString> &toast() const { return toast_; }
    QString toastText() const { return toast_.value_or(QString()); }

    Q_INVOKABLE void load();
    void open(const J &task);
    Q_INVOKABLE void openRow(int index);

    // --- the new count order ---
    CountOrderForm *order() const { return order_.get(); }
    QObject *orderObject() const { return order_.get(); }
    Q_INVOKABLE void newOrder();
    Q_INVOKABLE void sendOrder();
    Q_INVOKABLE void closeOrder();
    static QString sentText(const J &reply);

    // --- the weekly schedule ---
    bool canSchedule() const;
    bool scheduleOn() const { return schedule_ && (*schedule_)["enabled"].boolean(); }
    CountScheduleForm *scheduleForm() const { return scheduleForm_.get(); }
    QObject *scheduleFormObject() const { return scheduleForm_.get(); }
    Q_INVOKABLE void editSchedule();
    Q_INVOKABLE void saveSchedule();
    Q_INVOKABLE void closeSchedule();
    struct Chip
    {
        QString icon;
        QString text;
        bool operator==(const Chip &) const = default;
    };
    QList<Chip> scheduleChips() const;
    QVariantList scheduleChipList() const;

    // Texts of a task row.
    static QString deadlineText(const J &task);
    static double progress(const J &task);
    static QVariantMap rowOf(const J &task, const std::optional<J> &schedule);

    QUrl view() const override;

Q_SIGNALS:
    void changed();
    // Lists the screen repeats: told apart, so that other changes do not rebuild them.
    void tabsChanged();
    void scheduleChanged();

protected:
    void start() override;

private:
    QCoro::Task<> fetch();
    static QCoro::Task<> sendTask(std::shared_ptr<CountsModel> self, std::shared_ptr<CountOrderForm> form, J body);
    static QCoro::Task<> saveTask(std::shared_ptr<CountsModel> self, std::shared_ptr<CountScheduleForm> form, J body);
    static QCoro::Task<> warehousesTask(std::shared_ptr<CountScheduleForm> form, std::shared_ptr<API> api);
    std::shared_ptr<API> api() const;
    void showRows();
    void setReviewCount(qint64 n);
    void dropOrder();
    void dropScheduleForm();

    QPointer<ShellModel> shell_;   // not owned
    WriteOnce create_{{QStringLiteral("أمر الجرد"), false}}; // its create's key while the outcome is unknown
    QString tab_ = QStringLiteral("tasks");
    QString filter_ = QStringLiteral("open");
    J::Array tasks_;
    qint64 reviewCount_ = 0;
    std::optional<J> schedule_;
    bool opened_ = false;
    std::shared_ptr<CountOrderForm> order_;
    std::shared_ptr<CountScheduleForm> scheduleForm_;
    // The forms last closed: their sheet may still read them while it goes.
    std::shared_ptr<CountOrderForm> closedOrder_;
    std::shared_ptr<CountScheduleForm> closedSchedule_;
    // Overlapping list loads: only the newest applies its replies.
    const std::shared_ptr<Latest> listLatest_ = std::make_shared<Latest>();
    std::unique_ptr<JRows> listRows_ = std::make_unique<JRows>();
};
