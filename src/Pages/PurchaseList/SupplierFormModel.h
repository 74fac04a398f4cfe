#pragma once

#include "JSON.h"
#include "Write.h"
#include "PTyping.h"
#include "PageModel.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class API;

// The one form that creates a supplier or corrects one: opened from the suppliers tab, the
// supplier file and, inline, the purchase invoice editor. It does not know which; the opener's
// `saved` and `close` decide what follows. While a new name is typed it warns of a supplier
// with a similar name.
class SupplierFormModel : public QObject, public std::enable_shared_from_this<SupplierFormModel>
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
    Q_PROPERTY(QString phone MEMBER phone NOTIFY changed)
    Q_PROPERTY(QString city MEMBER city NOTIFY changed)
    Q_PROPERTY(QString address MEMBER address NOTIFY changed)
    Q_PROPERTY(QString rc MEMBER rc NOTIFY changed)
    Q_PROPERTY(QString nif MEMBER nif NOTIFY changed)
    Q_PROPERTY(QString category MEMBER category NOTIFY changed)
    Q_PROPERTY(QString opening MEMBER opening NOTIFY changed)
    Q_PROPERTY(QString similar READ similarText NOTIFY changed)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(bool busy READ busy NOTIFY changed)
    Q_PROPERTY(bool editMode READ editMode CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    Q_PROPERTY(QString saveLabel READ saveLabel CONSTANT)
    Q_PROPERTY(QStringList categories READ categoryList CONSTANT)

public:
    using Saved = std::function<void(const J &reply)>;
    using Close = std::function<void()>;

    // Use make(): the similar-name check of a prefilled name starts once the form is shared.
    SupplierFormModel(std::shared_ptr<API> api, std::optional<J> edit, std::optional<QString> name, bool forInvoice,
                      Saved saved, Close close);
    static std::shared_ptr<SupplierFormModel> make(std::shared_ptr<API> api, std::optional<J> edit,
                                                   std::optional<QString> name, bool forInvoice, Saved saved, Close close);

    static const QStringList categories;

    const std::shared_ptr<API> api;
    WriteOnce create_{{QStringLiteral("المورد"), false}}; // its create's key while the outcome is unknown
    const std::optional<QString> editing;
    const bool forInvoice;
    const Saved saved;
    const Close close;

    QString phone, city, address, rc, nif, category, opening;

    QString name() const { return name_; }
    void setName(const QString &text);
    const std::optional<QString> &similar() const { return similar_; }
    QString similarText() const { return similar_.value_or(QString()); }
    const std::optional<QString> &error() const { return error_; }
    QString errorText() const { return error_.value_or(QString()); }
    bool busy() const { return busy_; }
    bool editMode() const { return editing.has_value(); }
    QString title() const;
    QString subtitle() const;
    QString saveLabel() const;
    QStringList categoryList() const { return categories; }

    Q_INVOKABLE void save();
    Q_INVOKABLE void dismiss() { if (close) close(); }
    J body() const;

    // The name's words of three or more user-perceived characters, in order.
    static QStringList keptWords(const QString &name);
    // The warning chosen from a similar-name reply, or none.
    static std::optional<QString> warning(const QList<J> &suppliers, const QString &name);

    PTyping similarTyping{300};
    Latest latest;

Q_SIGNALS:
    void changed();

private:
    void checkLater(bool now);
    static QCoro::Task<> checkSimilar(std::weak_ptr<SupplierFormModel> form);
    static QCoro::Task<> saving(std::shared_ptr<SupplierFormModel> self);

    QString name_;
    std::optional<QString> similar_;
    std::optional<QString> error_;
    bool busy_ = false;
};
