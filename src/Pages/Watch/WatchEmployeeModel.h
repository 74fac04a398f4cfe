#pragma once

#include "JRows.h"
#include "JSON.h"
#include "PageModel.h"
#include "Write.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <memory>
#include <optional>

class API;
class ClipPlayer;
class ShellModel;

// One employee's price-watch case file, opened from the price watch or the performance pages
// with their period: the employee's look-ups with a filter and one selected, the follow-up case
// (opening it has the shop's computer pull the clips around each look-up inside the shop), the
// marks, the kept clips and the closing, and the clips of the selected look-up played in step.
//
// Of overlapping loads only the newest reply is taken in. Every write goes through the shared
// write mechanism and is followed by a reload with the page's own period. The players belong to
// the model: only the newest build installs its players, and they go with the model.
class WatchEmployeeModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString period READ period WRITE setPeriod NOTIFY changed)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY changed)
    Q_PROPERTY(int before READ before WRITE setBefore NOTIFY changed)
    Q_PROPERTY(int after READ after WRITE setAfter NOTIFY changed)
    Q_PROPERTY(QString note READ note WRITE setNote NOTIFY noteChanged)
    Q_PROPERTY(bool closing READ closing WRITE setClosing NOTIFY changed)
    Q_PROPERTY(QString closeNote READ closeNote WRITE setCloseNote NOTIFY noteChanged)
    Q_PROPERTY(bool hasPage READ hasPage NOTIFY changed)
    Q_PROPERTY(QString toast READ toastText NOTIFY changed)
    Q_PROPERTY(bool hot READ hot NOTIFY changed)
    Q_PROPERTY(bool caseOpen READ caseOpen NOTIFY changed)
    Q_PROPERTY(QString selectedId READ selectedId NOTIFY changed)
    Q_PROPERTY(QString retentionText READ retentionText NOTIFY changed)
    // The drop-downs' choices: [value, label] pairs.
    Q_PROPERTY(QVariantList periodOptions READ periodOptions CONSTANT)
    Q_PROPERTY(QVariantList beforeOptions READ beforeOptions CONSTANT)
    Q_PROPERTY(QVariantList afterOptions READ afterOptions CONSTANT)
    // What the screen draws, worded here (WatchScreen.cpp).
    Q_PROPERTY(QVariantMap head READ head NOTIFY changed)
    Q_PROPERTY(QVariantMap progress READ progress NOTIFY changed)
    Q_PROPERTY(QVariantMap viewer READ viewer NOTIFY changed)
    // The list's rows (listRows), changed in place so that the list keeps its place.
    Q_PROPERTY(QObject *lookupRows READ lookupRows CONSTANT)
    Q_PROPERTY(QString itemCount READ itemCount NOTIFY changed)
    Q_PROPERTY(QVariantMap mapInfo READ mapInfo NOTIFY changed)
    // The players of the selected look-up: [{id, camera, player}], and their common state.
    Q_PROPERTY(QVariantList playerTiles READ playerTiles NOTIFY playersChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY playersChanged)
    Q_PROPERTY(double position READ position NOTIFY positionChanged)
    Q_PROPERTY(double clipLength READ clipLength NOTIFY playersChanged)
    Q_PROPERTY(double momentOffset READ momentOffset NOTIFY playersChanged)
    Q_PROPERTY(QVariantMap timeline READ timeline NOTIFY positionChanged)

public:
    WatchEmployeeModel(ShellModel *shell, QString employeeId, std::optional<QString> periodQuery, QString period);
    ~WatchEmployeeModel() override;

    QUrl view() const override;

    const QString employeeId;

    // One player of a ready clip, in the order of the look-up's clips.
    struct Player
    {
        J clip;
        ClipPlayer *player;
    };

    QString period() const { return period_; }
    void setPeriod(const QString &key);
    const std::optional<QString> &periodQuery() const { return periodQuery_; }
    QString filter() const { return filter_; }
    void setFilter(const QString &key);
    int before() const { return before_; }
    void setBefore(int seconds);
    int after() const { return after_; }
    void setAfter(int seconds);
    QString note() const { return note_; }
    void setNote(const QString &text);
    bool closing() const { return closing_; }
    void setClosing(bool open);
    QString closeNote() const { return closeNote_; }
    void setCloseNote(const QString &text);
    const std::optional<J> &page() const { return page_; }
    bool hasPage() const { return page_.has_value(); }
    const std::optional<QString> &toast() const { return toast_; }
    QString toastText() const { return toast_.value_or(QString()); }
    QString selectedId() const { return selectedId_; }

    // The look-ups the list shows under the filter, in the file's order.
    J::Array visible() const;
    std::optional<J> selected() const;
    std::optional<J> openCase() const;
    bool caseOpen() const { return openCase().has_value(); }
    // 1-based place of the selected look-up among the visible ones; 0 when hidden or none.
    int index() const;
    bool hot() const;
    QString retentionText() const;
    static QString key(const J &lookup);
    // The file's path with the page's period.
    QString filePath() const;

    Q_INVOKABLE void load(bool keepSelection);
    void select(const std::optional<J> &lookup);
    Q_INVOKABLE void selectKey(const QString &key);
    Q_INVOKABLE void step(int offset);
    Q_INVOKABLE void back();

    // The case actions. Each returns at once; none starts while the page is busy, so a second
    // press never sends a write twice.
    Q_INVOKABLE void fetchClips();
    Q_INVOKABLE void mark(const QString &verdict);
    // Never refused: a press while the page works waits for the work's end and then acts, once
    // however often it was pressed meanwhile.
    Q_INVOKABLE void saveAndNext();
    Q_INVOKABLE void keepClips();
    Q_INVOKABLE void close(const QString &outcome);

    // The players.
    const QList<Player> &players() const { return players_; }
    bool playing() const { return playing_; }
    double position() const { return position_; }
    double clipLength() const;
    double momentOffset() const;
    Q_INVOKABLE void pauseAll();
    Q_INVOKABLE void togglePlay();
    Q_INVOKABLE void seek(double seconds);
    // Builds started (for tests: a selection that changed its clips starts one).
    int builds() const { return buildsStarted_; }

    QVariantList periodOptions() const;
    QVariantList beforeOptions() const;
    QVariantList afterOptions() const;
    QVariantMap head() const;
    QVariantMap progress() const;
    QVariantMap viewer() const;
    QVariantList listRows() const;
    QObject *lookupRows() { return &lookupRows_; }
    QString itemCount() const;
    QVariantMap mapInfo() const;
    QVariantList playerTiles() const;
    QVariantMap timeline() const;

Q_SIGNALS:
    void changed();
    void noteChanged();
    void playersChanged();
    void positionChanged();

protected:
    void start() override;

private:
    std::shared_ptr<API> api() const;
    std::shared_ptr<WatchEmployeeModel> self();
    QString plainFilePath() const;
    QCoro::Task<> loading(bool keepSelection);
    // Reads the file back after a write and takes it in, keeping the selection.
    QCoro::Task<> reload();
    void apply(const J &reply, bool keepSelection);
    void setToast(const QString &text);

    QCoro::Task<> opening(J file, int before, int after);
    QCoro::Task<> marking(J openCase, J lookup, QString verdict, QString note);
    QCoro::Task<> keeping(J lookup);
    QCoro::Task<> closingCase(J openCase, QString outcome, QString note);

    // Players (WatchPlayers.cpp).
    J::Array wantedClips() const;
    void refreshPlayers();
    void stopPlayers();
    static QCoro::Task<> building(std::weak_ptr<WatchEmployeeModel> model, std::shared_ptr<API> api, qint64 build,
                                  J::Array clips);
    void install(qint64 build, const J::Array &clips, const QList<std::pair<QUrl, QHash<QByteArray, QByteArray>>> &streams);
    void observeFirst();

    QPointer<ShellModel> shell_;
    std::optional<J> page_;
    QString period_;
    std::optional<QString> periodQuery_;
    QString filter_ = QStringLiteral("all");
    QString selectedId_;
    int before_ = 60;
    int after_ = 120;
    QString note_;
    bool closing_ = false;
    bool nextWaiting_ = false;  // "save and next" pressed while the page worked
    QString closeNote_;
    WriteOnce opening_{Write::Noun{QStringLiteral("المتابعة"), true}};

    JRows lookupRows_;

    QList<Player> players_;
    bool playing_ = false;
    double position_ = 0;
    qint64 build_ = 0;          // the newest build; an older one that ends installs nothing
    int buildsStarted_ = 0;
    QStringList buildingIds_;   // the clips the newest build is making players for
};
