/*
 * Loads the agreements and the sale settings, shows the agreements as list rows, and edits one
 * agreement and the settings in text fields. fetch() fills the members from two replies, and
 * select() or newAgreement() copies a record or blanks into the editor. body() turns those fields
 * into JSON, send() creates or updates with it, and a reload follows so the page shows what the
 * server holds. editingId_ decides between update and create. AgreementRows caches row texts over
 * the same items_, so a change to items_ must be followed by its reset().
 */
#include "AgreementsModel.h"

#include "Bidi.h"

#include "API.h"
#include "AppModel.h"
#include "Cancel.h"
#include "ChequeModel.h"
#include "Fmt.h"
#include "ShellModel.h"

#include <exception>

namespace {

// Written between durations by joinDurations(). parseDurations() skips it like any other character
// that is not a number, so the joined text can be read back.
const QString Middle = QStringLiteral(" \u00B7 ");

// Spaces and tabs only: a line break in a name is the user's and stays.
QString trimSpacesTabs(const QString &text)
{
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    // Both ends move inward and stop when they meet, so a text of blanks alone gives an empty
    // string. " Ali\t" becomes "Ali".
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && blank(text.at(from)))
        ++from;
    while (to > from && blank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

// Arabic-Indic and Eastern Arabic-Indic digits as ASCII, the way typed amounts are read.
QString asciiDigits(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        // Each digit keeps its distance from its block's zero: U+0663 is 3 above U+0660 and
        // becomes '3'. Other characters pass through unchanged.
        const char16_t u = c.unicode();
        if (u >= 0x0660 && u <= 0x0669)
            c = QChar(u'0' + (u - 0x0660));
        else if (u >= 0x06F0 && u <= 0x06F9)
            c = QChar(u'0' + (u - 0x06F0));
    }
    return out;
}

// Wider than ASCII digits on purpose of grouping: letter numbers and signs such as a superscript
// two count too, so parseDurations() takes "12²" as one piece instead of reading a 12 out of it.
bool isNumberChar(QChar c)
{
    return c.isDigit() || c.category() == QChar::Number_Letter || c.category() == QChar::Number_Other;
}

} // namespace

// Only stores the pointer. The page is still being constructed when it passes itself here, so
// nothing of it may be read yet.
AgreementRows::AgreementRows(const AgreementsModel *page) : page_(page) {}

// A flat list: a valid parent is a row, and rows have no children. The count comes from the cache,
// so it changes only inside reset().
int AgreementRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(rows_.size());
}

QVariant AgreementRows::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1 and gets an empty value. Both sizes are checked because items_
    // is replaced just before reset(), and until then the cache still has the old length.
    const int at = index.row();
    if (role != RowRole || at < 0 || size_t(at) >= rows_.size() || at >= page_->items().size())
        return {};
    // A reference to the cache slot, so the texts made on the first request stay there for later
    // ones. This is why rows_ is mutable in a const method.
    std::optional<QVariant> &row = rows_[size_t(at)];
    if (!row)
        row = AgreementsModel::row(page_->items().at(at));
    return *row;
}

QHash<int, QByteArray> AgreementRows::roleNames() const
{
    return {{RowRole, "row"}};
}

void AgreementRows::reset()
{
    // The page's items must already be the new ones, since their number sizes the cache. The begin
    // and end calls make attached views drop their old rows and ask again, and the emptied slots
    // force new texts even when the count is unchanged.
    beginResetModel();
    rows_.assign(size_t(page_->items().size()), std::nullopt);
    endResetModel();
}

AgreementsModel::AgreementsModel(ShellModel *shell) : shell_(shell), rows_(new AgreementRows(this))
{
    // Ownership is given here because the rows' constructor takes a const page, which cannot serve
    // as a QObject parent.
    rows_->setParent(this);
    // The empty note waits for the running load.
    connect(this, &PageModel::isBusyChanged, this, &AgreementsModel::listChanged);
}

void AgreementsModel::start()
{
    load(true);
}

bool AgreementsModel::canEdit() const
{
    // The shell pointer turns null once the shell is gone; the permission then reads as absent.
    return shell_ && shell_->can(QStringLiteral("settings.manage"));
}

bool AgreementsModel::canCheque() const
{
    return shell_ && shell_->can(QStringLiteral("payments.create"));
}

// --- editor fields ---

void AgreementsModel::setName(const QString &v)
{
    // An equal value returns without a signal, so a field bound both ways does not keep notifying
    // itself. The other setters follow the same rule.
    if (v == name_)
        return;
    name_ = v;
    Q_EMIT editorChanged();
}

void AgreementsModel::setPayer(const QString &v)
{
    if (v == payer_)
        return;
    payer_ = v;
    Q_EMIT editorChanged();
}

void AgreementsModel::setNotes(const QString &v)
{
    if (v == notes_)
        return;
    notes_ = v;
    Q_EMIT editorChanged();
}

void AgreementsModel::setIsActive(bool v)
{
    if (v == isActive_)
        return;
    isActive_ = v;
    Q_EMIT editorChanged();
}

QString AgreementsModel::panelTitle() const
{
    // No id means the form is a new agreement, whatever name has been typed so far.
    if (!editingId_)
        return QStringLiteral("اتفاقية جديدة");
    // A Latin name still heads a right-to-left panel.
    return name_.isEmpty() ? QStringLiteral("الاتفاقية") : Bidi::rtl(Bidi::part(name_));
}

void AgreementsModel::setDiscountPct(const QString &v)
{
    // The settings are kept as typed text, even when it is not a number yet; saveSettings() parses
    // them.
    if (v == discountPct_)
        return;
    discountPct_ = v;
    Q_EMIT settingsChanged();
}

void AgreementsModel::setRecentMonths(const QString &v)
{
    if (v == recentMonths_)
        return;
    recentMonths_ = v;
    Q_EMIT settingsChanged();
}

void AgreementsModel::setDeductionDay(const QString &v)
{
    if (v == deductionDay_)
        return;
    deductionDay_ = v;
    Q_EMIT settingsChanged();
}

void AgreementsModel::setDurations(const QString &v)
{
    if (v == durations_)
        return;
    durations_ = v;
    Q_EMIT settingsChanged();
}

// --- list ---

QString AgreementsModel::lastChequeMonths(qint64 n)
{
    // Arabic has a singular and a dual form of its own, so 1 and 2 get fixed texts and larger
    // counts go to Fmt. Zero or less also reads as one month.
    if (n <= 1)
        return QStringLiteral("شهر واحد");
    if (n == 2)
        return QStringLiteral("شهران");
    return Fmt::months(n);
}

QVariantMap AgreementsModel::row(const J &a)
{
    const QStringList names = a["shopNames"].strings();
    // At most three names are shown, then the number left over: five shops give three names and
    // "+2".
    QStringList chips = names.mid(0, 3);
    if (names.size() > 3)
        chips.append(QStringLiteral("+") + QString::number(names.size() - 3));
    const bool active = a["isActive"].boolean();
    const double due = a["dueThisMonth"].num();
    // An empty date stands for no cheque yet; it blanks the cheque texts below and turns hasCheque
    // off together.
    const QString lastDate = a["lastChequeDate"].str();
    return QVariantMap{
        {QStringLiteral("id"), a.id()},
        {QStringLiteral("name"), Bidi::rtl(Bidi::part(a["name"].str()))},
        {QStringLiteral("payer"), Bidi::rtl(QStringLiteral("الجهة: ") + Bidi::part(a["payer"].str()))},
        {QStringLiteral("chips"), chips},
        {QStringLiteral("customers"), Fmt::count(a["activeCustomers"].num())},
        {QStringLiteral("due"), due > 0 ? Fmt::money(a["dueThisMonth"]) : QStringLiteral("—")},
        {QStringLiteral("hasCheque"), !lastDate.isEmpty()},
        {QStringLiteral("chequeDate"), lastDate.isEmpty() ? QString() : Fmt::date(lastDate)},
        {QStringLiteral("chequeMonths"), lastDate.isEmpty() ? QString() : lastChequeMonths(a["lastChequeMonths"].integer())},
        {QStringLiteral("noCheque"), active ? QStringLiteral("لم يصل بعد") : QStringLiteral("—")},
        {QStringLiteral("active"), active}};
}

QVariantList AgreementsModel::rows() const
{
    // Makes the texts of every row on each call, without the cache that AgreementRows keeps.
    QVariantList out;
    out.reserve(items_.size());
    for (const J &a : items_)
        out.append(row(a));
    return out;
}

QVariantList AgreementsModel::shopTiles() const
{
    QVariantList out;
    out.reserve(shops_.size());
    for (const J &shop : shops_) {
        // The tiles come from the loaded shops and their marks from the editor's set, so an id in
        // the set that matches no loaded shop has no tile.
        const QString id = shop.id();
        out.append(QVariantMap{{QStringLiteral("id"), id},
                               {QStringLiteral("name"), shop["name"].str()},
                               {QStringLiteral("on"), shopIds_.contains(id)}});
    }
    return out;
}

// --- load ---

void AgreementsModel::load(bool selectFirst)
{
    run([this, selectFirst] { return fetch(selectFirst); });
}

QCoro::Task<> AgreementsModel::fetch(bool selectFirst)
{
    // Ends the load as cancelled when the shell or its client is gone. The client is then held in
    // a local, so the requests do not go through shell_ again after a wait.
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    // Both at once; applied together, and only when both arrived.
    const Cancel setupCancel = Cancel::make();
    auto agreementsReq = client->get(QStringLiteral("api/agreements"));
    auto setupReq = client->get(QStringLiteral("api/setup"), setupCancel);
    J agreements;
    // C++ does not allow co_await inside a catch block, so the exception is stored, the other
    // request is awaited outside, and the exception is rethrown afterwards.
    std::exception_ptr failed;
    try {
        agreements = co_await agreementsReq;
    } catch (...) {
        failed = std::current_exception();
    }
    if (failed) {
        // The setup reply is no use without the list; its end is awaited so no task is left.
        setupCancel.cancel();
        // Whatever the setup request ends with is dropped here; the failure reported is the
        // list's.
        try {
            co_await setupReq;
        } catch (...) {
        }
        std::rethrow_exception(failed);
    }
    // A failed setup throws here, before any member has changed, so the page keeps its previous
    // list and settings.
    const J setup = co_await setupReq;

    items_ = agreements.arr();
    // Must come right after items_ changes and before any wait, because the cache is sized and
    // indexed by items_.
    rows_->reset();
    shops_ = setup["shops"].arr();
    const J sale = setup["sale"];
    discountPct_ = Fmt::oneOpt(sale["discountPct"].num());
    recentMonths_ = QString::number(sale["recentSaleMonths"].integer());
    deductionDay_ = QString::number(sale["deductionDay"].integer());
    durations_ = joinDurations(sale["durations"]);
    Q_EMIT listChanged();
    Q_EMIT settingsChanged();

    // On opening, a user who edits gets the first agreement, or a blank form when there is none.
    // Later loads keep the editor on its agreement.
    if (selectFirst && canEdit()) {
        if (items_.isEmpty())
            newAgreement();
        else
            select(items_.first());
    } else if (blankAfterLoad_) {
        blankAfterLoad_ = false;
        newAgreement();
    } else if (editingId_) {
        // Copies the server's values of the open agreement into the editor again, found by id. If
        // the id is no longer in the list, the fields stay as they are.
        for (const J &a : items_) {
            if (a.id() == *editingId_) {
                select(a);
                break;
            }
        }
    }
    // Needed even when nothing was selected: the shop tiles are notified by this signal, and
    // shops_ has just changed.
    Q_EMIT editorChanged();
}

QString AgreementsModel::joinDurations(const J &list)
{
    // Durations 6, 12 and 24 become "6 · 12 · 24"; an empty list gives an empty text.
    QStringList parts;
    for (const J &d : list.arr())
        parts.append(QString::number(d.integer()));
    return parts.join(Middle);
}

// --- editor ---

void AgreementsModel::setItems(J::Array rows)
{
    items_ = std::move(rows);
    rows_->reset();
    Q_EMIT listChanged();
}

void AgreementsModel::select(const J &agreement)
{
    // All fields are set before the single signal, so bindings do not see a mix of two agreements.
    editingId_ = agreement.id();
    name_ = agreement["name"].str();
    payer_ = agreement["payer"].str();
    notes_ = agreement["notes"].str();
    isActive_ = agreement["isActive"].boolean();
    const QStringList ids = agreement["shopIds"].strings();
    shopIds_ = QSet<QString>(ids.begin(), ids.end());
    editing_ = true;
    Q_EMIT editorChanged();
}

void AgreementsModel::selectAt(int index)
{
    if (index >= 0 && index < items_.size())
        select(items_.at(index));
}

void AgreementsModel::newAgreement()
{
    // A blank form is another agreement: its save gets a key of its own, and says so when the
    // last one's outcome is unknown, so that it is not typed in twice.
    const QString earlier = create_.newForm();
    if (!earlier.isEmpty())
        setError(earlier);
    editingId_.reset();
    name_.clear();
    payer_.clear();
    notes_.clear();
    // A new agreement starts active and without shops; saveWith() refuses it until a shop is
    // chosen.
    isActive_ = true;
    shopIds_.clear();
    editing_ = true;
    Q_EMIT editorChanged();
}

void AgreementsModel::toggleShop(const QString &id)
{
    // remove() returns false when the id was not in the set, and then it is added; so one call
    // flips the mark either way.
    if (!shopIds_.remove(id))
        shopIds_.insert(id);
    Q_EMIT editorChanged();
}

J AgreementsModel::body() const
{
    J::Array ids;
    for (const QString &id : shopIds_)
        ids.append(J(id));
    J::Object o;
    // Line breaks at the ends of the name and payer are kept, while the notes lose all whitespace
    // at their ends.
    o.insert(QStringLiteral("name"), J(trimSpacesTabs(name_)));
    o.insert(QStringLiteral("payer"), J(trimSpacesTabs(payer_)));
    o.insert(QStringLiteral("notes"), J(notes_.trimmed()));
    o.insert(QStringLiteral("isActive"), J(isActive_));
    o.insert(QStringLiteral("shopIds"), J(ids));
    return J(o);
}

void AgreementsModel::save()
{
    saveWith(std::nullopt);
}

void AgreementsModel::toggleActive()
{
    // The flag is flipped first because body() reads it from the editor. The old value travels
    // along so that a save that is refused or fails can put it back.
    const bool was = isActive_;
    setIsActive(!was);
    saveWith(was);
}

void AgreementsModel::saveWith(std::optional<bool> restoreActive)
{
    // One save at a time, whichever way it is asked for (the button or Return in a field).
    if (isBusy()) {
        // Nothing will be sent for this request, so a flag flipped by toggleActive() has to return
        // to its old value.
        if (restoreActive)
            setIsActive(*restoreActive);
        return;
    }
    QString refused;
    if (trimSpacesTabs(name_).isEmpty())
        refused = QStringLiteral("اكتب اسم الاتفاقية.");
    else if (shopIds_.isEmpty())
        refused = QStringLiteral("اختر المحلات التي تُتاح فيها الاتفاقية.");
    if (!refused.isEmpty()) {
        // The same holds for a refused form: without this, the badge would show a state that was
        // never sent.
        if (restoreActive)
            setIsActive(*restoreActive);
        setError(refused);
        return;
    }
    const bool created = !editingId_;
    // The body and the name are taken now, so typing while the request runs does not alter what is
    // sent or the name in the update's toast.
    const J sending = body();
    const QString typed = name_;
    run([this, created, sending, typed, restoreActive] { return send(created, sending, typed, restoreActive); });
}

std::optional<QString> AgreementsModel::createdId(const J &reply)
{
    // Replies of other kinds, such as null or an array, have no id; send() then follows its path
    // for a create without one.
    if (reply.kind() == J::Kind::Obj)
        return reply["id"].opt();
    if (reply.kind() == J::Kind::Str || reply.kind() == J::Kind::Num)
        return reply.opt();
    return std::nullopt;
}

QCoro::Task<> AgreementsModel::send(bool created, J sending, QString typedName, std::optional<bool> restoreActive)
{
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    try {
        if (!created) {
            auto putting = client->put(QStringLiteral("api/agreements/") + API::seg(*editingId_), Body(sending));
            co_await putting;
            toast_ = QStringLiteral("حُفظت اتفاقية «") + typedName + QStringLiteral("»");
        } else {
            // The reply names the record by its id only: a corrected retry reads it back from
            // the list to tell whether it holds the correction.
            WriteOnce::Lookup lookup;
            // Every member is kept as sent: a record of other values is another agreement.
            lookup.shown = Write::echoed(sending, create_.firstSent(), true);
            lookup.path = [](const J &) { return QStringLiteral("api/agreements"); };
            // Finds the created record in the whole list. When the reply has no id the comparison
            // is false for each record, and a null J is returned.
            lookup.pick = [](const J &list, const J &reply) {
                for (const J &a : list.arr())
                    if (a.id() == createdId(reply))
                        return a;
                return J();
            };
            auto posting = create_.create(client, QStringLiteral("api/agreements"), Body(sending), lookup, {},
                                          [](const J &reply) { return createdId(reply).has_value(); });
            const J reply = co_await posting;
            // With an id, the next save is an update of this agreement. Without one, the flag
            // makes the reload below open a blank form.
            editingId_ = createdId(reply);
            blankAfterLoad_ = !editingId_;
            // The toast names the agreement the server holds, which the editor then shows.
            const J held = create_.readBack().value_or(J());
            // The name for the toast, in order of preference: the record read back, then the first
            // body sent if that one was kept, then the body of this save.
            QString name = held["name"].str();
            if (name.isEmpty())
                name = create_.firstKept() ? create_.firstSent()["name"].str() : sending["name"].str();
            // Three outcomes: the first body sent was kept, it is unsure which was kept, or a
            // plain success. In the unsure case the name is left out when no name was read back
            // and the two bodies differ in it, since either could be the right one.
            if (create_.firstKept())
                toast_ = Write::firstSentText(create_.noun(), QStringLiteral("«") + name + QStringLiteral("»"));
            else if (create_.unsureKept())
                toast_ = Write::unsureText(create_.noun(),
                                           held["name"].str().isEmpty() && create_.firstSent()["name"] != sending["name"]
                                               ? QString()
                                               : QStringLiteral("«") + name + QStringLiteral("»"),
                                           QStringLiteral("وهي مفتوحة في المحرر."));
            else
                toast_ = QStringLiteral("أُضيفت اتفاقية «") + name + QStringLiteral("»");
        }
    } catch (...) {
        // Puts the flag back and passes the exception on, so the failure is still reported.
        if (restoreActive)
            setIsActive(*restoreActive);
        throw;
    }
    // changed() publishes the toast and editorChanged() the new id. The reload passes false so
    // that it does not jump to the first agreement.
    Q_EMIT changed();
    Q_EMIT editorChanged();
    load(false);
}

// --- settings ---

std::optional<qint64> AgreementsModel::parseWhole(const QString &text)
{
    // "+12" gives 12 and "-3" gives -3, while "1.5", a lone sign and an empty text give none.
    // Arabic-Indic digits are not converted here, unlike in parseDurations().
    const QString t = trimSpacesTabs(text);
    qsizetype i = 0;
    if (i < t.size() && (t.at(i) == QLatin1Char('+') || t.at(i) == QLatin1Char('-')))
        ++i;
    if (i == t.size())
        return std::nullopt;
    for (qsizetype k = i; k < t.size(); ++k) {
        if (t.at(k) < QLatin1Char('0') || t.at(k) > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    // The characters are already checked, so a failure here means the number does not fit 64 bits.
    const qint64 n = t.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

std::optional<QList<qint64>> AgreementsModel::parseDurations(const QString &text)
{
    const QString t = asciiDigits(text);
    QList<qint64> out;
    // Scans for runs of number characters and treats everything between them as a separator, so "6
    // · 12, 24" gives 6, 12, 24.
    qsizetype i = 0;
    while (i < t.size()) {
        if (!isNumberChar(t.at(i))) {
            ++i;
            continue;
        }
        // For "1.5" the run ends at 1, a point follows and then a 5, so the whole text is refused.
        // In "6. 12" a space follows the point, which makes it a separator, and both numbers are
        // read.
        qsizetype end = i;
        while (end < t.size() && isNumberChar(t.at(end)))
            ++end;
        // A decimal point (or the Arabic one) between digits: a month count is whole.
        if (end + 1 < t.size() && (t.at(end) == QLatin1Char('.') || t.at(end) == QChar(0x066B))
            && isNumberChar(t.at(end + 1)))
            return std::nullopt;
        const QString piece = t.mid(i, end - i);
        // A run with characters beyond ASCII digits, or too large for 64 bits, leaves ok false and
        // is not added.
        bool ascii = true;
        for (QChar c : piece)
            ascii = ascii && c >= QLatin1Char('0') && c <= QLatin1Char('9');
        bool ok = false;
        const qint64 n = ascii ? piece.toLongLong(&ok) : 0;
        if (ok)
            out.append(n);
        i = end;
    }
    // Text without numbers gives an empty list, not none; saveSettings() has a message of its own
    // for each case.
    return out;
}

void AgreementsModel::saveSettings()
{
    // All four fields are parsed before anything is sent, so one unreadable field stops the whole
    // save.
    const auto durations = parseDurations(durations_);
    const auto discount = Fmt::number(discountPct_);
    const auto months = parseWhole(recentMonths_);
    const auto day = parseWhole(deductionDay_);
    if (!durations || !discount || !months || !day) {
        setError(QStringLiteral("تحقق من أرقام الإعدادات."));
        return;
    }
    if (durations->isEmpty()) {
        setError(QStringLiteral("اكتب مدة تقسيط واحدة على الأقل."));
        return;
    }
    const double d = *discount;
    const qint64 m = *months;
    const qint64 dd = *day;
    const QList<qint64> list = *durations;
    run([this, d, m, dd, list] { return sendSettings(d, m, dd, list); });
}

// The list is taken by value because the coroutine can still be running after saveSettings() has
// returned.
QCoro::Task<> AgreementsModel::sendSettings(double discount, qint64 months, qint64 day, QList<qint64> durations)
{
    if (!shell_ || !shell_->app || !shell_->app->api)
        throw Cancelled();
    auto client = shell_->app->api;
    J::Array list;
    for (qint64 n : durations)
        list.append(J(n));
    J::Object o;
    o.insert(QStringLiteral("discountPct"), J(discount));
    o.insert(QStringLiteral("recentSaleMonths"), J(months));
    o.insert(QStringLiteral("deductionDay"), J(day));
    o.insert(QStringLiteral("durations"), J(list));
    auto putting = client->put(QStringLiteral("api/settings/sale"), Body(J(o)));
    const J reply = co_await putting;
    // Only the durations are rewritten from the reply; the other three fields keep the typed text.
    // A failed request throws before this, leaving every field and the saved note untouched.
    durations_ = joinDurations(reply["durations"]);
    settingsSaved_ = QStringLiteral("حُفظت الإعدادات");
    Q_EMIT settingsChanged();
}

// --- the cheque page ---

void AgreementsModel::rowClicked(int index)
{
    if (index < 0 || index >= items_.size())
        return;
    // Editing comes first for a user who holds both permissions; a user with neither gets no
    // reaction.
    if (canEdit())
        select(items_.at(index));
    else if (canCheque())
        openChequeFor(items_.at(index).id());
}

void AgreementsModel::openCheque()
{
    // For a new form there is no id, and the cheque page opens without an agreement.
    openChequeFor(editingId_);
}

void AgreementsModel::openChequeFor(const std::optional<QString> &id)
{
    if (shell_)
        shell_->open<ChequeModel>(id);
}

QUrl AgreementsModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Agreements/AgreementsView.qml"));
}
