// The requests desk in the shell against the sample server, on a real display at 1180 x 760:
// the tabs, chips and table, the detail panel of every type of request, the reject box by
// keyboard, the custody return, an attachment opened through the private folder, the
// new-assignment sheet that keeps the keyboard, and the advances page between the desk's tabs.
// Any QML warning fails the test; screenshots go to the build folder.

#include "ShellScene.h"

#include "AdvancesModel.h"
#include "Attachment.h"
#include "Bidi.h"
#include "RequestsDeskModel.h"

#include <QFileInfo>
#include <QQuickItem>
#include <QQuickStyle>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

struct Desk : Screen
{
    Desk() { size = QSize(1180, 760); }

    RequestsDeskModel *page() const { return qobject_cast<RequestsDeskModel *>(shell()->page().get()); }

    bool open()
    {
        if (!start(QStringLiteral("admin"), QStringLiteral("admin123")))
            return false;
        shell()->navigate(QStringLiteral("req"));
        return settle();
    }
    bool settle() const
    {
        return Screen::settle([&] { return page() && shown(QStringLiteral("reqRow0")); }, QStringLiteral("the first request"))
               && still(pageView());
    }
    QStringList faults() const
    {
        QStringList out;
        KitTest::layoutFaults(pageView(), nullptr, QRectF(), &out);
        return out;
    }
    bool tabTo(const QString &name) const
    {
        for (int n = 0; n < 80; ++n) {
            if (KitTest::tab(window()) == name)
                return true;
        }
        return false;
    }
    // The row whose request is `id`, scrolled into sight: its employee's name, which a click
    // reaches whatever the table's width (the leading column is in sight at rest).
    QQuickItem *rowOf(const QString &id) const
    {
        auto *list = qobject_cast<QQuickItem *>(shown(QStringLiteral("reqList")));
        const QVariantList rows = page()->rowList();
        for (int i = 0; i < rows.size(); ++i) {
            if (rows[i].toMap()[QStringLiteral("id")].toString() != id)
                continue;
            QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, i), Q_ARG(int, 0));
            QTest::qWait(20);
            QQuickItem *row = shown(QStringLiteral("reqRow%1").arg(i));
            return row ? findItem(row, QStringLiteral("reqName")) : nullptr;
        }
        return nullptr;
    }
};

} // namespace

class TestRequestsView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QQuickStyle::setStyle(QStringLiteral("Basic")); }
    void deskAndEveryPanel();
    // The list's title and count read beside or above the search and the shop's choice.
    void tableHeadReads_data();
    void tableHeadReads();
    void rejectByKeyboard();
    void custodyAndAttachment();
    void assignmentSheet();
    void advancesPage();
    void panelHoldsLongTexts_data();
    void panelHoldsLongTexts();
};

void TestRequestsView::deskAndEveryPanel()
{
    KitTest::Warnings w;
    Desk s;
    QVERIFY(s.open());
    RequestsDeskModel *m = s.page();
    s.save("requests-desk");
    QStringList faults = s.faults();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    // Beside the panel the employee and the details give way only down to what reads (the
    // details a column of 160 or more); below that the table scrolls sideways from the employee,
    // and each cell shows whole at rest or at the far end.
    {
        QQuickItem *scroll = s.shown("reqTableScroll");
        QVERIFY(scroll);
        const QRectF sight = KitTest::sceneRect(scroll).adjusted(-1, 0, 1, 0);
        QQuickItem *row = s.shown("reqRow0");
        QVERIFY(row);
        QStringList unseen = {"reqName", "reqRowType", "reqDetails", "reqDate", "reqStage"};
        const qreal rest = scroll->property("contentX").toReal();
        for (const qreal at : {rest, rest > 0 ? 0.0 : scroll->property("contentWidth").toReal() - scroll->width()}) {
            scroll->setProperty("contentX", at);
            QCoreApplication::processEvents();
            for (const QString &name : QStringList(unseen)) {
                QQuickItem *cell = Screen::findItem(row, name);
                QVERIFY2(cell, qPrintable(name));
                const QRectF r = KitTest::sceneRect(cell);
                if (r.width() >= 20 && r.left() >= sight.left() && r.right() <= sight.right())
                    unseen.removeAll(name);
            }
        }
        scroll->setProperty("contentX", rest);
        QVERIFY2(unseen.isEmpty(), qPrintable(unseen.join(u' ')));
        QVERIFY(Screen::findItem(row, QStringLiteral("reqDetails"))->width() >= 160 - 0.5);
    }

    // The "mine" tab counts the requests awaiting the user; the chips count the types.
    const QString mine = Bidi::bare(textOf(Screen::allShown(s.shown("reqTab_mine"), QStringLiteral("reqTabText")).value(0)));
    QVERIFY2(mine.startsWith(QStringLiteral("بانتظاري ")), qPrintable(mine));
    QCOMPARE(mine.mid(9).toInt(), int(m->desk()->operator[]("waitingForMe").integer()));
    QCOMPARE(Bidi::bare(textOf(Screen::allShown(s.shown("reqChip_all"), QStringLiteral("reqChipCount")).value(0))),
             QString::number(m->desk()->operator[]("pending").integer()));
    QVERIFY(s.shown("reqTab_advances"));
    QVERIFY(s.shown("reqNewAssignment"));
    QVERIFY(s.shown("reqShop"));
    // The first row is selected and shown in the panel.
    QCOMPARE(m->currentId(), m->items().first().id());
    QVERIFY(s.shown("reqDecision"));

    // Every type's panel, on the tab that lists it all.
    s.click(s.shown("reqTab_pending"));
    QTRY_VERIFY(!m->isBusy() && m->status() == QLatin1String("pending"));
    QSet<QString> seen;
    for (const char *tab : {"reqTab_pending", "reqTab_done"}) {
        s.click(s.shown(tab));
        QTRY_VERIFY(!m->isBusy());
        for (const J &r : m->items()) {
            const QString type = r["type"].str();
            if (seen.contains(type))
                continue;
            seen.insert(type);
            QQuickItem *row = s.rowOf(r.id());
            QVERIFY2(row, qPrintable(type));
            s.click(row);
            QTRY_COMPARE(m->currentId(), r.id());
            QVERIFY(s.still(s.shown("reqDetail")));
            QCOMPARE(Bidi::bare(textOf(s.shown("reqDetailName"))), r["employeeName"].str());
            s.save(QStringLiteral("requests-panel-") + type);
            faults = s.faults();
            QVERIFY2(faults.isEmpty(), qPrintable(type + u'\n' + faults.join(u'\n')));
        }
    }
    QCOMPARE(seen.size(), 9);

    // The advance of ten months: six months and "+4".
    s.click(s.shown("reqTab_pending"));
    QTRY_VERIFY(!m->isBusy());
    for (const J &r : m->items())
        if (r["type"].str() == QLatin1String("advance") && r["months"].integer() == 10)
            s.click(s.rowOf(r.id()));
    QTRY_VERIFY(s.shown("reqPlan"));
    QCOMPARE(Screen::allShown(s.shown("reqPlan"), QStringLiteral("reqPlanAmount")).size(), 6);
    QCOMPARE(Bidi::bare(textOf(s.shown("reqPlanBeyond"))), QStringLiteral("+4"));
    // Six amounts share the panel's width: each is drawn whole inside its cell.
    for (QQuickItem *amount : Screen::allShown(s.shown("reqPlan"), QStringLiteral("reqPlanAmount")))
        QVERIFY2(amount->property("contentWidth").toReal() <= amount->width() + 0.5, qPrintable(textOf(amount)));

    // The search narrows the rows at once; a text in another case finds nothing.
    s.shown("reqSearch")->forceActiveFocus();
    type(s.window(), QStringLiteral("Karim"));
    QTRY_COMPARE(m->query(), QStringLiteral("Karim"));
    QTRY_VERIFY(s.shown("reqEmpty"));
    QVERIFY(s.shown("reqNoDetail"));
    NO_WARNINGS(w);
}

void TestRequestsView::tableHeadReads_data()
{
    QTest::addColumn<QSize>("at");
    QTest::addColumn<bool>("oneLine");
    QTest::newRow("1180") << QSize(1180, 760) << false;
    QTest::newRow("1920") << QSize(1920, 1080) << true;
}

void TestRequestsView::tableHeadReads()
{
    QFETCH(QSize, at);
    QFETCH(bool, oneLine);
    KitTest::Warnings w;
    Desk s;
    s.size = at;
    QVERIFY(s.open());
    QTRY_VERIFY(s.shown("reqShop"));
    QVERIFY(s.still(s.shown("reqShop")));
    const QRectF card = KitTest::sceneRect(s.shown("reqTable")).adjusted(-0.5, -0.5, 0.5, 0.5);
    const QRectF title = KitTest::inkRect(s.shown("reqListTitle"));
    const QRectF count = KitTest::inkRect(s.shown("reqCount"));
    QVERIFY(!s.shown("reqListTitle")->property("truncated").toBool());
    QVERIFY2(Bidi::bare(textOf(s.shown("reqListTitle"))) == s.page()->listTitle(), qPrintable(textOf(s.shown("reqListTitle"))));
    for (const char *name : {"reqSearch", "reqShop"}) {
        const QRectF control = KitTest::sceneRect(s.shown(name));
        QVERIFY2(card.contains(control), name);
        for (const QRectF &text : {title, count})
            QVERIFY2(!text.intersects(control), qPrintable(QStringLiteral("%1 from %2 to %3 over the title from %4 to %5")
                                                               .arg(name).arg(control.left()).arg(control.right()).arg(text.left()).arg(text.right())));
        // One line: the controls at the trailing end (the left), level with the title.
        QCOMPARE(control.center().y() < title.bottom() && control.center().y() > title.top(), oneLine);
    }
    QVERIFY(card.contains(title) && card.contains(count));
    // Right to left: the title at the leading edge, its count after it.
    QVERIFY(title.right() > count.right());
    QVERIFY(title.right() >= KitTest::sceneRect(s.shown("reqSearch")).right() - 0.5);
    s.save(QStringLiteral("requests-head-%1").arg(at.width()));
    NO_WARNINGS(w);
}

void TestRequestsView::rejectByKeyboard()
{
    KitTest::Warnings w;
    Desk s;
    QVERIFY(s.open());
    RequestsDeskModel *m = s.page();
    const J first = *m->selected();
    // Arrows walk the rows; Space selects.
    QVERIFY(s.tabTo(QStringLiteral("reqRow0")));
    s.key(Qt::Key_Down);
    s.key(Qt::Key_Space);
    QTRY_COMPARE(m->currentId(), m->items().value(1).id());
    const J chosen = *m->selected();
    QVERIFY(chosen.id() != first.id());

    QVERIFY(s.tabTo(QStringLiteral("reqReject")));
    s.key(Qt::Key_Return);
    QTRY_VERIFY(s.shown("reqRejectBox"));
    // The reason field takes the keyboard; an empty reason is refused and the box stays.
    QTRY_COMPARE(KitTest::focusedName(s.window()), QStringLiteral("reqReason"));
    // The box opened at the panel's foot is scrolled into sight.
    const auto inPanel = [&] {
        const QRectF field = KitTest::sceneRect(s.shown("reqReason"));
        const QRectF panel = KitTest::sceneRect(s.shown("reqDetailScroll"));
        return panel.contains(field);
    };
    QTRY_VERIFY(inPanel());
    s.key(Qt::Key_Return);
    QTRY_COMPARE(m->errorText(), QStringLiteral("اكتب سبب الرفض."));
    QVERIFY(s.shown("reqRejectBox"));
    s.save("requests-reject-box");
    type(s.window(), QStringLiteral("ضغط العمل"));
    QVERIFY(s.tabTo(QStringLiteral("reqConfirmReject")));
    QQuickItem *confirm = s.window()->activeFocusItem();
    s.key(Qt::Key_Space);
    QVERIFY(!confirm->isEnabled());
    QTRY_VERIFY(!m->isBusy());
    QVERIFY2(!m->hasError(), qPrintable(m->errorText()));
    QCOMPARE(Bidi::bare(m->toastText()), QStringLiteral("رُفض طلب ") + chosen["typeLabel"].str() + QStringLiteral(" لـ") + chosen["employeeName"].str());
    QTRY_VERIFY(s.shown("reqToast"));
    // Gone from "mine": another request is selected.
    QVERIFY(m->currentId() != chosen.id());
    NO_WARNINGS(w);
}

void TestRequestsView::custodyAndAttachment()
{
    KitTest::Warnings w;
    QStringList opened;
    Attachment::openFile = [&opened](const QString &path) { opened << path; return true; };
    Desk s;
    QVERIFY(s.open());
    RequestsDeskModel *m = s.page();
    s.click(s.shown("reqTab_done"));
    QTRY_VERIFY(!m->isBusy() && m->status() == QLatin1String("done"));
    J custody;
    for (const J &r : m->items())
        if (m->canConfirmReturn(r))
            custody = r;
    QVERIFY(!custody.isNull());
    s.click(s.rowOf(custody.id()));
    QTRY_VERIFY(s.shown("reqConfirmReturn"));
    s.save("requests-custody-return");
    s.click(s.shown("reqConfirmReturn"));
    QTRY_VERIFY(!m->isBusy() && !m->toastText().isEmpty());
    QCOMPARE(Bidi::bare(m->toastText()), QStringLiteral("أُكّد استلام عهدة ") + custody["employeeName"].str());
    QTRY_VERIFY(!s.shown("reqConfirmReturn"));

    // A request with a PDF: opened from the private folder under a name of its own, ".pdf".
    s.click(s.shown("reqTab_pending"));
    QTRY_VERIFY(!m->isBusy() && m->status() == QLatin1String("pending"));
    for (const J &r : m->items())
        if (r["attachmentFileId"].str() == QLatin1String("f-pdf"))
            s.click(s.rowOf(r.id()));
    QTRY_VERIFY(s.shown("reqAttachment"));
    s.click(s.shown("reqOpenAttachment"));
    QTRY_COMPARE(opened.size(), 1);
    QCOMPARE(QFileInfo(opened[0]).suffix(), QStringLiteral("pdf"));
    QVERIFY(!opened[0].contains(QStringLiteral("مرفق")));
    QVERIFY(!s.shown("reqError"));

    // Nothing on this computer shows it: the error strip says so instead of nothing happening.
    Attachment::openFile = [&opened](const QString &path) { opened << path; return false; };
    s.click(s.shown("reqOpenAttachment"));
    QTRY_COMPARE(opened.size(), 2);
    QTRY_VERIFY(!m->isBusy());
    QCOMPARE(m->errorText(), Attachment::openFailedText());
    QTRY_VERIFY(s.shown("reqError"));
    Attachment::openFile = nullptr;
    NO_WARNINGS(w);
}

void TestRequestsView::assignmentSheet()
{
    KitTest::Warnings w;
    Desk s;
    QVERIFY(s.open());
    RequestsDeskModel *m = s.page();
    QVERIFY(s.tabTo(QStringLiteral("reqNewAssignment")));
    s.key(Qt::Key_Space);
    QTRY_VERIFY(s.shown("assignSheet"));
    QTRY_VERIFY(!m->assignEmployee().isEmpty());
    QVERIFY(s.still(s.item("sheetCard")));
    QCOMPARE(s.item("sheetCard")->width(), 500.0);
    // The title field has the keyboard, and Tab stays inside the sheet.
    QTRY_COMPARE(KitTest::focusedName(s.window()), QStringLiteral("assignTitle"));
    QStringList stops;
    for (int i = 0; i < 12; ++i)
        stops << KitTest::tab(s.window());
    for (const QString &stop : stops)
        QVERIFY2(stop.startsWith(QStringLiteral("assign")) || stop.startsWith(QStringLiteral("dateTime")), qPrintable(stops.join(u',')));
    // Sending without a title says so in the sheet.
    QVERIFY(s.tabTo(QStringLiteral("assignSend")));
    s.key(Qt::Key_Return);
    QTRY_COMPARE(m->assignErrorText(), QStringLiteral("اكتب ما المطلوب."));
    QVERIFY(s.shown("assignError"));
    QVERIFY(s.tabTo(QStringLiteral("assignTitle")));
    type(s.window(), QStringLiteral("جرد الرف"));
    QVERIFY(s.tabTo(QStringLiteral("assignHasDue")));
    s.key(Qt::Key_Space);
    QTRY_VERIFY(s.shown("assignDue"));
    // The picker reads left to right: the day before the hour.
    QQuickItem *day = s.shown("dateTimeDay");
    QQuickItem *hour = s.shown("dateTimeHour");
    QVERIFY(day->mapToScene(QPointF()).x() < hour->mapToScene(QPointF()).x());
    s.save("requests-assignment-sheet");
    const QStringList faults = s.faults();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    QVERIFY(s.tabTo(QStringLiteral("assignSend")));
    s.key(Qt::Key_Space);
    QTRY_VERIFY(!m->assigning());
    QTRY_VERIFY(!m->isBusy());
    QVERIFY(Bidi::bare(m->toastText()).startsWith(QStringLiteral("أُرسل التكليف إلى ")));
    QTRY_VERIFY(!s.item("assignSheet"));
    // Escape closes a sheet opened again, which keeps the employee.
    const QString employee = m->assignEmployee();
    s.click(s.shown("reqNewAssignment"));
    QTRY_VERIFY(s.shown("assignSheet"));
    QCOMPARE(m->assignEmployee(), employee);
    QVERIFY(m->assignTitle().isEmpty());
    s.key(Qt::Key_Escape);
    QTRY_VERIFY(!m->assigning());
    NO_WARNINGS(w);
}

void TestRequestsView::advancesPage()
{
    KitTest::Warnings w;
    Desk s;
    QVERIFY(s.open());
    // The desk's tab leads to the advances page.
    s.click(s.shown("reqTab_advances"));
    const auto advances = [&] { return qobject_cast<AdvancesModel *>(s.shell()->page().get()); };
    QVERIFY(s.Screen::settle([&] { return advances() != nullptr; }, QStringLiteral("the advances")));
    AdvancesModel *m = advances();
    QCOMPARE(s.shell()->activeKey(), QStringLiteral("advances"));
    QTRY_VERIFY(s.shown("advancesRow0") && s.shown("custodyRow0"));
    QVERIFY(s.still(s.pageView()));
    s.save("advances");
    QStringList faults = s.faults();
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
    // The status tabs, "advances" selected, the first without a count.
    QCOMPARE(Bidi::bare(textOf(Screen::allShown(s.shown("reqTab_mine"), QStringLiteral("reqTabText")).value(0))), QStringLiteral("بانتظاري"));
    QCOMPARE(textOf(Screen::allShown(s.shown("advancesTile0"), QStringLiteral("advancesTileValue")).value(0)),
             m->tiles()[0].toMap()[QStringLiteral("value")].toString());

    // Each advance's progress and next deduction: the ten-month plan blue, the last month green,
    // 12.5 percent shown as 13.
    QStringList seen;
    for (int i = 0; i < m->advances().size(); ++i) {
        QQuickItem *row = s.shown(QStringLiteral("advancesRow%1").arg(i));
        QVERIFY(row);
        const J a = m->advances()[i];
        const QString next = textOf(Screen::allShown(row, QStringLiteral("advancesNext")).value(0));
        const QString percent = Bidi::bare(textOf(Screen::allShown(row, QStringLiteral("advancesPercent")).value(0)));
        if (a["monthsLeft"].integer() == 10)
            seen << QStringLiteral("ten:") + next;
        if (a["monthsLeft"].integer() < 2)
            QVERIFY2(next.startsWith(QStringLiteral("آخر قسط في ")), qPrintable(next));
        if (a["deducted"].num() * 8 == a["amount"].num())
            seen << QStringLiteral("eighth:") + percent;
    }
    QCOMPARE(seen, (QStringList{QStringLiteral("ten:يُخصم تلقائياً من راتب ") + m->deductMonthName(), QStringLiteral("eighth:13%")}));

    // The shop choice, by keyboard, narrows both cards.
    QVERIFY(s.tabTo(QStringLiteral("advancesShop")));
    s.key(Qt::Key_Down);
    QTRY_VERIFY(s.window()->activeFocusItem() && s.window()->activeFocusItem()->objectName() != QLatin1String("advancesShop"));
    s.key(Qt::Key_Down);
    s.key(Qt::Key_Return);
    QTRY_COMPARE(m->shop(), m->shopNames().first());
    QTRY_VERIFY(!s.shown(QStringLiteral("advancesRow%1").arg(m->advances().size())));
    for (const J &c : m->custody())
        QCOMPARE(c["shopName"].str(), m->shop());
    m->setShop(QString());
    QTRY_VERIFY(s.shown(QStringLiteral("advancesRow%1").arg(m->advances().size() - 1)));
    QVERIFY(s.still(s.pageView()));

    // The return waiting for confirmation, by keyboard: the page scrolls to its button, which
    // waits while the confirmation runs.
    J waiting;
    for (const J &c : m->custody())
        if (c["state"].str() == QLatin1String("return_pending"))
            waiting = c;
    QVERIFY(!waiting.isNull());
    QTRY_VERIFY(s.shown("custodyConfirm"));
    QVERIFY(s.tabTo(QStringLiteral("custodyConfirm")));
    QQuickItem *confirm = s.window()->activeFocusItem();
    QTRY_VERIFY(s.inView(confirm));
    s.save("advances-custody");
    s.key(Qt::Key_Space);
    QVERIFY(!confirm->isEnabled());
    QTRY_VERIFY(!m->isBusy());
    QVERIFY2(!m->hasError(), qPrintable(m->errorText()));
    QCOMPARE(Bidi::bare(m->toastText()), QStringLiteral("أُكّد استلام العهدة من ") + waiting["fullName"].str());
    QTRY_VERIFY(!s.shown("custodyConfirm"));
    for (const J &c : m->custody())
        if (c["requestId"].str() == waiting["requestId"].str())
            QCOMPARE(c["state"].str(), QStringLiteral("returned"));

    // A status tab goes back to the desk, on that tab.
    s.item("advancesScroll")->setProperty("contentY", 0);
    s.click(s.shown("reqTab_pending"));
    QTRY_VERIFY(s.page() && s.page()->status() == QLatin1String("pending"));
    QCOMPARE(s.shell()->activeKey(), QStringLiteral("req"));
    QTRY_VERIFY(!s.page()->isBusy());
    QCOMPARE(s.page()->listTitle(), QStringLiteral("كل المعلّقة"));
    NO_WARNINGS(w);
}

void TestRequestsView::panelHoldsLongTexts_data()
{
    QTest::addColumn<bool>("everywhere");   // every text of every reply, or a request's own texts
    QTest::addColumn<QSize>("at");
    QTest::newRow("300 letters everywhere, 1180") << true << QSize(1180, 760);
    QTest::newRow("one long label and name, 1180") << false << QSize(1180, 760);
    QTest::newRow("one long label and name, 1920") << false << QSize(1920, 1080);
}

// The detail panel's header keeps one line for the title and the subtitle, each ending in an
// ellipsis, and its stage chip inside the card; the route's times and the decision buttons stay
// inside the card's width, the buttons where a title of one line leaves them.
void TestRequestsView::panelHoldsLongTexts()
{
    QFETCH(bool, everywhere);
    QFETCH(QSize, at);
    KitTest::Warnings w;
    Desk s;
    s.size = at;
    const QString tail(300, QChar(0x0645));
    if (everywhere) {
        s.server.spoilEvery(SampleServer::longTexts(300));
    } else {
        s.server.spoil(QStringLiteral("api/requests/desk"), [tail](const J &reply) {
            J::Array items;
            for (const J &q : reply["items"].rawArr()) {
                J::Object o = q.rawObj();
                for (const char *key : {"typeLabel", "employeeName"})
                    o.insert(QString::fromLatin1(key), J(q[QString::fromLatin1(key)].str() + tail));
                J::Array steps;
                for (const J &step : q["steps"].rawArr()) {
                    J::Object st = step.rawObj();
                    st.insert(QStringLiteral("label"), J(step["label"].str() + tail));
                    steps.append(J(st));
                }
                o.insert(QStringLiteral("steps"), J(steps));
                items.append(J(o));
            }
            J::Object out = reply.rawObj();
            out.insert(QStringLiteral("items"), J(items));
            return J(out);
        });
    }
    QVERIFY(s.open());
    QQuickItem *title = s.shown("reqDetailTitle");
    QVERIFY(title);
    QVERIFY(KitTest::still(title));
    // The panel is a component whose root is a card.
    const auto cardLike = [](const QQuickItem *i) {
        for (const QMetaObject *m = i->metaObject(); m; m = m->superClass()) {
            if (QByteArray(m->className()).startsWith("Card_QMLTYPE"))
                return true;
        }
        return false;
    };
    QQuickItem *card = title;
    while (card && !cardLike(card))
        card = card->parentItem();
    QVERIFY(card);
    const QRectF frame = KitTest::sceneRect(card).adjusted(-0.5, -0.5, 0.5, 0.5);
    const auto inside = [&](QQuickItem *i) {
        const QRectF r = i->inherits("QQuickText") ? KitTest::inkRect(i) : KitTest::sceneRect(i);
        // Sideways: the panel scrolls down, so what lies below its fold is reached.
        return r.left() >= frame.left() && r.right() <= frame.right() ? QString()
                                 : QStringLiteral("%1 from %2 to %3, the card %4 to %5")
                                       .arg(i->objectName()).arg(r.left()).arg(r.right()).arg(frame.left()).arg(frame.right());
    };
    for (const char *name : {"reqDetailTitle", "reqDetailSubtitle", "reqDetailStage", "reqDetailName"}) {
        QQuickItem *t = s.shown(QString::fromLatin1(name));
        QVERIFY2(t, name);
        QVERIFY2(inside(t).isEmpty(), qPrintable(inside(t)));
    }
    QCOMPARE(title->property("lineCount").toInt(), 1);
    QCOMPARE(s.shown("reqDetailSubtitle")->property("lineCount").toInt(), 1);
    QVERIFY(title->property("truncated").toBool());
    for (QQuickItem *at : Screen::allShown(s.shown("reqRoute"), QStringLiteral("reqStepAt")))
        QVERIFY2(inside(at).isEmpty(), qPrintable(inside(at)));
    if (!everywhere) {
        // The request awaits the user: the two buttons stand inside the card, as high in the
        // panel as under a title of one line.
        QVERIFY(s.shown("reqDecision"));
        for (const char *name : {"reqApprove", "reqReject"}) {
            QQuickItem *b = s.shown(QString::fromLatin1(name));
            QVERIFY2(inside(b).isEmpty(), qPrintable(inside(b)));
        }
        const qreal line = QFontMetricsF(title->property("font").value<QFont>()).height();
        QVERIFY2(title->height() < 1.5 * line, qPrintable(QString::number(title->height())));
    }
    s.save(everywhere ? QStringLiteral("requests-long-everywhere") : QStringLiteral("requests-long-%1").arg(at.width()));
    NO_WARNINGS(w);
}

QTEST_MAIN(TestRequestsView)
#include "tst_requests_view.moc"
