// A reply carrying a text of 10 MB, on every page of the menu and on a customer's file: each
// page draws its first frame at once (the window's thread never held for a second), and no
// screen text holds more than the kit lays out. What the reply held stays whole in the model.

#include "ShellScene.h"

#include "CustomerFileModel.h"
#include "ShownText.h"

#include <QElapsedTimer>
#include <QQuickItem>
#include <QQuickStyle>
#include <QTimer>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

// The reply with its first name, title, label or note made 10 MB (5 M letters): one per reply,
// which keeps the reply within its bound of 32 MB.
J huge(const J &value, bool &done)
{
    static const QString letters(5 << 20, QChar(0x0645));
    static const QStringList keys{"fullName", "name", "customerName", "title", "label", "note", "notes",
                                  "description", "text", "shopName", "reason", "detail", "message"};
    switch (value.kind()) {
    case J::Kind::Arr: {
        J::Array out;
        for (const J &v : value.rawArr())
            out.append(done ? v : huge(v, done));
        return J(out);
    }
    case J::Kind::Obj: {
        J::Object out;
        for (auto i = value.rawObj().begin(); i != value.rawObj().end(); ++i) {
            if (!done && i.value().kind() == J::Kind::Str && keys.contains(i.key())) {
                done = true;
                out.insert(i.key(), J(letters));
            } else {
                out.insert(i.key(), done ? i.value() : huge(i.value(), done));
            }
        }
        return J(out);
    }
    default:
        return value;
    }
}

// The longest text any item under `item` draws.
qsizetype longestShown(const QQuickItem *item)
{
    qsizetype most = item->inherits("QQuickText") ? item->property("text").toString().size() : 0;
    for (const QQuickItem *child : item->childItems())
        most = std::max(most, longestShown(child));
    return most;
}

// The longest time between two turns of a 20 ms timer while `step` runs and the page it opens
// loads and draws.
struct Beat
{
    QElapsedTimer clock;
    qint64 last = 0;
    qint64 held = 0;
    QTimer timer;

    Beat()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, &timer, [this] {
            held = std::max(held, clock.elapsed() - last);
            last = clock.elapsed();
        });
    }
    void start()
    {
        held = 0;
        clock.start();
        last = 0;
        timer.start();
    }
};

} // namespace

class TestHugeTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void everyPageDrawsAtOnce();
};

void TestHugeTexts::everyPageDrawsAtOnce()
{
    KitTest::Warnings w;
    Screen s;
    s.size = QSize(1180, 760);
    s.server.spoilEvery([](const J &reply) {
        bool done = false;
        return huge(reply, done);
    });
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.pageSettled(QString(), fake::patient(30000)));

    QStringList keys;
    for (const NavGroup &g : s.shell()->groups())
        for (const NavItem &i : g.items)
            keys << i.key;
    QVERIFY(keys.size() > 15);
    keys << QStringLiteral("customer file");

    Beat beat;
    QStringList slow;
    for (const QString &key : std::as_const(keys)) {
        beat.start();
        if (key == QLatin1String("customer file"))
            s.shell()->push(PageModel::make<CustomerFileModel>(s.shell(), QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e02"),
                                                               std::nullopt));
        else
            s.shell()->navigate(key);
        const bool settled = s.pageSettled(QString(), fake::patient(60000));
        bool drawn = false;
        const auto frames = QObject::connect(s.window(), &QQuickWindow::frameSwapped, &beat.timer, [&] { drawn = true; });
        s.window()->update();
        const bool swapped = QTest::qWaitFor([&] { return drawn; }, fake::patient(30000));
        QObject::disconnect(frames);
        beat.timer.stop();
        QVERIFY2(settled && swapped, qPrintable(key));
        const qsizetype longest = longestShown(s.pageView());
        if (beat.held >= fake::patient(1000) || longest > ShownText::most)
            slow << QStringLiteral("%1: held %2 ms, a text of %3").arg(key).arg(beat.held).arg(longest);
    }
    QVERIFY2(slow.isEmpty(), qPrintable(slow.join(u'\n')));
    NO_WARNINGS(w);
}

QTEST_MAIN(TestHugeTexts)
#include "tst_hugetexts.moc"
