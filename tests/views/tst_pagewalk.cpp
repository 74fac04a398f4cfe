// The program's most common roads walked on a real display: every page of the menu, every
// customer file of the sample server on each of its tabs (twice, so that files and tabs replace
// one another), and back and forth between a file, the list and the sale page. A crash ends the
// test; a QML warning, a page area that draws nothing or an avatar that draws nothing fails it.

#include "ShellScene.h"

#include "CustomerFileModel.h"
#include "CustomersModel.h"
#include "SaleModel.h"
#include "Theme/Theme.h"

#include <QHash>
#include <QQuickItem>
#include <QQuickStyle>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

// How many pixels of `area` differ from its most common colour: what a screen draws over its
// background.
int drawnPixels(const QImage &area)
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < area.height(); y += 2) {
        for (int x = 0; x < area.width(); x += 2)
            ++counts[area.pixel(x, y)];
    }
    int most = 0;
    int all = 0;
    for (int n : std::as_const(counts)) {
        most = std::max(most, n);
        all += n;
    }
    return all - most;
}

struct Walk : Screen
{
    CustomerFileModel *file() const { return dynamic_cast<CustomerFileModel *>(shell()->page().get()); }

    // The page area has faded in on the page the shell holds.
    bool pageShown() const
    {
        return QTest::qWaitFor([&] {
            return pageView() && pageView()->property("page").value<QObject *>() == shell()->pageObject()
                && rules()->fadingCount() == 0;
        }, 5000);
    }
    bool fileShown(const QString &id) const
    {
        return QTest::qWaitFor([&] {
            return file() && file()->customerId == id && file()->file() && !file()->isBusy();
        }, 5000) && pageShown() && QTest::qWaitFor([&] { return shown(QStringLiteral("fileHeader")) != nullptr; }, 2000);
    }
    QImage grabItem(QQuickItem *i)
    {
        const QRect area = i->mapRectToScene(QRectF(0, 0, i->width(), i->height())).toAlignedRect();
        return scene.grab().copy(area);
    }
};

} // namespace

class TestPageWalk : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void everyMenuPageDraws();
    void everyFileOnEveryTabTwice();
    void fileListAndSaleBackAndForth();
};

void TestPageWalk::everyMenuPageDraws()
{
    KitTest::Warnings w;
    Walk s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    QStringList keys;
    for (const NavGroup &g : s.shell()->groups()) {
        for (const NavItem &i : g.items)
            keys << i.key;
    }
    QVERIFY(keys.size() > 15);
    for (const QString &key : std::as_const(keys)) {
        s.shell()->navigate(key);
        QVERIFY2(s.shell()->activeKey() == key, qPrintable(key));
        QVERIFY2(s.pageShown(), qPrintable(key));
        // Whatever the page, its area draws a title and a card, never an empty field.
        QTest::qWait(50);
        const QImage area = s.grabItem(s.pageView());
        QVERIFY2(area.width() > 600 && area.height() > 400, qPrintable(key));
        QVERIFY2(drawnPixels(area) > 2000, qPrintable(key + QStringLiteral(" draws nothing")));
    }
    NO_WARNINGS(w);
}

void TestPageWalk::everyFileOnEveryTabTwice()
{
    KitTest::Warnings w;
    Walk s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    const auto customers = s.server.data(QStringLiteral("customers")).arr();
    QVERIFY(customers.size() > 30);

    s.shell()->navigate(QStringLiteral("cust"));
    QVERIFY(s.pageShown());
    for (int round = 0; round < 2; ++round) {
        for (qsizetype i = 0; i < customers.size(); ++i) {
            const QString id = customers[i]["id"].str();
            s.shell()->push(PageModel::make<CustomerFileModel>(s.shell(), id, std::nullopt));
            QVERIFY2(s.fileShown(id), qPrintable(id));
            CustomerFileModel *m = s.file();
            QList<FileTab> tabs = m->accountTabs() + m->followUpTabs();
            // Ending on the first tab takes every file through a change back to it.
            tabs.append(tabs.first());
            for (const FileTab &tab : std::as_const(tabs)) {
                m->setTab(tab.key);
                QTRY_VERIFY(s.item(QStringLiteral("tabContent"))->property("status").toInt() == 1); // Loader.Ready
                QTest::qWait(10);
            }

            // The avatar: its gradient under the initials, in the file's top leading corner.
            const QString avatar = s.avatarFault();
            QVERIFY2(avatar.isEmpty(), qPrintable(id + QStringLiteral(": ") + avatar));
            if (round == 0 && i == 1)
                s.save(QStringLiteral("walk-file"));

            s.shell()->back();
            QVERIFY(dynamic_cast<CustomersModel *>(s.shell()->page().get()));
            QVERIFY(s.pageShown());
        }
    }
    NO_WARNINGS(w);
}

void TestPageWalk::fileListAndSaleBackAndForth()
{
    KitTest::Warnings w;
    Walk s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    for (int round = 0; round < 3; ++round) {
        // A list row opens the file; back returns to the list.
        s.click(s.item(QStringLiteral("nav_cust")));
        QVERIFY(s.pageShown());
        QTRY_VERIFY(s.shown(QStringLiteral("customerRow") + QString::number(round)));
        s.click(s.item(QStringLiteral("customerRow") + QString::number(round)));
        QTRY_VERIFY(s.file());
        QVERIFY(s.fileShown(s.file()->customerId));
        s.file()->setTab(QStringLiteral("payments"));
        QTest::qWait(30);
        s.shell()->back();
        QVERIFY(s.pageShown());
        QVERIFY(dynamic_cast<CustomersModel *>(s.shell()->page().get()));

        // The sale page, then a file through the quick search, and back to the sale page.
        s.click(s.item(QStringLiteral("nav_sale")));
        QTRY_VERIFY(dynamic_cast<SaleModel *>(s.shell()->page().get()));
        QVERIFY(s.pageShown());
        s.focusSearch();
        type(s.window(), QStringLiteral("سعدي"));
        QTRY_VERIFY(s.quick().isOpen() && s.shown(QStringLiteral("quickRow0")));
        s.key(Qt::Key_Return);
        QTRY_VERIFY(s.file());
        QVERIFY(s.fileShown(s.file()->customerId));
        s.shell()->back();
        QTRY_VERIFY(dynamic_cast<SaleModel *>(s.shell()->page().get()));
        QVERIFY(s.pageShown());
    }
    NO_WARNINGS(w);
}

QTEST_MAIN(TestPageWalk)
#include "tst_pagewalk.moc"
