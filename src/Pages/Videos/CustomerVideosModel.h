#pragma once

#include "JSON.h"
#include "PageModel.h"

#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

class API;
class ClipPlayer;
class ShellModel;

// The videos tab of one customer's file: the customer's sale clips (and the camera test's clips
// made for the customer), the selected clip, the clip store's figures, the last confirmation
// and the tab's one player. The file makes it for users who may see videos; the tab's panel
// shows it and calls its actions. Every action ends with a quiet reload, and of overlapping
// loads only the newest reply is applied.
class CustomerVideosModel : public PageModel
{
    Q_OBJECT
    Q_PROPERTY(QObject *player READ playerObject CONSTANT)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool empty READ empty NOTIFY changed)
    Q_PROPERTY(QString toast READ toastText NOTIFY changed)
    Q_PROPERTY(QString selectedId READ selectedIdText NOTIFY changed)
    Q_PROPERTY(QString listNote READ listNote NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    Q_PROPERTY(QVariantMap detail READ detail NOTIFY changed)
    Q_PROPERTY(QVariantMap storageCard READ storageCard NOTIFY changed)

public:
    CustomerVideosModel(ShellModel *shell, QString customerId);
    ~CustomerVideosModel() override;

    const QString customerId;
    // Set by the customer file: shows the invoice a clip belongs to.
    std::function<void(const QString &)> openInvoice;

    const J::Array &clips() const { return clips_; }
    const std::optional<QString> &selectedId() const { return selectedId_; }
    const std::optional<J> &storage() const { return storage_; }
    const std::optional<QString> &toast() const { return toast_; }
    bool loaded() const { return loaded_; }
    bool empty() const { return loaded_ && clips_.isEmpty(); }
    ClipPlayer &player() const { return *player_; }
    QObject *playerObject() const;

    std::optional<J> selected() const;
    QString listNote() const;
    // True while the named action ("keep", "download", "delete", "retry") runs for the clip.
    bool sending(const QString &action, const QString &clipId) const;

    // Reads the list and the storage figures. A quiet load shows no busy line and no error.
    void load(bool quiet = false);
    void select(const std::optional<J> &clip);
    Q_INVOKABLE void selectId(const QString &id);
    Q_INVOKABLE void play();
    Q_INVOKABLE void download();
    Q_INVOKABLE void toggleKeep();
    Q_INVOKABLE void deleteTest();
    void retry(const J &clip);
    Q_INVOKABLE void retryId(const QString &id);
    Q_INVOKABLE void openInvoiceOf(const QString &invoiceId);
    // The panel's first showing: loads unless a load has succeeded already.
    Q_INVOKABLE void shown();
    // The panel left the screen: the player pauses, keeping its clip.
    Q_INVOKABLE void hidden();

    // The clip's file name as the save panel proposes it.
    static QString downloadName(const J &clip);
    // The clip's invoice number as a line shows it: a line break, a direction mark or override
    // and every other control or format character becomes "-", so that the number cannot
    // spread or reorder the line it stands in.
    static QString invoiceText(const J &clip);
    // The viewing log cut after whole views: the line with the first view, the first two, and
    // so on (each but the whole log ending in an ellipsis); the screen shows the longest that fits.
    static QStringList seenLines(const QStringList &seen);
    static QString mb(qint64 bytes);
    static QString when(const std::optional<QString> &iso);
    struct StateLine
    {
        QString text;
        QString color;   // a palette name: "ok", "primary", "part", "late", "muted"
        QString icon;
    };
    static StateLine stateLine(const J &clip);

    // What the panel draws, one map per card; texts formatted, colours by palette name.
    QVariantList cards() const;
    QVariantMap detail() const;
    QVariantMap storageCard() const;
    QString toastText() const { return toast_.value_or(QString()); }
    QString selectedIdText() const { return selectedId_.value_or(QString()); }

    static QString clipPath(const J &clip);

Q_SIGNALS:
    void changed();

private:
    std::shared_ptr<API> api() const;
    std::shared_ptr<CustomerVideosModel> self();
    QCoro::Task<> loadList(bool quiet);
    static QCoro::Task<> quietLoad(std::shared_ptr<CustomerVideosModel> self);
    static QCoro::Task<> playing(std::shared_ptr<CustomerVideosModel> self, J clip);
    static QCoro::Task<> downloading(std::shared_ptr<CustomerVideosModel> self, J clip);
    QCoro::Task<> saveClip(J clip, QString file);
    QCoro::Task<> keep(J clip, bool on);
    QCoro::Task<> remove(J clip);
    QCoro::Task<> pullAgain(J clip);
    void setToast(const QString &text);
    // Marks `action` running for the clip until the returned guard goes.
    std::shared_ptr<void> hold(const QString &action, const QString &clipId);

    QPointer<ShellModel> shell_;
    ClipPlayer *player_;
    J::Array clips_;
    std::optional<QString> selectedId_;
    std::optional<J> storage_;
    bool loaded_ = false;
    QSet<QString> sending_;
};
