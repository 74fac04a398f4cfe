#pragma once

#include "JSON.h"
#include "Write.h"
#include "PageModel.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>
#include <vector>

class AgreementsModel;
class ShellModel;

// The rows of the agreements as a list model: the view asks for the rows it shows, and a row's
// texts (AgreementsModel::row) are made the first time they are asked for, once per list.
class AgreementRows : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Role { RowRole = Qt::UserRole + 1 };
    explicit AgreementRows(const AgreementsModel *page);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    // A new list of agreements: every row is made afresh.
    void reset();

private:
    const AgreementsModel *page_;
    mutable std::vector<std::optional<QVariant>> rows_;
};

// The agreements with paying bodies (who pays, in which shops sellers may offer it) and the
// company's sale settings, on one page. A user with "settings.manage" edits both; a user with only
// "payments.create" reads them and opens the cheque page from a row.
class AgreementsModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QVariantList rows READ rows NOTIFY listChanged)
    // The same rows for the list on screen, made as they come into sight.
    Q_PROPERTY(QObject *rowList READ rowList CONSTANT)
    Q_PROPERTY(int count READ count NOTIFY listChanged)
    Q_PROPERTY(bool showEmpty READ showEmpty NOTIFY listChanged)
    Q_PROPERTY(QVariantList shops READ shopTiles NOTIFY editorChanged)
    Q_PROPERTY(QString toast READ toast NOTIFY changed)
    Q_PROPERTY(QString editingId READ editingIdText NOTIFY editorChanged)
    Q_PROPERTY(bool hasEditingId READ hasEditingId NOTIFY editorChanged)
    Q_PROPERTY(bool editing READ editing NOTIFY editorChanged)
    Q_PROPERTY(bool showPanel READ showPanel NOTIFY editorChanged)
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY editorChanged)
    Q_PROPERTY(QString payer READ payer WRITE setPayer NOTIFY editorChanged)
    Q_PROPERTY(QString notes READ notes WRITE setNotes NOTIFY editorChanged)
    Q_PROPERTY(bool isActive READ isActive WRITE setIsActive NOTIFY editorChanged)
    Q_PROPERTY(QString panelTitle READ panelTitle NOTIFY editorChanged)
    Q_PROPERTY(QString discountPct READ discountPct WRITE setDiscountPct NOTIFY settingsChanged)
    Q_PROPERTY(QString recentMonths READ recentMonths WRITE setRecentMonths NOTIFY settingsChanged)
    Q_PROPERTY(QString deductionDay READ deductionDay WRITE setDeductionDay NOTIFY settingsChanged)
    Q_PROPERTY(QString durations READ durations WRITE setDurations NOTIFY settingsChanged)
    Q_PROPERTY(QString settingsSaved READ settingsSaved NOTIFY settingsChanged)
    Q_PROPERTY(bool canEdit READ canEdit CONSTANT)
    Q_PROPERTY(bool canCheque READ canCheque CONSTANT)

public:
    explicit AgreementsModel(ShellModel *shell);

    const J::Array &items() const { return items_; }
    // The screenshot tour shows sample agreements this way.
    void setItems(J::Array rows);
    const J::Array &shops() const { return shops_; }
    QVariantList rows() const;
    QObject *rowList() const { return rows_; }
    int count() const { return int(items_.size()); }
    bool showEmpty() const { return items_.isEmpty() && !isBusy(); }
    QVariantList shopTiles() const;

    QString toast() const { return toast_.value_or(QString()); }
    const std::optional<QString> &editingId() const { return editingId_; }
    QString editingIdText() const { return editingId_.value_or(QString()); }
    bool hasEditingId() const { return editingId_.has_value(); }
    bool editing() const { return editing_; }
    bool showPanel() const { return editing_ && canEdit(); }
    QString name() const { return name_; }
    void setName(const QString &v);
    QString payer() const { return payer_; }
    void setPayer(const QString &v);
    QString notes() const { return notes_; }
    void setNotes(const QString &v);
    bool isActive() const { return isActive_; }
    void setIsActive(bool v);
    const QSet<QString> &shopIds() const { return shopIds_; }
    QString panelTitle() const;

    QString discountPct() const { return discountPct_; }
    void setDiscountPct(const QString &v);
    QString recentMonths() const { return recentMonths_; }
    void setRecentMonths(const QString &v);
    QString deductionDay() const { return deductionDay_; }
    void setDeductionDay(const QString &v);
    QString durations() const { return durations_; }
    void setDurations(const QString &v);
    QString settingsSaved() const { return settingsSaved_.value_or(QString()); }

    bool canEdit() const;
    bool canCheque() const;

    Q_INVOKABLE void load(bool selectFirst);
    void select(const J &agreement);
    Q_INVOKABLE void selectAt(int index);
    Q_INVOKABLE void newAgreement();
    Q_INVOKABLE void toggleShop(const QString &id);
    Q_INVOKABLE bool shopOn(const QString &id) const { return shopIds_.contains(id); }
    Q_INVOKABLE void save();
    // The activity button: flips the flag and saves; a save that fails puts the flag back, so
    // the badge never shows a state the server does not hold.
    Q_INVOKABLE void toggleActive();
    Q_INVOKABLE void saveSettings();
    // A row's click: the editor for a user who edits, else the cheque page for that agreement.
    Q_INVOKABLE void rowClicked(int index);
    // The header's cheque button: the cheque page for the agreement in the editor, if any.
    Q_INVOKABLE void openCheque();
    QUrl view() const override;

    // The body of a save, from the editor fields as they are now.
    J body() const;
    // The texts of one row of the list.
    static QVariantMap row(const J &agreement);
    static QString lastChequeMonths(qint64 n);
    // The id in a create's reply: a bare string or number, or the "id" of an object.
    static std::optional<QString> createdId(const J &reply);
    // Durations as typed: month counts in the typed order (Arabic-Indic digits read as ASCII);
    // none when one of them is not a whole number (1.5).
    static std::optional<QList<qint64>> parseDurations(const QString &text);
    // A whole number in ASCII digits with an optional sign, after trimming spaces and tabs.
    static std::optional<qint64> parseWhole(const QString &text);
    static QString joinDurations(const J &list);

Q_SIGNALS:
    void changed();
    void listChanged();
    void editorChanged();
    void settingsChanged();

protected:
    void start() override;

private:
    QCoro::Task<> fetch(bool selectFirst);
    QCoro::Task<> send(bool created, J body, QString typedName, std::optional<bool> restoreActive);
    QCoro::Task<> sendSettings(double discount, qint64 months, qint64 day, QList<qint64> durations);
    void saveWith(std::optional<bool> restoreActive);
    void openChequeFor(const std::optional<QString> &id);

    QPointer<ShellModel> shell_;
    WriteOnce create_{{QStringLiteral("الاتفاقية"), true}}; // its create's key while the outcome is unknown
    J::Array items_;
    AgreementRows *rows_; // a child: goes with the page
    J::Array shops_;
    std::optional<QString> editingId_;
    bool editing_ = false;
    QString name_;
    QString payer_;
    QString notes_;
    bool isActive_ = true;
    QSet<QString> shopIds_;
    QString discountPct_;
    QString recentMonths_;
    QString deductionDay_;
    QString durations_;
    std::optional<QString> settingsSaved_;
    // A create answered without an id: the reload opens a blank editor, so the next save does
    // not make the agreement a second time.
    bool blankAfterLoad_ = false;
};
