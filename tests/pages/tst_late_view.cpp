// The late-instalments page in the shell against the sample server on a real display: the reason
// mode and the normal mode (a shop without reason groups), the case panel closed and open with
// its case form and notes, the panel's buttons waiting while the page works, and the page opened
// from a customer file's follow-up action. Any QML warning fails the test; screenshots go to the
// build folder.

#include "ShellScene.h"

#include "CustomerFileModel.h"
#include "LateModel.h"

#include <QGuiApplication>
#include <QJSValue>
#include <QQuickItem>
#include <QQuickStyle>
#include <QWheelEvent>

#include <functional>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

const QString plainShop = QStringLiteral("5a0e0c1d-0000-4000-8000-000000000002");
const QString lateCustomer = QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d4e02");

// The table head's number of columns: its titles, which must match its column spec.
int columns(QQuickItem *head)
{
    const QVariant titles = head->property("titles");
    const int n = titles.metaType() == QMetaType::fromType<QJSValue>()
                      ? titles.value<QJSValue>().property(QStringLiteral("length")).toInt()
                      : int(titles.toList().size());
    return n == int(head->property("spec").toString().split(QLatin1Char(',')).size()) ? n : -1;
}

int count(QQuickItem *root, const QString &prefix)
{
    int n = 0;
    Screen::collect(root, prefix, &n);
    return n;
}

struct LateScreen : Screen
{
    LateModel *page() const { return qobject_cast<LateModel *>(shell()->page().get()); }

    bool openPage()
    {
        if (!start(QStringLiteral("admin"), QStringLiteral("admin123")))
            return false;
        shell()->navigate(QStringLiteral("late"));
        return settle();
    }
    bool settle() const
    {
        const bool ready = Screen::settle([&] { return page() && page()->hasData() && shown(QStringLiteral("lateRow0")); },
                                          QStringLiteral("the first late row"));
        return ready && still(pageView());   // laid out, so clicks land where the items now are
    }
    qreal width(const QString &name) const { return shown(name) ? shown(name)->width() : -1; }
};

} // namespace

class TestLateView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void reasonMode();
    void normalMode();
    void fromTheCustomerFile();
    void smallestWindow();
    void tipStaysByItsRow();
};

void TestLateView::reasonMode()
{
    KitTest::Warnings w;
    LateScreen s;
    QVERIFY(s.openPage());
    QVERIFY(s.page()->reasonMode());
    QVERIFY(s.shown("lateReasonHeader"));
    QVERIFY(s.shown("lateReasonCards"));
    QVERIFY(s.shown("lateReasonBar"));
    QVERIFY(s.shown("lateLegend"));
    QVERIFY(s.shown("latePostFile"));
    QVERIFY(s.shown("lateAwaitingBar"));
    QVERIFY(s.shown("lateReasonAwaiting"));
    QVERIFY(s.shown("latePostal"));      // two postal accounts
    QVERIFY(!s.shown("lateTotals"));
    QVERIFY(!s.shown("lateStageRow"));
    QVERIFY(!s.shown("latePanel"));
    QCOMPARE(count(s.scene.root, "lateReasonCard_"), 5);
    QCOMPARE(columns(s.shown("lateHead")), 8);
    s.save("late-reasons");

    // A reason card toggles its reason and its chip.
    s.click(s.shown("lateReasonCard_short"));
    QTRY_COMPARE(s.page()->reason(), QStringLiteral("short"));
    QVERIFY(s.settle());
    QCOMPARE(s.shown("lateReasonChip_short")->property("on").toBool(), true);
    QCOMPARE(s.shown("lateReasonChip_all")->property("on").toBool(), false);
    s.click(s.shown("lateReasonChip_all"));
    QTRY_COMPARE(s.page()->reason(), QString());
    QVERIFY(s.settle());

    // A row opens the panel; the head loses the shop column and the squares shrink.
    QQuickItem *call = s.shown("lateRowCall");
    QVERIFY(call);
    s.click(call);
    QTRY_VERIFY(s.shown("latePanel"));
    QVERIFY(s.settle());
    QCOMPARE(s.page()->noteKind(), QStringLiteral("call"));
    QCOMPARE(s.width("latePanel"), 400.0);
    QCOMPARE(columns(s.shown("lateHead")), 7);
    QVERIFY(s.shown("panelNoCase"));
    QVERIFY(s.shown("panelMonths"));
    s.save("late-reasons-panel-nocase");

    // Opening the case: the button waits while the page works, then the form shows.
    QQuickItem *open = s.shown("panelOpenCase");
    s.click(open);
    QVERIFY(s.page()->isBusy());
    QVERIFY(!open->isEnabled());
    QTRY_VERIFY(s.shown("panelForm"));
    QTRY_VERIFY(!s.page()->isBusy());
    QVERIFY(s.page()->toastText().startsWith(QStringLiteral("فُتح ملف متابعة لـ ")));
    QVERIFY(s.shown("lateToast"));
    QVERIFY(!s.page()->current().value()["caseId"].isNull());
    QVERIFY(!s.shown("panelPromise"));
    s.page()->setNoteKind(QStringLiteral("promise"));
    QTRY_VERIFY(s.shown("panelPromise"));
    s.save("late-reasons-panel-case");

    s.click(s.shown("panelClose"));
    QTRY_VERIFY(!s.shown("latePanel"));
    QCOMPARE(columns(s.shown("lateHead")), 8);
    NO_WARNINGS(w);
}

void TestLateView::normalMode()
{
    KitTest::Warnings w;
    LateScreen s;
    QVERIFY(s.openPage());
    s.page()->setShopId(plainShop);
    QTRY_VERIFY(!s.page()->reasonMode());
    QVERIFY(s.settle());
    QVERIFY(s.shown("lateHeader"));
    QVERIFY(s.shown("lateTotals"));
    QVERIFY(s.shown("lateStageRow"));
    QVERIFY(s.shown("lateSearch"));
    QVERIFY(!s.shown("lateLegend"));
    QVERIFY(!s.shown("lateAwaitingBar")); // none awaiting in this shop: the three columns share the row
    QVERIFY(!s.shown("lateAwaitingCard"));
    QCOMPARE(columns(s.shown("lateHead")), 7);
    QVERIFY(count(s.scene.root, "lateBucket_") >= 3);
    s.save("late-normal");

    // The "no case" chip toggles.
    s.click(s.shown("lateStage_none"));
    QTRY_COMPARE(s.page()->stage(), QStringLiteral("none"));
    QVERIFY(s.settle());
    s.click(s.shown("lateStage_none"));
    QTRY_COMPARE(s.page()->stage(), QString());
    QVERIFY(s.settle());

    // A customer with a case: the form, its stages and notes.
    int withCase = -1;
    for (int i = 0; i < int(s.page()->items().size()) && withCase < 0; ++i)
        if (!s.page()->items()[i]["caseId"].isNull())
            withCase = i;
    QVERIFY(withCase >= 0);
    s.click(s.shown(QStringLiteral("lateRow%1").arg(withCase)));
    QTRY_VERIFY(s.page()->hasFile());
    QTRY_VERIFY(s.shown("panelForm"));
    QVERIFY(s.settle());
    QVERIFY(s.shown(QStringLiteral("lateRow%1").arg(withCase))->property("selected").toBool());
    QCOMPARE(columns(s.shown("lateHead")), 7); // the normal head stays
    QVERIFY(count(s.scene.root, "panelStage_") >= 1);
    QVERIFY(s.shown("panelNotes"));
    // The notes take the panel's room left over; the panel itself does not scroll, and its
    // buttons stay inside it.
    {
        QQuickItem *panel = s.shown("latePanel");
        QQuickItem *notes = s.shown("panelNotes");
        QTRY_VERIFY2(notes->height() >= 120, qPrintable(QString::number(notes->height())));
        for (const char *name : {"panelSave", "panelCloseCase"}) {
            QQuickItem *button = s.shown(name);
            const QRectF at = button->mapRectToItem(panel, QRectF(0, 0, button->width(), button->height()));
            QVERIFY2(at.top() >= 0 && at.bottom() <= panel->height(), name);
        }
        const QRectF list = notes->mapRectToItem(panel, QRectF(0, 0, notes->width(), notes->height()));
        QVERIFY(list.bottom() <= panel->height() + 1);
    }
    s.save("late-normal-panel");

    // Moving the stage waits for the page, then reloads the listing.
    QQuickItem *stage = s.shown(QStringLiteral("panelStage_زيارة"));
    QVERIFY(stage);
    s.click(stage);
    QVERIFY(!s.shown("panelSave")->isEnabled());
    QVERIFY(!s.shown("panelCloseCase")->isEnabled());
    QTRY_VERIFY(!s.page()->isBusy());
    QVERIFY(s.shown("panelSave")->isEnabled());
    QTRY_COMPARE(s.page()->caseView().value("stage").toString(), QStringLiteral("زيارة"));
    NO_WARNINGS(w);
}

// The customer file's second follow-up action: the page opens on the customer with the case.
void TestLateView::fromTheCustomerFile()
{
    KitTest::Warnings w;
    LateScreen s;
    QVERIFY(s.start(QStringLiteral("admin"), QStringLiteral("admin123")));
    s.shell()->push(PageModel::make<CustomerFileModel>(s.shell(), lateCustomer, std::nullopt));
    QVERIFY(QTest::qWaitFor([&] {
        auto *f = dynamic_cast<CustomerFileModel *>(s.shell()->page().get());
        return f && f->file() && !f->isBusy();
    }, 8000));
    dynamic_cast<CustomerFileModel *>(s.shell()->page().get())->followUp(true);
    QVERIFY(s.settle());
    QTRY_VERIFY(s.shown("latePanel"));
    QTRY_VERIFY(s.page()->hasFile());
    QCOMPARE(s.page()->currentId(), lateCustomer);
    QCOMPARE(s.page()->query(), QStringLiteral("A-1002"));
    QTRY_VERIFY(s.shown("panelForm"));
    s.save("late-from-file");

    // Its file again, and back to the page as it was.
    QQuickItem *toFile = nullptr;
    QTRY_VERIFY((toFile = s.shown("panelCustomer")));
    QVERIFY(KitTest::still(toFile)); // the panel has taken its place
    s.click(toFile);
    QTRY_VERIFY(dynamic_cast<CustomerFileModel *>(s.shell()->page().get()));
    s.shell()->back();
    QTRY_VERIFY(s.page());
    QTRY_VERIFY(s.shown("latePanel"));
    QCOMPARE(s.page()->currentId(), lateCustomer);
    NO_WARNINGS(w);
}

// At 1180 x 760: the awaiting card keeps to one line; the list keeps room for rows; with a case
// open, the panel shows its header, form and first notes at once, only the notes scrolling; the
// reason table beside it keeps a name and a reason readable and its bar off the rows.
void TestLateView::smallestWindow()
{
    KitTest::Warnings w;
    LateScreen s;
    s.size = QSize(1180, 760);
    QVERIFY(s.openPage());
    QQuickItem *amount = Screen::allShown(s.scene.root, QStringLiteral("lateAwaitingAmount")).value(0);
    QVERIFY(amount);
    QCOMPARE(amount->property("lineCount").toInt(), 1);
    QVERIFY(!amount->property("truncated").toBool());
    // The amount leads, at the right; the words after it give way.
    QQuickItem *words = Screen::allShown(s.scene.root, QStringLiteral("lateAwaitingWords")).value(0);
    QVERIFY(words);
    QVERIFY(KitTest::sceneRect(words).right() <= KitTest::sceneRect(amount).left() + 0.5);
    QVERIFY(s.shown("lateList")->height() >= 5 * 50);

    s.click(s.shown("lateRow0"));
    QTRY_VERIFY(s.shown("latePanel"));
    QVERIFY(s.settle());
    QTRY_VERIFY(s.shown("panelForm"));
    QTRY_VERIFY(s.shown("panelNotes")->property("count").toInt() > 0);
    QQuickItem *panel = s.shown("panelScroll");
    QVERIFY2(panel->property("contentHeight").toReal() <= panel->height() + 0.5,
             qPrintable(QStringLiteral("%1 > %2").arg(panel->property("contentHeight").toReal()).arg(panel->height())));
    QQuickItem *notes = s.shown("panelNotes");
    QVERIFY(notes->height() >= 120);
    QVERIFY(KitTest::sceneRect(s.shown("latePanel")).contains(KitTest::sceneRect(notes)));

    // The first row's name and reason whole; the sideways bar below the last row in sight.
    QQuickItem *row = s.shown("lateRow0");
    for (QQuickItem *t : Screen::allShown(row, QString())) {
        const QString text = t->property("text").toString();
        if (text == s.page()->current().value()["fullName"].str())
            QVERIFY2(!t->property("truncated").toBool(), qPrintable(text));
    }
    QQuickItem *list = s.shown("lateList");
    QQuickItem *bar = s.shown("lateTableScrollBar");
    if (bar)
        QVERIFY(KitTest::sceneRect(list).bottom() <= KitTest::sceneRect(bar).top() + 0.5);
    s.save("late-small-panel");
    NO_WARNINGS(w);
}

// A reason's tip opens under the row the pointer rests on and closes when the table scrolls
// under the resting pointer, rather than stay where a row stood before.
void TestLateView::tipStaysByItsRow()
{
    KitTest::Warnings w;
    LateScreen s;
    QVERIFY(s.openPage());
    QVERIFY(s.page()->reasonMode());
    QObject *tip = nullptr;
    std::function<void(QQuickItem *)> seek = [&](QQuickItem *i) {
        if (!tip)
            tip = i->findChild<QObject *>(QStringLiteral("lateRowTip"), Qt::FindDirectChildrenOnly);
        for (QQuickItem *c : i->childItems())
            seek(c);
    };
    seek(s.window()->contentItem());
    QVERIFY(tip);
    QQuickItem *row = s.shown("lateRow0");
    QVERIFY(row);
    QQuickItem *reason = KitTest::findItem(row, QStringLiteral("lateReasonCell"));
    QVERIFY(reason);
    const QPoint at = reason->mapToScene(QPointF(reason->width() / 2, reason->height() / 2)).toPoint();
    QTest::mouseMove(s.window(), at);
    QTRY_VERIFY(tip->property("opened").toBool());
    auto *owner = tip->property("owner").value<QQuickItem *>();
    QVERIFY(owner);
    auto *popupItem = tip->property("contentItem").value<QQuickItem *>();
    QVERIFY(popupItem);
    const QRectF by = KitTest::sceneRect(owner);
    QVERIFY2(KitTest::sceneRect(popupItem).top() >= by.bottom() - 1 && KitTest::sceneRect(popupItem).top() <= by.bottom() + 24,
             qPrintable(QStringLiteral("the tip at %1 under a row ending at %2").arg(KitTest::sceneRect(popupItem).top()).arg(by.bottom())));

    // The wheel moves the rows under the resting pointer: the tip goes with the row it was for.
    QQuickItem *list = s.shown("lateList");
    QVERIFY(list);
    QWheelEvent wheel(QPointF(at), QPointF(s.window()->mapToGlobal(at)), QPoint(), QPoint(0, -240), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QGuiApplication::sendEvent(s.window(), &wheel);
    QTRY_VERIFY(list->property("contentY").toReal() > 50);
    QTRY_VERIFY(!tip->property("visible").toBool());
    NO_WARNINGS(w);
}

QTEST_MAIN(TestLateView)
#include "tst_late_view.moc"
