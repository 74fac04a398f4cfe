/*
 * Holds the state of the cheque form and turns edits into server requests. A change to the
 * agreement, amount, months or exclusions goes through previewSoon, proposal and previewNow, and
 * the reply lands in preview_, from which the lines, counts and figures are worked out on each
 * read. Saving runs from save to record and, when a scan was chosen, on to uploadImage. Saving
 * stays closed while a proposal waits or runs, and imagePending_ turns a further save into an
 * image upload alone. The page must be owned by a shared pointer for proposals to run, since they
 * reach it through a weak one.
 */
#include "ChequeModel.h"

#include "API.h"
#include "APIError.h"
#include "AppModel.h"
#include "Clock.h"
#include "FilePick.h"
#include "Fmt.h"
#include "ImagePrep.h"
#include "SaveLock.h"
#include "ShellModel.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <cmath>

namespace {

const QString Middle = QStringLiteral(" \u00B7 ");
// An invisible left-to-right mark: placed before a figure, it keeps the digits and the DA after
// them in order inside right-to-left text.
const QString Lrm = QStringLiteral("\u200E");

QString dash()
{
    return QStringLiteral("—");
}

} // namespace

// Nothing is asked of the server here; that begins in start().
ChequeModel::ChequeModel(ShellModel *shell, std::optional<QString> agreementId)
    : shell_(shell), chequeDate_(Clock::now()), wanted_(std::move(agreementId))
{
    // canSave, the list and the figures are computed on read, so each needs a signal from whatever
    // it reads. The figures follow the form as well as the proposal because they show the typed
    // amount and cheque number.
    connect(this, &PageModel::isBusyChanged, this, &ChequeModel::canSaveChanged);
    connect(this, &ChequeModel::formChanged, this, &ChequeModel::canSaveChanged);
    connect(this, &ChequeModel::previewChanged, this, &ChequeModel::canSaveChanged);
    connect(this, &ChequeModel::previewChanged, this, &ChequeModel::listChanged);
    connect(this, &ChequeModel::previewChanged, this, &ChequeModel::kpisChanged);
    connect(this, &ChequeModel::formChanged, this, &ChequeModel::kpisChanged);
}

ChequeModel::~ChequeModel()
{
    // A waiting proposal wakes and finds the page gone.
    proposalCancel_.cancel();
}

// Both months are set before the agreements load, so the agreement chosen at the end of loading
// finds a complete period. The proposals these two calls start have no agreement yet and end in
// previewNow without a request.
void ChequeModel::start()
{
    const QString now = Fmt::out(Clock::now(), QStringLiteral("yyyy-MM"));
    setFromMonth(now);
    setToMonth(now);
    const auto wanted = wanted_;
    run([this, wanted] { return loadAgreements(wanted); });
}

// Takes its argument by value, so the coroutine keeps its own copy across the co_await.
QCoro::Task<> ChequeModel::loadAgreements(std::optional<QString> wanted)
{
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    auto getting = client->get(QStringLiteral("api/agreements"));
    const J reply = co_await getting;
    J::Array active;
    for (const J &a : reply.arr()) {
        if (a["isActive"].boolean())
            active.append(a);
    }
    agreements_ = active;
    // The options are announced before the choice below, so a view bound to both already has the
    // row it must select.
    Q_EMIT agreementsChanged();
    QString choice;
    // The agreement asked for counts only if it is among the active ones; otherwise the first
    // active one is taken. With no active agreement the choice stays empty and no proposal is
    // requested.
    for (const J &a : agreements_) {
        if (wanted && a.id() == *wanted)
            choice = a.id();
    }
    if (choice.isEmpty() && !agreements_.isEmpty())
        choice = agreements_.first().id();
    setAgreementId(choice);
}

QVariantList ChequeModel::agreementOptions() const
{
    QVariantList out;
    // Each option is an [id, name] pair. The explicit QVariant keeps the pair nested; appending
    // the bare list would splice its two values into the outer one.
    for (const J &a : agreements_)
        out.append(QVariant(QVariantList{a.id(), a["name"].str()}));
    return out;
}

// --- inputs ---

void ChequeModel::setAgreementId(const QString &v)
{
    // Writing back the value already held emits nothing and restarts no proposal, so a two-way
    // binding settles. The setters of the other form fields do the same.
    if (v == agreementId_)
        return;
    agreementId_ = v;
    Q_EMIT formChanged();
    // Exclusions are account ids of the former agreement's customers, so they go with it. The call
    // returns early when nothing was excluded, which is why previewSoon is still called below; if
    // both ask, the second replaces the first.
    setExcluded({});
    previewSoon();
}

// The cheque number, like the date and the bank, is not part of request(), so changing it leaves
// the proposal alone.
void ChequeModel::setChequeNo(const QString &v)
{
    if (v == chequeNo_)
        return;
    chequeNo_ = v;
    Q_EMIT formChanged();
}

void ChequeModel::setChequeDate(const QDateTime &v)
{
    if (v == chequeDate_)
        return;
    chequeDate_ = v;
    Q_EMIT formChanged();
}

// An impossible date such as 31 February is ignored and the former one stays. The time of day is
// carried over.
void ChequeModel::pickDate(int year, int month, int day)
{
    const QDate d(year, month, day);
    if (d.isValid())
        setChequeDate(QDateTime(d, chequeDate_.time()));
}

QString ChequeModel::chequeDateText() const
{
    return Fmt::out(chequeDate_, QStringLiteral("dd/MM/yyyy"));
}

void ChequeModel::setBank(const QString &v)
{
    if (v == bank_)
        return;
    bank_ = v;
    Q_EMIT formChanged();
}

// The amount is kept as typed and parsed where it is used, so half-written text survives in the
// field.
void ChequeModel::setAmount(const QString &v)
{
    if (v == amount_)
        return;
    amount_ = v;
    Q_EMIT formChanged();
    previewSoon();
}

void ChequeModel::setFromMonth(const QString &v)
{
    if (v == fromMonth_)
        return;
    fromMonth_ = v;
    Q_EMIT formChanged();
    previewSoon();
}

void ChequeModel::setToMonth(const QString &v)
{
    if (v == toMonth_)
        return;
    toMonth_ = v;
    Q_EMIT formChanged();
    previewSoon();
}

void ChequeModel::setExcluded(const QSet<QString> &v)
{
    if (v == excluded_)
        return;
    excluded_ = v;
    Q_EMIT formChanged();
    previewSoon();
}

// Filter and query work on lines already received: the list is told to refresh and the server is
// not asked.
void ChequeModel::setFilter(const QString &v)
{
    if (v == filter_)
        return;
    filter_ = v;
    Q_EMIT listChanged();
}

void ChequeModel::setQuery(const QString &v)
{
    if (v == query_)
        return;
    query_ = v;
    Q_EMIT listChanged();
}

QVariantList ChequeModel::monthOptions() const
{
    QVariantList out;
    for (const QString &m : monthValues())
        out.append(QVariant(QVariantList{m, monthText(m)}));
    return out;
}

// Sixteen months as yyyy-MM, oldest first: in May 2024 they run from 2023-05 to 2024-08. addMonths
// falls back to the last day of a shorter month, so starting on the 31st neither skips nor repeats
// a month.
QStringList ChequeModel::monthValues() const
{
    const QDateTime now = Clock::now();
    QStringList out;
    for (int k = -12; k <= 3; ++k)
        out.append(Fmt::out(QDateTime(now.date().addMonths(k), now.time()), QStringLiteral("yyyy-MM")));
    return out;
}

// --- proposal ---

J ChequeModel::request() const
{
    // The set has no fixed order, so equal exclusions may be listed differently from one request
    // to the next.
    J::Array ex;
    for (const QString &k : excluded_)
        ex.append(J(k));
    J::Object o;
    o.insert(QStringLiteral("agreementId"), J(agreementId_));
    // Empty or unreadable text goes out as 0, so a spread can be asked for before an amount is
    // typed; save() refuses such an amount.
    o.insert(QStringLiteral("amount"), J(Fmt::number(amount_).value_or(0.0)));
    o.insert(QStringLiteral("fromMonth"), J(fromMonth_));
    o.insert(QStringLiteral("toMonth"), J(toMonth_));
    o.insert(QStringLiteral("excluded"), J(ex));
    return J(o);
}

void ChequeModel::previewSoon(bool now)
{
    // One token covers both the wait and the request, so cancelling it stops whichever is under
    // way. The new proposal needs a fresh one.
    proposalCancel_.cancel();
    proposalCancel_ = Cancel::make();
    // Before start() the page cannot be held; start() sets the months again anyway.
    if (weak_from_this().expired())
        return;
    // Raised before the wait begins, so saving is closed from the moment an input changes, not
    // only once the request leaves.
    setWaiting(true);
    // The task is not awaited; it runs on by itself. With a delay of 350 and a scale of 0.5 it
    // waits 175 ms, and each further change starts the wait again.
    proposal(weak_from_this(), proposalCancel_, now ? 0 : int(previewDelayMs * PageModel::debounceScale));
}

// Static, with a weak pointer, so that the wait neither keeps the page alive nor touches it after
// it is gone.
QCoro::Task<> ChequeModel::proposal(std::weak_ptr<PageModel> page, Cancel cancel, int ms)
{
    co_await pause(ms, cancel);
    // A cancelled wait leaves waiting_ as it is: the newer proposal that replaced it has raised
    // the flag for itself and will lower it.
    const auto held = page.lock();
    if (!held || cancel.isCancelled())
        co_return;
    // This shared pointer keeps the page alive until the request is answered.
    const auto self = std::static_pointer_cast<ChequeModel>(held);
    self->setWaiting(false);
    auto asking = self->previewNow(cancel);
    co_await asking;
}

QCoro::Task<> ChequeModel::previewNow(Cancel cancel)
{
    // The token is taken before the inputs are checked, so clearing the proposal also outdates a
    // request still in flight, whose late reply could otherwise bring the old spread back.
    const qint64 token = latest->next();
    if (agreementId_.isEmpty() || fromMonth_.isEmpty() || toMonth_.isEmpty()) {
        setPreview(std::nullopt);
        setPreviewing(false);
        co_return;
    }
    if (!shell_ || !shell_->app || !shell_->app->api)
        co_return;
    auto client = shell_->app->api;
    setPreviewing(true);
    // The outcome is carried out of the try block in these locals, so the check for a newer
    // proposal below stands once for success and failure alike.
    std::optional<J> reply;
    std::optional<QString> failure;
    bool apiFailed = false;
    try {
        auto posting = client->post(QStringLiteral("api/agreements/cheques/preview"), Body(request()), cancel);
        reply = co_await posting;
    } catch (const APIError &e) {
        apiFailed = true;
        failure = e.message;
    } catch (...) {
        // Called off by a newer change, or another failure: the last proposal stays.
    }
    // Only the newest proposal speaks; an older one ends quietly.
    if (!latest->isCurrent(token))
        co_return;
    if (reply) {
        setPreview(reply);
        // The proposal clears its own failure, not the word that the last cheque may be saved.
        setError(earlier_);
    } else if (apiFailed) {
        // An APIError also removes the spread on show, and without a preview canSave is false.
        setError(failure);
        setPreview(std::nullopt);
    }
    // A request called off while its successor still waits holds the current token and arrives
    // here too. waiting_ is then still up, so saving does not open in between.
    setPreviewing(false);
}

void ChequeModel::setAgreements(J::Array rows)
{
    agreements_ = std::move(rows);
    Q_EMIT agreementsChanged();
}

// Proposals are not compared: any new one is announced, and only clearing what is already clear is
// silent.
void ChequeModel::setPreview(std::optional<J> v)
{
    if (!v && !preview_)
        return;
    preview_ = std::move(v);
    Q_EMIT previewChanged();
}

// Shares previewChanged with the proposal itself, so the list, the figures and canSave are
// refreshed when a request starts and ends.
void ChequeModel::setPreviewing(bool v)
{
    if (v == previewing_)
        return;
    previewing_ = v;
    Q_EMIT previewChanged();
}

void ChequeModel::setWaiting(bool v)
{
    if (v == waiting_)
        return;
    waiting_ = v;
    Q_EMIT canSaveChanged();
}

// --- lines ---

J::Array ChequeModel::lines() const
{
    return preview_ ? (*preview_)["lines"].arr() : J::Array{};
}

// A line wants attention when its customer is left out or the server attached a note to it.
bool ChequeModel::needsLook(const J &line)
{
    if (!line["included"].boolean())
        return true;
    return !line["note"].str().isEmpty();
}

bool ChequeModel::overAllocated(const J &line)
{
    // The margin absorbs floating-point noise: against an expected 1000.00, an allocation of
    // 1000.004 is not over, while 1000.01 is.
    return line["allocated"].num() > line["expected"].num() + 0.005;
}

int ChequeModel::attentionCount() const
{
    int n = 0;
    for (const J &l : lines())
        n += needsLook(l) ? 1 : 0;
    return n;
}

// Keeps the order of the proposal, which toggle() relies on when it looks up a row by its index
// here.
QList<J> ChequeModel::shown() const
{
    const QString q = PageModel::trimBlanks(query_);
    QList<J> out;
    for (const J &l : lines()) {
        // Any filter other than "all" means the lines that need a look.
        if (filter_ != QLatin1String("all") && !needsLook(l))
            continue;
        if (!q.isEmpty()) {
            // Names match anywhere and without regard to case, account and invoice numbers only
            // from their start: "12" finds account 1204 but not 3012.
            const bool hit = QLocale().toLower(l["customerName"].str()).contains(QLocale().toLower(q))
                             || l["accountNo"].str().startsWith(q) || l["invoiceNo"].str().startsWith(q);
            if (!hit)
                continue;
        }
        out.append(l);
    }
    return out;
}

QString ChequeModel::monthText(const QString &month)
{
    // "2024-05" becomes "05/2024". Anything shorter than seven characters, the empty string
    // included, comes back unchanged, so the slicing below has its characters.
    if (month.size() <= 6)
        return month;
    return month.mid(5, 2) + QLatin1Char('/') + month.left(4);
}

// No months give a dash, a single one is followed by the word for "only", and several are joined
// as in "05/2024 · 06/2024".
QString ChequeModel::monthsCell(const J &months)
{
    const QStringList list = months.strings();
    if (list.isEmpty())
        return dash();
    if (list.size() == 1)
        return monthText(list.first()) + QStringLiteral(" فقط");
    QStringList parts;
    for (const QString &m : list)
        parts.append(monthText(m));
    return parts.join(Middle);
}

// The map's keys are the names the view reads, so renaming one means changing the view too. An
// empty note is shown as a dash, hence the separate hasNote to tell the two apart. The key is the
// account id that exclusions are made of.
QVariantMap ChequeModel::lineRow(const J &line)
{
    const bool included = line["included"].boolean();
    const bool over = overAllocated(line);
    const QString note = line["note"].str();
    return QVariantMap{
        {QStringLiteral("key"), line["customerAccountId"].str()},
        {QStringLiteral("name"), line["customerName"].str()},
        {QStringLiteral("account"), line["accountNo"].str()},
        {QStringLiteral("invoice"), line["invoiceNo"].str()},
        {QStringLiteral("months"), monthsCell(line["months"])},
        {QStringLiteral("expected"), Fmt::money(line["expected"])},
        {QStringLiteral("allocated"), Fmt::money(line["allocated"])},
        {QStringLiteral("note"), note.isEmpty() ? dash() : note},
        {QStringLiteral("hasNote"), !note.isEmpty()},
        {QStringLiteral("included"), included},
        {QStringLiteral("over"), over},
        {QStringLiteral("look"), needsLook(line)}};
}

QVariantList ChequeModel::shownRows() const
{
    QVariantList out;
    for (const J &l : shown())
        out.append(lineRow(l));
    return out;
}

// Reads as "shown of total", the total being the lines before filter and query.
QString ChequeModel::countText() const
{
    return Fmt::count(shownCount()) + QStringLiteral(" من ") + Fmt::count(lineCount());
}

// Tells a missing proposal from one without lines. When lines exist but the filter or query hides
// them, the note is empty.
QString ChequeModel::emptyNote() const
{
    if (!preview_)
        return QStringLiteral("اختر الاتفاقية والأشهر ليظهر التوزيع.");
    if (lines().isEmpty())
        return QStringLiteral("لا أقساط مستحقة لعملاء هذه الاتفاقية في هذه المدة.");
    return {};
}

QString ChequeModel::emptyIcon() const
{
    return preview_ ? QStringLiteral("inbox") : QStringLiteral("receipt");
}

QString ChequeModel::periodText() const
{
    if (fromMonth_ == toMonth_)
        return QStringLiteral("أقساط ") + monthText(fromMonth_);
    return QStringLiteral("أقساط ") + monthText(fromMonth_) + QStringLiteral(" و ") + monthText(toMonth_);
}

// The sign is written apart from the figure, which is why the absolute value is formatted: -250
// gives a true minus sign, then 250 and DA. Zero carries no sign.
QString ChequeModel::difference(const std::optional<J> &preview)
{
    if (!preview)
        return dash();
    const double d = (*preview)["difference"].num();
    const QString sign = d > 0 ? QStringLiteral("+ ") : (d < 0 ? QStringLiteral("\u2212 ") : QString());
    return sign + Lrm + Fmt::amount(std::fabs(d)) + QStringLiteral(" DA");
}

QVariantMap ChequeModel::kpis() const
{
    // A surplus is described as going to the next instalment, a shortfall as paying instalments in
    // order with the last left partial.
    const double d = preview_ ? (*preview_)["difference"].num() : 0.0;
    const QString note = d > 0 ? QStringLiteral("يُسجَّل على أول قسط قادم")
                               : (d < 0 ? QStringLiteral("تُسدَّد الأقساط بالترتيب ويبقى آخرها جزئياً") : QStringLiteral("يطابق المتوقع"));
    // The amount is the one typed, so it changes at once, while customers, expected, instalments
    // and difference come from the server and follow with the next proposal.
    return QVariantMap{
        {QStringLiteral("customers"), preview_ ? Fmt::count((*preview_)["customers"].num()) : dash()},
        {QStringLiteral("expected"), preview_ ? Fmt::money((*preview_)["expected"]) : dash()},
        {QStringLiteral("installments"), preview_ ? Fmt::count((*preview_)["installments"].num()) + QStringLiteral(" قسطاً") : QString()},
        {QStringLiteral("amount"), Lrm + Fmt::amount(Fmt::number(amount_).value_or(0.0)) + QStringLiteral(" DA")},
        {QStringLiteral("chequeNo"), chequeNo_.isEmpty() ? QString() : QStringLiteral("رقم ") + chequeNo_},
        {QStringLiteral("difference"), difference(preview_)},
        {QStringLiteral("negative"), d < 0},
        {QStringLiteral("differenceNote"), note}};
}

// save() tests these conditions again because it can be called without the button; a new condition
// belongs in both places.
bool ChequeModel::canSave() const
{
    const auto value = Fmt::number(amount_);
    return preview_ && !agreementId_.isEmpty() && value && *value > 0 && !PageModel::trimBlanks(chequeNo_).isEmpty()
           && !isBusy() && !proposalPending();
}

// --- exclusions ---

void ChequeModel::toggle(int shownIndex)
{
    const QList<J> list = shown();
    if (shownIndex >= 0 && shownIndex < list.size())
        toggleLine(list.at(shownIndex));
}

// remove() returns false when the account was not excluded, and then it is added. The change is
// made on a copy so that setExcluded sees a difference and asks for a new proposal.
void ChequeModel::toggleLine(const J &line)
{
    const QString key = line["customerAccountId"].str();
    QSet<QString> next = excluded_;
    if (!next.remove(key))
        next.insert(key);
    setExcluded(next);
}

// --- image ---

void ChequeModel::setImage(const QString &name, const QByteArray &data)
{
    imageName_ = name;
    imageData_ = data;
    picture_ = QImage::fromData(data);
    Q_EMIT imageChanged();
}

void ChequeModel::pickImage()
{
    if (!FilePicks::pickFiles)
        return;
    // The open panel is no server work: the page is not busy meanwhile and its error stays.
    const auto held = weak_from_this().lock();
    // The held pointer is null when no shared pointer owns the page, so the bare one is passed
    // beside it for the call itself.
    picking(held ? std::static_pointer_cast<ChequeModel>(held) : nullptr, this);
}

QCoro::Task<> ChequeModel::picking([[maybe_unused]] std::shared_ptr<ChequeModel> keep, ChequeModel *self)
{
    // `keep` holds the page until the panel answers.
    auto reading = self->readPicked();
    co_await reading;
}

QCoro::Task<> ChequeModel::readPicked()
{
    const QString message = QStringLiteral("اختر صورة الشيك: صورة من الهاتف أو ماسح ضوئي");
    QStringList patterns;
    // Each extension is given in both cases, as in "*.jpg *.JPG", because a file dialog may match
    // patterns by case.
    for (const char *ext : {"jpg", "jpeg", "png", "pdf", "heic"}) {
        patterns.append(QStringLiteral("*.") + QLatin1String(ext));
        patterns.append(QStringLiteral("*.") + QString::fromLatin1(ext).toUpper());
    }
    FilePick pick;
    pick.message = message;
    pick.nameFilters = {message + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')')};
    pick.multiple = false;
    auto asking = FilePicks::pickFiles(pick);
    const QList<QUrl> urls = co_await asking;
    // An empty answer leaves the image chosen earlier in place.
    if (!urls.isEmpty())
        readFile(urls.first());
}

void ChequeModel::dropFiles(const QList<QUrl> &urls)
{
    if (!urls.isEmpty())
        readFile(urls.first());
}

// A URL that is not a local file yields an empty path, so opening fails and the present image
// stays.
void ChequeModel::readFile(const QUrl &url)
{
    QFile file(url.toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray data = file.readAll();
    // readAll() returns what it got even when reading broke off, so the error state is checked
    // before a partial scan could replace the image.
    if (file.error() != QFileDevice::NoError)
        return;
    setImage(QFileInfo(file.fileName()).fileName(), data);
}

// --- save ---

void ChequeModel::save()
{
    // One write at a time, whichever way it is asked for (the button or Return in a field).
    if (isBusy())
        return;
    // The cheque is already recorded and only its image is outstanding, so no second cheque may be
    // built from the form.
    if (imagePending_) {
        retryImage();
        return;
    }
    const auto value = Fmt::number(amount_);
    if (!preview_ || agreementId_.isEmpty() || !value || *value <= 0 || PageModel::trimBlanks(chequeNo_).isEmpty()
        || isBusy()) {
        setError(QStringLiteral("اختر الاتفاقية واكتب رقم الشيك ومبلغه."));
        return;
    }
    // The spread shown must be the one saved: a save waits for no proposal, it is not offered.
    if (proposalPending())
        return;
    J::Object o = request().rawObj();
    o.insert(QStringLiteral("chequeNo"), J(PageModel::trimBlanks(chequeNo_)));
    // A blank bank is left out of the body altogether rather than sent as an empty string.
    const QString bank = PageModel::trimBlanks(bank_);
    if (!bank.isEmpty())
        o.insert(QStringLiteral("bank"), J(bank));
    o.insert(QStringLiteral("chequeDate"), J(Fmt::out(chequeDate_, QStringLiteral("yyyy-MM-dd"))));
    const J body(o);
    // Copies are taken so that picking another image while the cheque is being sent does not
    // change what goes with it.
    const QString name = imageName_;
    const auto data = imageData_;
    run([this, body, name, data] { return record(body, name, data); });
}

QCoro::Task<> ChequeModel::record(J body, QString name, std::optional<QByteArray> data)
{
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    // The word about the previous cheque has been shown; once a new one is sent, later proposals
    // no longer bring it back.
    earlier_.reset();
    // A corrected retry is told by what the cheque shows as sent; its agreement by name. The
    // spread (which customers it covers) is the server's, so a customer left out cannot tell.
    WriteOnce::Lookup lookup;
    // The lambda below holds its own copy of the names, so it does not depend on agreements_ while
    // the request is out.
    QHash<QString, QString> names;
    for (const J &a : agreements_)
        names.insert(a.id(), a["name"].str());
    lookup.shown = {Write::Shown::echo(QStringLiteral("chequeNo")), Write::Shown::echo(QStringLiteral("bank")),
                    Write::Shown::echo(QStringLiteral("chequeDate")), Write::Shown::echo(QStringLiteral("amount")),
                    Write::Shown::echo(QStringLiteral("fromMonth")), Write::Shown::echo(QStringLiteral("toMonth")),
                    Write::Shown::label(QStringLiteral("agreementId"), QStringLiteral("agreementName"),
                                        [names](const J &id) { return names.value(id.str()); })};
    auto posting = create_.create(client, QStringLiteral("api/agreements/cheques"), Body(body), lookup);
    const J r = co_await posting;
    if (!data) {
        setSaved(r);
        co_return;
    }
    // From here on the cheque is recorded: whatever befalls the image, it is not sent again.
    imagePending_ = true;
    // Set after imagePending_, because savedChanged announces both and the view must read them
    // together.
    setSaved(r);
    auto sending = uploadImage(r.id(), name, *data);
    co_await sending;
}

// Serves both the first attempt from record() and the later ones from retryImage().
QCoro::Task<> ChequeModel::uploadImage(QString chequeId, QString name, QByteArray data)
{
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    // The name and bytes sent are those fit() returns, not the ones picked.
    const auto [fitName, fitData] = ImagePrep::fit(name, data);
    std::optional<J> reply;
    std::optional<QString> failure;
    // Failures are caught here so that the message can say that the cheque itself was recorded.
    try {
        auto posting = client->postForm(QStringLiteral("api/agreements/cheques/") + API::seg(chequeId) + QStringLiteral("/image"), {},
                                        API::FormFile{QStringLiteral("file"), fitName, fitData});
        reply = co_await posting;
    } catch (const APIError &e) {
        failure = e.message;
    } catch (const Cancelled &) {
        // An empty text still counts as a failure: the message then consists of its first sentence
        // alone.
        failure = QString();
    } catch (const std::exception &e) {
        failure = PageModel::unexpected(QString::fromUtf8(e.what()));
    }
    if (failure) {
        // imagePending_ stays true on this path, so the next save() tries the image again.
        setError(QStringLiteral("سُجّل الشيك دون صورته. ") + *failure);
        Q_EMIT savedChanged();
        co_return;
    }
    // Lowered before setSaved, whose signal makes the view read it again. The reply then replaces
    // the saved cheque, and savedSub reads hasImage from it.
    imagePending_ = false;
    setSaved(reply);
}

// Reads the image as it is now, so one picked after a failed attempt is sent in its place.
void ChequeModel::retryImage()
{
    if (!saved_ || !imageData_ || isBusy())
        return;
    const QString id = saved_->id();
    const QString name = imageName_;
    const QByteArray data = *imageData_;
    run([this, id, name, data] { return uploadImage(id, name, data); });
}

void ChequeModel::setSaved(std::optional<J> v)
{
    saved_ = std::move(v);
    Q_EMIT savedChanged();
}

QString ChequeModel::savedTitle() const
{
    if (!saved_)
        return {};
    const J &s = *saved_;
    // The cheque the server holds; as first sent, without the correction, when the retry of a
    // lost reply brought that back.
    return QStringLiteral("سُجّل الشيك ") + s["chequeNo"].str() + QStringLiteral(" بمبلغ ") + Fmt::money(s["amount"])
           + QStringLiteral(" ووُزّع على أقساط ") + Fmt::count(s["customers"].num()) + QStringLiteral(" عميلاً")
           + (create_.firstKept()    ? QStringLiteral(". ") + Write::firstSentNote(create_.noun())
              : create_.unsureKept() ? QStringLiteral(". ") + Write::unsureNote(create_.noun())
                                     : QString());
}

// Reads like "name · 05/2024 – 06/2024". The mention of the scan depends on the server's hasImage,
// not on a file having been chosen here.
QString ChequeModel::savedSub() const
{
    if (!saved_)
        return {};
    const J &s = *saved_;
    QString out = s["agreementName"].str() + Middle + monthText(s["fromMonth"].str()) + QStringLiteral(" – ")
                  + monthText(s["toMonth"].str());
    if (s["hasImage"].boolean())
        out += QStringLiteral(" · صورة الشيك محفوظة");
    return out;
}

// The agreement, the months and the cheque date are kept for the next cheque; the number, bank,
// amount, image and exclusions are cleared.
void ChequeModel::another()
{
    // A blank form is another cheque: a key of its own, and a word when the last one's outcome
    // is unknown, so that it is not recorded twice.
    const QString earlier = create_.newForm();
    earlier_ = earlier.isEmpty() ? std::nullopt : std::optional<QString>(earlier);
    setError(earlier_);
    // Left true, it would make the next save() try to send an image instead of the new cheque. It
    // is lowered before setSaved, whose signal covers it too.
    imagePending_ = false;
    setSaved(std::nullopt);
    setChequeNo(QString());
    setBank(QString());
    setAmount(QString());
    imageData_.reset();
    imageName_.clear();
    picture_ = QImage();
    Q_EMIT imageChanged();
    setExcluded({});
    // One slot for every proposal: this one calls off the debounced ones above.
    previewSoon(true);
}

bool ChequeModel::canGoBack() const
{
    // shell_ is a QPointer and turns null when the shell is destroyed, so it is tested before use
    // here and in back().
    return shell_ && shell_->canGoBack();
}

void ChequeModel::back()
{
    if (shell_)
        shell_->back();
}

QUrl ChequeModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Agreements/ChequeView.qml"));
}
