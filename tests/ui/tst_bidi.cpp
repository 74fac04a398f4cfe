// Mixed Arabic, Latin and digit texts as Qt lays them out: each part of a composed line stands
// where it is read (right to left, in the order written), and a code, number or date inside
// reads left to right. The composed strings go through QTextLayout with the program's font.

#include "Bidi.h"
#include "Kit.h"
#include "PagerRules.h"
#include "ReadingOrder.h"

#include <QFont>
#include <QtTest>

namespace {

QString misplaced(const QString &text, const QStringList &pieces)
{
    return ReadingOrder::misplaced(text, pieces, QFont(Kit::fontFace(Kit::faceNames().first()).family));
}

} // namespace

class TestBidi : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Kit::registerFonts(); }

    void composed_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("pieces");
        using Bidi::line;
        using Bidi::ltr;
        QTest::newRow("a code first")
            << line({QStringLiteral("A-1102"), QStringLiteral("فاطمة عمراني"), QStringLiteral("نشط")})
            << QStringList{"A-1102", "فاطمة عمراني", "نشط"};
        QTest::newRow("a Latin name in Arabic")
            << line({QStringLiteral("Karim Benali"), QStringLiteral("متأخر ") + ltr(QStringLiteral("1,500.00 DA"))})
            << QStringList{"Karim Benali", "متأخر", "1,500.00 DA"};
        QTest::newRow("a box and its currency")
            << line({QStringLiteral("صندوق محل البليدة"), QStringLiteral("DA")})
            << QStringList{"صندوق محل البليدة", "DA"};
        QTest::newRow("an account line")
            << line({QStringLiteral("الشمال"), ltr(QStringLiteral("1,234")) + QStringLiteral(" سطراً"), QStringLiteral("CCP")})
            << QStringList{"الشمال", "1,234", "سطراً", "CCP"};
        QTest::newRow("a file name")
            << Bidi::rtl(QStringLiteral("حُفظ الملف: ") + ltr(QStringLiteral("11-2026.csv")))
            << QStringList{"حُفظ الملف", "11-2026.csv"};
        // A file name keeps its date and extension together, in the order written.
        QTest::newRow("an Arabic file name with a date")
            << Bidi::file(QStringLiteral("تقرير الاقتطاع 11-2026.xlsx")) << QStringList{"تقرير الاقتطاع", "11-2026.xlsx"};
        QTest::newRow("an Arabic file name with a code")
            << Bidi::file(QStringLiteral("جرد-INV-2051.csv")) << QStringList{"جرد", "INV-2051.csv"};
        QTest::newRow("an Arabic file name in a sentence")
            << Bidi::rtl(QStringLiteral("حُفظ الملف: ") + Bidi::file(QStringLiteral("المتأخرات 19-12-2026.xlsx")))
            << QStringList{"حُفظ الملف", "المتأخرات", "19-12-2026.xlsx"};
        QTest::newRow("an Arabic file name with only its extension")
            << Bidi::file(QStringLiteral("تقرير.xlsx")) << QStringList{"تقرير", "xlsx"};
        QTest::newRow("a Latin file name") << Bidi::file(QStringLiteral("old report.xlsx")) << QStringList{"old report.xlsx"};
        QTest::newRow("a date as the server writes it")
            << Bidi::rtl(QStringLiteral("الموعد ") + ltr(QStringLiteral("2026-12-18")))
            << QStringList{"الموعد", "2026-12-18"};
        QTest::newRow("a phone")
            << line({ltr(QStringLiteral("0550 12 34 56"))})
            << QStringList{"0550 12 34 56"};
        QTest::newRow("a server's line with a code and a count")
            << Bidi::words(QStringLiteral("فاتورة شراء ACH-2026-0125 · 4 أصناف"))
            << QStringList{"فاتورة شراء", "ACH-2026-0125", "·", "4", "أصناف"};
        QTest::newRow("a server's line with a Latin name and a code in brackets")
            << Bidi::words(QStringLiteral("مردود Samsung TV 55 (RET-2026-0007)."))
            << QStringList{"مردود", "Samsung TV 55", "RET-2026-0007"};
        QTest::newRow("a reference and a count")
            << line({QStringLiteral("TR-7"), QStringLiteral("3 قطعة")})
            << QStringList{"TR-7", "3", "قطعة"};
        // The pager's range reads "1 – 30 من 47": the first row first.
        QTest::newRow("the pager's range") << PagerRules::range(1, 30, 47) << QStringList{"1", "30", "من", "47"};
        QTest::newRow("the pager's range, grouped") << PagerRules::range(2, 30, 1250) << QStringList{"31", "60", "من", "1,250"};
    }

    void composed()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, pieces);
        const QString fault = misplaced(text, pieces);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }

    // The check itself catches the faults it is for.
    void faultsAreSeen()
    {
        // A line that begins with a code reads left to right as a whole.
        QVERIFY(!misplaced(QStringLiteral("A-1102 · فاطمة عمراني"), {"A-1102", "فاطمة عمراني"}).isEmpty());
        // A phone's groups between Arabic turn round.
        QVERIFY(!misplaced(QStringLiteral("هاتف 0550 12 34 56"), {"هاتف", "0550 12 34 56"}).isEmpty());
        // A file name left to the bidi algorithm draws its extension before its date.
        QVERIFY(!misplaced(QStringLiteral("تقرير الاقتطاع 11-2026.xlsx"), {"تقرير الاقتطاع", "11-2026.xlsx"}).isEmpty());
        // An embedding around a range puts the total before "من".
        QVERIFY(!misplaced(QStringLiteral("\u202A1 – 30 من 47\u202C"), {"1", "30", "من", "47"}).isEmpty());
    }

    void parts()
    {
        QCOMPARE(Bidi::line({QStringLiteral("أ"), QString(), QStringLiteral("B")}),
                 QString(Bidi::RLM) + Bidi::FSI + "أ" + Bidi::PDI + " · " + Bidi::FSI + "B" + Bidi::PDI);
        QCOMPARE(Bidi::part(Bidi::ltr(QStringLiteral("12"))), Bidi::ltr(QStringLiteral("12")));   // isolated once
        QCOMPARE(Bidi::ltr(QString()), QString());
        QCOMPARE(Bidi::rtl(Bidi::rtl(QStringLiteral("x"))), Bidi::rtl(QStringLiteral("x")));
        QCOMPARE(Bidi::words(QStringLiteral("من (ACH-3).")), Bidi::rtl(QStringLiteral("من (") + Bidi::ltr(QStringLiteral("ACH-3")) + QStringLiteral(").")));
        QCOMPARE(Bidi::words(QString()), QString());
    }
};

QTEST_MAIN(TestBidi)
#include "tst_bidi.moc"
