#pragma once

#include "Cancel.h"
#include "DvrConfig.h"
#include "JSON.h"
#include "PageModel.h"
#include "Write.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class API;
class RecorderAgent;
class ShellModel;

// The camera test page: a manager picks a place and its saved recorder (or one typed for the
// test), cameras and time windows, has the server make test clips, pulls them on this computer
// and follows the results. Recorder time throughout is the recorders' fixed zone with no
// per-recorder offset.
class CamTestModel : public PageModel
{
    Q_OBJECT

public:
    struct Place
    {
        QString id;
        QString name;
        QString kind;
        std::optional<QString> shopId;
        friend bool operator==(const Place &, const Place &) = default;
    };

    struct Cam
    {
        qint64 channel = 0;
        QString name;
        bool on = false;
        friend bool operator==(const Cam &, const Cam &) = default;
    };

    struct TimeRow
    {
        QUuid id;
        QDateTime day;   // midnight of the window's day in recorder time
        QString from;    // "HH:mm" as typed
        QString to;
        friend bool operator==(const TimeRow &, const TimeRow &) = default;
    };

    // How far one test clip got: five step states ("", "now", "ok", "bad"), the share pulled,
    // the description line and the failure text.
    struct Live
    {
        QStringList steps{QString(), QString(), QString(), QString(), QString()};
        double progress = 0;
        QString meta;
        std::optional<QString> message;
        friend bool operator==(const Live &, const Live &) = default;
    };

    enum class Field { From, To };

    CamTestModel(ShellModel *shell, std::optional<QString> shopId);
    ~CamTestModel() override;

    // Form state.
    const QString &placeKind() const { return placeKind_; }
    void setPlaceKind(const QString &kind);
    const QString &placeId() const { return placeId_; }
    void setPlaceId(const QString &id);
    bool savedRecorder() const { return savedRecorder_; }
    void setSavedRecorder(bool on);
    const QList<Place> &places() const { return places_; }
    const J::Array &setup() const { return setup_; }

    QString brand = QStringLiteral("hikvision");
    QString host;
    QString port = QStringLiteral("554");
    QString user = QStringLiteral("admin");
    QString password;
    qint64 offset = 0;
    QString otherChannel;

    const QList<Cam> &cameras() const { return cameras_; }
    const QList<TimeRow> &times() const { return times_; }

    // Customer and invoice: a search as typed (debounced, stale replies dropped), the chosen
    // customer and the invoices of that customer, the first entry meaning none.
    const QString &customerQuery() const { return customerQuery_; }
    void setCustomerQuery(const QString &text);
    void search();
    const J::Array &customerResults() const { return customerResults_; }
    const std::optional<J> &customer() const { return customer_; }
    void pickCustomer(J c); // a copy: the hit it names goes with the list it is cleared from
    void clearCustomer();
    const QList<std::pair<QString, QString>> &invoices() const { return invoices_; }
    QString invoiceId;
    static inline int searchDelayMs = 300;

    bool running() const { return holds_ > 0; }
    const std::optional<QString> &toast() const { return toast_; }
    const std::optional<J> &storage() const { return storage_; }
    bool confirmDelete() const { return confirmDelete_; }
    const J::Array &results() const { return results_; }
    const QHash<QString, Live> &live() const { return live_; }
    const QDateTime &loadedAt() const { return loadedAt_; }
    const std::optional<QString> &activeId() const { return activeId_; }

    // Places and recorder source.
    std::optional<Place> place() const;
    std::optional<J> placeShop() const;
    bool canUseSaved() const;
    // The recorder typed for the test; none after showing why.
    std::optional<DvrConfig> typed();
    static bool isOffice(const QString &name);
    static TimeRow row(const QDateTime &date, qint64 minutes);

    void load();
    // Reloads the results, the live records still wanted and the storage figures; throws the
    // results request's error. Only the newest of overlapping reloads is applied.
    QCoro::Task<> loadResults();
    void fillPlaces();
    void fillCameras();

    // Windows and cameras.
    void addTime(qint64 secondsBack);
    // The time windows replaced at once.
    void setTimes(QList<TimeRow> rows);
    void removeTime(const QUuid &id);
    QString timeText(const QUuid &id, Field field) const;
    void setTimeText(const QUuid &id, Field field, const QString &text);
    QDateTime dayOf(const QUuid &id) const;
    void setDay(const QUuid &id, const QDateTime &day);
    void toggleCam(qint64 channel);
    void addChannel();

    // Summary texts.
    QString savedText() const;
    int checkedCount() const;
    QString summary() const;
    QString resultsBadge() const;
    QString savedTests() const;
    QString title(const J &clip) const;
    static std::optional<int> parse(const QString &text);
    static QList<std::pair<QDateTime, QString>> days();
    static QString duration(const TimeRow &row);
    static QString hm(const QString &text);
    static QString clipDuration(const J &clip);

    // A result row's steps and texts: this computer's live record first, else the server's.
    Live rowState(const J &row) const;

    // Runs. A run counts from the click, so a second click meanwhile does nothing; `running`
    // stays up while any run or retry holds it.
    void startRun();
    void retry(const J &row);
    void simulate();
    void stopBackground();
    // The back button: the background work stops before the shell goes back.
    void leave();
    void setConfirmDelete(bool on);
    void openCustomer(const J &row);
    void deleteClip(const J &row);
    void deleteAll();
    // Each of these stays disabled while its request runs.
    bool simulating() const { return simulating_; }
    bool deletingAll() const { return deletingAll_; }
    bool busyRow(const J &row) const { return rowsBusy_.contains(row.id()); }
    const std::shared_ptr<RecorderAgent> &tempAgent() const { return tempAgent_; }
    bool polling() const { return bool(poll_) && !poll_.isCancelled(); }

    // The reload loop's period; tests shorten it.
    static inline int pollMs = 20'000;

    QUrl view() const override;

Q_SIGNALS:
    void formChanged();
    void camerasChanged();
    void timesChanged();
    void resultsChanged();
    void stateChanged();
    void customerChanged();

protected:
    void start() override;

private:
    static QCoro::Task<> loading(std::shared_ptr<CamTestModel> self);
    QCoro::Task<> runTest(Place place);
    QCoro::Task<> retrying(J row);
    QCoro::Task<> pullOne(QString ffmpeg, DvrConfig cfg, J job);
    QCoro::Task<> fail(QString id, QString text, bool gone);
    // Changes the live record of `id` when it is still kept.
    void touch(const QString &id, const std::function<void(Live &)> &change);
    void hold(int by);
    void startPolling();
    static QCoro::Task<> pollLoop(std::weak_ptr<CamTestModel> page, Cancel cancel);
    static QCoro::Task<> searching(std::shared_ptr<CamTestModel> self, QString text);
    static QCoro::Task<> fetchInvoices(std::shared_ptr<CamTestModel> self, QString id, qint64 pick);
    static QList<std::pair<QString, QString>> noInvoice();
    std::shared_ptr<API> api() const;

    QPointer<ShellModel> shell_; // not owned
    std::optional<QString> startShop_;
    J::Array setup_;
    QString placeKind_ = QStringLiteral("shop");
    QString placeId_;
    bool savedRecorder_ = true;
    QList<Place> places_;
    QList<Cam> cameras_;
    QList<TimeRow> times_;
    std::optional<J> storage_;
    bool confirmDelete_ = false;
    J::Array results_;
    QHash<QString, Live> live_;
    QDateTime loadedAt_;
    std::optional<QString> activeId_;
    QString customerQuery_;
    J::Array customerResults_;
    std::optional<J> customer_;
    QList<std::pair<QString, QString>> invoices_;
    qint64 picks_ = 0;
    qint64 reloads_ = 0;
    int holds_ = 0;
    bool simulating_ = false;
    bool deletingAll_ = false;
    QSet<QString> rowsBusy_;
    std::shared_ptr<RecorderAgent> tempAgent_;
    Cancel poll_;
    // The server's test clips are made once per press: a reply lost on the way is asked again
    // with the same key, and the server answers the clips its first try made.
    WriteOnce runWrite_;
    WriteOnce simulateWrite_;
};
