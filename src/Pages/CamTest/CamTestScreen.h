/*
 * Declares the object through which QML reads and drives the camera test page. QML sets page to a
 * CamTestModel; the properties then read from it, and each names the signal that tells QML to read
 * again. Properties are grouped under shared signals, so one emission refreshes a whole section.
 * Apart from page they have no WRITE accessor, so changes go through the invokable methods.
 */
#pragma once

#include "JSON.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

// A declaration is enough for the guarded pointer below. Code that looks inside the model, and
// page() with its conversion to QObject, needs the full type and so sits in the source file.
class CamTestModel;

// What the camera test screen shows of its page, in the shapes QML reads, and the page's
// operations it calls. Lists whose rows hold focus (time windows, camera chips, results) are
// given as a list of keys that changes only when rows come or go, and a map of what each row
// shows, so that typing or a pull's progress never rebuilds the rows. Texts that join Arabic
// with Latin names, addresses, figures or times are isolated part by part.
class CamTestScreen : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QObject *page READ page WRITE setPage NOTIFY pageChanged)

    Q_PROPERTY(QString placeKind READ placeKind NOTIFY formChanged)
    Q_PROPERTY(QString placeId READ placeId NOTIFY formChanged)
    Q_PROPERTY(QVariantList placeOptions READ placeOptions NOTIFY formChanged)
    Q_PROPERTY(bool canUseSaved READ canUseSaved NOTIFY formChanged)
    Q_PROPERTY(bool savedChosen READ savedChosen NOTIFY formChanged)
    Q_PROPERTY(QString savedText READ savedText NOTIFY formChanged)
    Q_PROPERTY(QString brand READ brand NOTIFY formChanged)
    Q_PROPERTY(QString host READ host NOTIFY formChanged)
    Q_PROPERTY(QString port READ port NOTIFY formChanged)
    Q_PROPERTY(QString user READ user NOTIFY formChanged)
    Q_PROPERTY(QString password READ password NOTIFY formChanged)
    Q_PROPERTY(int offset READ offset NOTIFY formChanged)
    Q_PROPERTY(QString otherChannel READ otherChannel NOTIFY formChanged)

    Q_PROPERTY(QVariantList camKeys READ camKeys NOTIFY camKeysChanged)
    Q_PROPERTY(QVariantMap cams READ cams NOTIFY camsChanged)
    Q_PROPERTY(QStringList timeKeys READ timeKeys NOTIFY timeKeysChanged)
    Q_PROPERTY(QVariantMap times READ times NOTIFY timesChanged)
    Q_PROPERTY(QVariantList dayOptions READ dayOptions NOTIFY timesChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY summaryChanged)

    Q_PROPERTY(QString customerQuery READ customerQuery NOTIFY customerChanged)
    Q_PROPERTY(QVariantList customerResults READ customerResults NOTIFY customerChanged)
    Q_PROPERTY(bool hasCustomer READ hasCustomer NOTIFY customerChanged)
    Q_PROPERTY(QString customerName READ customerName NOTIFY customerChanged)
    Q_PROPERTY(QString customerInitials READ customerInitials NOTIFY customerChanged)
    Q_PROPERTY(QString customerLine READ customerLine NOTIFY customerChanged)
    Q_PROPERTY(QVariantList invoiceOptions READ invoiceOptions NOTIFY customerChanged)
    Q_PROPERTY(QString invoiceId READ invoiceId NOTIFY customerChanged)

    Q_PROPERTY(bool running READ running NOTIFY stateChanged)
    Q_PROPERTY(bool simulating READ simulating NOTIFY stateChanged)
    Q_PROPERTY(bool deletingAll READ deletingAll NOTIFY stateChanged)
    Q_PROPERTY(bool confirmDelete READ confirmDelete NOTIFY stateChanged)
    Q_PROPERTY(QString error READ error NOTIFY stateChanged)
    Q_PROPERTY(QString toast READ toast NOTIFY stateChanged)

    Q_PROPERTY(QStringList resultKeys READ resultKeys NOTIFY resultKeysChanged)
    Q_PROPERTY(QVariantMap results READ results NOTIFY resultsChanged)
    Q_PROPERTY(QString resultsBadge READ resultsBadge NOTIFY resultsChanged)
    Q_PROPERTY(QString loadedText READ loadedText NOTIFY resultsChanged)
    Q_PROPERTY(bool showFooter READ showFooter NOTIFY resultsChanged)
    Q_PROPERTY(QString savedTests READ savedTests NOTIFY resultsChanged)

public:
    // A new screen has no page. Until setPage supplies one, the getters give empty text, zero,
    // false or empty collections; dayOptions still lists the days, which come from a static call.
    explicit CamTestScreen(QObject *parent = nullptr);

    QObject *page() const;
    // Takes a plain QObject; anything but a CamTestModel is treated as null and detaches the
    // current page.
    void setPage(QObject *page);

    // The fixed choices of the form, as [value, label] pairs.
    Q_INVOKABLE static QVariantList placeKinds();
    Q_INVOKABLE static QVariantList brands();
    Q_INVOKABLE static QVariantList offsets();
    // The five pull steps' names, in order, and the colours of a step state: [text, fill].
    Q_INVOKABLE static QStringList stepNames();
    Q_INVOKABLE static QVariantList stepColors(const QString &state);

    QString placeKind() const;
    QString placeId() const;
    QVariantList placeOptions() const;
    bool canUseSaved() const;
    bool savedChosen() const;
    QString savedText() const;
    QString brand() const;
    QString host() const;
    QString port() const;
    QString user() const;
    QString password() const;
    int offset() const;
    QString otherChannel() const;
    // Returns the list as last announced, not a fresh reading of the model, so it changes only
    // together with camKeysChanged. timeKeys and resultKeys work the same way.
    QVariantList camKeys() const { return camKeys_; }
    QVariantMap cams() const;
    QStringList timeKeys() const { return timeKeys_; }
    // Keyed by the strings in timeKeys, as cams is by channel and results by resultKeys. A row
    // looks itself up by its key.
    QVariantMap times() const;
    QVariantList dayOptions() const;
    QString summary() const;
    QString customerQuery() const;
    QVariantList customerResults() const;
    bool hasCustomer() const;
    QString customerName() const;
    QString customerInitials() const;
    QString customerLine() const;
    QVariantList invoiceOptions() const;
    QString invoiceId() const;
    bool running() const;
    bool simulating() const;
    bool deletingAll() const;
    bool confirmDelete() const;
    QString error() const;
    QString toast() const;
    QStringList resultKeys() const { return resultKeys_; }
    QVariantMap results() const;
    QString resultsBadge() const;
    QString loadedText() const;
    bool showFooter() const;
    QString savedTests() const;

    Q_INVOKABLE void setPlaceKind(const QString &kind);
    Q_INVOKABLE void setPlaceId(const QString &id);
    Q_INVOKABLE void chooseSaved(bool saved);
    // This and the other setters that take v store the value in the model and emit formChanged
    // only if it differs from the one held.
    Q_INVOKABLE void setBrand(const QString &v);
    Q_INVOKABLE void setHost(const QString &v);
    Q_INVOKABLE void setPort(const QString &v);
    Q_INVOKABLE void setUser(const QString &v);
    Q_INVOKABLE void setPassword(const QString &v);
    Q_INVOKABLE void setOffset(int minutes);
    Q_INVOKABLE void setOtherChannel(const QString &v);
    Q_INVOKABLE void toggleCam(qint64 channel);
    Q_INVOKABLE void addChannel();
    Q_INVOKABLE void addTime();
    Q_INVOKABLE void lastTwoMinutes();
    // The id here and in the three methods that follow is an entry of timeKeys.
    Q_INVOKABLE void removeTime(const QString &id);
    Q_INVOKABLE void setFrom(const QString &id, const QString &text);
    Q_INVOKABLE void setTo(const QString &id, const QString &text);
    Q_INVOKABLE void setDay(const QString &id, const QString &day);
    Q_INVOKABLE void setCustomerQuery(const QString &text);
    // The index is a position in customerResults, not an id; one out of range does nothing.
    Q_INVOKABLE void pickCustomer(int index);
    Q_INVOKABLE void clearCustomer();
    Q_INVOKABLE void setInvoiceId(const QString &id);
    Q_INVOKABLE void start();
    Q_INVOKABLE void simulate();
    Q_INVOKABLE void back();
    Q_INVOKABLE void deleteAll();
    Q_INVOKABLE void cancelDelete();
    // The id in open, retry and remove is an entry of resultKeys; an id no longer in the list does
    // nothing.
    Q_INVOKABLE void open(const QString &id);
    Q_INVOKABLE void retry(const QString &id);
    Q_INVOKABLE void remove(const QString &id);

Q_SIGNALS:
    void pageChanged();
    void formChanged();
    // Sent only when the list of keys differs, whereas camsChanged follows every camera update.
    // The time and result pairs keep the same rule: the key signal first, if needed, then the
    // contents.
    void camKeysChanged();
    void camsChanged();
    void timeKeysChanged();
    void timesChanged();
    // Raised after form, camera and time changes coming from the model, since the summary is not
    // tied to one section.
    void summaryChanged();
    void customerChanged();
    // Carries the page's flags, error and toast together, and is also raised after result changes.
    void stateChanged();
    void resultKeysChanged();
    void resultsChanged();

private:
    // The follow methods are the only writers of the cached key lists. They must run after each
    // change of the model's rows and after a change of page, or the keys would name rows that the
    // maps no longer hold.
    void followCams();
    void followTimes();
    void followResults();
    const J *record(const QString &id) const;

    // Not owned. QPointer turns null by itself when the model is destroyed, so the null tests also
    // cover a page that was closed while the screen lives on.
    QPointer<CamTestModel> m_;
    // Channel numbers, in the model's order, as last sent to QML.
    QVariantList camKeys_;
    // Row UUIDs as text without braces.
    QStringList timeKeys_;
    // Record ids, in the order of the model's results.
    QStringList resultKeys_;
};
