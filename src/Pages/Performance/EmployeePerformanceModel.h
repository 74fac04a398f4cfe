#pragma once

#include "JRows.h"
#include "JSON.h"
#include "PageModel.h"

#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <utility>

class API;
class ShellModel;

// One employee's performance page: the indicators of a period, the activity log grouped by
// day and narrowed by a group, the employee's record, and the two phone-application settings
// a manager may change. The server computes every figure; the model words and colours them.
class EmployeePerformanceModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString employeeId READ employeeId WRITE setEmployeeId NOTIFY employeeIdChanged)
    Q_PROPERTY(QString period READ period WRITE setPeriod NOTIFY periodChanged)
    Q_PROPERTY(QString group READ group WRITE setGroup NOTIFY groupChanged)
    Q_PROPERTY(QString toast READ toastText NOTIFY changed)
    Q_PROPERTY(bool hasPerf READ hasPerf NOTIFY changed)
    Q_PROPERTY(bool hasEmployee READ hasEmployee NOTIFY changed)
    Q_PROPERTY(bool activityEmpty READ activityEmpty NOTIFY changed)
    Q_PROPERTY(QVariantList periodItems READ periodItems CONSTANT)
    Q_PROPERTY(QVariantList groupItems READ groupItems CONSTANT)
    // The employee drop-down: [id, name] pairs of the team, empty without a team.
    Q_PROPERTY(QVariantList teamOptions READ teamOptions CONSTANT)
    // The head: {trail, name, initials, detail}.
    Q_PROPERTY(QVariantMap head READ head NOTIFY changed)
    // The five tiles: [{icon, label, value, valueTone, note, lead, leadTone}].
    Q_PROPERTY(QVariantList kpis READ kpis NOTIFY changed)
    // The chart: [{label, prices, counts, requests}], each part's height in points.
    Q_PROPERTY(QVariantList chartDays READ chartDays NOTIFY changed)
    // The timeline as one list: a day's heading ({kind: "day", title}) before its events
    // ({kind: "event", icon, tint, bg, time, title, detail, alert, badge}), for a list that makes
    // only the rows in sight.
    Q_PROPERTY(QObject *timeline READ timelineObject CONSTANT)
    // The permissions card.
    Q_PROPERTY(bool allowScreenshots READ allowScreenshots NOTIFY changed)
    Q_PROPERTY(bool canViewPrices READ canViewPrices NOTIFY changed)
    Q_PROPERTY(bool canEditApp READ canEditApp NOTIFY changed)
    Q_PROPERTY(bool canScreenshots READ canScreenshots NOTIFY changed)
    Q_PROPERTY(QString screenshotSubtitle READ screenshotSubtitle NOTIFY changed)
    Q_PROPERTY(QString warehouseLine READ warehouseLine NOTIFY changed)

public:
    // The tallest bar of the chart, in points.
    static constexpr double chartHeight = 120;

    EmployeePerformanceModel(ShellModel *shell, QString employeeId, QString period, J::Array team);
    ~EmployeePerformanceModel() override;

    QUrl view() const override;

    struct Look
    {
        QString icon;
        QString tint;  // palette names
        QString bg;
        bool operator==(const Look &) const = default;
    };
    // An event type's icon and colours.
    static Look icon(const QString &type);

    QString employeeId() const { return employeeId_; }
    void setEmployeeId(const QString &id);
    QString period() const { return period_; }
    void setPeriod(const QString &key);
    QString group() const { return group_; }
    void setGroup(const QString &key);

    const std::optional<J> &perf() const { return perf_; }
    bool hasPerf() const { return perf_.has_value(); }
    const J::Array &activity() const { return activity_; }
    bool activityEmpty() const { return activity_.isEmpty(); }
    const std::optional<J> &employee() const { return employee_; }
    bool hasEmployee() const { return employee_.has_value(); }
    const std::optional<QString> &toast() const { return toast_; }
    QString toastText() const { return toast_.value_or(QString()); }
    const J::Array &team() const { return team_; }

    // The activity by local day of "at" ("—" for none), days and events in log order.
    QList<std::pair<QString, J::Array>> days() const;
    bool canEditApp() const;
    bool canScreenshots() const;

    // The paths of the three loads.
    QString perfPath() const;
    QString activityPath() const;

    // Changes one phone-application setting; nothing without the shown employee's record.
    void setApp(std::optional<bool> screenshots, std::optional<bool> prices);
    Q_INVOKABLE void setScreenshots(bool on) { setApp(on, std::nullopt); }
    Q_INVOKABLE void setPrices(bool on) { setApp(std::nullopt, on); }
    Q_INVOKABLE void back();

    void load();
    void loadActivity();

    QVariantList periodItems() const;
    QVariantList groupItems() const;
    QVariantList teamOptions() const;
    QVariantMap head() const;
    QVariantList kpis() const;
    QVariantList chartDays() const;
    // The days with their events as the timeline shows them: [{key, title, events: [...]}].
    QVariantList dayGroups() const;
    JRows &timeline() { return timeline_; }
    QObject *timelineObject() { return &timeline_; }
    bool allowScreenshots() const;
    bool canViewPrices() const;
    QString screenshotSubtitle() const;
    QString warehouseLine() const;

Q_SIGNALS:
    void changed();
    void employeeIdChanged();
    void periodChanged();
    void groupChanged();

protected:
    void start() override;

private:
    QCoro::Task<> loading();
    QCoro::Task<> activityLoading();
    void setActivity(J::Array events);
    // Fetches the activity; applies it only while no newer fetch began. False when dropped.
    QCoro::Task<bool> fetchActivity();
    QCoro::Task<> settingApp(QString id, J body, QString fullName, std::optional<bool> screenshots, std::optional<bool> prices);
    std::shared_ptr<API> api() const;
    QStringList permissions() const;

    QPointer<ShellModel> shell_;
    QString employeeId_;
    QString period_;
    QString group_ = QStringLiteral("all");
    std::optional<J> perf_;
    J::Array activity_;
    std::optional<J> employee_;
    const J::Array team_;
    JRows timeline_;
    // The activity has a counter of its own: a group change refetches it alone.
    const std::shared_ptr<Latest> activityLatest_ = std::make_shared<Latest>();
};
