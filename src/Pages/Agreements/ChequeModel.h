#pragma once

#include "Cancel.h"
#include "JSON.h"
#include "Write.h"
#include "PageModel.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class ShellModel;

// One cheque of a paying body: the server proposes how it spreads over the instalments of the
// body's customers in a range of months; the user takes customers out or puts them back and
// saves the cheque with its scan. The client computes no money: it gathers the inputs, asks
// again when they change, and filters what it shows.
class ChequeModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QVariantList agreements READ agreementOptions NOTIFY agreementsChanged)
    Q_PROPERTY(QString agreementId READ agreementId WRITE setAgreementId NOTIFY formChanged)
    Q_PROPERTY(QString chequeNo READ chequeNo WRITE setChequeNo NOTIFY formChanged)
    Q_PROPERTY(QDateTime chequeDate READ chequeDate WRITE setChequeDate NOTIFY formChanged)
    Q_PROPERTY(QString chequeDateText READ chequeDateText NOTIFY formChanged)
    Q_PROPERTY(QString bank READ bank WRITE setBank NOTIFY formChanged)
    Q_PROPERTY(QString amount READ amount WRITE setAmount NOTIFY formChanged)
    Q_PROPERTY(QString fromMonth READ fromMonth WRITE setFromMonth NOTIFY formChanged)
    Q_PROPERTY(QString toMonth READ toMonth WRITE setToMonth NOTIFY formChanged)
    Q_PROPERTY(QVariantList months READ monthOptions NOTIFY formChanged)
    Q_PROPERTY(QString filter READ filter WRITE setFilter NOTIFY listChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY listChanged)
    Q_PROPERTY(bool hasPreview READ hasPreview NOTIFY previewChanged)
    Q_PROPERTY(bool previewing READ previewing NOTIFY previewChanged)
    Q_PROPERTY(QVariantList shownRows READ shownRows NOTIFY listChanged)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY listChanged)
    Q_PROPERTY(int shownCount READ shownCount NOTIFY listChanged)
    Q_PROPERTY(int attentionCount READ attentionCount NOTIFY listChanged)
    Q_PROPERTY(QString countText READ countText NOTIFY listChanged)
    Q_PROPERTY(QString emptyNote READ emptyNote NOTIFY listChanged)
    Q_PROPERTY(QString emptyIcon READ emptyIcon NOTIFY listChanged)
    Q_PROPERTY(QString periodText READ periodText NOTIFY formChanged)
    Q_PROPERTY(QVariantMap kpis READ kpis NOTIFY kpisChanged)
    Q_PROPERTY(bool canSave READ canSave NOTIFY canSaveChanged)
    Q_PROPERTY(QString imageName READ imageName NOTIFY imageChanged)
    Q_PROPERTY(bool hasImageData READ hasImageData NOTIFY imageChanged)
    Q_PROPERTY(bool hasPicture READ hasPicture NOTIFY imageChanged)
    Q_PROPERTY(QImage picture READ picture NOTIFY imageChanged)
    Q_PROPERTY(bool hasSaved READ hasSaved NOTIFY savedChanged)
    Q_PROPERTY(QString savedTitle READ savedTitle NOTIFY savedChanged)
    Q_PROPERTY(QString savedSub READ savedSub NOTIFY savedChanged)
    Q_PROPERTY(bool imagePending READ imagePending NOTIFY savedChanged)
    Q_PROPERTY(bool canGoBack READ canGoBack CONSTANT)

public:
    ChequeModel(ShellModel *shell, std::optional<QString> agreementId);
    ~ChequeModel() override;

    // Tests shorten the proposal's wait.
    static inline int previewDelayMs = 350;

    const J::Array &agreements() const { return agreements_; }
    QVariantList agreementOptions() const;
    QString agreementId() const { return agreementId_; }
    void setAgreementId(const QString &v);
    QString chequeNo() const { return chequeNo_; }
    void setChequeNo(const QString &v);
    QDateTime chequeDate() const { return chequeDate_; }
    void setChequeDate(const QDateTime &v);
    QString chequeDateText() const;
    Q_INVOKABLE void pickDate(int year, int month, int day);
    QString bank() const { return bank_; }
    void setBank(const QString &v);
    QString amount() const { return amount_; }
    void setAmount(const QString &v);
    QString fromMonth() const { return fromMonth_; }
    void setFromMonth(const QString &v);
    QString toMonth() const { return toMonth_; }
    void setToMonth(const QString &v);
    const QSet<QString> &excluded() const { return excluded_; }
    void setExcluded(const QSet<QString> &v);
    QString filter() const { return filter_; }
    void setFilter(const QString &v);
    QString query() const { return query_; }
    void setQuery(const QString &v);

    const std::optional<J> &preview() const { return preview_; }
    // The screenshot tour shows sample agreements and a sample proposal this way.
    void setPreview(std::optional<J> v);
    void setAgreements(J::Array rows);
    bool hasPreview() const { return preview_.has_value(); }
    bool previewing() const { return previewing_; }
    // A proposal waits or runs: a save now could send a spread the user has not seen.
    bool proposalPending() const { return waiting_ || previewing_; }
    J::Array lines() const;
    QList<J> shown() const;
    QVariantList shownRows() const;
    int lineCount() const { return int(lines().size()); }
    int shownCount() const { return int(shown().size()); }
    int attentionCount() const;
    QString countText() const;
    QString emptyNote() const;
    QString emptyIcon() const;
    QString periodText() const;
    QVariantMap kpis() const;
    QVariantList monthOptions() const;
    QStringList monthValues() const;
    bool canSave() const;

    QString imageName() const { return imageName_; }
    const std::optional<QByteArray> &imageData() const { return imageData_; }
    bool hasImageData() const { return imageData_.has_value(); }
    bool hasPicture() const { return !picture_.isNull(); }
    QImage picture() const { return picture_; }
    void setImage(const QString &name, const QByteArray &data);

    const std::optional<J> &saved() const { return saved_; }
    bool hasSaved() const { return saved_.has_value(); }
    QString savedTitle() const;
    QString savedSub() const;
    bool imagePending() const { return imagePending_; }
    bool canGoBack() const;

    Q_INVOKABLE void toggle(int shownIndex);
    void toggleLine(const J &line);
    Q_INVOKABLE void pickImage();
    // A drop on the image box: the first of the (already allowed) files.
    Q_INVOKABLE void dropFiles(const QList<QUrl> &urls);
    Q_INVOKABLE void save();
    Q_INVOKABLE void another();
    Q_INVOKABLE void back();
    QUrl view() const override;

    // The proposal body, from the inputs as they are now.
    J request() const;
    static bool needsLook(const J &line);
    static bool overAllocated(const J &line);
    static QString monthText(const QString &month);
    static QString monthsCell(const J &months);
    static QVariantMap lineRow(const J &line);
    static QString difference(const std::optional<J> &preview);

Q_SIGNALS:
    void agreementsChanged();
    void formChanged();
    void listChanged();
    void previewChanged();
    void kpisChanged();
    void canSaveChanged();
    void imageChanged();
    void savedChanged();

protected:
    void start() override;

private:
    QCoro::Task<> loadAgreements(std::optional<QString> wanted);
    // Restarts the proposal: cancels the wait or request under way; with `now`, asks at once.
    void previewSoon(bool now = false);
    static QCoro::Task<> proposal(std::weak_ptr<PageModel> page, Cancel cancel, int ms);
    QCoro::Task<> previewNow(Cancel cancel);
    QCoro::Task<> record(J body, QString name, std::optional<QByteArray> data);
    QCoro::Task<> uploadImage(QString chequeId, QString name, QByteArray data);
    void retryImage();
    QCoro::Task<> readPicked();
    static QCoro::Task<> picking(std::shared_ptr<ChequeModel> keep, ChequeModel *self);
    void readFile(const QUrl &url);
    void setPreviewing(bool v);
    void setWaiting(bool v);
    void setSaved(std::optional<J> v);

    QPointer<ShellModel> shell_;
    WriteOnce create_{{QStringLiteral("الشيك"), false}}; // its create's key while the outcome is unknown
    std::optional<QString> earlier_; // a new form's word that the last cheque may be on the server
    J::Array agreements_;
    QString agreementId_;
    QString chequeNo_;
    QDateTime chequeDate_;
    QString bank_;
    QString amount_;
    QString fromMonth_;
    QString toMonth_;
    QSet<QString> excluded_;
    std::optional<J> preview_;
    bool previewing_ = false;
    bool waiting_ = false;
    QString imageName_;
    std::optional<QByteArray> imageData_;
    QImage picture_;
    QString filter_ = QStringLiteral("all");
    QString query_;
    std::optional<J> saved_;
    // The cheque is recorded but its image did not reach the server: a new attempt sends only
    // the image, never the cheque a second time.
    bool imagePending_ = false;
    Cancel proposalCancel_;
    std::optional<QString> wanted_;
};
