/*
 * Keeps one list in which picked files, held as bytes in memory, sit beside documents the server
 * already has; a set `pendingData` tells them apart. Picking appends to the list and starts an
 * automatic save if the page can save. `upload` then sends the waiting files to the stored order
 * one by one, and each reply goes through `showStatement`, which rebuilds the list from the
 * server's order and carries the waiting files over. Removing and opening start from a row's id
 * and branch on whether the file is still waiting. Cart, customer and order number are read from
 * the page, and list changes are announced through its `touch()`.
 */
#include "SaleFiles.h"

#include "API.h"
#include "ImagePrep.h"
#include "SaleModel.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

SaleFiles::SaleFiles(SaleModel &page) : QObject(&page), page_(page)
{
    // Relays the page's signal as this object's own: the properties here also depend on the page's
    // cart, so a cart change must make QML read them again.
    connect(&page, &SaleModel::changed, this, &SaleFiles::changed);
}

bool SaleFiles::pending() const
{
    return std::any_of(statement_.cbegin(), statement_.cend(), [](const StatementFile &f) { return f.pending(); });
}

bool SaleFiles::statementShown() const
{
    return !page_.cart_->cash() && page_.cart_->kind() == QLatin1String("Ccp");
}

bool SaleFiles::statementRequired() const
{
    if (!statementShown())
        return false;
    const auto s = page_.cart_->shopObj();
    // With no shop object to ask, the strict answer stands: the statement is required.
    if (!s)
        return true;
    return !(*s)["allowOrderWithoutStatement"].boolean();
}

QString SaleFiles::statementState() const
{
    const qsizetype n = statement_.size();
    if (n == 0)
        return statementRequired() ? QStringLiteral("مطلوب للإرسال") : QStringLiteral("غير مرفق");
    // Arabic counts one, two and more with different words; zero was answered above. For example,
    // 3 files read "3 ملفات".
    const QString word = n == 1 ? QStringLiteral("ملف") : n == 2 ? QStringLiteral("ملفان") : QStringLiteral("ملفات");
    return QString::number(n) + QLatin1Char(' ') + word;
}

QString SaleFiles::statementBadge() const
{
    // A waiting file counts as much as a stored one, so the badge is "ok" before the upload has
    // happened.
    if (!statement_.isEmpty())
        return QStringLiteral("ok");
    return statementRequired() ? QStringLiteral("late") : QStringLiteral("grey");
}

QVariantList SaleFiles::statementList() const
{
    QVariantList out;
    for (const StatementFile &f : statement_)
        out.append(f.toVariant());
    return out;
}

void SaleFiles::showStatement(const J &order)
{
    // Server documents come first, in the order's own sequence, then the waiting files. Each
    // document gets a new `id` here, so an id given out before a rebuild no longer finds it;
    // waiting files are copied with theirs, which keeps their key in `statementWrites_` valid.
    QList<StatementFile> rebuilt;
    for (const J &doc : order["statement"].arr()) {
        StatementFile f;
        f.doc = doc;
        rebuilt.append(f);
    }
    for (const StatementFile &f : statement_) {
        if (f.pending())
            rebuilt.append(f);
    }
    statement_ = rebuilt;
    page_.touch();
}

QCoro::Task<J> SaleFiles::upload(std::shared_ptr<API> client, J reply)
{
    // Works on a copy, because `showStatement` replaces `statement_` during the loop. A file
    // picked while this runs is not in the copy and stays waiting for another upload.
    QList<StatementFile> pending;
    for (const StatementFile &f : statement_) {
        if (f.pending())
            pending.append(f);
    }
    const qsizetype n = pending.size();
    for (qsizetype i = 0; i < n; ++i) {
        const StatementFile &f = pending.at(i);
        // A file the seller removed while an earlier one was going up is not sent.
        const bool kept = std::any_of(statement_.cbegin(), statement_.cend(),
                                      [&](const StatementFile &s) { return s.id == f.id; });
        if (!kept)
            continue;
        // The position counts within the copy, skipped files included: with three files and the
        // second removed, the text goes from 1 of 3 straight to 3 of 3.
        page_.submission_->saveState_ = n >= 2 ? QStringLiteral("جارٍ رفع كشف الحساب (%1 من %2)…").arg(i + 1).arg(n)
                                  : QStringLiteral("جارٍ رفع كشف الحساب…");
        page_.touch();
        const auto [name, bytes] = ImagePrep::fit(f.pendingName, *f.pendingData);
        const API::FormFile file{QStringLiteral("file"), name, bytes};
        // Each file has its own key: a retry after a lost reply does not attach it twice.
        std::shared_ptr<WriteOnce> &slot = statementWrites_[f.id];
        if (!slot)
            slot = std::make_shared<WriteOnce>(Write::Noun{QStringLiteral("كشف الحساب"), false});
        // `slot` refers into the hash, which may change while the upload is suspended; this copy
        // keeps the write object alive whatever happens there.
        const std::shared_ptr<WriteOnce> write = slot;
        // Needs a stored order: `orderId_` is dereferenced without a check, so the order must have
        // its id before `upload` is called.
        auto uploading = write->createForm(client, QStringLiteral("api/orders/") + API::seg(*page_.submission_->orderId_) + QStringLiteral("/statement"),
                                           {}, file, {}, WriteOnce::anyReply);
        reply = co_await uploading;
        // Reached only after a reply. If the upload throws, the file stays waiting and its entry
        // stays in the hash, so the next try reuses the same write object.
        statementWrites_.remove(f.id);
        const QUuid id = f.id;
        // The sent file must leave the list before the rebuild, or `showStatement` would carry it
        // over as waiting beside its own server document.
        statement_.removeIf([&](const StatementFile &s) { return s.id == id; });
        // Shown at once: should a later upload fail, the files already on the server stay in
        // the list rather than vanish and be attached a second time.
        showStatement(reply);
    }
    co_return reply;
}

void SaleFiles::addStatement()
{
    if (const auto page = page_.self())
        pickingFiles(page);
}

// Static, with the page passed as a shared pointer: the coroutine keeps the page alive while the
// picker is open. Failures end here without a message.
QCoro::Task<> SaleFiles::pickingFiles(std::shared_ptr<SaleModel> page)
{
    if (!SaleModel::pickFiles)
        co_return;
    try {
        QList<QUrl> urls;
        auto picking = SaleModel::pickFiles(SaleModel::statementPick());
        urls = co_await picking;
        if (!urls.isEmpty())
            page->files()->addStatementFiles(urls);
    } catch (...) {
    }
}

void SaleFiles::addStatementFiles(const QList<QUrl> &urls)
{
    bool added = false;
    for (const QUrl &url : urls) {
        // A URL that is not local goes to `QFile` as its full text, the form in which Qt opens
        // Android content URIs.
        QFile file(url.isLocalFile() ? url.toLocalFile() : url.toString());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        StatementFile f;
        f.pendingName = QFileInfo(file.fileName()).fileName();
        // An empty file still sets the optional, so `pending()` is true for it.
        f.pendingData = file.readAll();
        statement_.append(f);
        added = true;
    }
    if (!added)
        return;
    page_.touch();
    // Marked dirty before the save starts, since a new file is an unsaved change even if no field
    // of the order was touched.
    if (page_.submission_->canAutoSave()) {
        page_.submission_->dirty_ = true;
        if (const auto page = page_.self())
            SaleModel::autoSaveNow(page);
    } else if (!page_.loadFailed_) {
        // A page that cannot save promises no upload: its reload offer says why.
        page_.setToast(QStringLiteral("أُضيف الكشف، ويُرفع تلقائياً بعد اختيار العميل والأصناف."));
    }
}

// The pointer leads into `statement_` and holds only until the list changes; callers copy what
// they need first. Text that is not a UUID parses to the null id, which matches no file.
const StatementFile *SaleFiles::findStatement(const QString &fileId) const
{
    const QUuid id = QUuid::fromString(fileId);
    for (const StatementFile &f : statement_) {
        if (f.id == id)
            return &f;
    }
    return nullptr;
}

void SaleFiles::removeStatement(const QString &fileId)
{
    const StatementFile *found = findStatement(fileId);
    if (!found)
        return;
    // A waiting file exists only in memory, so dropping it from the list is enough and no request
    // is sent.
    if (!found->doc) {
        const QUuid id = found->id;
        statement_.removeIf([&](const StatementFile &f) { return f.id == id; });
        page_.touch();
        return;
    }
    const StatementFile file = *found;
    page_.run([this, file] { return removeWork(file); });
}

QCoro::Task<> SaleFiles::removeWork(StatementFile file)
{
    auto client = page_.api();
    const QString path = QStringLiteral("api/orders/") + API::seg(page_.submission_->orderId_.value_or(QString())) + QStringLiteral("/statement/")
                         + API::seg(file.doc->id()) + QStringLiteral("/remove");
    const QString orderId = page_.submission_->orderId_.value_or(QString());
    // Holds the order as the check below last read it, so the list can still be rebuilt when the
    // change itself returns no order.
    auto reread = std::make_shared<J>();
    auto removing = Write::change(
        [client, path]() { return client->post(path); },
        [client, orderId, reread, doc = file.doc->id()]() -> QCoro::Task<bool> {
            // Answers whether the document is really gone: false if the order could not be read or
            // still lists it, true once it is absent.
            auto reading = SaleSubmission::storedOrder(client, orderId);
            const std::optional<J> order = co_await reading;
            if (!order)
                co_return false;
            *reread = *order;
            for (const J &d : (*order)["statement"].arr())
                if (d.id() == doc)
                    co_return false;
            co_return true;
        },
        Write::Noun{QStringLiteral("الحذف"), false});
    const std::optional<J> order = co_await removing;
    showStatement(order.value_or(*reread));
    page_.setToast(QStringLiteral("حُذف «") + (*file.doc)["fileName"].str() + QStringLiteral("» من الطلب"));
}

void SaleFiles::openStatement(const QString &fileId)
{
    const StatementFile *found = findStatement(fileId);
    if (!found)
        return;
    const StatementFile file = *found;
    page_.run([this, file] { return openWork(file); });
}

QCoro::Task<> SaleFiles::openWork(StatementFile file)
{
    if (file.pending()) {
        SaleModel::openTemp(*file.pendingData, file.name());
        co_return;
    }
    // Stored documents are fetched by customer, not by order, so without a customer there is no
    // path to ask.
    if (!page_.customer_ || !file.doc)
        co_return;
    auto client = page_.api();
    const QString path = QStringLiteral("api/customers/") + API::seg(page_.customer_->id()) + QStringLiteral("/documents/")
                         + API::seg(file.doc->id()) + QStringLiteral("/file");
    QByteArray bytes;
    auto fetching = client->getBytes(path);
    bytes = co_await fetching;
    SaleModel::openTemp(bytes, file.name());
}
