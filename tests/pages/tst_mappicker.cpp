// The map picker's model: how it starts, the centre and its texts in step (typed, from the map,
// from a result), the radius text and slider, save and close, and the address search against
// the test server: the address byte for byte with its one header, each kind of reply, queries
// too short, Return twice, a pick, and a reply that comes after the picker closed.

#include "Bidi.h"
#include "FakeServer.h"
#include "MapPickerModel.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// What the owner's two callbacks saw.
struct Owner
{
    int saves = 0;
    int closes = 0;
    Geo::Point center;
    double radius = -1;

    std::unique_ptr<MapPickerModel> make(Geo::Point c = {36.75, 3.06}, double r = 80, const QString &name = u"محل باب الزوار"_s)
    {
        return std::make_unique<MapPickerModel>(name, c, r,
            [this](Geo::Point at, double metres) { ++saves, center = at, radius = metres; },
            [this] { ++closes; });
    }
};

fake::Reply places()
{
    return fake::Reply::raw(R"([
        {"display_name": "باب الزوار, دائرة الدار البيضاء, الجزائر, 16042, الجزائر", "lat": "36.7213512", "lon": "3.1826417"},
        {"lat": "36.7", "lon": "3.1", "place_id": 9},
        {"display_name": "لا إحداثيات نصية", "lat": 36.72, "lon": 3.18},
        {"display_name": "إحداثيات لا تُقرأ", "lat": "36,72", "lon": "3.18"},
        {"display_name": " حي بلوزداد ,, بلوزداد , ,\tالجزائر ", "lat": "-36.5e0", "lon": "+3.25"},
        "not an object"
    ])", 200, "application/json");
}

// A list of `n` readable places, as a service answering more than it was asked for sends it.
QByteArray manyPlaces(int n)
{
    QByteArray body = "[";
    for (int i = 0; i < n; ++i)
        body += (i ? "," : "") + QByteArray(R"({"display_name": "مكان )") + QByteArray::number(i)
              + R"(, الجزائر", "lat": "36.7", "lon": "3.05"})";
    return body + "]";
}

// The body in one chunk of its own framing: no length is announced before it arrives.
fake::Reply chunked(const QByteArray &body)
{
    fake::Reply r = fake::Reply::raw(QByteArray::number(body.size(), 16) + "\r\n" + body + "\r\n0\r\n\r\n", 200,
                                     "application/json");
    r.headers.append(std::pair<QByteArray, QByteArray>("Transfer-Encoding", "chunked"));
    return r;
}

// Types a query, presses Return and waits for the search to end.
bool searched(MapPickerModel &m, const QString &query)
{
    m.setQuery(query);
    m.search();
    return QTest::qWaitFor([&] { return !m.searching(); });
}

} // namespace

Q_DECLARE_METATYPE(fake::Reply)

class TstMapPicker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void starts_data();
    void starts();
    void typed_data();
    void typed();
    void fromTheMap();
    void radiusText();
    void slider_data();
    void slider();
    void saveAndClose();
    void characters_data();
    void characters();

    void searchAddress();
    void replies_data();
    void replies();
    void noReplyAtAll();
    void redirects_data();
    void redirects();
    void tooShort();
    void returnTwice();
    void pickResult();
    void replyAfterClosing();

private:
    std::unique_ptr<fake::FakeServer> m_server;
};

void TstMapPicker::init()
{
    m_server = std::make_unique<fake::FakeServer>();
    QVERIFY(m_server->listen());
    qputenv("TERAVO_GEOCODER_URL", (m_server->baseUrl() + u"nominatim/"_s).toUtf8());
}

// --- the centre, its texts and the radius --------------------------------------------------------

void TstMapPicker::starts_data()
{
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lng");
    QTest::addColumn<double>("radius");
    QTest::addColumn<QString>("latText");
    QTest::addColumn<QString>("lngText");
    QTest::addColumn<double>("startRadius");
    const Geo::Point d = MapPickerModel::defaultCenter();
    const QString dLat = QString::asprintf("%.6f", d.lat), dLng = QString::asprintf("%.6f", d.lon);
    QTest::newRow("a place") << 36.7 << 3.1 << 120.0 << u"36.700000"_s << u"3.100000"_s << 120.0;
    QTest::newRow("no position yet") << 0.0 << 0.0 << 80.0 << dLat << dLng << 80.0;
    QTest::newRow("a latitude of 95") << 95.0 << 3.1 << 80.0 << dLat << dLng << 80.0;
    QTest::newRow("a longitude past 180") << 36.7 << 180.5 << 80.0 << dLat << dLng << 80.0;
    QTest::newRow("on the equator, not at 0,0") << 0.0 << 3.1 << 80.0 << u"0.000000"_s << u"3.100000"_s << 80.0;
    QTest::newRow("no radius") << 36.7 << 3.1 << 0.0 << u"36.700000"_s << u"3.100000"_s << 80.0;
    QTest::newRow("a negative radius") << 36.7 << 3.1 << -5.0 << u"36.700000"_s << u"3.100000"_s << 80.0;
    QTest::newRow("a wide zone kept") << -12.3456789 << -77.0 << 650.0 << u"-12.345679"_s << u"-77.000000"_s << 650.0;
}

void TstMapPicker::starts()
{
    QFETCH(double, lat);
    QFETCH(double, lng);
    QFETCH(double, radius);
    Owner owner;
    const auto m = owner.make({lat, lng}, radius);
    QTEST(m->latText(), "latText");
    QTEST(m->lngText(), "lngText");
    QTEST(m->radius(), "startRadius");
    QCOMPARE(m->title(), u"موقع محل باب الزوار"_s);
    QCOMPARE(Bidi::bare(MapPickerModel::credit()), u"الخريطة: OpenStreetMap"_s);
    QVERIFY(!m->focus().isEmpty());
    QVERIFY(m->hits().isEmpty() && m->note().isEmpty() && !m->searching() && m->query().isEmpty());
    QVERIFY(!m->commands()->installed());
    // The commands do nothing before a map fills them.
    m->commands()->zoom(2);
    m->commands()->recenter();
}

void TstMapPicker::typed_data()
{
    QTest::addColumn<QString>("latText");
    QTest::addColumn<QString>("lngText");
    QTest::addColumn<bool>("moves");
    QTest::addColumn<double>("lat");
    QTest::addColumn<double>("lng");
    QTest::newRow("85 is the limit") << u"85"_s << u"3"_s << true << 85.0 << 3.0;
    QTest::newRow("a millionth past it") << u"85.000001"_s << u"3"_s << false << 0.0 << 0.0;
    QTest::newRow("south as far") << u"-85"_s << u"3"_s << true << -85.0 << 3.0;
    QTest::newRow("longitude -180") << u"36.5"_s << u"-180"_s << true << 36.5 << -180.0;
    QTest::newRow("longitude past 180") << u"36.5"_s << u"180.1"_s << false << 0.0 << 0.0;
    QTest::newRow("spaces and tabs around") << u" 36.5\t"_s << u"\t3.25 "_s << true << 36.5 << 3.25;
    QTest::newRow("a comma for the point") << u"36,5"_s << u"3"_s << false << 0.0 << 0.0;
    QTest::newRow("one side empty") << u"36.5"_s << u""_s << false << 0.0 << 0.0;
    QTest::newRow("words") << u"شمال"_s << u"3"_s << false << 0.0 << 0.0;
    QTest::newRow("an exponent and a sign") << u"+3.65e1"_s << u"-.5"_s << true << 36.5 << -0.5;
    QTest::newRow("infinity") << u"inf"_s << u"3"_s << false << 0.0 << 0.0;
    QTest::newRow("hexadecimal") << u"0x10"_s << u"3"_s << false << 0.0 << 0.0;
    QTest::newRow("something after the number") << u"36.5N"_s << u"3"_s << false << 0.0 << 0.0;
    QTest::newRow("a space inside") << u"36. 5"_s << u"3"_s << false << 0.0 << 0.0;
}

void TstMapPicker::typed()
{
    QFETCH(QString, latText);
    QFETCH(QString, lngText);
    QFETCH(bool, moves);
    Owner owner;
    const auto m = owner.make({30, 2});
    // Both fields cleared first (which moves nothing), then typed one after the other.
    m->setLatText(QString());
    m->setLngText(QString());
    QCOMPARE(m->center(), (Geo::Point{30, 2}));
    const QString focus = m->focus();
    QSignalSpy focusChanges(m.get(), &MapPickerModel::focusChanged);
    m->setLngText(lngText);
    m->setLatText(latText);
    if (moves) {
        QTEST(m->lat(), "lat");
        QTEST(m->lng(), "lng");
        QVERIFY(m->focus() != focus);
    } else {
        QCOMPARE(m->center(), (Geo::Point{30, 2}));
        QCOMPARE(m->focus(), focus);
        QCOMPARE(focusChanges.count(), 0);
    }
    // The texts stay as typed either way.
    QCOMPARE(m->latText(), latText);
    QCOMPARE(m->lngText(), lngText);
}

void TstMapPicker::fromTheMap()
{
    Owner owner;
    const auto m = owner.make();
    m->setLatText(u"36.7"_s);
    const QString focus = m->focus();
    // A click on the map: both texts rewritten with six decimals, the map not re-framed.
    m->setCenter(36.7654321, 3.0123456);
    QCOMPARE(m->latText(), u"36.765432"_s);
    QCOMPARE(m->lngText(), u"3.012346"_s);
    QCOMPARE(m->focus(), focus);
    // An invalid centre is no centre.
    m->setCenter(91, 3);
    QCOMPARE(m->lat(), 36.7654321);
}

void TstMapPicker::radiusText()
{
    Owner owner;
    const auto m = owner.make();
    for (const auto &[radius, text] : {std::pair{55.5, u"56 م"_s}, std::pair{80.0, u"80 م"_s},
                                       std::pair{54.49, u"54 م"_s}, std::pair{1000.0, u"1000 م"_s}}) {
        m->setRadius(radius);
        QCOMPARE(Bidi::bare(m->radiusText()), text);
    }
}

void TstMapPicker::slider_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("radius");
    QTest::newRow("47") << 47.0 << 50.0;
    QTest::newRow("44.9") << 44.9 << 40.0;
    QTest::newRow("45, a half") << 45.0 << 50.0;
    QTest::newRow("the least") << 20.0 << 20.0;
    QTest::newRow("the most") << 400.0 << 400.0;
    QTest::newRow("394.9") << 394.9 << 390.0;
}

void TstMapPicker::slider()
{
    QFETCH(double, value);
    Owner owner;
    const auto m = owner.make({36.7, 3.1}, 57);
    m->slide(value);
    QTEST(m->radius(), "radius");
}

void TstMapPicker::saveAndClose()
{
    Owner owner;
    const auto m = owner.make({36.7, 3.1}, 57.5);
    // A latitude that does not read: the save passes the centre the marker shows.
    m->setLatText(u"36.9x"_s);
    m->confirm();
    QCOMPARE(owner.saves, 1);
    QCOMPARE(owner.center, (Geo::Point{36.7, 3.1}));
    QCOMPARE(owner.radius, 58.0);
    // A starting radius past the slider's end is saved as it is, rounded.
    const auto wide = owner.make({36.7, 3.1}, 612.5);
    wide->confirm();
    QCOMPARE(owner.radius, 613.0);
    m->setRadius(80);
    m->confirm();
    QCOMPARE(owner.radius, 80.0);
    QCOMPARE(owner.closes, 0);
    m->cancel();
    QCOMPARE(owner.closes, 1);
    QCOMPARE(owner.saves, 3);
}

void TstMapPicker::characters_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::newRow("two letters") << u"ab"_s << 2;
    QTest::newRow("one Arabic letter") << u"ب"_s << 1;
    QTest::newRow("lam and alef") << u"لا"_s << 2;
    QTest::newRow("a letter and its accent") << u"e\u0301"_s << 1;
    QTest::newRow("a flag") << u"\U0001F1E9\U0001F1FF"_s << 1;
    QTest::newRow("a thumb with its skin tone") << u"\U0001F44D\U0001F3FD"_s << 1;
}

void TstMapPicker::characters()
{
    QFETCH(QString, text);
    QTEST(MapPickerModel::characters(text), "count");
}

// --- the address search ---------------------------------------------------------------------------

void TstMapPicker::searchAddress()
{
    m_server->on("GET", u"nominatim/search"_s, fake::Reply::raw("[]", 200, "application/json"));
    Owner owner;
    const auto m = owner.make({36.75, 3.06});
    m->setQuery(u"  باب الزوار\t"_s);
    m->search();
    QVERIFY(m->searching());
    QTRY_VERIFY(!m->searching());
    const QList<fake::Request> log = m_server->log();
    QCOMPARE(log.size(), 1);
    QCOMPARE(log[0].rawTarget,
             QByteArray("/nominatim/search?format=jsonv2&limit=6&countrycodes=dz&accept-language=ar"
                        "&viewbox=2.4600,37.3500,3.6600,36.1500"
                        "&q=%D8%A8%D8%A7%D8%A8%20%D8%A7%D9%84%D8%B2%D9%88%D8%A7%D8%B1"));
    QCOMPARE(log[0].header("User-Agent"), QByteArray("TeravoDesktop/1.0"));
    for (const char *header : {"Authorization", "X-Client", "Idempotency-Key", "Cookie"})
        QVERIFY2(!log[0].hasHeader(header), header);
    // A comma typed in the box is a value's comma: encoded, unlike the box's own.
    m->setQuery(u"حي, بلوزداد"_s);
    m->search();
    QTRY_VERIFY(!m->searching());
    QVERIFY(m_server->log().last().rawTarget.endsWith("&q=%D8%AD%D9%8A%2C%20%D8%A8%D9%84%D9%88%D8%B2%D8%AF%D8%A7%D8%AF"));
    QVERIFY(m_server->log().last().rawTarget.contains("viewbox=2.4600,37.3500,3.6600,36.1500&"));
}

void TstMapPicker::replies_data()
{
    QTest::addColumn<fake::Reply>("reply");
    QTest::addColumn<int>("hits");
    QTest::addColumn<QString>("note");
    QTest::newRow("places") << places() << 3 << QString();
    QTest::newRow("an empty list") << fake::Reply::raw("[]", 200, "application/json") << 0 << MapPickerModel::noResultNote;
    QTest::newRow("an object") << fake::Reply::raw(R"({"error": "Unable to geocode"})", 200, "application/json")
                               << 0 << MapPickerModel::noResultNote;
    QTest::newRow("an HTML page with 500")
        << fake::Reply::raw("<html><body>500 Internal Server Error</body></html>", 500, "text/html") << 0
        << MapPickerModel::failedNote;
    QTest::newRow("a list sent with 500") << fake::Reply::raw(R"([{"display_name": "أ", "lat": "1", "lon": "2"}])", 500)
                                          << 1 << QString();
    QTest::newRow("only unreadable places") << fake::Reply::raw(R"([{"lat": 1, "lon": 2}, {"lat": "x", "lon": "2"}])")
                                            << 0 << MapPickerModel::noResultNote;
    QTest::newRow("a cut reply") << places().cutShort() << 0 << MapPickerModel::failedNote;
    // What the search asked for, and no more: the results past six are not kept, and a reply
    // larger than six results can be is broken off, whether its length is announced or not.
    QTest::newRow("fifty places") << fake::Reply::raw(manyPlaces(50), 200, "application/json") << 6 << QString();
    const QByteArray huge = manyPlaces(5000);
    QVERIFY(huge.size() > MapPickerModel::maxReplyBytes);
    QTest::newRow("past the bound, announced") << fake::Reply::raw(huge, 200, "application/json") << 0
                                               << MapPickerModel::failedNote;
    QTest::newRow("past the bound, in chunks") << chunked(huge) << 0 << MapPickerModel::failedNote;
}

void TstMapPicker::replies()
{
    QFETCH(fake::Reply, reply);
    QFETCH(int, hits);
    QFETCH(QString, note);
    m_server->on("GET", u"nominatim/search"_s, reply);
    Owner owner;
    const auto m = owner.make();
    QVERIFY(searched(*m, u"الجزائر"_s));
    QCOMPARE(m->hits().size(), hits);
    QCOMPARE(m->note(), note);
    if (QByteArray(QTest::currentDataTag()) == "places") {
        const QList<MapPickerModel::Hit> h = m->hits();
        QCOMPARE(h[0].name, u"باب الزوار"_s);
        QCOMPARE(h[0].area, u"دائرة الدار البيضاء، الجزائر، 16042"_s);
        QCOMPARE(h[0].coord, (Geo::Point{36.7213512, 3.1826417}));
        QCOMPARE(h[1].name, QString());
        QCOMPARE(h[1].area, QString());
        QCOMPARE(h[2].name, u"حي بلوزداد"_s);
        QCOMPARE(h[2].area, u"بلوزداد، الجزائر"_s);
        QCOMPARE(h[2].coord, (Geo::Point{-36.5, 3.25}));
        QVERIFY(h[0].id != h[1].id && !h[0].id.isEmpty());
        QCOMPARE(m->hitRows().size(), 3);
    }
}

void TstMapPicker::noReplyAtAll()
{
    m_server->on("GET", u"nominatim/search"_s, fake::Reply::closed());
    Owner owner;
    const auto m = owner.make();
    QVERIFY(searched(*m, u"الجزائر"_s));
    QCOMPARE(m->note(), MapPickerModel::failedNote);
    QVERIFY(m->hits().isEmpty());
}

// A redirect is followed on the search service's own scheme, host and port only.
void TstMapPicker::redirects_data()
{
    QTest::addColumn<bool>("elsewhere");
    QTest::newRow("on the service") << false;
    QTest::newRow("to another port") << true;
}

void TstMapPicker::redirects()
{
    QFETCH(bool, elsewhere);
    fake::FakeServer other;
    QVERIFY(other.listen());
    other.on("GET", u"nominatim/moved"_s, places());
    m_server->on("GET", u"nominatim/moved"_s, places());
    fake::Reply moved = fake::Reply::empty(302);
    const QString to = (elsewhere ? other.baseUrl() : m_server->baseUrl()) + u"nominatim/moved"_s;
    moved.headers = {{"Location", to.toUtf8()}};
    m_server->on("GET", u"nominatim/search"_s, moved);
    Owner owner;
    const auto m = owner.make();
    QVERIFY(searched(*m, u"الجزائر"_s));
    QCOMPARE(m->hits().size(), elsewhere ? 0 : 3);
    QCOMPARE(m->note(), elsewhere ? MapPickerModel::failedNote : QString());
    QCOMPARE(other.log().size(), 0);
    QCOMPARE(m_server->count("GET", u"nominatim/moved"_s), elsewhere ? 0 : 1);
}

void TstMapPicker::tooShort()
{
    const QStringList tooShort{u"ب"_s, u"  ب\t"_s, u"\U0001F1E9\U0001F1FF"_s, u"   "_s};
    Owner owner;
    const auto m = owner.make();
    // With results shown: a query too short empties the list and sends nothing.
    m_server->on("GET", u"nominatim/search"_s, places());
    QVERIFY(searched(*m, u"باب"_s));
    QCOMPARE(m->hits().size(), 3);
    m_server->clearLog();
    for (const QString &q : tooShort) {
        QVERIFY(searched(*m, q));
        QVERIFY(m->hits().isEmpty());
    }
    QCOMPARE(m_server->log().size(), 0);
    // With a note shown: the note stays.
    m_server->on("GET", u"nominatim/search"_s, fake::Reply::raw("[]"));
    QVERIFY(searched(*m, u"باب"_s));
    QCOMPARE(m->note(), MapPickerModel::noResultNote);
    m_server->clearLog();
    for (const QString &q : tooShort) {
        m->setQuery(q);
        m->search();
        QVERIFY(!m->searching());
    }
    QCOMPARE(m->note(), MapPickerModel::noResultNote);
    QCOMPARE(m_server->log().size(), 0);
}

void TstMapPicker::returnTwice()
{
    m_server->on("GET", u"nominatim/search"_s, places().delayed(150));
    Owner owner;
    const auto m = owner.make();
    m->setQuery(u"الجزائر"_s);
    m->search();
    m->search();
    QVERIFY(m->hits().isEmpty());
    QTRY_VERIFY(!m->searching());
    QCOMPARE(m->hits().size(), 3);
    QCOMPARE(m_server->count("GET", u"nominatim/search"_s), 1);
}

void TstMapPicker::pickResult()
{
    m_server->on("GET", u"nominatim/search"_s, places());
    Owner owner;
    const auto m = owner.make();
    QVERIFY(searched(*m, u"الجزائر"_s));
    QCOMPARE(m->hits().size(), 3);
    const QString focus = m->focus();
    m->pick(0);
    // Rounded to millionths of a degree, both texts rewritten, the map re-framed.
    QCOMPARE(m->center(), (Geo::Point{36.721351, 3.182642}));
    QCOMPARE(m->latText(), u"36.721351"_s);
    QCOMPARE(m->lngText(), u"3.182642"_s);
    QVERIFY(m->focus() != focus);
    QVERIFY(m->hits().isEmpty());
    QCOMPARE(m->note(), QString());
    QCOMPARE(m->query(), u"الجزائر"_s);
    // No result under that index: nothing happens.
    m->pick(5);
    QCOMPARE(m->center(), (Geo::Point{36.721351, 3.182642}));
}

void TstMapPicker::replyAfterClosing()
{
    m_server->on("GET", u"nominatim/search"_s, places().delayed(200));
    Owner owner;
    auto m = owner.make();
    m->setQuery(u"الجزائر"_s);
    m->search();
    QTRY_COMPARE(m_server->count("GET", u"nominatim/search"_s), 1);
    // The owner drops the picker while the search runs; its reply arrives afterwards and is
    // dropped unread (a run under the address sanitizer fails on any touch of the gone model).
    m.reset();
    fake::pastDelay(200);
    QTest::qWait(0);
    // The search still works for the next picker.
    const auto next = owner.make();
    QVERIFY(searched(*next, u"الجزائر"_s));
    QCOMPARE(next->hits().size(), 3);
    QCOMPARE(owner.saves + owner.closes, 0);
}

QTEST_MAIN(TstMapPicker)

#include "tst_mappicker.moc"
