#pragma once

#include "Body.h"
#include "Cancel.h"
#include "JSON.h"
#include "SaleLines.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <utility>

class SaleModel;

// What the sale order buys and how: its lines at the chosen shop, the plan (cash or instalments,
// kind, months, down payment, agreement), how the customer came, the shop's stock figures and the
// server's price preview. The client computes no money: every figure comes from the preview.
// Owned by the page, whose delayed tasks run the preview and which each edit marks changed; it
// says what changed through the page's one `changed` signal.
class SaleCart : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString shop READ shop WRITE setShop NOTIFY changed)
    Q_PROPERTY(bool cash READ cash WRITE setCash NOTIFY changed)
    Q_PROPERTY(QString kind READ kind NOTIFY changed)
    Q_PROPERTY(QString agreement READ agreement NOTIFY changed)
    Q_PROPERTY(bool agreementOpen READ agreementOpen WRITE setAgreementOpen NOTIFY changed)
    Q_PROPERTY(QString referral READ referral WRITE setReferral NOTIFY changed)
    Q_PROPERTY(QString intermediaryFirst READ intermediaryFirst WRITE setIntermediaryFirst NOTIFY changed)
    Q_PROPERTY(QString intermediaryLast READ intermediaryLast WRITE setIntermediaryLast NOTIFY changed)
    Q_PROPERTY(QString intermediaryRelation READ intermediaryRelation WRITE setIntermediaryRelation NOTIFY changed)
    Q_PROPERTY(QString downPayment READ downPayment WRITE setDownPayment NOTIFY changed)
    Q_PROPERTY(int months READ monthsInt WRITE setMonthsInt NOTIFY changed)
    Q_PROPERTY(QVariant preview READ previewVariant NOTIFY changed)
    Q_PROPERTY(QVariant stock READ stockVariant NOTIFY changed)
    Q_PROPERTY(QVariantList lines READ linesList NOTIFY changed)
    Q_PROPERTY(QVariantList priced READ pricedList NOTIFY changed)
    Q_PROPERTY(QVariantList shops READ shopsList NOTIFY changed)
    Q_PROPERTY(QVariantList durations READ durationsList NOTIFY changed)
    Q_PROPERTY(int deductionDay READ deductionDay NOTIFY changed)
    Q_PROPERTY(double discountPct READ discountPct NOTIFY changed)
    // computed
    Q_PROPERTY(QString piecesText READ piecesText NOTIFY changed)
    Q_PROPERTY(QString priceHeader READ priceHeader NOTIFY changed)
    Q_PROPERTY(QString priceNote READ priceNote NOTIFY changed)
    Q_PROPERTY(QString cartTotal READ cartTotal NOTIFY changed)
    // The lines' unit prices and amounts as the cart shows them, for its columns' widths.
    Q_PROPERTY(QStringList priceTexts READ priceTexts NOTIFY changed)
    Q_PROPERTY(QStringList amountTexts READ amountTexts NOTIFY changed)
    Q_PROPERTY(QString resultsPriceHeader READ resultsPriceHeader NOTIFY changed)
    Q_PROPERTY(QVariantList agreements READ agreementsList NOTIFY changed)
    Q_PROPERTY(QVariantList allAgreements READ allAgreementsList NOTIFY changed)
    Q_PROPERTY(bool shopLocked READ shopLocked NOTIFY changed)
    Q_PROPERTY(QString shopName READ shopName NOTIFY changed)
    Q_PROPERTY(QStringList relations READ relations CONSTANT)
    Q_PROPERTY(QString heroLabel READ heroLabel NOTIFY changed)
    Q_PROPERTY(QString heroAmount READ heroAmount NOTIFY changed)
    Q_PROPERTY(QVariantMap heroTag READ heroTagMap NOTIFY changed)
    Q_PROPERTY(QString total READ total NOTIFY changed)
    Q_PROPERTY(QString financed READ financed NOTIFY changed)
    Q_PROPERTY(QStringList ifRejected READ ifRejectedList NOTIFY changed)
    Q_PROPERTY(QString discountNote READ discountNote NOTIFY changed)
    Q_PROPERTY(double discount READ discount NOTIFY changed)
    Q_PROPERTY(double monthlyValue READ monthlyValue NOTIFY changed)
    Q_PROPERTY(bool typeOk READ typeOk NOTIFY changed)
    Q_PROPERTY(bool intermediaryOk READ intermediaryOk NOTIFY changed)

public:
    explicit SaleCart(SaleModel &page);

    // --- the fields ---
    QString shop() const { return shop_; }
    void setShop(const QString &id);
    bool cash() const { return cash_; }
    void setCash(bool value);
    QString kind() const { return kind_; }
    void setKindValue(const QString &value);
    QString agreement() const { return agreement_; }
    void setAgreement(const QString &id);
    bool agreementOpen() const { return agreementOpen_; }
    void setAgreementOpen(bool open);
    QString referral() const { return referral_; }
    void setReferral(const QString &value);
    QString intermediaryFirst() const { return intermediaryFirst_; }
    void setIntermediaryFirst(const QString &value);
    QString intermediaryLast() const { return intermediaryLast_; }
    void setIntermediaryLast(const QString &value);
    QString intermediaryRelation() const { return intermediaryRelation_; }
    void setIntermediaryRelation(const QString &value);
    QString downPayment() const { return downPayment_; }
    void setDownPayment(const QString &value);
    qint64 months() const { return months_; }
    void setMonths(qint64 value);
    int monthsInt() const { return int(months_); }
    void setMonthsInt(int value) { setMonths(value); }
    const std::optional<J> &preview() const { return preview_; }
    const std::optional<QHash<QString, qint64>> &stock() const { return stock_; }
    const QList<SaleCartLine> &lines() const { return lines_; }
    // Replaces the whole cart (a stored draft's lines).
    void setLines(QList<SaleCartLine> lines);
    const QSet<qint64> &priced() const { return priced_; }
    const QList<J> &shops() const { return shops_; }
    const QList<J> &allAgreements() const { return allAgreements_; }
    // The screenshot tour offers sample agreements this way.
    void setAllAgreements(QList<J> agreements);
    const QList<qint64> &durations() const { return durations_; }
    int deductionDay() const { return int(deductionDay_); }
    double discountPct() const { return discountPct_; }
    // The settings of "api/setup": shops, agreements, durations, deduction day and discount,
    // then the user's own shop (or the first) as the order's.
    void takeSetup(const J &setup);

    // --- items and lines ---
    Q_INVOKABLE void addItem(const QVariant &item);
    void addItem(const J &item);
    Q_INVOKABLE void remove(const QString &lineId);
    Q_INVOKABLE void changeQuantity(const QString &lineId, int step);
    Q_INVOKABLE QString serial(const QString &lineId) const;
    Q_INVOKABLE void setSerial(const QString &lineId, const QString &text);
    std::optional<double> unitPrice(const J &item) const;
    Q_INVOKABLE QVariant unitPrice(const QVariant &item) const;
    qint64 pieces() const;
    QString piecesText() const;
    QString priceHeader() const;
    QString priceNote() const;
    QString cartTotal() const;
    QStringList priceTexts() const;
    QStringList amountTexts() const;
    // A line's unit price, or "لا يوجد سعر"; unit price × quantity, or "—" without a price.
    static QString priceText(std::optional<double> price);
    static QString amountText(std::optional<double> price, qint64 quantity);
    QString resultsPriceHeader() const;

    // --- plan, referral, shop, agreement ---
    Q_INVOKABLE void setKind(const QString &kind);
    Q_INVOKABLE void pickAgreement(const QVariant &agreement);
    void pickAgreement(const J &agreement);
    QList<J> agreements() const;
    QString agreementShops(const J &agreement) const;
    Q_INVOKABLE QString agreementShops(const QVariant &agreement) const;
    bool shopLocked() const;
    std::optional<J> shopObj() const;
    QString shopName() const;
    static QStringList relations();
    QString plan() const;
    bool typeOk() const;
    bool intermediaryOk() const;

    // --- preview and body ---
    // The order as the server takes it, for a draft's save or for the preview and the send.
    Body request(bool draft) const;
    Q_INVOKABLE void schedulePreview();
    QCoro::Task<> previewNow(Cancel cancel = {});
    void refreshCartPrices();
    double discount() const;
    double monthlyValue() const;
    QString heroLabel() const;
    QString heroAmount() const;
    struct Tag
    {
        QString icon;
        QString text;
    };
    Tag heroTag() const;
    QString total() const;
    QString financed() const;
    std::pair<QString, QString> ifRejected() const;
    QString discountNote() const;

    // QML views of the state.
    QVariant previewVariant() const;
    QVariant stockVariant() const;
    QVariantList linesList() const;
    QVariantList pricedList() const;
    QVariantList shopsList() const;
    QVariantList durationsList() const;
    QVariantList agreementsList() const;
    QVariantList allAgreementsList() const;
    QVariantMap heroTagMap() const;
    QStringList ifRejectedList() const;

Q_SIGNALS:
    void changed();

private:
    void loadStock();
    static QCoro::Task<> stockTask(std::weak_ptr<SaleModel> page, QString shop, QString shopName);
    static QCoro::Task<> repriceTask(std::weak_ptr<SaleModel> page, QList<SaleCartLine> lines, QString shop);
    void setPreview(std::optional<J> value);

    SaleModel &page_;
    QString shop_;
    bool cash_ = false;
    QString kind_ = QStringLiteral("Ccp");
    QString agreement_;
    bool agreementOpen_ = true;
    QString referral_;
    QString intermediaryFirst_;
    QString intermediaryLast_;
    QString intermediaryRelation_;
    QString downPayment_;
    qint64 months_ = 12;
    std::optional<J> preview_;
    std::optional<QHash<QString, qint64>> stock_;
    QString stockFor_;
    QList<SaleCartLine> lines_;
    QSet<qint64> priced_;
    QList<J> shops_;
    QList<J> allAgreements_;
    QList<qint64> durations_{6, 9, 12, 15, 18, 24};
    qint64 deductionDay_ = 30;
    double discountPct_ = 0;
};
