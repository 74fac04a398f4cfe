#pragma once

#include "Map/Geo.h"
#include "Map/MapCommands.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantList>

#include <functional>

class QNetworkReply;

// The map picker: where a shop or warehouse stands and the radius of its attendance zone, set
// by a click or a drag on the map, by typed coordinates, by the radius slider or by an address
// search. It is no page: whoever opens it (the shops set-up page, a tour) makes one with the
// place's name, the starting centre and radius and two callbacks, shows `MapPickerView` over
// itself while it holds it, and drops it in either callback. The panel calls `confirm` (save:
// the centre and the radius in whole metres) or `cancel` (close); the model never calls them
// itself.
//
// The centre and the two coordinate texts follow each other: a centre set from the map, a
// result or in code rewrites both texts with six decimals; a text typed moves the centre as
// soon as both read as numbers within ±85° latitude and ±180° longitude, and is left as typed.
//
// The address search asks the OpenStreetMap Nominatim service (`TERAVO_GEOCODER_URL` in the
// environment, else the build setting of that name, + "search") through a network object of
// its own: no token and no header of the company's server, only "User-Agent:
// TeravoDesktop/1.0", 15 s at most. Its reply reaches the model only while the model lives: a
// picker closed while it runs drops the reply.
class MapPickerModel : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(MapCommands *commands READ commands CONSTANT)
    Q_PROPERTY(double lat READ lat NOTIFY centerChanged)
    Q_PROPERTY(double lng READ lng NOTIFY centerChanged)
    Q_PROPERTY(double radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(QString radiusText READ radiusText NOTIFY radiusChanged)
    Q_PROPERTY(QString latText READ latText WRITE setLatText NOTIFY textsChanged)
    Q_PROPERTY(QString lngText READ lngText WRITE setLngText NOTIFY textsChanged)
    Q_PROPERTY(QString focus READ focus NOTIFY focusChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QVariantList hits READ hitRows NOTIFY hitsChanged)
    Q_PROPERTY(bool searching READ searching NOTIFY searchingChanged)
    Q_PROPERTY(QString note READ note NOTIFY noteChanged)
    Q_PROPERTY(QString credit READ credit CONSTANT)

public:
    using Save = std::function<void(Geo::Point center, double radius)>;
    using Close = std::function<void()>;

    // One result of the address search.
    struct Hit
    {
        QString id;             // fresh for every hit
        QString name;           // the display name's first part
        QString area;           // its next three parts, joined with "، "
        Geo::Point coord;
    };

    // Where the map starts when a place has no usable position.
    static Geo::Point defaultCenter();

    MapPickerModel(const QString &placeName, Geo::Point center, double radius, Save save, Close close,
                   QObject *parent = nullptr);

    QString title() const { return m_title; }
    MapCommands *commands() const { return m_commands; }
    Geo::Point center() const { return m_center; }
    double lat() const { return m_center.lat; }
    double lng() const { return m_center.lon; }
    double radius() const { return m_radius; }
    void setRadius(double r);
    // The radius in whole metres and " م", the number isolated.
    QString radiusText() const;
    // The map's credit under the panel.
    static QString credit();
    QString latText() const { return m_latText; }
    void setLatText(const QString &text);
    QString lngText() const { return m_lngText; }
    void setLngText(const QString &text);
    QString focus() const { return m_focus; }
    QString query() const { return m_query; }
    void setQuery(const QString &text);
    QList<Hit> hits() const { return m_hits; }
    QVariantList hitRows() const;
    bool searching() const { return m_searching; }
    QString note() const { return m_note; }

    // A centre from the map or from code: the texts follow with six decimals.
    Q_INVOKABLE void setCenter(double lat, double lng);
    // The slider moved to `value`: the radius in tens of metres.
    Q_INVOKABLE void slide(double value);
    // Return in the search field.
    Q_INVOKABLE void search();
    // A click on the result at `index`.
    Q_INVOKABLE void pick(int index);
    // "حفظ الموقع": the centre and the radius in whole metres go to the owner's save.
    Q_INVOKABLE void confirm();
    // Escape, the close button and "إلغاء": the owner's close, nothing saved.
    Q_INVOKABLE void cancel();

    // --- the rules, for their tests ---

    // The slider's value in tens of metres, halves away from zero.
    static double sliderRadius(double value);
    // A coordinate text as the picker reads it: a plain decimal number (an optional sign and
    // exponent, "." for the decimal point), nothing else.
    static std::optional<double> readNumber(const QString &text);
    // The search's address for a query (already trimmed) around a centre.
    static QUrl searchUrl(const QString &query, Geo::Point around);
    // The number of user-perceived characters.
    static int characters(const QString &text);
    // The hits of a reply body, the first `maxHits` of them (what the search asks for); none for
    // a body that is JSON but no list. Empty optional when the body is not JSON.
    static std::optional<QList<Hit>> readHits(const QByteArray &body);

    static const QString failedNote;
    static const QString noResultNote;
    static const QByteArray userAgent;
    static constexpr int timeoutMs = 15000;
    // The results a search asks for ("limit=6"), and the most of a reply it reads: six results
    // take a few kilobytes; a larger reply is broken off and counts as one that cannot be read.
    static constexpr int maxHits = 6;
    static constexpr qint64 maxReplyBytes = 256 * 1024;

Q_SIGNALS:
    void centerChanged();
    void radiusChanged();
    void textsChanged();
    void focusChanged();
    void queryChanged();
    void hitsChanged();
    void searchingChanged();
    void noteChanged();

private:
    void syncText();
    void syncCenter();
    void moveCenter(Geo::Point p);
    void setHits(const QList<Hit> &hits);
    void setNote(const QString &note);
    void setSearching(bool on);
    void newFocus();
    void answered(QNetworkReply *reply);

    const QString m_title;
    MapCommands *m_commands;
    const Save m_save;
    const Close m_close;
    Geo::Point m_center;
    double m_radius = 80;
    QString m_latText;
    QString m_lngText;
    QString m_focus;
    QString m_query;
    QList<Hit> m_hits;
    bool m_searching = false;
    QString m_note;
    bool m_syncing = false;
};
