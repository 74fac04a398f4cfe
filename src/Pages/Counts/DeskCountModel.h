#pragma once

#include "JRows.h"
#include "JSON.h"
#include "PageModel.h"

#include <QHash>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class API;
class ShellModel;

// A desk count: a count typed at the office rather than on the workers' phones. The lines with
// the system's quantities, what is typed for each, the difference as it is typed, saving the
// typed counts and approving the count, which adjusts the stock on the server.
class DeskCountModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(bool isOpen READ isOpen NOTIFY changed)
    Q_PROPERTY(bool canApprove READ canApprove NOTIFY changed)
    Q_PROPERTY(QString toast READ toastText NOTIFY changed)
    Q_PROPERTY(QObject *rows READ rowList CONSTANT)
    Q_PROPERTY(bool confirmApprove READ confirmApprove WRITE setConfirmApprove NOTIFY changed)

public:
    DeskCountModel(ShellModel *shell, QString id);

    const QString deskId;

    const std::optional<J> &detail() const { return detail_; }
    const QHash<QString, QString> &counted() const { return counted_; }
    const std::optional<QString> &toast() const { return toast_; }
    QString toastText() const { return toast_.value_or(QString()); }

    J::Array lines() const;
    bool isOpen() const;
    bool canApprove() const;
    QString title() const;
    QString subtitle() const;

    // What is typed for a line: stored as it stands, nothing filtered.
    void setCounted(const J &line, const QString &text);
    Q_INVOKABLE void setCountedAt(int row, const QString &text);
    // The typed count less the system's quantity; none while the field does not read as a
    // whole number.
    std::optional<qint64> diff(const J &line) const;
    // The difference as the screen shows it: the badge code and its text.
    static QString diffStatus(std::optional<qint64> d);
    static QString diffText(std::optional<qint64> d);
    // The request body: the lines whose field reads as a whole number, in order.
    J request() const;

    Q_INVOKABLE void save();
    Q_INVOKABLE void approve();
    bool confirmApprove() const { return confirmApprove_; }
    void setConfirmApprove(bool on);

    JRows *rowList() const { return rows_.get(); }
    QUrl view() const override;

Q_SIGNALS:
    void changed();

protected:
    void start() override;

private:
    QCoro::Task<> load();
    QCoro::Task<> saveTask(J body);
    QCoro::Task<> approveTask(J body);
    std::shared_ptr<API> api() const;
    QString path() const;
    void fill(const J &record);
    // The first line whose field holds something that is not a whole number: its message.
    std::optional<QString> unreadable() const;
    void showRows();

    QPointer<ShellModel> shell_;   // not owned
    std::optional<J> detail_;
    QHash<QString, QString> counted_;
    bool confirmApprove_ = false;
    std::unique_ptr<JRows> rows_ = std::make_unique<JRows>();
};
