#pragma once

#include "JSON.h"
#include "Write.h"

#include <QHash>

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

class API;
class ShellModel;

// One customer's documents: what the company requires, the files uploaded for each requirement,
// the server's reading of them and the management's decision. Not a page: the customer file
// makes one for its "docs" tab and its documents panel shows it. The server's bundle is kept
// whole and replaced by the reply of every upload, removal, reading and decision; everything
// shown is read from it.
//
// Held by std::shared_ptr (use make()): a running task keeps the model alive until its reply.
class CustomerDocsModel : public QObject, public std::enable_shared_from_this<CustomerDocsModel>
{
    Q_OBJECT
    Q_PROPERTY(bool isBusy READ isBusy NOTIFY busyChanged)
    Q_PROPERTY(bool analyzing READ analyzing NOTIFY busyChanged)
    Q_PROPERTY(QString error READ errorText NOTIFY changed)
    Q_PROPERTY(QString toast READ toastText NOTIFY changed)
    Q_PROPERTY(QString uploadingLabel READ uploadingText NOTIFY changed)
    Q_PROPERTY(QString reviewNote READ reviewNote WRITE setReviewNote NOTIFY reviewNoteChanged)
    Q_PROPERTY(bool showReadings READ showReadings WRITE setShowReadings NOTIFY showReadingsChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY changed)
    Q_PROPERTY(bool answered READ answered NOTIFY changed)
    Q_PROPERTY(bool aiEnabled READ aiEnabled NOTIFY changed)
    Q_PROPERTY(bool canEdit READ canEdit NOTIFY changed)
    Q_PROPERTY(bool canReview READ canReview NOTIFY changed)
    Q_PROPERTY(bool canAnalyze READ canAnalyze NOTIFY busyChanged)
    Q_PROPERTY(bool showDecision READ showDecision NOTIFY changed)
    Q_PROPERTY(QString review READ reviewText NOTIFY changed)
    Q_PROPERTY(QString reviewMeta READ reviewMeta NOTIFY changed)
    Q_PROPERTY(QString analysisMeta READ analysisMeta NOTIFY changed)
    Q_PROPERTY(QString doneText READ doneText NOTIFY changed)
    Q_PROPERTY(double donePercent READ donePercent NOTIFY changed)
    Q_PROPERTY(QVariantList slotList READ slotList NOTIFY changed)
    Q_PROPERTY(QVariantMap reading READ reading NOTIFY changed)

public:
    CustomerDocsModel(ShellModel *shell, QString customerId);
    ~CustomerDocsModel() override;

    // Makes a model and starts its first load.
    static std::shared_ptr<CustomerDocsModel> make(ShellModel *shell, QString customerId);
    // The first load. The owner sets `onChanged` first, so that it receives the first bundle.
    void start();

    const QString customerId;
    std::optional<J> bundle;                    // the last documents bundle from the server
    std::function<void(const J &)> onChanged;   // called with each bundle stored

    // --- state ---
    bool isBusy() const { return runs_ > 0; }
    bool analyzing() const { return analyzing_; }
    // Whether what the panel last showed anew (a bundle, a failure) answers the user's action
    // (an upload, a removal, a reading, a decision) rather than coming with the record's load:
    // only an answer is brought into view.
    bool answered() const { return answered_; }
    const std::optional<QString> &error() const { return error_; }
    const std::optional<QString> &toast() const { return toast_; }
    const std::optional<QString> &uploadingLabel() const { return uploadingLabel_; }
    QString errorText() const { return error_.value_or(QString()); }
    QString toastText() const { return toast_.value_or(QString()); }
    QString uploadingText() const { return uploadingLabel_.value_or(QString()); }
    QString reviewNote() const { return reviewNote_; }
    void setReviewNote(const QString &text);
    bool showReadings() const { return showReadings_; }
    void setShowReadings(bool on);

    // --- read from the bundle ---
    bool loaded() const { return bundle.has_value(); }
    std::optional<QString> review() const;
    QString reviewText() const { return review().value_or(QString()); }
    bool canReview() const;
    bool canEdit() const;
    bool aiEnabled() const;
    std::optional<J> analysis() const;
    bool canAnalyze() const;
    // The decision box shows for a user who may approve while the file is not approved.
    bool showDecision() const;
    J::Array indicators() const;
    // Findings of a level, the level's letter case ignored.
    int count(const QString &level) const;
    J::Array requirements() const;
    int doneCount() const;
    QString doneText() const;
    double donePercent() const;
    QString analysisMeta() const;
    QString reviewMeta() const;
    J::Array files(const J &requirement) const;

    // --- what the panel draws ---
    // One map per requirement slot: key, label, hint, icon, done, oneKind, kinds [{kind,
    // title}], files [{id, fileName, icon, meta}].
    QVariantList slotList() const;
    // The reading card's content (see reading()).
    QVariantMap reading() const;
    // The look of a finding level: fg, bg, icon, label. Levels are compared ignoring case; a
    // level none of "high", "medium", "ok" names takes the look of "low".
    static QVariantMap levelLook(const QString &level);
    static QString fileMeta(const J &file, bool showKind);
    static QString uploadingText(const QString &label, int index, int count);
    static QString decisionToast(const QString &decision);
    static QString busyDropText();

    // --- operations (each returns at once; the work runs in a task) ---
    // Uploads `dropped`, or, when null, the files the user chooses in the open panel.
    void addFiles(const QString &label, const QString &kind, std::optional<QList<QUrl>> dropped);
    Q_INVOKABLE void addFiles(const QString &label, const QString &kind, const QVariant &dropped);
    Q_INVOKABLE void remove(const QString &documentId);
    Q_INVOKABLE void open(const QString &documentId);
    Q_INVOKABLE void analyze();
    Q_INVOKABLE void decide(const QString &decision);

Q_SIGNALS:
    void changed();
    void busyChanged();
    void reviewNoteChanged();
    void showReadingsChanged();

private:
    using Op = std::function<QCoro::Task<>()>;
    // `answers`: the operation is the user's, not the record's load.
    void run(Op op, bool answers = true);
    static QCoro::Task<> held(std::shared_ptr<CustomerDocsModel> self, Op op, bool answers);
    QCoro::Task<> runAsync(Op op, bool answers);
    void setRuns(int runs);
    void setError(std::optional<QString> text);
    void store(const J &reply, bool answers = true);
    std::shared_ptr<API> api() const;
    QString base() const;
    std::optional<J> document(const QString &documentId) const;

    static QCoro::Task<> picking(std::shared_ptr<CustomerDocsModel> self, QString label, QString kind);
    void upload(const QString &label, const QString &kind, const QList<QUrl> &urls);
    QCoro::Task<> uploadWork(QString label, QString kind, QList<QUrl> urls);
    QCoro::Task<> loadWork();
    QCoro::Task<> removeWork(J document);
    QCoro::Task<> openWork(J document);
    QCoro::Task<> analyzeWork();
    QCoro::Task<> decideWork(QString decision, QString note);

    QPointer<ShellModel> shell_; // not owned; null once the shell is gone (sign-out, expiry)
    QHash<QString, std::shared_ptr<WriteOnce>> uploads_; // by kind and file: each upload's key while its outcome is unknown
    int runs_ = 0;
    bool analyzing_ = false;
    bool answered_ = false;
    std::optional<QString> error_;
    std::optional<QString> toast_;
    std::optional<QString> uploadingLabel_;
    QString reviewNote_;
    bool showReadings_ = false;
};
