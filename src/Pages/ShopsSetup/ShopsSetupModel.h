#pragma once

#include "DvrConfig.h"
#include "JSON.h"
#include "PageModel.h"
#include "RecorderPull.h"
#include "SaveLock.h"
#include "Write.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class MapPickerModel;
#include <memory>
#include <optional>
#include <utility>

class API;
class ShellModel;

// The shops set-up page: the company's shops with their warehouses, the row chosen in that
// list, the tab of its detail and the form of the chosen row: a shop's or a warehouse's place on
// the map with its attendance zone and check-in options (saved one save after another), the
// per-shop sale rule, the weekly count schedule as it concerns the shop, and the cameras tab
// (the recorder, its cameras and the clip settings of a shop, their save, the recorder check
// from this computer, and the server's clip storage and the shop's upload queue).
class ShopsSetupModel : public PageModel
{
    Q_OBJECT

    Q_PROPERTY(QVariantList shopRows READ shopRows NOTIFY listChanged)
    Q_PROPERTY(QVariantList warehouseRows READ warehouseRows NOTIFY listChanged)
    Q_PROPERTY(QString selection READ selection WRITE setSelection NOTIFY listChanged)
    Q_PROPERTY(QString tab READ tab WRITE setTab NOTIFY listChanged)
    Q_PROPERTY(QVariantMap detail READ detail NOTIFY listChanged)
    Q_PROPERTY(QString toast READ toastText NOTIFY formChanged)
    Q_PROPERTY(bool saving READ saving NOTIFY formChanged)

    Q_PROPERTY(QString brand MEMBER brand NOTIFY formChanged)
    Q_PROPERTY(QString host MEMBER host NOTIFY formChanged)
    Q_PROPERTY(QString port MEMBER port NOTIFY formChanged)
    Q_PROPERTY(QString user MEMBER user NOTIFY formChanged)
    Q_PROPERTY(QString password MEMBER password NOTIFY formChanged)
    Q_PROPERTY(bool showPassword MEMBER showPassword NOTIFY formChanged)
    Q_PROPERTY(qint64 mainChannel MEMBER mainChannel NOTIFY camerasChanged)
    Q_PROPERTY(qint64 before MEMBER before NOTIFY formChanged)
    Q_PROPERTY(qint64 after MEMBER after NOTIFY formChanged)
    Q_PROPERTY(bool audio MEMBER audio NOTIFY formChanged)
    Q_PROPERTY(QString quality MEMBER quality NOTIFY formChanged)
    Q_PROPERTY(qint64 retention MEMBER retention NOTIFY formChanged)
    Q_PROPERTY(bool editingCameras MEMBER editingCameras NOTIFY camerasChanged)
    Q_PROPERTY(qint64 offset MEMBER offset NOTIFY formChanged)
    Q_PROPERTY(bool checking READ checking NOTIFY checkChanged)

    // The place form of the location and warehouse tabs.
    Q_PROPERTY(QString latText READ latText WRITE setLatText NOTIFY placeChanged)
    Q_PROPERTY(QString lngText READ lngText WRITE setLngText NOTIFY placeChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY placeChanged)
    Q_PROPERTY(double pinLat READ lat NOTIFY placeChanged)
    Q_PROPERTY(double pinLng READ lng NOTIFY placeChanged)
    Q_PROPERTY(QString radiusText READ radiusText NOTIFY placeChanged)
    Q_PROPERTY(QString wifi MEMBER wifi NOTIFY placeChanged)
    Q_PROPERTY(bool autoCheckIn MEMBER autoCheckIn NOTIFY placeChanged)
    Q_PROPERTY(bool manualCheckIn MEMBER manualCheckIn NOTIFY placeChanged)
    Q_PROPERTY(bool pricesInside MEMBER pricesInside NOTIFY placeChanged)
    Q_PROPERTY(qint64 exitMinutes MEMBER exitMinutes NOTIFY placeChanged)
    Q_PROPERTY(bool sameAsShop READ sameAsShop WRITE setSameAsShop NOTIFY placeChanged)
    Q_PROPERTY(bool canStatementRule READ canStatementRule NOTIFY listChanged)
    Q_PROPERTY(bool statementOn READ statementOn NOTIFY rulesChanged)
    Q_PROPERTY(bool pickerOpen READ pickerOpen NOTIFY pickerChanged)
    Q_PROPERTY(QObject *picker READ picker NOTIFY pickerChanged)
    Q_PROPERTY(QVariantMap place READ placeCard NOTIFY placeChanged)
    Q_PROPERTY(QVariantMap countsCard READ countsCard NOTIFY listChanged)

    // What the cameras tab shows, worked out here.
    Q_PROPERTY(QVariantList camKeys READ camKeys NOTIFY camKeysChanged)
    Q_PROPERTY(QVariantMap cams READ cams NOTIFY camerasChanged)
    Q_PROPERTY(QVariantList offsetOptions READ offsetOptionList NOTIFY formChanged)
    Q_PROPERTY(QString clipEstimate READ clipEstimate NOTIFY formChanged)
    Q_PROPERTY(QVariantMap clipLine READ clipLine NOTIFY formChanged)
    Q_PROPERTY(QVariantMap recorder READ recorderCard NOTIFY formChanged)
    Q_PROPERTY(bool canTest READ canTest NOTIFY formChanged)
    Q_PROPERTY(QVariantMap checkCard READ checkCard NOTIFY checkChanged)
    Q_PROPERTY(QVariantMap storageCard READ storageCard NOTIFY storageChanged)
    Q_PROPERTY(QVariantMap queueCard READ queueCard NOTIFY storageChanged)

public:
    // One camera of the shop's recorder, known by its channel.
    struct CamRow
    {
        qint64 channel = 0;
        QString name;
        bool enabled = false;
        friend bool operator==(const CamRow &, const CamRow &) = default;
    };

    // The last recorder check, for the shop it was made for.
    struct ConnectionCheck
    {
        QString shopId;
        RecorderPull::CheckResult r;
        qint64 channel = 1;
        QString cameraName;
        QByteArray snapshot; // the still as JPEG bytes; empty when there is none
    };

    explicit ShopsSetupModel(ShellModel *shell);
    ~ShopsSetupModel() override;

    QUrl view() const override;

    // --- the list and the chosen row ---
    const J::Array &shops() const { return shops_; }
    const QString &selection() const { return selection_; }
    void setSelection(const QString &key);
    const QString &tab() const { return tab_; }
    void setTab(const QString &key);
    // The chosen shop (for a warehouse key, the shop holding it), and the chosen warehouse.
    std::optional<J> shop() const;
    std::optional<J> warehouse() const;
    void load(std::optional<QString> keep = std::nullopt);
    void fillForms();
    void loadStorage();
    // A saved shop record in place of its list entry, keeping the list's live figures.
    void replace(const J &record);
    Q_INVOKABLE void openTestMode();
    // Every warehouse of every shop, with its shop, in list order.
    QList<std::pair<J, J>> allWarehouses() const;

    // --- the place form ---
    QString latText() const { return latText_; }
    void setLatText(const QString &text);
    QString lngText() const { return lngText_; }
    void setLngText(const QString &text);
    double radius() const { return radius_; }
    void setRadius(double metres);
    // The slider's value as stored: a multiple of 5 m, halves away from zero.
    Q_INVOKABLE void slideRadius(double value);
    static double sliderStep(double value);
    QString radiusText() const;
    // The typed texts trimmed of spaces and tabs and read; 0 when a text is no number.
    double lat() const { return readCoordinate(latText_); }
    double lng() const { return readCoordinate(lngText_); }
    std::pair<double, double> pin() const { return {lat(), lng()}; }
    // The map moved the pin: both texts with five decimals; a warehouse gets a place of its own.
    Q_INVOKABLE void setPin(double latitude, double longitude);
    bool sameAsShop() const { return sameAsShop_; }
    void setSameAsShop(bool on);
    QString wifi;
    bool autoCheckIn = true;
    bool manualCheckIn = true;
    bool pricesInside = true;
    qint64 exitMinutes = 10;
    static double readCoordinate(const QString &text);
    // A coordinate text as typed: a finite number with "." for the decimal mark (an exponent
    // allowed), nothing around it.
    static std::optional<double> typedNumber(const QString &text);
    // Both texts typed as numbers, the latitude within ±90 and the longitude within ±180.
    static bool validPlace(const QString &latitude, const QString &longitude);
    static QString placeRefused();
    // The bodies of the two place saves, as the form stands.
    J locationBody() const;
    J warehouseBody() const;
    Q_INVOKABLE void saveLocation();
    Q_INVOKABLE void saveWarehouse();

    // --- the map picker ---
    // Opens the picker for the chosen row, starting at the form's place and radius.
    Q_INVOKABLE void pickOnMap();
    bool pickerOpen() const { return picker_ != nullptr; }
    // The open picker (shown over the page), null when none is.
    QObject *picker() const;
    // Shows a picker made elsewhere over the page (the page takes it), or closes the open one.
    void setPicker(MapPickerModel *picker);
    // The picker confirmed: the place and the radius go into the form and are saved at once.
    void pickerSaved(double latitude, double longitude, double metres);
    // The picker closed: nothing is saved.
    Q_INVOKABLE void pickerClosed();
    // The picker's title place: the warehouse's name, else "محل " and the shop's name.
    QString placeName() const;

    // --- the sale rule and the count schedule ---
    bool canStatementRule() const;
    const QHash<QString, bool> &statementRules() const { return statementRule_; }
    Q_INVOKABLE bool statementRule(const QString &shopId) const { return statementRule_.value(shopId, false); }
    bool statementOn() const;
    // Asks the server for the shop's rule; the switch follows only the server's answer.
    Q_INVOKABLE void setStatementRule(const QString &shopId, bool allow);
    const std::optional<J> &schedule() const { return schedule_; }
    static const QStringList &days();
    // Whether the weekly count covers the shop: always without a list of warehouses.
    static bool covered(const std::optional<J> &schedule, const J &shop);
    static QVariantMap countsContent(const std::optional<J> &schedule, const J &shop);
    QVariantMap countsCard() const;
    QVariantMap placeCard() const;
    static QVariantList exitChoices();
    Q_INVOKABLE static QVariantList exitOptions() { return exitChoices(); }
    Q_INVOKABLE void openCounts();
    // The built-in code of the shop chosen when the user has no shop of their own.
    static QString preferredCode();

    const std::optional<QString> &toast() const { return toast_; }
    QString toastText() const { return toast_.value_or(QString()); }
    bool saving() const { return saving_ > 0; }
    const std::optional<J> &storage() const { return storage_; }
    bool storageLoading() const { return storageLoading_; }

    // --- the camera form ---
    QString brand;
    QString host;
    QString port = QStringLiteral("554");
    QString user;
    QString password;
    bool showPassword = false;
    QList<CamRow> cameras;
    qint64 mainChannel = 1;
    qint64 before = 60;
    qint64 after = 240;
    bool audio = true;
    QString quality = QStringLiteral("480p");
    qint64 retention = 14;
    bool editingCameras = false;
    qint64 offset = 0;
    const std::optional<ConnectionCheck> &check() const { return check_; }
    bool checking() const { return checking_; }


    // Rows put in the form at once, as typed into the grid.
    void setCameras(const QList<CamRow> &rows);
    Q_INVOKABLE void saveCameras();
    void clearPassword();
    // The camera body as typed, without the password.
    J cameraBody() const;
    // The body of a save: blanks trimmed, the port read, empty brand and password as null.
    J saveBody() const;
    Q_INVOKABLE void addCamera();
    Q_INVOKABLE void removeCamera(int channel);
    Q_INVOKABLE void makeMain(int channel);
    Q_INVOKABLE QString cameraName(int channel) const;
    Q_INVOKABLE void setCameraName(int channel, const QString &name);
    Q_INVOKABLE bool cameraOn(int channel) const;
    Q_INVOKABLE void setCameraOn(int channel, bool on);
    // The steppers of the clip lengths: 30 s a press, a stored remainder kept, within bounds.
    Q_INVOKABLE void stepBefore(int direction);
    Q_INVOKABLE void stepAfter(int direction);

    // --- the recorder check ---
    Q_INVOKABLE void testConnection();
    // The check itself; tests put canned results here. Empty: the real check.
    using Checker = std::function<QCoro::Task<RecorderPull::CheckResult>(std::optional<QString>, DvrConfig, qint64)>;
    static inline Checker checkRecorder;

    // --- texts and tables ---
    static QList<std::pair<qint64, QString>> offsets();
    static QList<std::pair<QString, QString>> brands();
    static QList<qint64> retentionChoices();
    QList<std::pair<qint64, QString>> offsetOptions() const;
    QString clipEstimate() const;
    static QString offsetLabel(qint64 minutes);
    static std::optional<QString> shortText(const std::optional<QString> &text);
    // The status line of a shop's recorder: its text and the palette name of its colour.
    static std::pair<QString, QString> dvrLine(const J &shop);
    static QString minutes(qint64 seconds);
    // "portText" read as a whole decimal number with an optional sign; 554 otherwise.
    static qint64 portNumber(const QString &text);
    static QString sizeText(double bytes);
    static QString brandLabel(const QString &value);

    // The screen's shapes.
    QVariantList shopRows() const;
    QVariantList warehouseRows() const;
    QVariantMap detail() const;
    QVariantList camKeys() const { return camKeys_; }
    QVariantMap cams() const;
    QVariantList offsetOptionList() const;
    QVariantMap clipLine() const;
    QVariantMap recorderCard() const;
    bool canTest() const;
    QVariantMap checkCard() const;
    QVariantMap storageCard() const;
    QVariantMap queueCard() const;
    Q_INVOKABLE static QVariantList brandOptions();
    Q_INVOKABLE static QVariantList retentionOptions();
    Q_INVOKABLE static QVariantList qualityOptions();

Q_SIGNALS:
    void listChanged();
    void formChanged();
    void camerasChanged();
    void camKeysChanged();
    void checkChanged();
    void storageChanged();
    void placeChanged();
    void rulesChanged();
    void pickerChanged();

protected:
    void start() override;

private:
    QCoro::Task<> loading(std::optional<QString> keep);
    // A PUT of a shop's or a warehouse's record; the answer is the saved record. A refused or lost
    // change is read back from the shop list, where `find` picks the record out of a shop and
    // `holds` tells what it shows of what was sent. `before` is the record as the page had it: what
    // it held already is no sign of this save.
    using Find = std::function<std::optional<J>(const J &shop)>;
    using Holds = std::function<Write::Seen(const J &record, const J &body)>;
    static QCoro::Task<J> putSetup(std::shared_ptr<API> client, QString path, J body, QString id, Find find,
                                   Holds holds, J before, Write::Noun noun);
    // A shop's or a warehouse's place, after the place saves before it.
    QCoro::Task<> savingPlace(J row, J body, bool isWarehouse);
    QCoro::Task<> settingRule(QString shopId, bool allow);
    void fillPlace(const J &row, const std::optional<J> &fallback);
    static QCoro::Task<> fetchStorage(std::weak_ptr<ShopsSetupModel> page, QString shopId, qint64 token);
    QCoro::Task<> sending(J shop, J body, bool isSave);
    QCoro::Task<> testing(J shop);
    QCoro::Task<std::optional<DvrConfig>> formRecorder(J shop);
    // The typed settings are the shop's saved ones (the offset aside).
    static bool sameAsSaved(const DvrConfig &cfg, const J &shop);
    void chooseRow(const std::optional<QString> &keep);
    void setToast(std::optional<QString> text);
    // A save or check starts: the former outcome goes.
    void newAction();
    void setSaving(bool on);
    void setChecking(bool on);
    void camerasEdited();
    std::shared_ptr<API> api() const;

    QPointer<ShellModel> shell_; // not owned
    J::Array shops_;
    QString selection_;
    QString tab_ = QStringLiteral("location");
    int saving_ = 0; // saves under way: the camera save and the queued place saves
    std::optional<J> storage_;
    bool storageLoading_ = false;
    qint64 storageAsks_ = 0;
    std::optional<ConnectionCheck> check_;
    bool checking_ = false;
    QVariantList camKeys_;
    QHash<QString, bool> statementRule_;
    std::optional<J> schedule_;
    QString latText_;
    QString lngText_;
    double radius_ = 80;
    bool sameAsShop_ = true;
    MapPickerModel *picker_ = nullptr; // a child of this page while open
    void dropPicker();
    // Place saves run one at a time: a later one (the picker's is never held back) waits.
    SaveLock placeLock_;
};
