/*
 * Keeps one customer's document file for a panel: the server's last reply is held whole in bundle,
 * and the getters work out texts, rights and rows from it on each read. Operations go through
 * run(), which counts them for the busy flag, keeps the model alive while they last and turns what
 * they throw into an error text. Work that reads or changes the file passes the reply to store(),
 * which replaces bundle and signals the change. A shared_ptr must own the model for the keeping
 * alive and the file picker to work; make() sets that up.
 */
#include "CustomerDocsModel.h"

#include "API.h"
#include "Bidi.h"
#include "APIError.h"
#include "AppModel.h"
#include "Cancel.h"
#include "DocKinds.h"
#include "FilePick.h"
#include "Fmt.h"
#include "ImagePrep.h"
#include "SaleModel.h"
#include "ShellModel.h"

#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace {

const QString dot = QStringLiteral(" · ");
// Compared case-sensitively with the review state in canEdit() and showDecision(), so it must
// match the server's spelling exactly.
const QString approved = QStringLiteral("Approved");

// Clears the reading flag however the reading's task ends.
struct Analyzing
{
    // Must hold a callable: the destructor calls it untested, and an empty function would throw
    // there.
    std::function<void()> done;
    ~Analyzing() { done(); }
};

QVariantList pairs(const J::Array &list)
{
    QVariantList out;
    for (const J &row : list)
        out.append(QVariantMap{{QStringLiteral("label"), row["label"].str()}, {QStringLiteral("value"), row["value"].str()}});
    return out;
}

} // namespace

CustomerDocsModel::CustomerDocsModel(ShellModel *shell, QString customerId)
    : customerId(std::move(customerId)), shell_(shell)
{
}

CustomerDocsModel::~CustomerDocsModel() = default;

std::shared_ptr<CustomerDocsModel> CustomerDocsModel::make(ShellModel *shell, QString customerId)
{
    auto model = std::make_shared<CustomerDocsModel>(shell, std::move(customerId));
    // Started after make_shared has returned, because weak_from_this() is still empty inside a
    // constructor and run() could not hold the model.
    model->start();
    return model;
}

void CustomerDocsModel::start()
{
    // Both outcomes of this first load leave answered_ false: loadWork() gives false to store(),
    // and runAsync() takes this false on a failure.
    run([this] { return loadWork(); }, false);
}

// --- the wrapper of every operation -----------------------------------------------------------

void CustomerDocsModel::run(Op op, bool answers)
{
    // A model that no shared_ptr owns gets an empty pointer here and runs its work unheld; whoever
    // owns it must then keep it alive until the work ends.
    std::shared_ptr<CustomerDocsModel> self = weak_from_this().lock();
    if (!self) {
        runAsync(std::move(op), answers);
        return;
    }
    held(std::move(self), std::move(op), answers);
}

QCoro::Task<> CustomerDocsModel::held(std::shared_ptr<CustomerDocsModel> self, Op op, bool answers)
{
    // self is a by-value parameter, so the coroutine's frame owns the model until the awaited work
    // ends, even if the page lets go of it meanwhile.
    auto work = self->runAsync(std::move(op), answers);
    co_await work;
}

// Operations may overlap (a removal during an upload batch): the flag stays on until the last
// one ends, so no decision can be sent while a reading runs.
QCoro::Task<> CustomerDocsModel::runAsync(Op op, bool answers)
{
    // Paired with the lowering at the end: a second operation that starts during a first takes the
    // count from 1 to 2, and the first to end brings it back to 1, not 0.
    setRuns(runs_ + 1);
    setError(std::nullopt);
    // Collected here and shown after the try block, so that each kind of exception still reaches
    // the lowering of the count.
    std::optional<QString> failure;
    try {
        // op is a parameter of this coroutine and lives in its frame, so what the lambda captured
        // stays valid while its task is awaited.
        auto work = op();
        co_await work;
    } catch (const APIError &e) {
        // The message of an APIError is shown as it stands; other exceptions get the general
        // prefix before their text.
        failure = e.message;
    } catch (const Cancelled &) {
    } catch (const std::exception &e) {
        failure = QStringLiteral("حدث خطأ غير متوقع: ") + QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("حدث خطأ غير متوقع: ");
    }
    // Cancelled leaves failure empty, so abandoned work ends with no error text and with answered_
    // as it was.
    if (failure) {
        answered_ = answers;
        setError(failure);
    }
    setRuns(runs_ - 1);
}

void CustomerDocsModel::setRuns(int runs)
{
    // The old answer is taken before the count moves, so the signal goes out when isBusy() flips
    // and not on each step of the count.
    const bool was = isBusy();
    runs_ = runs;
    if (was != isBusy())
        Q_EMIT busyChanged();
}

void CustomerDocsModel::setError(std::optional<QString> text)
{
    if (error_ == text)
        return;
    error_ = std::move(text);
    Q_EMIT changed();
}

void CustomerDocsModel::store(const J &reply, bool answers)
{
    // Both members are set before the signals, so a slot that reads the model back finds the new
    // reply. onChanged comes last and is given the same reply.
    answered_ = answers;
    bundle = reply;
    Q_EMIT changed();
    Q_EMIT busyChanged(); // canAnalyze reads the documents
    if (onChanged)
        onChanged(reply);
}

std::shared_ptr<API> CustomerDocsModel::api() const
{
    // Without a shell the file is on its way out; the work ends quietly.
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    return shell_->app->api;
}

QString CustomerDocsModel::base() const
{
    return QStringLiteral("api/customers/") + API::seg(customerId);
}

// --- plain setters ----------------------------------------------------------------------------

void CustomerDocsModel::setReviewNote(const QString &text)
{
    // Setting the same text again ends here, which keeps a two-way binding with the input field
    // from going round in circles.
    if (text == reviewNote_)
        return;
    reviewNote_ = text;
    Q_EMIT reviewNoteChanged();
}

void CustomerDocsModel::setShowReadings(bool on)
{
    if (on == showReadings_)
        return;
    showReadings_ = on;
    Q_EMIT showReadingsChanged();
}

// --- read from the bundle ---------------------------------------------------------------------

std::optional<QString> CustomerDocsModel::review() const
{
    if (!bundle)
        return std::nullopt;
    // A missing and an empty code both become nullopt. canEdit() then treats the file as open, and
    // showDecision() as undecided.
    const QString code = (*bundle)["review"].str();
    if (code.isEmpty())
        return std::nullopt;
    return code;
}

bool CustomerDocsModel::canReview() const
{
    // Each link is tested before it is followed, so a missing shell, client or user simply means
    // no right.
    return shell_ && shell_->app && shell_->app->api && shell_->app->api->user
           && (*shell_->app->api->user)["permissions"].strings().contains(QStringLiteral("customers.approve"));
}

bool CustomerDocsModel::canEdit() const
{
    const bool edit = shell_ && shell_->app && shell_->app->api && shell_->app->api->user
                      && (*shell_->app->api->user)["permissions"].strings().contains(QStringLiteral("customers.edit"));
    if (!edit)
        return false;
    const auto state = review();
    // An approved file is closed to a user who holds just customers.edit; changing it takes
    // customers.approve as well. In any other state, or with none, the edit right is enough.
    return !state || *state != approved || canReview();
}

bool CustomerDocsModel::aiEnabled() const
{
    return bundle && (*bundle)["aiEnabled"].boolean();
}

std::optional<J> CustomerDocsModel::analysis() const
{
    if (!bundle)
        return std::nullopt;
    const J a = (*bundle)["analysis"];
    // nullopt means that no reading was made. A reading that failed is still returned, with
    // "succeeded" false, and reading() words the two cases differently.
    if (a.isNull())
        return std::nullopt;
    return a;
}

bool CustomerDocsModel::canAnalyze() const
{
    // Depends on bundle, the user's rights and analyzing_, so whoever changes analyzing_ must emit
    // busyChanged, as analyze() and the guard in analyzeWork() do.
    return aiEnabled() && canEdit() && bundle && !(*bundle)["documents"].arr().isEmpty() && !analyzing_;
}

bool CustomerDocsModel::showDecision() const
{
    // A rejected or sent-back file can still be decided again; approval alone takes the decision
    // away.
    return canReview() && review().value_or(QString()) != approved;
}

J::Array CustomerDocsModel::indicators() const
{
    const auto a = analysis();
    // A failed reading gives no findings, so the three counts in reading() are then 0.
    if (!a || !(*a)["succeeded"].boolean())
        return {};
    return (*a)["indicators"].arr();
}

int CustomerDocsModel::count(const QString &level) const
{
    int n = 0;
    for (const J &finding : indicators()) {
        // Case is ignored here just as levelLook() lowers it, so a finding sent as "High" is
        // counted and coloured alike.
        if (finding["level"].str().compare(level, Qt::CaseInsensitive) == 0)
            ++n;
    }
    return n;
}

J::Array CustomerDocsModel::requirements() const
{
    return bundle ? (*bundle)["requirements"].arr() : J::Array{};
}

int CustomerDocsModel::doneCount() const
{
    int n = 0;
    for (const J &r : requirements()) {
        if (r["done"].boolean())
            ++n;
    }
    return n;
}

QString CustomerDocsModel::doneText() const
{
    if (!bundle)
        return {};
    return QString::number(doneCount()) + QStringLiteral(" من ") + QString::number(requirements().size());
}

double CustomerDocsModel::donePercent() const
{
    const auto all = requirements().size();
    // With 3 of 4 requirements done this gives 75.0. An empty list, also the case before the first
    // load, gives 0 instead of a division by zero.
    return all == 0 ? 0.0 : double(doneCount()) * 100.0 / double(all);
}

QString CustomerDocsModel::analysisMeta() const
{
    const auto a = analysis();
    if (!a)
        return {};
    const QString created = (*a)["createdAt"].str();
    if (created.isEmpty())
        return {};
    const auto when = Fmt::isoDate(created);
    // A time that isoDate() cannot read shows a dash for the date and one for the hour, so the
    // line and the requester's name are kept.
    QString text = QStringLiteral("قُرئت ") + (when ? Fmt::out(*when, QStringLiteral("dd/MM/yyyy")) : QStringLiteral("—"))
                   + QStringLiteral(" الساعة ") + (when ? Fmt::out(*when, QStringLiteral("HH:mm")) : QStringLiteral("—"));
    const QString by = (*a)["requestedBy"].str();
    if (!by.isEmpty())
        text += QStringLiteral(" · بطلب من ") + by;
    return text;
}

QString CustomerDocsModel::reviewMeta() const
{
    if (!bundle)
        return {};
    const QString by = (*bundle)["reviewedBy"].str();
    const QString at = (*bundle)["reviewedAt"].str();
    // Name and time are shown together or not at all, so a file without either has no line.
    if (by.isEmpty() || at.isEmpty())
        return {};
    const auto when = Fmt::isoDate(at);
    return by + dot + (when ? Fmt::out(*when, QStringLiteral("dd/MM/yyyy HH:mm")) : QStringLiteral("—"));
}

J::Array CustomerDocsModel::files(const J &requirement) const
{
    // A requirement accepts documents by kind, so one whose kind is named by two requirements
    // appears under both. A requirement without kinds gets no files.
    const QStringList kinds = requirement["kinds"].strings();
    if (!bundle || kinds.isEmpty())
        return {};
    J::Array out;
    for (const J &doc : (*bundle)["documents"].arr()) {
        if (kinds.contains(doc["kind"].str()))
            out.append(doc);
    }
    return out;
}

std::optional<J> CustomerDocsModel::document(const QString &documentId) const
{
    if (!bundle)
        return std::nullopt;
    // nullopt covers an id that a newer reply no longer holds; remove() and open() then do
    // nothing.
    for (const J &doc : (*bundle)["documents"].arr()) {
        if (doc.id() == documentId)
            return doc;
    }
    return std::nullopt;
}

// --- what the panel draws ---------------------------------------------------------------------

QString CustomerDocsModel::fileMeta(const J &file, bool showKind)
{
    const auto when = Fmt::isoDate(file["uploadedAt"].str());
    return Bidi::line({showKind ? DocKinds::label(file["kind"].str()) : QString(), DocKinds::size(file["size"].integer()),
                       Bidi::ltr(when ? Fmt::out(*when, QStringLiteral("dd/MM/yyyy")) : QStringLiteral("—")),
                       file["uploadedBy"].str()},
                      dot);
}

QVariantList CustomerDocsModel::slotList() const
{
    QVariantList list;
    for (const J &r : requirements()) {
        const QStringList kinds = r["kinds"].strings();
        QVariantList kindList;
        for (const QString &kind : kinds) {
            // One entry for each kind the requirement accepts. With a single kind the text just
            // says to add a file; with two or more each entry names its kind, or they would look
            // the same.
            kindList.append(QVariantMap{
                {QStringLiteral("kind"), kind},
                {QStringLiteral("title"), kinds.size() < 2 ? QStringLiteral("+ إضافة ملف") : QStringLiteral("+ ") + DocKinds::label(kind)}});
        }
        QVariantList fileList;
        // The kind goes into a file's line when the requirement takes several, by the same test on
        // the count of kinds.
        for (const J &f : files(r)) {
            fileList.append(QVariantMap{
                {QStringLiteral("id"), f.id()},
                {QStringLiteral("fileName"), f["fileName"].str()},
                {QStringLiteral("icon"), f["contentType"].str() == QLatin1String("application/pdf") ? QStringLiteral("file-text") : QStringLiteral("eye")},
                {QStringLiteral("meta"), fileMeta(f, kinds.size() > 1)}});
        }
        list.append(QVariantMap{{QStringLiteral("key"), r["key"].str()},
                                {QStringLiteral("label"), r["label"].str()},
                                {QStringLiteral("hint"), r["hint"].str()},
                                {QStringLiteral("icon"), DocKinds::icon(r["key"].str())},
                                {QStringLiteral("done"), r["done"].boolean()},
                                {QStringLiteral("oneKind"), kinds.size() == 1},
                                {QStringLiteral("kinds"), kindList},
                                {QStringLiteral("files"), fileList}});
    }
    return list;
}

QVariantMap CustomerDocsModel::levelLook(const QString &level)
{
    const QString l = level.toLower();
    // Colours and icon names are plain ASCII and may pass through fromLatin1(); the Arabic label
    // could not, so it comes as a QString.
    auto look = [](const char *fg, const char *bg, const char *icon, const QString &label) {
        return QVariantMap{{QStringLiteral("fg"), QString::fromLatin1(fg)},
                           {QStringLiteral("bg"), QString::fromLatin1(bg)},
                           {QStringLiteral("icon"), QString::fromLatin1(icon)},
                           {QStringLiteral("label"), label}};
    };
    // Colours of the kit palette (late, part, ok and idle grounds).
    if (l == QLatin1String("high"))
        return look("#CF3A2C", "#FCEAE7", "triangle-alert", QStringLiteral("مهم"));
    if (l == QLatin1String("medium"))
        return look("#B8740B", "#FBF1DE", "info", QStringLiteral("للتحقق"));
    if (l == QLatin1String("ok"))
        return look("#15803D", "#E5F4EA", "circle-check", QStringLiteral("مطابق"));
    // A level the client does not know is never shown as a match.
    return look("#687387", "#EEF1F5", "info", QStringLiteral("ملاحظة"));
}

QVariantMap CustomerDocsModel::reading() const
{
    QVariantMap m;
    const auto a = analysis();
    // False both without a reading and with a failed one; "noneNote" and "failed" below tell these
    // apart.
    const bool done = a && (*a)["succeeded"].boolean();
    m[QStringLiteral("offNote")] = loaded() && !aiEnabled();
    m[QStringLiteral("noneNote")] = loaded() && !a;
    m[QStringLiteral("failed")] = a && !done;
    m[QStringLiteral("done")] = done;
    m[QStringLiteral("buttonText")] = done ? QStringLiteral("إعادة القراءة") : QStringLiteral("قراءة الوثائق");
    // Without a reading the map holds just the five keys above, so its user must look at those
    // before the others.
    if (!a)
        return m;
    m[QStringLiteral("error")] = (*a)["error"].str();
    m[QStringLiteral("outdated")] = (*a)["outdated"].boolean();
    m[QStringLiteral("summary")] = (*a)["summary"].str();
    m[QStringLiteral("high")] = QString::number(count(QStringLiteral("high"))) + QStringLiteral(" مهم");
    m[QStringLiteral("medium")] = QString::number(count(QStringLiteral("medium"))) + QStringLiteral(" للتحقق");
    m[QStringLiteral("ok")] = QString::number(count(QStringLiteral("ok"))) + QStringLiteral(" مطابق");
    QVariantList findings;
    for (const J &f : indicators()) {
        // Starts from the colours, icon and label of the level; title and detail are then added to
        // the same map.
        QVariantMap row = levelLook(f["level"].str());
        row[QStringLiteral("title")] = f["title"].str();
        row[QStringLiteral("detail")] = f["detail"].str();
        findings.append(row);
    }
    m[QStringLiteral("indicators")] = findings;
    m[QStringLiteral("profile")] = pairs((*a)["profile"].arr());
    QVariantList blocks;
    for (const J &r : (*a)["documents"].arr()) {
        // A reading may name a document that the bundle does not hold. Its own title is then shown
        // without the kind, and the file name stays empty.
        const auto doc = document(r["documentId"].str());
        QString title = r["title"].str();
        if (doc)
            title = DocKinds::label((*doc)["kind"].str()) + dot + title;
        QString flag;
        // Being unreadable is tested first and hides a mismatch, since one flag is shown for a
        // document.
        if (!r["readable"].boolean())
            flag = QStringLiteral("غير مقروءة");
        else if (!r["matchesKind"].boolean())
            flag = QStringLiteral("لا تطابق النوع");
        blocks.append(QVariantMap{{QStringLiteral("title"), title},
                                  {QStringLiteral("flag"), flag},
                                  {QStringLiteral("fileName"), doc ? (*doc)["fileName"].str() : QString()},
                                  {QStringLiteral("fields"), pairs(r["fields"].arr())},
                                  {QStringLiteral("notes"), r["notes"].str()}});
    }
    m[QStringLiteral("readings")] = blocks;
    return m;
}

QString CustomerDocsModel::uploadingText(const QString &label, int index, int count)
{
    if (count == 1)
        return QStringLiteral("جارٍ رفع ") + label + QStringLiteral("…");
    // index counts from 0, so index 1 of 3 reads "(2 من 3)". arg() works on the last literal
    // alone, so a percent sign in the label is not taken for a placeholder.
    return QStringLiteral("جارٍ رفع ") + label + QStringLiteral(" (%1 من %2)…").arg(index + 1).arg(count);
}

QString CustomerDocsModel::decisionToast(const QString &decision)
{
    if (decision == QLatin1String("Approve"))
        return QStringLiteral("اعتُمد ملف العميل، ويمكن البيع له الآن");
    if (decision == QLatin1String("Reject"))
        return QStringLiteral("رُفض ملف العميل");
    // Whatever is neither "Approve" nor "Reject" gets this text, "NeedsInfo" among them.
    return QStringLiteral("أُعيد الملف إلى المحل لاستكمال الوثائق");
}

QString CustomerDocsModel::busyDropText()
{
    return QStringLiteral("لم تُضف الملفات: انتظر حتى تنتهي العملية الجارية ثم أضفها من جديد.");
}

// --- operations -------------------------------------------------------------------------------

QCoro::Task<> CustomerDocsModel::loadWork()
{
    auto client = api();
    auto getting = client->get(base() + QStringLiteral("/documents"));
    J reply = co_await getting;
    store(reply, false);
}

void CustomerDocsModel::addFiles(const QString &label, const QString &kind, const QVariant &dropped)
{
    // Null or undefined from the page means that nothing was dropped and opens the picker. A list
    // counts as a drop even when empty, and upload() then does nothing.
    if (!dropped.isValid() || dropped.isNull()) {
        addFiles(label, kind, std::nullopt);
        return;
    }
    QList<QUrl> urls;
    for (const QVariant &v : dropped.toList())
        urls.append(v.toUrl());
    addFiles(label, kind, std::optional<QList<QUrl>>(urls));
}

void CustomerDocsModel::addFiles(const QString &label, const QString &kind, std::optional<QList<QUrl>> dropped)
{
    if (!dropped) {
        // picking() calls back into the model after the dialog closes, so it is given an owning
        // pointer; without one the picker does not open.
        if (auto self = weak_from_this().lock())
            picking(std::move(self), label, kind);
        return;
    }
    upload(label, kind, *dropped);
}

QCoro::Task<> CustomerDocsModel::picking(std::shared_ptr<CustomerDocsModel> self, QString label, QString kind)
{
    if (!FilePicks::pickFiles)
        co_return;
    // A picker that throws ends like one closed without a choice: no error is shown.
    try {
        auto asking = FilePicks::pickFiles(FilePicks::documents(QStringLiteral("اختر صور «") + label + QStringLiteral("» أو ملف PDF")));
        const QList<QUrl> urls = co_await asking;
        // The busy test in upload() comes after the dialog has closed, so work begun while it was
        // open makes these files be refused with the message.
        self->upload(label, kind, urls);
    } catch (...) {
    }
}

// Files that arrive while other work runs are not queued: the user is told, not left guessing.
void CustomerDocsModel::upload(const QString &label, const QString &kind, const QList<QUrl> &urls)
{
    if (urls.isEmpty())
        return;
    if (isBusy()) {
        setError(busyDropText());
        return;
    }
    // Label, kind and list are captured by value, because the caller's references may be gone
    // before the upload has ended.
    run([this, label, kind, urls] { return uploadWork(label, kind, urls); });
}

// One file after the other. A failure stops the rest; the files sent before it are on the
// server, so the last reply received is shown before the error.
QCoro::Task<> CustomerDocsModel::uploadWork(QString label, QString kind, QList<QUrl> urls)
{
    const int n = int(urls.size());
    // The newest reply, which lists the file's documents. It stays empty until a first upload has
    // succeeded, and then there is nothing to store.
    std::optional<J> last;
    bool unsure = false;
    try {
        for (int i = 0; i < n; ++i) {
            // Set and signalled before the file is read, so the page names the file in hand during
            // reading and sending.
            uploadingLabel_ = uploadingText(label, i, n);
            Q_EMIT changed();
            const QUrl &url = urls.at(i);
            QFile file(url.isLocalFile() ? url.toLocalFile() : url.toString());
            // Not an APIError, so runAsync() shows the system's reason after the general prefix.
            // The batch stops here.
            if (!file.open(QIODevice::ReadOnly))
                throw std::runtime_error(file.errorString().toStdString());
            const QByteArray data = file.readAll();
            file.close();
            // Both the name and the bytes sent are those that fit() returns, not the ones read
            // from disk.
            const auto [name, bytes] = ImagePrep::fit(QFileInfo(file.fileName()).fileName(), data);
            auto client = api();
            // One key per file: a retry of the same selection repeats each file's own.
            const QString which = kind + u'\n' + url.toString();
            // The kind is part of the key, so the same file added under two kinds has two separate
            // entries.
            std::shared_ptr<WriteOnce> &slot = uploads_[which];
            if (!slot)
                slot = std::make_shared<WriteOnce>(Write::Noun{QStringLiteral("المستند"), false});
            // A copy of the pointer is held across the await; the reference into uploads_ might
            // not survive a change to the container, and the WriteOnce must.
            const std::shared_ptr<WriteOnce> write = slot;
            auto sending = write->createForm(client, base() + QStringLiteral("/documents"), {{QStringLiteral("kind"), kind}},
                                               API::FormFile{QStringLiteral("file"), name, bytes}, {},
                                               [](const J &docs) { return docs["documents"].kind() == J::Kind::Arr; });
            last = co_await sending;
            // Another file under the kept key of one whose reply was lost: the list shows what
            // the server holds, which cannot tell which of the two it is.
            if (write->unsureKept())
                unsure = true;
        }
    } catch (...) {
        // Say the second of three files fails: last holds the first file's reply, which is stored
        // so that file appears, the third is not sent, and the rethrow lets runAsync() set the
        // error text.
        uploadingLabel_.reset();
        if (last)
            store(*last);
        else
            Q_EMIT changed();
        throw;
    }
    uploadingLabel_.reset();
    if (last)
        store(*last);
    // Doubt about any one file comes before the plain success texts, which differ for one file and
    // for several.
    toast_ = unsure ? Write::unsureText({QStringLiteral("المستند"), false}, QStringLiteral("في «") + label + QStringLiteral("»"),
                                        QStringLiteral("تجده في قائمة المستندات."))
           : n == 1 ? QStringLiteral("أُضيف «") + label + QStringLiteral("»")
                    : QStringLiteral("أُضيفت %1 ملفات إلى «").arg(n) + label + QStringLiteral("»");
    Q_EMIT changed();
}

void CustomerDocsModel::remove(const QString &documentId)
{
    const auto doc = document(documentId);
    if (!doc)
        return;
    // The document is copied because store() replaces bundle before removeWork() has finished with
    // the file name.
    run([this, d = *doc] { return removeWork(d); });
}

QCoro::Task<> CustomerDocsModel::removeWork(J document)
{
    auto client = api();
    const QString path = base() + QStringLiteral("/documents/") + API::seg(document.id()) + QStringLiteral("/remove");
    const QString read = base() + QStringLiteral("/documents");
    // A removal refused or lost is read back: gone from the file means done.
    auto reread = std::make_shared<J>();
    // The first lambda sends the removal; the second reads the list again and answers true when
    // the id is gone. It leaves that list in reread, which both sides share.
    auto changing = Write::change(
        [client, path]() { return client->post(path); },
        [client, read, reread, id = document.id()]() -> QCoro::Task<bool> {
            auto fetching = client->get(read);
            *reread = co_await fetching;
            for (const J &doc : (*reread)["documents"].arr())
                if (doc.id() == id)
                    co_return false;
            co_return true;
        },
        Write::Noun{QStringLiteral("السحب"), false});
    const std::optional<J> reply = co_await changing;
    // No reply of its own means that the second lambda settled the matter, so the list it read is
    // the current one.
    store(reply ? *reply : *reread);
    toast_ = QStringLiteral("سُحب الملف «") + document["fileName"].str() + QStringLiteral("» من الملف");
    Q_EMIT changed();
}

void CustomerDocsModel::open(const QString &documentId)
{
    const auto doc = document(documentId);
    if (!doc)
        return;
    run([this, d = *doc] { return openWork(d); });
}

// The copy goes to the program's private folder under a fresh name: a server's name or id
// never becomes a path.
QCoro::Task<> CustomerDocsModel::openWork(J document)
{
    auto client = api();
    auto fetching = client->getBytes(base() + QStringLiteral("/documents/") + API::seg(document.id()) + QStringLiteral("/file"));
    const QByteArray bytes = co_await fetching;
    SaleModel::openTemp(bytes, document["fileName"].str());
}

void CustomerDocsModel::analyze()
{
    // Raised before the work starts, so canAnalyze() is already false when the page hears of the
    // change and a second press finds the button off.
    analyzing_ = true;
    Q_EMIT busyChanged();
    run([this] { return analyzeWork(); });
}

QCoro::Task<> CustomerDocsModel::analyzeWork()
{
    // Made before api(), which may throw Cancelled; the flag is thus cleared on that way out too.
    const Analyzing guard{[this] {
        analyzing_ = false;
        Q_EMIT busyChanged();
    }};
    auto client = api();
    auto posting = client->post(base() + QStringLiteral("/analyze"));
    J reply = co_await posting;
    store(reply);
    const auto a = analysis();
    // The request can succeed while the reading itself failed. An older toast is then removed, and
    // reading() carries the error for the page.
    if (a && (*a)["succeeded"].boolean())
        toast_ = QStringLiteral("اكتملت قراءة الوثائق");
    else
        toast_.reset();
    Q_EMIT changed();
}

void CustomerDocsModel::decide(const QString &decision)
{
    // The note is trimmed and copied when the decision is made, so typing during the request does
    // not alter what is sent or later compared.
    run([this, decision, note = reviewNote_.trimmed()] { return decideWork(decision, note); });
}

QCoro::Task<> CustomerDocsModel::decideWork(QString decision, QString note)
{
    auto client = api();
    const QString read = base() + QStringLiteral("/documents");
    // Maps the decision sent to the review state the file has afterwards. A decision not listed
    // gives an empty state, and the check below then answers false.
    static const QHash<QString, QString> held{{QStringLiteral("Approve"), QStringLiteral("Approved")},
                                              {QStringLiteral("Reject"), QStringLiteral("Rejected")},
                                              {QStringLiteral("NeedsInfo"), QStringLiteral("NeedsInfo")}};
    // A decision refused or lost is read back: the file holding it means it was made. A file sent
    // back or rejected may hold that state from before, so there its note must be this one too.
    auto reread = std::make_shared<J>();
    auto changing = Write::change(
        [client, path = base() + QStringLiteral("/review"), decision, note]() {
            return client->post(path, Body{{QStringLiteral("decision"), decision}, {QStringLiteral("note"), note}});
        },
        [client, read, reread, note, state = held.value(decision)]() -> QCoro::Task<bool> {
            auto fetching = client->get(read);
            *reread = co_await fetching;
            // If the file was already "Rejected" with the note "A" and a new "Reject" with "B" is
            // lost, the state matches but the note does not, so the answer is false. For an
            // approval the state alone is enough.
            co_return !state.isEmpty() && (*reread)["review"].str() == state
                && (state == QLatin1String("Approved") || (*reread)["reviewNote"].str() == note);
        },
        Write::Noun{QStringLiteral("القرار"), false});
    const std::optional<J> reply = co_await changing;
    // As with a removal, an empty reply means the check read the file back, and that copy is
    // stored.
    store(reply ? *reply : *reread);
    // Reached after success alone: a failed decision throws earlier and leaves the typed note for
    // another try.
    setReviewNote(QString());
    toast_ = decisionToast(decision);
    Q_EMIT changed();
    // Tested again because the shell may have gone while the request ran. The count is refreshed
    // last, once the decision is stored.
    if (shell_)
        shell_->refreshReviewCount();
}
