#pragma once

#include "JSON.h"
#include "Write.h"

#include <QObject>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class API;

// The small form in which the purchase invoice editor creates an item without leaving the
// invoice. Quantity and cost never go to the server with the item: they travel back to the
// owner, which adds the line.
class QuickItemModel : public QObject, public std::enable_shared_from_this<QuickItemModel>
{
    Q_OBJECT
    Q_PROPERTY(QString name MEMBER name NOTIFY changed)
    Q_PROPERTY(QString code MEMBER code NOTIFY changed)
    Q_PROPERTY(QString barcode MEMBER barcode NOTIFY changed)
    Q_PROPERTY(QString brand MEMBER brand NOTIFY changed)
    Q_PROPERTY(QString category MEMBER category NOTIFY changed)
    Q_PROPERTY(QString qty MEMBER qty NOTIFY changed)
    Q_PROPERTY(QString cost MEMBER cost NOTIFY changed)
    Q_PROPERTY(bool tracksSerial MEMBER tracksSerial NOTIFY changed)
    Q_PROPERTY(QStringList brands READ brandList NOTIFY changed)
    Q_PROPERTY(QStringList categories READ categoryList NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)

public:
    using Created = std::function<void(const J &item, qint64 qty, double cost)>;
    using Close = std::function<void()>;

    // Use make(): the new-item information loads once the form is shared.
    QuickItemModel(std::shared_ptr<API> api, QString name, Created created, Close close);
    static std::shared_ptr<QuickItemModel> make(std::shared_ptr<API> api, QString name, Created created, Close close);

    const std::shared_ptr<API> api;
    WriteOnce create_{{QStringLiteral("الصنف"), false}}; // its create's key while the outcome is unknown
    const Created created;
    const Close close;

    QString name, code, barcode, brand, category, qty = QStringLiteral("1"), cost;
    bool tracksSerial = false;
    QStringList brands, categories;

    QStringList brandList() const { return brands; }
    QStringList categoryList() const { return categories; }
    const std::optional<QString> &error() const { return error_; }
    QString errorText() const { return error_.value_or(QString()); }
    bool busy() const { return busy_; }

    Q_INVOKABLE void create();
    Q_INVOKABLE void dismiss() { if (close) close(); }
    J body() const;
    // The typed quantity: a whole number with an optional sign; 1 when there is none.
    static qint64 quantity(const QString &typed);

Q_SIGNALS:
    void changed();

private:
    static QCoro::Task<> load(std::shared_ptr<QuickItemModel> self);
    static QCoro::Task<> creating(std::shared_ptr<QuickItemModel> self);

    std::optional<QString> error_;
    bool busy_ = false;
};
