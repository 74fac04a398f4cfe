// The customer file's documents tab, the new-customer form and the review queue as the shell
// shows them, against the sample server: the tab in each of its states, files dropped on a
// one-kind slot and on a kind button, the form's steps and save, the queue and its way into a
// file. Any QML warning fails the test; screenshots go to the build folder.
#include "ShellScene.h"
#include "XInput.h"
#include "Bidi.h"

#include "CustomerDocsModel.h"
#include "CustomersModel.h"
#include "controls/FileDrop.h"
#include "CustomerFileModel.h"
#include "NewCustomerModel.h"
#include "ReviewQueueModel.h"

#include <QJSValue>
#include <QMimeData>
#include <QTemporaryDir>

Q_IMPORT_QML_PLUGIN(Teravo_ViewsPlugin)
Q_IMPORT_QML_PLUGIN(Teravo_PagesPlugin)

namespace {

const QString C = QStringLiteral("c1a7e0d2-1b3c-4d5e-8f90-0a1b2c3d");
const QString wellRead = C + "4e01";       // a full reading: every level, particulars, flags
const QString approved = C + "4e02";   // approved, its reading out of date
const QString pending = C + "4e04";    // pending, the reading failed, a slot without kinds
const QString rejected = C + "0101";   // reading switched off, nothing read
const QString empty = C + "4e05";      // no files yet

struct DocsScreen : Screen
{
    CustomerFileModel *file() const { return dynamic_cast<CustomerFileModel *>(shell()->page().get()); }
    CustomerDocsModel *docs() const { return file() ? file()->docs.get() : nullptr; }

    bool openAs(const QString &user, const QString &id)
    {
        if (!start(user, user + QStringLiteral("123")))
            return false;
        shell()->push(PageModel::make<CustomerFileModel>(shell(), id, QStringLiteral("docs")));
        return settle([&] { return docs() && docs()->bundle && !docs()->isBusy() && shown(QStringLiteral("docsPanel")); },
                      QStringLiteral("the documents"));
    }
    QQuickItem *in(QQuickItem *from, const QString &name) const { return findItem(from, name); }
    bool visible(const QString &name) const { return shown(name) != nullptr; }

    void drop(QQuickItem *on, const QList<QUrl> &urls, QPointF at = {-1, -1}) const
    {
        if (at.x() < 0)
            at = QPointF(on->width() / 2, on->height() / 2);
        const QPoint p = on->mapToScene(at).toPoint();
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(p, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window(), &enter);
        QDragMoveEvent move(p, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window(), &move);
        QDropEvent dropped(p, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window(), &dropped);
    }
    // Shows the panel's lower part before a screenshot.
    void scrollDown()
    {
        if (QQuickItem *panel = shown(QStringLiteral("docsPanel"))) {
            for (QQuickItem *p = panel; p; p = p->parentItem()) {
                if (p->inherits("QQuickFlickable")) {
                    const qreal max = p->property("contentHeight").toReal() - p->height();
                    p->setProperty("contentY", std::max<qreal>(0, max));
                    break;
                }
            }
        }
    }
};

int count(QQuickItem *root, const QString &prefix)
{
    int n = 0;
    Screen::collect(root, prefix, &n);
    return n;
}

// The scrolling page around `item`.
QQuickItem *pageScroll(QQuickItem *item)
{
    for (QQuickItem *p = item; p; p = p->parentItem()) {
        if (p->inherits("QQuickFlickable") && p->property("interactive").toBool())
            return p;
    }
    return nullptr;
}

QUrl write(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    QFile f(dir.filePath(name));
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return QUrl::fromLocalFile(f.fileName());
}

} // namespace

class TestDocsView : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fullReading();
    void approvedFile();
    void pendingFileDecides();
    void readingSwitchedOff();
    void sellerSeesNoDecision();
    void drops();
    void newCustomerForm();
    void queue();
    void countStandsBesideItsBar();
    void openingStaysAtTheTop();
};

void TestDocsView::fullReading()
{
    KitTest::Warnings w;
    DocsScreen s;
    QVERIFY(s.openAs("admin", wellRead));
    QCOMPARE(textOf(s.item("docsDone")), QStringLiteral("مكتملة 4 من 6"));
    QVERIFY(s.visible("docsDragHint"));
    QCOMPARE(textOf(s.item("readingButtonText")), QStringLiteral("إعادة القراءة"));
    QCOMPARE(textOf(s.item("countHigh")->childItems().first()), QStringLiteral("2 مهم"));
    // "HIGH" is high; no finding of an unknown level shows as a match.
    QStringList labels;
    QQuickItem *findings = s.item("readingFindings");
    std::function<void(QQuickItem *)> walk = [&](QQuickItem *i) {
        if (i->objectName() == u"findingLabel")
            labels << textOf(i);
        for (QQuickItem *c : i->childItems())
            walk(c);
    };
    walk(findings);
    QCOMPARE(labels, (QStringList{"مهم", "للتحقق", "ملاحظة", "مطابق", "مهم"}));
    // The fold: closed, nothing built; opened, one block per document read.
    QCOMPARE(count(s.scene.root, "readingTitle"), 0);
    QTRY_VERIFY((s.scrollDown(), s.still(s.item("readingsFold")) && s.inView(s.item("readingsFold"))));
    s.click(s.item("readingsFold"));
    QTRY_COMPARE(count(s.scene.root, "readingTitle"), 4);
    QVERIFY(s.docs()->showReadings());
    QCOMPARE(count(s.scene.root, "readingFlag"), 4);   // the empty ones are hidden
    QTest::qWait(200);
    s.save("docs-reading");
    QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join('\n')));
}

void TestDocsView::approvedFile()
{
    KitTest::Warnings w;
    DocsScreen s;
    QVERIFY(s.openAs("manager", approved));
    QVERIFY(!s.visible("docsDecision"));
    QVERIFY(textOf(s.shown("docsApproved")).startsWith(QStringLiteral("اعتُمد الملف · كريم بن علي · ")));
    QVERIFY(s.visible("readingOutdated"));
    QCOMPARE(s.item("docsDoneBar")->width(), 110.0);
    QTest::qWait(200);
    s.save("docs-approved");
    QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join('\n')));
}

void TestDocsView::pendingFileDecides()
{
    KitTest::Warnings w;
    DocsScreen s;
    QVERIFY(s.openAs("admin", pending));
    QVERIFY(s.visible("docsDecision"));
    QVERIFY(s.visible("readingFailed"));
    QCOMPARE(textOf(s.item("readingButtonText")), QStringLiteral("قراءة الوثائق"));
    // The slot without kinds: its title only.
    QQuickItem *other = s.item("docsSlot6");
    QVERIFY(other && other->isVisible());
    QVERIFY(!s.in(other, "slotButtons")->isVisible());
    const int countBefore = s.shell()->reviewCount();
    QCOMPARE(countBefore, 1);
    // The panel may still grow as its parts arrive: scrolled down until the decision is in view.
    QTRY_VERIFY((s.scrollDown(), s.still(s.item("decisionReturn")) && s.inView(s.item("decisionReturn"))));
    QTRY_VERIFY(s.item("decisionReturn")->isEnabled());
    s.save("docs-pending");
    // An empty note for a return: the server refuses it and the note stays for the retry.
    s.click(s.item("decisionReturn"));
    QTRY_VERIFY(!s.docs()->isBusy());
    QTRY_VERIFY(!s.docs()->errorText().isEmpty());
    s.docs()->setReviewNote(QStringLiteral("صورة البطاقة غير واضحة"));
    // The refusal's strip has brought the page up to it: back down to the decision.
    QTRY_VERIFY(s.inView(s.item("docsError")));
    QTRY_VERIFY((s.scrollDown(), s.still(s.item("decisionReturn")) && s.inView(s.item("decisionReturn"))));
    s.click(s.item("decisionReturn"));
    QTRY_COMPARE(s.docs()->toastText(), QStringLiteral("أُعيد الملف إلى المحل لاستكمال الوثائق"));
    QCOMPARE(s.docs()->reviewNote(), QString());
    QTRY_COMPARE(s.shell()->reviewCount(), 0);
    QCOMPARE(s.file()->review(), QStringLiteral("NeedsInfo"));
    QVERIFY(s.visible("docsDecision"));
    // Approved: the box goes, the approval line comes. The return's toast brought the page up.
    QTRY_VERIFY((s.scrollDown(), s.still(s.item("decisionApprove")) && s.inView(s.item("decisionApprove"))));
    s.click(s.item("decisionApprove"));
    QTRY_VERIFY(!s.visible("docsDecision"));
    QTRY_VERIFY(s.visible("docsApproved"));
    QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join('\n')));
}

void TestDocsView::readingSwitchedOff()
{
    KitTest::Warnings w;
    DocsScreen s;
    QVERIFY(s.openAs("admin", rejected));
    QVERIFY(s.visible("readingOff"));
    QVERIFY(s.visible("readingNone"));
    QVERIFY(!s.visible("readingButton"));
    QVERIFY(s.item("readingOff")->mapToScene({}).y() < s.item("readingNone")->mapToScene({}).y());
    QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join('\n')));
}

void TestDocsView::sellerSeesNoDecision()
{
    KitTest::Warnings w;
    DocsScreen s;
    QVERIFY(s.openAs("seller", pending));
    QVERIFY(!s.visible("docsDecision"));
    QVERIFY(s.visible("docsDragHint"));
    QVERIFY(s.visible("fileRemove"));
    QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join('\n')));
}

void TestDocsView::drops()
{
    KitTest::Warnings w;
    DocsScreen s;
    QVERIFY(s.openAs("admin", empty));
    QTemporaryDir dir;
    const QList<QUrl> files{write(dir, "slip.pdf", "%PDF-1.4 a"), write(dir, "notes.txt", "x")};
    auto posts = [&] { return s.server.fake().count("POST", "api/customers/" + empty + "/documents"); };

    // Anywhere on a one-kind slot; the text file is left out by the kit.
    QQuickItem *salary = s.item("docsSlot0");
    s.drop(salary, files, QPointF(salary->width() / 2, 20));
    QTRY_COMPARE(posts(), 1);
    QTRY_VERIFY(!s.docs()->isBusy());
    QCOMPARE(s.docs()->toastText(), QStringLiteral("أُضيف «كشف الراتب»"));
    QTRY_COMPARE(count(salary, "fileName"), 1);
    QCOMPARE(textOf(s.in(salary, "slotBadge")), QStringLiteral("مرفقة"));

    // A slot of several kinds takes nothing on the card, only on its kind buttons.
    QQuickItem *work = s.item("docsSlot1");
    s.drop(work, {files[0]}, QPointF(work->width() / 2, 20));
    QVERIFY(!s.docs()->isBusy());   // nothing started
    QCOMPARE(posts(), 1);
    s.drop(s.in(work, "slotKind1"), {files[0]});
    QTRY_COMPARE(posts(), 2);
    QTRY_VERIFY(!s.docs()->isBusy());
    const auto sent = s.server.fake().requests("POST", "api/customers/" + empty + "/documents");
    QVERIFY(sent[1].body.contains("RetirementCertificate"));
    QTRY_COMPARE(count(work, "fileName"), 1);

    // The hover look: one-kind slots say where to drop.
    FileDrop::setForceHover(true);
    QTRY_VERIFY(s.in(salary, "slotOverlay")->isVisible());
    QCOMPARE(textOf(s.in(salary, "slotOverlayText")), QStringLiteral("أفلت الملف هنا"));
    QCOMPARE(textOf(s.in(work, "slotOverlayText")), QStringLiteral("أفلت الملف على الزر المناسب"));
    QTest::qWait(200);
    s.save("docs-hover");
    FileDrop::setForceHover(false);

    // Dropped while a reading runs: the strip says the files were not added.
    s.docs()->analyze();
    s.drop(salary, {files[0]}, QPointF(salary->width() / 2, 20));
    QTRY_COMPARE(s.docs()->errorText(), CustomerDocsModel::busyDropText());
    QTRY_VERIFY(!s.docs()->isBusy());
    QCOMPARE(posts(), 2);
    QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join('\n')));
}

void TestDocsView::newCustomerForm()
{
    KitTest::Warnings w;
    DocsScreen s;
    QVERIFY(s.start("seller", "seller123"));
    s.click(s.item("nav_cust"));
    // The list the menu opened, faded in (the one it replaced may still hold a button of that name).
    QTRY_VERIFY(s.pageView() && s.pageView()->property("page").value<QObject *>() == s.shell()->pageObject());
    QQuickItem *button = nullptr;
    QTRY_VERIFY((button = s.in(s.pageView(), "newCustomerButton")) && button->isVisible());
    s.click(button);
    QTRY_VERIFY(dynamic_cast<NewCustomerModel *>(s.shell()->page().get()));
    auto *form = static_cast<NewCustomerModel *>(s.shell()->page().get());
    QTRY_VERIFY(s.shown("newCustomerSave"));
    QVERIFY(s.visible("approvalStep"));
    QVERIFY(s.visible("approvalNote"));
    QTRY_COMPARE(form->employers().size(), 3);
    // The column sits at the leading (right-hand) side.
    QQuickItem *save = s.item("newCustomerSave");
    QVERIFY(save->mapToScene({save->width(), 0}).x() > s.size.width() / 2);
    QTest::qWait(200);
    s.save("new-customer");
    s.click(save);
    QTRY_COMPARE(form->errorText(), QStringLiteral("اكتب اسم العميل الكامل."));
    form->fullName = QStringLiteral("زبون جديد");
    s.click(save);
    QTRY_VERIFY(s.file());
    QCOMPARE(s.file()->tab(), QStringLiteral("docs"));
    QTRY_VERIFY(s.shown("docsPanel"));
    s.shell()->back();
    auto *list = dynamic_cast<CustomersModel *>(s.shell()->page().get());
    QVERIFY(list);
    QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join('\n')));
}

void TestDocsView::queue()
{
    KitTest::Warnings w;
    DocsScreen s;
    QVERIFY(s.start("admin", "admin123"));
    s.click(s.item("nav_review"));
    QTRY_VERIFY(dynamic_cast<ReviewQueueModel *>(s.shell()->page().get()));
    auto page = s.shell()->page();
    auto *q = static_cast<ReviewQueueModel *>(page.get());
    QTRY_VERIFY(!q->isBusy() && s.shown("queueRow1"));
    QCOMPARE(count(s.scene.root, "queueRow"), 2);
    QVERIFY(!s.visible("queueEmpty"));
    QCOMPARE(Bidi::bare(textOf(s.item("queueSummary"))), QStringLiteral("1 ملف ينتظر الاعتماد · 1 أُعيد للمحل"));
    QTest::qWait(200);
    s.save("review-queue");
    s.click(s.item("queueShowAll"));
    QTRY_VERIFY(q->showAll() && !q->isBusy());
    QTRY_COMPARE(count(s.scene.root, "queueRow"), 3);
    // A row's button opens the file on its documents tab; back finds the queue as it was.
    const QString first = q->items().first().id();
    s.click(s.in(s.item("queueRow0"), "queueOpen"));
    QTRY_VERIFY(s.file());
    QCOMPARE(s.file()->tab(), QStringLiteral("docs"));
    QCOMPARE(s.file()->customerId, first);
    s.shell()->back();
    QTRY_COMPARE(s.shell()->page(), page);
    QVERIFY(q->showAll());
    QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join('\n')));
}

// A file opened straight on its documents tab at 1180 x 760: "مكتملة 2 من 7" is drawn whole,
// beside its bar, never under it.
void TestDocsView::countStandsBesideItsBar()
{
    KitTest::Warnings w;
    DocsScreen s;
    s.size = QSize(1180, 760);
    QVERIFY(s.openAs(QStringLiteral("admin"), pending));   // two of its seven documents in
    QVERIFY(s.pageSettled(QStringLiteral("docsDone")));
    QQuickItem *done = s.shown(QStringLiteral("docsDone"));
    QQuickItem *bar = s.shown(QStringLiteral("docsDoneBar"));
    QVERIFY(done && bar);
    QVERIFY2(done->width() >= done->implicitWidth() - 0.5, qPrintable(QStringLiteral("%1 of %2").arg(done->width()).arg(done->implicitWidth())));
    const QRectF ink = KitTest::inkRect(done);
    const QRectF barRect = KitTest::sceneRect(bar);
    s.save(QStringLiteral("docs-count-bar"));
    QVERIFY2(!ink.intersects(barRect), qPrintable(QStringLiteral("the count %1..%2, its bar %3..%4")
                                                     .arg(ink.left()).arg(ink.right()).arg(barRect.left()).arg(barRect.right())));
    NO_WARNINGS(w);
}

// The file whose stored reading failed, opened from the review queue and then on its documents
// tab by a click, at 1180 x 760: the page stays at its top, the header and the review banner in
// sight, with the failure lower down where it stands. An outcome after the page opened (a
// return refused for its empty note) brings its strip into view.
void TestDocsView::openingStaysAtTheTop()
{
    KitTest::Warnings w;
    DocsScreen s;
    s.size = QSize(1180, 760);
    QVERIFY(s.start("admin", "admin123"));
    const auto atTop = [&](const char *when) -> QString {
        QQuickItem *failed = nullptr;
        if (!s.settle([&] { return s.docs() && s.docs()->bundle && !s.docs()->isBusy() && (failed = s.shown("readingFailed")); },
                      QStringLiteral("the reading's failure shown"))
            || !s.still(failed))
            return QStringLiteral("%1: the reading's failure is not shown").arg(QString::fromLatin1(when));
        QQuickItem *page = pageScroll(failed);
        if (!page || !KitTest::frames(s.window(), 4))
            return QStringLiteral("%1: no page around the failure").arg(QString::fromLatin1(when));
        const qreal y = page->property("contentY").toReal();
        return y == 0 ? QString() : QStringLiteral("%1: the page was scrolled down by %2").arg(QString::fromLatin1(when)).arg(y);
    };
    s.click(s.item("nav_review"));
    QTRY_VERIFY(dynamic_cast<ReviewQueueModel *>(s.shell()->page().get()));
    auto *q = static_cast<ReviewQueueModel *>(s.shell()->page().get());
    QTRY_VERIFY(!q->isBusy() && s.shown("queueRow0"));
    int row = -1;
    for (int n = 0; n < q->items().size(); ++n) {
        if (q->items().at(n).id() == pending)
            row = n;
    }
    QVERIFY(row >= 0);
    s.click(s.in(s.item(QStringLiteral("queueRow%1").arg(row)), "queueOpen"));
    QTRY_VERIFY(s.file() && s.file()->customerId == pending);
    QString fault = atTop("opened from the queue");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // The same file on its schedule, then its documents tab clicked.
    s.shell()->push(PageModel::make<CustomerFileModel>(s.shell(), pending, std::nullopt));
    QTRY_VERIFY(s.pageSettled() && s.file() && s.file()->file() && s.file()->tab() != QLatin1String("docs"));
    QQuickItem *tab = nullptr;
    QTRY_VERIFY([&] {
        const std::function<QQuickItem *(QQuickItem *)> find = [&](QQuickItem *i) -> QQuickItem * {
            QVariant v = i->property("modelData");
            if (v.metaType() == QMetaType::fromType<QJSValue>())
                v = v.value<QJSValue>().toVariant();
            const QVariantList data = v.toList();
            if (!data.isEmpty() && data.first().toString() == QLatin1String("docs") && i->isVisible())
                return i;
            for (QQuickItem *c : i->childItems()) {
                if (QQuickItem *hit = find(c))
                    return hit;
            }
            return nullptr;
        };
        return s.pageView() && (tab = find(s.pageView())) && s.still(tab);
    }());
    s.click(tab);
    QTRY_COMPARE(s.file()->tab(), QStringLiteral("docs"));
    fault = atTop("its documents tab clicked");
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    // A return without a note, refused: the refusal comes into view from the foot of the page.
    QTRY_VERIFY((s.scrollDown(), s.still(s.item("decisionReturn")) && s.inView(s.item("decisionReturn"))));
    QTRY_VERIFY(s.item("decisionReturn")->isEnabled());
    s.click(s.item("decisionReturn"));
    QTRY_VERIFY(!s.docs()->isBusy() && !s.docs()->errorText().isEmpty());
    QTRY_VERIFY(s.inView(s.item("docsError")));

    // One press while the documents are on their way, each its own (a Tab, a Shift alone, a
    // click on the file's header), and the documents only after it: the stored failure comes
    // with the file, not as an answer, and the file stays at its top.
    XINPUT_REQUIRED();
    const QString documents = QStringLiteral("api/customers/") + pending + QStringLiteral("/documents");
    for (const char *press : {"Tab", "Shift", "a click on the header"}) {
        const auto held = s.server.hold(documents);
        s.shell()->push(PageModel::make<CustomerFileModel>(s.shell(), pending, QStringLiteral("docs")));
        QQuickItem *header = nullptr;
        QTRY_VERIFY(s.file() && s.file()->customerId == pending && s.docs() && (header = s.shown("fileHeader")) && s.still(header));
        QVERIFY(s.docs()->isBusy() && !s.docs()->bundle);
        const QByteArray what(press);
        QVERIFY(what == "Tab" ? XInput::key(s.window(), XInput::Tab)
                : what == "Shift" ? XInput::key(s.window(), 0xffe1)
                : XInput::click(s.window(), header->mapToScene(QPointF(header->width() / 2, 12))));
        QVERIFY(s.docs()->isBusy() && !s.docs()->bundle);
        held->open();
        fault = atTop(press);
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
    QVERIFY2(w.all().isEmpty(), qPrintable(w.all().join('\n')));
}

QTEST_MAIN(TestDocsView)
#include "tst_docsview.moc"
