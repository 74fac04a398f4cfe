#pragma once

#include "JSON.h"
#include "Write.h"
#include "PageModel.h"

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>
#include <optional>

class API;
class ShellModel;
class ReconcileModel;

// The import of a spreadsheet of deduction results whose columns the user maps: the server
// names the header row, the model proposes a column for each field and the postal account from
// the file's name, and the file goes back unchanged with the mapping. Its errors are its own and
// show in its panel only.
class ReconcileImportModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString fileName READ fileNameText NOTIFY changed)
    Q_PROPERTY(QString fileShown READ fileShown NOTIFY changed)
    Q_PROPERTY(bool hasFile READ hasFile NOTIFY changed)
    Q_PROPERTY(QString postalAccount READ postalAccount WRITE setPostalAccount NOTIFY changed)
    Q_PROPERTY(QString month READ month WRITE setMonth NOTIFY changed)
    Q_PROPERTY(QString accountColumn READ accountColumn WRITE setAccountColumn NOTIFY changed)
    Q_PROPERTY(QString nameColumn READ nameColumn WRITE setNameColumn NOTIFY changed)
    Q_PROPERTY(QString referenceColumn READ referenceColumn WRITE setReferenceColumn NOTIFY changed)
    Q_PROPERTY(QString amountColumn READ amountColumn WRITE setAmountColumn NOTIFY changed)
    Q_PROPERTY(QString dateColumn READ dateColumn WRITE setDateColumn NOTIFY changed)
    Q_PROPERTY(QString statusColumn READ statusColumn WRITE setStatusColumn NOTIFY changed)
    Q_PROPERTY(QStringList headers READ headers NOTIFY changed)
    Q_PROPERTY(QVariantList accountOptions READ accountOptions NOTIFY changed)
    Q_PROPERTY(QVariantList columnOptions READ columnOptions NOTIFY changed)

public:
    static const QString missingText;

    explicit ReconcileImportModel(ShellModel *shell);

    std::weak_ptr<ReconcileModel> owner;

    const std::optional<QString> &fileName() const { return fileName_; }
    QString fileNameText() const { return fileName_.value_or(QString()); }
    // The name as the file box shows it: its parts isolated, the extension last.
    QString fileShown() const;
    bool hasFile() const { return fileName_.has_value(); }
    const std::optional<QByteArray> &bytes() const { return bytes_; }
    QString postalAccount() const { return postalAccount_; }
    void setPostalAccount(const QString &v);
    QString month() const { return month_; }
    void setMonth(const QString &v);
    QString accountColumn() const { return columns_[0]; }
    QString nameColumn() const { return columns_[1]; }
    QString referenceColumn() const { return columns_[2]; }
    QString amountColumn() const { return columns_[3]; }
    QString dateColumn() const { return columns_[4]; }
    QString statusColumn() const { return columns_[5]; }
    void setAccountColumn(const QString &v) { setColumn(0, v); }
    void setNameColumn(const QString &v) { setColumn(1, v); }
    void setReferenceColumn(const QString &v) { setColumn(2, v); }
    void setAmountColumn(const QString &v) { setColumn(3, v); }
    void setDateColumn(const QString &v) { setColumn(4, v); }
    void setStatusColumn(const QString &v) { setColumn(5, v); }
    QStringList headers() const { return headers_; }
    const J::Array &postalAccounts() const { return postalAccounts_; }
    QVariantList accountOptions() const;
    QVariantList columnOptions() const;

    // Takes a file the user chose or dropped: asks the server for its header row and proposes
    // the mapping. The file is taken only with its own header reply.
    void load(const QString &name, const QByteArray &data);
    // The panel's file button: the open panel, then load.
    Q_INVOKABLE void pickFile();
    Q_INVOKABLE void importFile();

    // The header chosen for one field: the first header (in the file's order) that holds one of
    // the keywords, letter case ignored, accents kept; empty when none does.
    static QString guess(const QStringList &keywords, const QStringList &headers);
    static const QList<QStringList> keywords;
    // The account whose name occurs in the file's name, else the first one.
    static QString proposeAccount(const QString &fileName, const J::Array &accounts);
    // The "mapping" field, compact JSON.
    QByteArray mapping() const;

Q_SIGNALS:
    void changed();

private:
    void setColumn(int i, const QString &v);
    std::shared_ptr<API> api() const;
    QCoro::Task<> loading(QString name, QByteArray data, qint64 token);
    QCoro::Task<> importing();
    QCoro::Task<> picking();

    QPointer<ShellModel> shell_;
    WriteOnce create_{{QStringLiteral("الملف"), false}}; // its create's key while the outcome is unknown
    std::optional<QString> fileName_;
    std::optional<QByteArray> bytes_;
    QString postalAccount_;
    QString month_;
    QString columns_[6];
    QStringList headers_;
    J::Array postalAccounts_;
    Latest loads_;
};
