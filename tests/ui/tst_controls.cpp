// The kit's control rules: column specs and widths, status badges, the file filter of drops,
// the pager's arithmetic and typed jump, and the button colour table.

#include "ButtonLook.h"
#include "Cols.h"
#include "DayText.h"
#include "FileDrop.h"
#include "PagerRules.h"
#include "StatusBadgeMap.h"
#include "Theme/Theme.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using Cols_ = QList<Col>;
// Qt Test stores column values by metatype, and the metatype of a QList rests on that of its
// element, so this declaration also serves the Cols_ column in parse_data. It has to come before
// the first use of that list as a column.
Q_DECLARE_METATYPE(Col)

class TestControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs the private slots in the order they are declared, and calls a slot ending in
    // _data first to fill the rows for the slot of the same name. Renaming one of a pair without
    // the other leaves the test with no data.
    void parse_data();
    void parse();
    void widths_data();
    void widths();
    void edgeAt_data();
    void edgeAt();

    void badge_data();
    void badge();
    void badgeTable();

    void dropFilter_data();
    void dropFilter();
    void dropDelivery();
    void forceHoverIsProgramWide();

    void pagerShape_data();
    void pagerShape();
    void jump_data();
    void jump();

    void buttonColors_data();
    void buttonColors();
    void buttonMetrics();

    void dayText_data();
    void dayText();
};

// ---- columns ---------------------------------------------------------------------------------

void TestControls::parse_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<Cols_>("rules");
    // Two commas with nothing between them make no column, so this text gives two rules and not
    // three.
    QTest::newRow("empty pieces dropped") << "120,,*" << Cols_{Col::fixed(120), Col::star(1)};
    QTest::newRow("commas at both ends") << ",*," << Cols_{Col::star(1)};
    QTest::newRow("empty text") << "" << Cols_{};
    QTest::newRow("spaces around pieces") << "auto , * ,2*" << Cols_{Col::autoWidth(), Col::star(1), Col::star(2)};
    QTest::newRow("auto in any case") << "Auto,*,AUTO" << Cols_{Col::autoWidth(), Col::star(1), Col::autoWidth()};
    // An unreadable weight falls back to 1 while an unreadable width falls back to 0: a misspelt
    // star column still takes a share of the room, a misspelt fixed one takes none.
    QTest::newRow("unreadable weight") << "x*" << Cols_{Col::star(1)};
    QTest::newRow("unreadable width") << "abc" << Cols_{Col::fixed(0)};
    // A piece holding just a space is not the same as an empty piece: it stays a column, and as it
    // holds no number its width is 0. Dropping it would shift the later rules onto the wrong
    // children.
    QTest::newRow("blank piece is fixed 0") << "100, ,*" << Cols_{Col::fixed(100), Col::fixed(0), Col::star(1)};
    QTest::newRow("fractions") << "1.45*,0.95*,40" << Cols_{Col::star(1.45), Col::star(0.95), Col::fixed(40)};
    QTest::newRow("page spec") << "2.2*,1.3*,40"
                               << Cols_{Col::star(2.2), Col::star(1.3), Col::fixed(40)};
    // A line break is not trimmed, so the piece is no number; a comma is never a decimal mark.
    QTest::newRow("line break kept") << "100\n,*" << Cols_{Col::fixed(0), Col::star(1)};
    QTest::newRow("tabs trimmed") << "\t80\t" << Cols_{Col::fixed(80)};
    // The leading digits of "12px" are not used, so the width is 0 and not 12. In "3 *" the space
    // before the star spoils the weight, which falls back to 1.
    QTest::newRow("number must be whole piece") << "12px,3 *" << Cols_{Col::fixed(0), Col::star(1)};
    // What follows ">" is the least width of a star column. An unreadable one counts as 0, which
    // is the same as having no least.
    QTest::newRow("least widths") << "2*>120,*>80,*>x" << Cols_{Col::star(2, 120), Col::star(1, 80), Col::star(1, 0)};
}

void TestControls::parse()
{
    QFETCH(QString, spec);
    QFETCH(Cols_, rules);
    QCOMPARE(Col::parse(spec), rules);
}

void TestControls::widths_data()
{
    QTest::addColumn<QString>("spec");
    // The length of this list is the number of children, which may differ from the number of
    // rules. The values are the children's own widths, which matter for auto columns. The rows are
    // all laid out in a width of 400.
    QTest::addColumn<QList<qreal>>("ideal");
    QTest::addColumn<QList<qreal>>("widths");
    // 400 less the fixed 100 leaves 300, shared 1 to 2 as 100 and 200.
    QTest::newRow("fixed and stars") << "100,*,2*" << QList<qreal>{0, 0, 0} << QList<qreal>{100, 100, 200};
    QTest::newRow("auto takes ideal") << "100,auto,*" << QList<qreal>{0, 60, 0} << QList<qreal>{100, 60, 240};
    // The fixed columns already need 500 of the 400. They are not shrunk; the star gets 0 and not
    // the negative rest of -100.
    QTest::newRow("overfull keeps fixed") << "300,200,*" << QList<qreal>{0, 0, 0} << QList<qreal>{300, 200, 0};
    // With a weight sum of 0 there is nothing to divide by, so the stars get 0 and the 400 stays
    // unfilled.
    QTest::newRow("zero weights") << "0*,0*" << QList<qreal>{0, 0} << QList<qreal>{0, 0};
    // The third child has no rule and takes its own 50 as an auto column would. That comes off
    // before the star is worked out: 400 - 100 - 50 = 250.
    QTest::newRow("extra child is auto") << "100,*" << QList<qreal>{0, 0, 50} << QList<qreal>{100, 250, 50};
    // A rule without a child must not count in the weight sum, or the two children would get a
    // third of the 400 instead of half.
    QTest::newRow("extra rule ignored") << "1*,1*,1*" << QList<qreal>{0, 0} << QList<qreal>{200, 200};
    QTest::newRow("no children") << "100,*" << QList<qreal>{} << QList<qreal>{};
    // A star that would be narrower than its least takes it; the others share the rest.
    QTest::newRow("least holds") << "3*,*>150" << QList<qreal>{0, 0} << QList<qreal>{250, 150};
    QTest::newRow("least met anyway") << "*,*>150" << QList<qreal>{0, 0} << QList<qreal>{200, 200};
    // Eight shares of 50 would give 300, 50 and 50. Both small stars are under their least, so
    // they are held at 100 and 60, and the first star keeps the remaining 240.
    QTest::newRow("least pins in turn") << "6*,*>100,*>60" << QList<qreal>{0, 0, 0} << QList<qreal>{240, 100, 60};
}

void TestControls::widths()
{
    QFETCH(QString, spec);
    QFETCH(QList<qreal>, ideal);
    QFETCH(QList<qreal>, widths);
    // The ideal widths are asked for by index through a callback, and the count passed is that of
    // the children, not of the rules. The lambda indexes the list directly, so an index at or past
    // that count would be out of range.
    const auto got = Col::widths(400, Col::parse(spec), ideal.size(), [&](qsizetype i) { return ideal[i]; });
    QCOMPARE(got, widths);
}

// A table `least` wide in a view `at` wide: the row width at which a column ends exactly at the
// view's edge.
void TestControls::edgeAt_data()
{
    QTest::addColumn<QString>("spec");
    QTest::addColumn<qreal>("least");
    QTest::addColumn<qreal>("at");
    // The expected row width, equal to least where widening cannot help or is not needed. With two
    // stars of least 50 before a fixed 100 and a view of 160, the second star's edge gets there at
    // 80 + 80 + 100 = 260, the first star's at 160 + 160 + 100 = 420, so 260 is expected.
    QTest::addColumn<qreal>("width");
    QTest::newRow("an edge there already") << "100,100,100" << 300.0 << 200.0 << 300.0;
    // 100, 220, 340 at the least: the star before the second edge widens it to 300.
    QTest::newRow("the star takes the slack") << "*>100,120,120" << 340.0 << 300.0 << 420.0;
    // Either star's edge could reach the view: the narrower table wins.
    QTest::newRow("the nearest edge") << "*>50,*>50,100" << 200.0 << 160.0 << 260.0;
    // The edges lie at 100, 220 and 320, and the view ends at 250 inside the star. A wider row
    // moves just the last edge, so no width would help and the least is kept.
    QTest::newRow("no star before the cut") << "100,120,*>100" << 320.0 << 250.0 << 320.0;
    // The first column already ends at 150, past the view's 100, and widening would push it
    // further out, so the least is kept.
    QTest::newRow("the first column wider than the view") << "*>150,50" << 200.0 << 100.0 << 200.0;
    // The second column ends at 200 and the view at 200.4. Within half a point counts as being
    // there, which spares the table a needless widening.
    QTest::newRow("half a point off an edge") << "100,100,*>100" << 300.0 << 200.4 << 300.0;
}

void TestControls::edgeAt()
{
    QFETCH(QString, spec);
    QFETCH(qreal, least);
    QFETCH(qreal, at);
    QFETCH(qreal, width);
    const QList<Col> rules = Col::parse(spec);
    // The specs of this test have no auto column, so an ideal width of 0 for every child does not
    // affect the result.
    const auto none = [](qsizetype) { return qreal(0); };
    const qreal got = Col::widthWithEdgeAt(least, at, rules, rules.size(), none);
    QVERIFY2(qAbs(got - width) < 0.01, qPrintable(QString::number(got)));
    // No column is cut by the view's edge at that width.
    qreal x = 0;
    // Lays the columns out again at the width found and walks them from the left, x being the left
    // edge of the current one. This checks the property itself, apart from the expected number.
    for (const qreal w : Col::widths(got, rules, rules.size(), none)) {
        // A column is cut when it starts more than half a point before the view's edge and ends
        // more than half a point after it. A result equal to least is let through, since there a
        // cut may be unavoidable: in "100,120,*>100" the star runs from 220 to 320 across an edge
        // at 250.
        QVERIFY2(!(x < at - 0.5 && x + w > at + 0.5) || got == least, qPrintable(QStringLiteral("a column from %1 to %2").arg(x).arg(x + w)));
        x += w;
    }
}

// ---- status badges ---------------------------------------------------------------------------

void TestControls::badge_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("fg");
    QTest::addColumn<QString>("bg");
    QTest::addColumn<QString>("label");
    QTest::newRow("Paid") << "Paid" << "#15803d" << "#e5f4ea" << u"مسدد"_qs;
    // "Late" and "late" are two separate codes with the same label but different colours, so a
    // lookup that ignored case would lose one of them.
    QTest::newRow("Late is red") << "Late" << "#cf3a2c" << "#fceae7" << u"متأخر"_qs;
    QTest::newRow("late is amber") << "late" << "#b8740b" << "#fbf1de" << u"متأخر"_qs;
    QTest::newRow("Sent") << "Sent" << "#2563eb" << "#e7eefd" << u"في الطريق"_qs;
    QTest::newRow("InTransit") << "InTransit" << "#2563eb" << "#e7eefd" << u"في الطريق"_qs;
    QTest::newRow("Reserved") << "Reserved" << "#7c3aed" << "#f0e9fe" << u"أمانة لعميل"_qs;
    QTest::newRow("Suggested") << "Suggested" << "#14417e" << "#e7edf8" << u"اقتراح"_qs;
    QTest::newRow("Pending") << "Pending" << "#b8740b" << "#fbf1de" << u"معلّق"_qs;
    QTest::newRow("manual") << "manual" << "#2563eb" << "#e7eefd" << u"تحضير يدوي"_qs;
    // A preset is a bare colour pair: its label is empty, unlike an unknown code, which shows its
    // own text on the grey pair.
    QTest::newRow("gold preset") << "gold" << "#b8862a" << "#fbf1d6" << "";
    QTest::newRow("grey preset") << "grey" << "#687387" << "#eef1f5" << "";
    QTest::newRow("unknown reads itself") << "Mystery" << "#687387" << "#eef1f5" << "Mystery";
    QTest::newRow("case matters") << "PAID" << "#687387" << "#eef1f5" << "PAID";
    QTest::newRow("empty code") << "" << "#687387" << "#eef1f5" << "";
}

void TestControls::badge()
{
    QFETCH(QString, code);
    QFETCH(QString, fg);
    QFETCH(QString, bg);
    QFETCH(QString, label);
    const BadgeLook l = StatusBadgeMap::lookup(code);
    // QColor::name() gives lower-case #rrggbb without the alpha, which is why the expected colours
    // here are in lower case while badgeTable has them in upper case.
    QCOMPARE(l.fg.name(), fg);
    QCOMPARE(l.bg.name(), bg);
    QCOMPARE(l.label, label);
}

// Guards the table as a whole, where badge() checks single codes. A new badge needs the count
// raised here, and a new colour pair or a row without a label needs its list below extended.
void TestControls::badgeTable()
{
    // Every row uses one of the eight colour pairs, and only the presets have no label.
    QCOMPARE(StatusBadgeMap::size(), 46);
    // The pairs are compared as text with what the table stores, so a row written as "#15803d"
    // would fail although the colour is the same.
    const QSet<QString> pairs{
        u"#15803D/#E5F4EA"_qs, u"#B8740B/#FBF1DE"_qs, u"#2563EB/#E7EEFD"_qs, u"#CF3A2C/#FCEAE7"_qs,
        u"#687387/#EEF1F5"_qs, u"#7C3AED/#F0E9FE"_qs, u"#14417E/#E7EDF8"_qs, u"#B8862A/#FBF1D6"_qs,
    };
    QStringList unlabelled;
    for (auto it = StatusBadgeMap::map().cbegin(); it != StatusBadgeMap::map().cend(); ++it) {
        QVERIFY2(pairs.contains(it->fg + u'/' + it->bg), qPrintable(it.key()));
        if (it->label.isEmpty())
            unlabelled << it.key();
    }
    // Sorted so that the comparison does not depend on the order in which the table is walked.
    unlabelled.sort();
    QCOMPARE(unlabelled, (QStringList{u"blue"_qs, u"gold"_qs, u"grey"_qs}));
}

// ---- file drop -------------------------------------------------------------------------------

void TestControls::dropFilter_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("kept");
    QTest::newRow("upper-case extensions") << QStringList{"a.PDF", "b.JPG"} << QStringList{"a.PDF", "b.JPG"};
    QTest::newRow("order kept, others dropped")
        << QStringList{"scan.pdf", "letter.docx", "photo.png"} << QStringList{"scan.pdf", "photo.png"};
    QTest::newRow("nothing allowed") << QStringList{"sheet.xlsx", "notes.txt"} << QStringList{};
    // Just the part after the last dot counts: "docs.pdf.zip" is a zip and is dropped, "x.zip.pdf"
    // is a PDF and is kept.
    QTest::newRow("last extension decides") << QStringList{"docs.pdf.zip", "x.zip.pdf"} << QStringList{"x.zip.pdf"};
    // A name whose only dot comes first counts as having no extension. QFileInfo::suffix() would
    // answer "pdf" for ".pdf", so the filter cannot rest on that alone.
    QTest::newRow("no extension, hidden name") << QStringList{"README", ".pdf"} << QStringList{};
    QTest::newRow("every allowed kind")
        << QStringList{"1.jpeg", "2.webp", "3.Png", "4.heic"} << QStringList{"1.jpeg", "2.webp", "3.Png"};
}

void TestControls::dropFilter()
{
    QFETCH(QStringList, names);
    QFETCH(QStringList, kept);
    QList<QUrl> urls;
    // The test does not create these files, so the filter has to judge them by name and must not
    // require them to exist.
    for (const QString &n : names)
        urls << QUrl::fromLocalFile(u"/tmp/drop/"_qs + n);
    QStringList got;
    for (const QUrl &u : FileDrop::accepted(urls, FileDrop::allowedSet()))
        got << u.fileName();
    QCOMPARE(got, kept);
}

// Follows a drop through load: the return value says whether the drop was taken, and the callback
// receives the allowed files later, from the event loop. A drop can be taken and still deliver
// nothing.
void TestControls::dropDelivery()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A real folder with an allowed extension: its name would pass the filter, so it takes a look
    // at the disk to leave it out.
    QVERIFY(QDir(dir.path()).mkdir(u"folder.pdf"_qs));
    const QUrl folder = QUrl::fromLocalFile(dir.filePath(u"folder.pdf"_qs));
    const QUrl pdf = QUrl::fromLocalFile(u"/tmp/a.pdf"_qs);
    const QUrl png = QUrl::fromLocalFile(u"/tmp/b.png"_qs);
    // Its path ends in .pdf too, but it is no local file. Alone it gets the drop refused; among
    // files it is left out and the others still go through.
    const QUrl web = QUrl(u"https://example.com/c.pdf"_qs);

    QList<QList<QUrl>> calls;
    // The lambda holds calls by reference and runs after load has returned, so the list must
    // outlive the pending deliveries. The wait for two calls below sees to that.
    auto record = [&](const QList<QUrl> &files) { calls << files; };

    // Nothing that is a file: refused, never delivered.
    QVERIFY(!FileDrop::load({web}, FileDrop::allowedSet(), record));
    // Files, none allowed (a folder counts for nothing): taken, never delivered.
    QVERIFY(FileDrop::load({folder, QUrl::fromLocalFile(u"/tmp/x.txt"_qs)}, FileDrop::allowedSet(), record));
    // Two drops in a row: each delivered once, later, in its own list.
    QVERIFY(FileDrop::load({pdf, web, png}, FileDrop::allowedSet(), record));
    QVERIFY(FileDrop::load({png}, FileDrop::allowedSet(), record));
    // No event has been processed yet, so a load that called back directly would fail here.
    QVERIFY(calls.isEmpty());
    QTRY_COMPARE(calls.size(), 2);
    QCOMPARE(calls[0], (QList<QUrl>{pdf, png}));
    QCOMPARE(calls[1], (QList<QUrl>{png}));
    fake::pastDelay(0);   // a third delivery would have been posted with these
    QCOMPARE(calls.size(), 2);
}

// Checks that the switch is shared by the instances and signals real changes only. The counts need
// it to be off at the start, and the test leaves it off again for those that follow.
void TestControls::forceHoverIsProgramWide()
{
    QSignalSpy spy(FileDrop::instance(), &FileDrop::forceHoverChanged);
    FileDrop::setForceHover(true);
    QVERIFY(FileDrop::forceHover());
    // What a QML engine makes follows the same switch.
    FileDrop perEngine;
    // Created once the switch is already on, so this spy sees one change, to off, while the first
    // one sees both on and off.
    QSignalSpy follows(&perEngine, &FileDrop::forceHoverChanged);
    QVERIFY(perEngine.property("forceHover").toBool());
    // Setting the value it already has must emit nothing; otherwise the counts below would be 3
    // and 2.
    FileDrop::setForceHover(true);
    FileDrop::setForceHover(false);
    QCOMPARE(spy.size(), 2);
    QCOMPARE(follows.size(), 1);
    QVERIFY(!perEngine.property("forceHover").toBool());
}

// ---- pager -----------------------------------------------------------------------------------

void TestControls::pagerShape_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("shown");
    QTest::addColumn<int>("current");
    QTest::addColumn<QString>("range");
    QTest::addColumn<QString>("of");
    // An empty list still counts as one page. The range starts at row 1 and is cut off at the
    // total, hence "1 – 0"; the pager is hidden in this case.
    QTest::newRow("empty list") << 1 << 20 << 0 << false << 1 << u"1 – 0 من 0"_qs << u"من 1"_qs;
    QTest::newRow("fits one page") << 1 << 20 << 20 << false << 1 << u"1 – 20 من 20"_qs << u"من 1"_qs;
    // A page size of 0 must not be divided by: it gives one page, and the pager stays hidden
    // although there are 50 rows.
    QTest::newRow("size 0") << 1 << 0 << 50 << false << 1 << u"1 – 0 من 50"_qs << u"من 1"_qs;
    QTest::newRow("last page short") << 3 << 20 << 45 << true << 3 << u"41 – 45 من 45"_qs << u"من 3"_qs;
    QTest::newRow("grouping") << 1 << 50 << 1250 << true << 1 << u"1 – 50 من 1,250"_qs << u"من 25"_qs;
    // 45 rows at 20 to a page make 3 pages, so page 9 is limited to 3, and the range is worked out
    // from the limited page: 41 to 45.
    QTest::newRow("page beyond end") << 9 << 20 << 45 << true << 3 << u"41 – 45 من 45"_qs << u"من 3"_qs;
    QTest::newRow("page below 1") << -2 << 20 << 45 << true << 1 << u"1 – 20 من 45"_qs << u"من 3"_qs;
    // A total past any count: the pager stays where it is and reads "—".
    QTest::newRow("unknown total") << 3 << 20 << -1 << true << 3 << u"—"_qs << u"من —"_qs;
}

void TestControls::pagerShape()
{
    QFETCH(int, page);
    QFETCH(int, size);
    QFETCH(int, total);
    QTEST(PagerRules::shown(size, total), "shown");
    QTEST(PagerRules::current(page, size, total), "current");
    QTEST(PagerRules::range(page, size, total), "range");
    QTEST(PagerRules::of(size, total), "of");
}

void TestControls::jump_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("go"); // 0: no call
    // 10 rows to a page throughout.
    QTest::newRow("Arabic-Indic three") << u"٣"_qs << 1 << 50 << "3" << 3;
    // Rounding to the nearest even number would give 2 here; the rule is that a half goes up.
    QTest::newRow("half goes up") << "2.5" << 1 << 50 << "3" << 3;
    QTest::newRow("zero is page 1") << "0" << 3 << 50 << "1" << 1;
    QTest::newRow("negative is page 1") << "-4" << 3 << 50 << "1" << 1;
    QTest::newRow("beyond the end") << "99" << 1 << 70 << "7" << 7;
    QTest::newRow("current page: no call") << "2" << 2 << 50 << "2" << 0;
    // The limit comes before the comparison with the current page: 500 becomes 5, which is already
    // open, so nothing is loaded.
    QTest::newRow("limited onto current") << "500" << 5 << 50 << "5" << 0;
    QTest::newRow("letters restore") << "abc" << 2 << 50 << "2" << 0;
    QTest::newRow("empty restores") << "" << 4 << 50 << "4" << 0;
    // The comma is a grouping mark wherever it stands and not a decimal one, so this is page 12 of
    // 50.
    QTest::newRow("grouped digits") << "1,2" << 1 << 500 << "12" << 12;
    // Far past the range of int, so the value has to be limited to the last page before it is
    // converted. The same kind of size written with an exponent, in the next row, is not accepted
    // as a number.
    QTest::newRow("huge number") << "1000000000000000000000000000000" << 1 << 50 << "5" << 5;
    QTest::newRow("exponent restores") << "1e30" << 2 << 50 << "2" << 0;
    QTest::newRow("infinity restores") << "inf" << 2 << 50 << "2" << 0;
    // The box does not go back to the 9 it was given but to the last real page, 5. Unreadable text
    // asks for no page, so there is still no call.
    QTest::newRow("restore shows limited page") << "x" << 9 << 50 << "5" << 0;
    QTest::newRow("unknown total: no call") << "4" << 2 << -1 << "2" << 0;
}

void TestControls::jump()
{
    QFETCH(QString, typed);
    QFETCH(int, page);
    QFETCH(int, total);
    const PagerRules::Jump j = PagerRules::jump(typed, page, 10, total);
    QTEST(j.box, "box");
    // Pages start at 1, so 0 can stand for "no call" in the table without being mistaken for a
    // page.
    QTEST(j.go.value_or(0), "go");
}

// ---- buttons ---------------------------------------------------------------------------------

void TestControls::buttonColors_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<bool>("hover");
    QTest::addColumn<QColor>("bg");
    QTest::addColumn<QColor>("border");
    QTest::addColumn<QColor>("fg");
    const QColor clear = Qt::transparent;
    const QColor white = Qt::white;
    QColor glow = white;
    glow.setAlphaF(0.06f);
    using P = Palette;
    QTest::newRow("normal") << "normal" << true << false << P::surface() << P::line() << P::ink();
    QTest::newRow("normal hover") << "normal" << true << true << P::surface2() << P::blue200() << P::ink();
    // Hovering still changes the background of a disabled normal button, but the border keeps its
    // resting colour and the text is muted.
    QTest::newRow("normal disabled hover") << "normal" << false << true << P::surface2() << P::line() << P::muted();
    QTest::newRow("primary") << "primary" << true << false << P::primary() << P::primary() << white;
    QTest::newRow("primary hover") << "primary" << true << true << P::primaryHover() << P::primaryHover() << white;
    QTest::newRow("primary disabled") << "primary" << false << false << P::blue200() << P::blue200() << white;
    QTest::newRow("gold") << "gold" << true << false << P::gold() << P::gold() << P::navy900();
    QTest::newRow("gold hover") << "gold" << true << true << QColor(0xD9, 0xA6, 0x33) << P::gold() << P::navy900();
    // Gold looks the same disabled as enabled, unlike primary, which turns to the paler blue.
    QTest::newRow("gold disabled") << "gold" << false << false << P::gold() << P::gold() << P::navy900();
    QTest::newRow("danger hover") << "danger" << true << true << P::lateBg() << P::late() << P::ink();
    QTest::newRow("danger disabled") << "danger" << false << false << P::surface() << P::line() << P::ink();
    QTest::newRow("link") << "link" << true << true << clear << clear << P::primary();
    QTest::newRow("link disabled") << "link" << false << false << clear << clear << P::muted();
    QTest::newRow("nav") << "nav" << true << false << clear << clear << P::sideText();
    QTest::newRow("nav hover") << "nav" << true << true << glow << clear << white;
    // A ghost button shows its hover background even when disabled.
    QTest::newRow("ghost hover") << "ghost" << false << true << P::surface2() << clear << P::ink();
    QTest::newRow("unknown kind is normal") << "fancy" << true << false << P::surface() << P::line() << P::ink();
}

void TestControls::buttonColors()
{
    QFETCH(QString, kind);
    QFETCH(bool, enabled);
    QFETCH(bool, hover);
    const ButtonColors c = ButtonLook::colors(btnKind(kind), enabled, hover);
    QFETCH(QColor, bg);
    QFETCH(QColor, border);
    QFETCH(QColor, fg);
    // Compared as 8-bit rgba because QColor's own equality also looks at the colour model and
    // 16-bit channels, so two colours that draw alike could differ, such as a 6 percent alpha
    // reached by different routes.
    QCOMPARE(c.background.rgba(), bg.rgba());
    QCOMPARE(c.border.rgba(), border.rgba());
    QCOMPARE(c.foreground.rgba(), fg.rgba());
}

void TestControls::buttonMetrics()
{
    // Borders only on the framed kinds; the shadow only on an enabled primary.
    for (BtnKind k : {BtnKind::normal, BtnKind::primary, BtnKind::gold, BtnKind::danger})
        QCOMPARE(ButtonLook::borderWidth(k), 1.0);
    for (BtnKind k : {BtnKind::link, BtnKind::nav, BtnKind::ghost})
        QCOMPARE(ButtonLook::borderWidth(k), 0.0);
    QVERIFY(ButtonLook::hasShadow(BtnKind::primary, true));
    QVERIFY(!ButtonLook::hasShadow(BtnKind::primary, false));
    QVERIFY(!ButtonLook::hasShadow(BtnKind::gold, true));
    QCOMPARE(ButtonLook::shadowColor(), Color::fromHex(u"#4014417E"_qs));

    // Either flag brings the radius down from 10 to 8, but the padding tells them apart: the first
    // gives a tighter 10 by 5, the second none at all.
    QCOMPARE(ButtonLook::padding(true, false), QMarginsF(10, 5, 10, 5));
    QCOMPARE(ButtonLook::padding(false, false), QMarginsF(14, 8, 14, 8));
    QCOMPARE(ButtonLook::padding(false, true), QMarginsF());
    QCOMPARE(ButtonLook::radius(true, false), 8.0);
    QCOMPARE(ButtonLook::radius(false, true), 8.0);
    QCOMPARE(ButtonLook::radius(false, false), 10.0);

    QCOMPARE(ButtonLook::iconColor(BtnKind::primary), QColor(Qt::white));
    QCOMPARE(ButtonLook::iconColor(BtnKind::gold), Palette::navy900());
    QCOMPARE(ButtonLook::iconColor(BtnKind::link), Palette::primary());
    QCOMPARE(ButtonLook::iconColor(BtnKind::nav), Palette::ink());
}

// The date field's day in the French form of Algeria: written dd/MM/yyyy, read with one-digit
// days and months too; anything else is no day.
void TestControls::dayText_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("day");
    QTest::newRow("written form") << "03/12/2026" << QDate(2026, 12, 3);
    // Blanks around the day are ignored, and the first number is the day: this is 3 February, not
    // 2 March.
    QTest::newRow("one digit") << " 3/2/2026 " << QDate(2026, 2, 3);
    // A day the calendar lacks gives an invalid date and does not roll over into March.
    QTest::newRow("no such day") << "31/02/2026" << QDate();
    // Read as day 12 of month 31, which is refused; the two numbers are not swapped to make a date
    // fit.
    QTest::newRow("month first") << "12/31/2026" << QDate();
    QTest::newRow("words") << "demain" << QDate();
    // A pasted page is not read through, whatever it ends with.
    QTest::newRow("a day in a million blanks") << QString(500'000, u' ') + "03/12/2026" + QString(500'000, u' ') << QDate();
}

void TestControls::dayText()
{
    QFETCH(QString, typed);
    QFETCH(QDate, day);
    QCOMPARE(DayText::parse(typed, QStringLiteral("fr_DZ")), day);
    // Only for rows with a real day, as an invalid QDate has month 0 and says nothing about what
    // read returns.
    if (day.isValid())
        QCOMPARE(DayText::read(typed, QStringLiteral("fr_DZ")).value(QStringLiteral("month")).toInt(), day.month());
    QCOMPARE(DayText::format(QDate(2026, 1, 5), QStringLiteral("fr_DZ")), QStringLiteral("05/01/2026"));
    QVERIFY(!DayText::read(QStringLiteral("x"), QStringLiteral("fr_DZ")).value(QStringLiteral("ok")).toBool());
}

// Runs on a QCoreApplication, whose event loop is enough for the posted deliveries and the waits
// above. A test that opens a window or measures fonts would need QTEST_MAIN instead.
QTEST_GUILESS_MAIN(TestControls)
#include "tst_controls.moc"
