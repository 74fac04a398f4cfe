#pragma once

#include "DvrConfig.h"
#include "JSON.h"
#include "PageModel.h"
#include "RecorderPull.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class API;
class ShellModel;

// The shops set-up page: the company's shops with their warehouses, the row chosen in that
// list, the tab of its detail and the form of the chosen shop. The cameras tab is built: the
// recorder, its cameras and the clip settings of a shop, their save, the recorder check from
// this computer, and the server's clip storage and the shop's upload queue. The location and
// counts tabs and the warehouse form show that they are still to come.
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

    const std::optional<QString> &toast() const { return toast_; }
    QString toastText() const { return toast_.value_or(QString()); }
    bool saving() const { return saving_; }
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

protected:
    void start() override;

private:
    QCoro::Task<> loading(std::optional<QString> keep);
    static QCoro::Task<> fetchStorage(std::weak_ptr<ShopsSetupModel> page, QString shopId, qint64 token);
    QCoro::Task<> sending(J shop, J body, bool isSave);
    QCoro::Task<> testing(J shop);
    QCoro::Task<std::optional<DvrConfig>> formRecorder(J shop);
    // The typed settings are the shop's saved ones (the offset aside).
    static bool sameAsSaved(const DvrConfig &cfg, const J &shop);
    void chooseRow(const std::optional<QString> &keep);
    void setToast(std::optional<QString> text);
    void setSaving(bool on);
    void setChecking(bool on);
    void camerasEdited();
    std::shared_ptr<API> api() const;

    QPointer<ShellModel> shell_; // not owned
    J::Array shops_;
    QString selection_;
    QString tab_ = QStringLiteral("location");
    std::optional<QString> toast_;
    bool saving_ = false;
    std::optional<J> storage_;
    bool storageLoading_ = false;
    qint64 storageAsks_ = 0;
    std::optional<ConnectionCheck> check_;
    bool checking_ = false;
    QVariantList camKeys_;
};
