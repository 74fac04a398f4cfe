// A reply carrying a text of 10 MB, on every page of the menu and on a customer's file: each
// page draws its first frame at once (the window's thread never spends a second of CPU at one
// turn), and no screen text holds more than the kit lays out. What the reply held stays whole in
// the model. Each member that code measures, splits or formats is made huge in turn, as are the
// names, titles and notes that a page only shows.

#include "ShellScene.h"

#include "CustomerFileModel.h"
#include "ShownText.h"
#include "ThreadCpu.h"

#include <QQuickItem>
#include <QQuickStyle>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

// 10 MB (5 M units), one member per reply, which keeps the reply within its bound of 32 MB.
constexpr qsizetype hugeUnits = 5 << 20;

// A member of the replies made huge: the first text (or number) under one of `keys` in each
// reply; `beside`, when set, also adds the member to the first object that has that key and
// lacks it (a label the sample leaves out).
struct Member
{
    const char *what;
    QStringList keys;
    QString text;
    QString beside;
};

QString padded(const QString &head, QChar fill)
{
    return head + QString(hugeUnits - head.size(), fill);
}

const QList<Member> &members()
{
    static const QList<Member> all{
        {"names and notes",
         {"fullName", "name", "customerName", "title", "label", "note", "notes", "description", "text", "reason",
          "detail", "message"},
         padded(QString(), QChar(0x0645)), {}},
        // Split into characters to group the digits.
        {"phones", {"phone"}, padded(QString(), u'5'), {}},
        // Split into characters to read the month.
        {"months", {"month", "fromMonth", "toMonth"}, padded(QStringLiteral("2025-03"), u'7'), {}},
        // Measured for the width of their column.
        {"status labels", {"statusLabel"}, padded(QString(), QChar(0x0645)), QStringLiteral("status")},
        {"warehouse names", {"warehouse", "warehouseName"}, padded(QString(), QChar(0x0645)), {}},
        {"shop names", {"shopName", "shop"}, padded(QString(), QChar(0x0645)), {}},
        {"box names", {"cashBoxName", "toCashBoxName", "fromCashBoxName"}, padded(QString(), QChar(0x0645)), {}},
        // A count written as text, read as a number.
        {"figures", {"qty", "reserved", "lowCount", "inTransit", "monthLate", "monthAbsent"}, padded(QStringLiteral("7"), u' '), {}},
    };
    return all;
}

J huge(const J &value, const Member &member, bool &done)
{
    switch (value.kind()) {
    case J::Kind::Arr: {
        J::Array out;
        for (const J &v : value.rawArr())
            out.append(done ? v : huge(v, member, done));
        return J(out);
    }
    case J::Kind::Obj: {
        const J::Object &in = value.rawObj();
        J::Object out;
        if (!done && !member.beside.isEmpty() && in.contains(member.beside) && !in.contains(member.keys.first())) {
            done = true;
            out = in;
            out.insert(member.keys.first(), J(member.text));
            return J(out);
        }
        for (auto i = in.begin(); i != in.end(); ++i) {
            const bool shown = i.value().kind() == J::Kind::Str || i.value().kind() == J::Kind::Num;
            if (!done && shown && member.keys.contains(i.key())) {
                done = true;
                out.insert(i.key(), J(member.text));
            } else {
                out.insert(i.key(), done ? i.value() : huge(i.value(), member, done));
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

} // namespace

class TestHugeTexts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void everyPageDrawsAtOnce_data();
    void everyPageDrawsAtOnce();
};

void TestHugeTexts::everyPageDrawsAtOnce_data()
{
    QTest::addColumn<int>("member");
    for (int i = 0; i < members().size(); ++i)
        QTest::newRow(members().at(i).what) << i;
}

void TestHugeTexts::everyPageDrawsAtOnce()
{
    QFETCH(int, member);
    const Member &huge10 = members().at(member);
    KitTest::Warnings w;
    Screen s;
    s.size = QSize(1180, 760);
    s.server.spoilEvery([&huge10](const J &reply) {
        bool done = false;
        return huge(reply, huge10, done);
    });
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QVERIFY(s.pageSettled());

    QStringList keys;
    for (const NavGroup &g : s.shell()->groups())
        for (const NavItem &i : g.items)
            keys << i.key;
    QVERIFY(keys.size() > 15);
    keys << QStringLiteral("customer file");

    fake::WindowHold hold;
    QStringList slow;
    for (const QString &key : std::as_const(keys)) {
        hold.start();
        if (key == QLatin1String("customer file"))
            s.shell()->push(PageModel::make<CustomerFileModel>(s.shell(), QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e02"),
                                                               std::nullopt));
        else
            s.shell()->navigate(key);
        const bool settled = s.pageSettled();
        const bool swapped = KitTest::frames(s.window(), 1);
        hold.stop();
        QVERIFY2(settled && swapped, qPrintable(key));
        const qsizetype longest = longestShown(s.pageView());
        if (!hold.atOnce() || longest > ShownText::most)
            slow << QStringLiteral("%1: %2 ms of CPU at one turn, a text of %3").arg(key).arg(hold.heldMs()).arg(longest);
    }
    QVERIFY2(slow.isEmpty(), qPrintable(slow.join(u'\n')));
    NO_WARNINGS(w);
}

QTEST_MAIN(TestHugeTexts)
#include "tst_hugetexts.moc"
