/*
 * Runs a purchase return: the user picks a received invoice, chooses quantities and pieces from
 * its lines, and the choice is kept as a draft until it is approved or cancelled. starting() loads
 * an earlier return, then the returnable lines of its invoice, or else opens the picker. Edits
 * pass through touch(), which raises version and sets off the autosave. Drafts and approvals both
 * go through save(), and lock lets one of them run at a time, with a cancel waiting its turn.
 * finished_ stops further saves, and epoch_ tells a late reply that another invoice has been
 * picked.
 */
#include "PurchaseReturnModel.h"

#include "API.h"
#include "APIError.h"
#include "AppModel.h"
#include "Bidi.h"
#include "Clock.h"
#include "Fmt.h"
#include "PWords.h"
#include "ShellModel.h"

namespace {

const QString draft = QStringLiteral("Draft");

// Clears a flag on every way out of a step that set it.
struct Reset
{
    // Held by reference, so the flag must outlive the step. As a destructor clears it, an
    // exception thrown out of an awaited request clears it too.
    bool &flag;
    ~Reset() { flag = false; }
};

} // namespace

// --- the lines card's list ---------------------------------------------------------------------

int RLinesModel::rowCount(const QModelIndex &parent) const
{
    // The list is flat: a valid parent is a row, and a row has no children.
    return parent.isValid() ? 0 : int(lines_.size());
}

QVariant RLinesModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= lines_.size())
        return {};
    const RLine &line = lines_[index.row()];
    switch (role) {
    case LineIdRole: return line.id();
    case NameRole: return line.l["itemName"].str();
    case CodeRole: return line.codeText();
    case BoughtRole: return line.boughtText();
    case AvailableRole: return line.available() > 0;
    case AvailableTextRole: return Fmt::count(line.l["available"].num());
    case CostRole: return Fmt::money(line.l["landedCost"]);
    case CostSplitRole: return line.costSplit();
    case QtyRole: return line.qty;
    case ValueRole: return PurchaseReturnModel::valueText(line);
    // The pieces travel inside their line's row as a list of maps, so one dataChanged() for the
    // line renews its chips as well.
    case PiecesRole: {
        QVariantList pieces;
        for (const RPiece &p : line.pieces)
            pieces.append(QVariantMap{{"id", p.id}, {"serial", p.serial}, {"label", PurchaseReturnModel::stateLabel(p.state)},
                                      {"selectable", p.selectable}, {"checked", p.checked}});
        return pieces;
    }
    case ShowChipsRole: return line.tracksSerial() && !line.pieces.isEmpty();
    case NoneLeftRole: return PurchaseReturnModel::noneLeftText(line.l);
    }
    return {};
}

QHash<int, QByteArray> RLinesModel::roleNames() const
{
    return {{LineIdRole, "lineId"}, {NameRole, "name"}, {CodeRole, "codeText"}, {BoughtRole, "boughtText"},
            {AvailableRole, "available"}, {AvailableTextRole, "availableText"}, {CostRole, "costText"},
            {CostSplitRole, "costSplit"}, {QtyRole, "qty"}, {ValueRole, "valueText"}, {PiecesRole, "pieces"},
            {ShowChipsRole, "showChips"}, {NoneLeftRole, "noneLeft"}};
}

// When the same lines stand in the same order, only the rows that differ are signalled, and the
// view keeps its other rows as they are. Raising one quantity among five lines signals one row. A
// line added, gone or moved resets the whole list.
void RLinesModel::follow(const QList<RLine> &after)
{
    bool sameRows = after.size() == lines_.size();
    for (qsizetype i = 0; sameRows && i < after.size(); ++i)
        sameRows = after[i].id() == lines_[i].id();
    if (!sameRows) {
        beginResetModel();
        lines_ = after;
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < after.size(); ++i) {
        if (after[i] == lines_[i])
            continue;
        // The new value is stored before the signal, because views read data() while they handle
        // it.
        lines_[i] = after[i];
        Q_EMIT dataChanged(index(int(i)), index(int(i)));
    }
}

// --- the page ------------------------------------------------------------------------------------

const QStringList PurchaseReturnModel::reasons = {
    QStringLiteral("عيب في الصنع"), QStringLiteral("تلف أثناء النقل"), QStringLiteral("خطأ في الطلبية"),
    QStringLiteral("مخالف للمواصفات"), QStringLiteral("أخرى"),
};

PurchaseReturnModel::PurchaseReturnModel(ShellModel *shell, std::optional<QString> purchaseId,
                                         std::optional<QString> returnId, std::optional<J> supplier)
    : shell(shell), purchaseId(std::move(purchaseId)), supplier(std::move(supplier)), returnId_(std::move(returnId)),
      linesModel_(new RLinesModel)
{
    // As a child of the page, the list model is deleted along with it.
    linesModel_->setParent(this);
    // Busy and error changes are passed on as changed(), so values that are read again on that
    // signal follow them.
    connect(this, &PageModel::isBusyChanged, this, &PurchaseReturnModel::changed);
    connect(this, &PageModel::errorChanged, this, &PurchaseReturnModel::changed);
    // A pending autosave holds the page, so the page's going cannot end its wait; without the
    // shell no save can be sent, so the shell's going ends it, as it does at sign-out and exit.
    autosave.stopOn(stop);
    pickTyping.stopOn(stop);
    if (shell)
        connect(shell, &QObject::destroyed, this, [cancel = stop] { cancel.cancel(); });
}

// The wait of a picker search holds the page only weakly, so the page can go while it is pending;
// it is ended here.
PurchaseReturnModel::~PurchaseReturnModel()
{
    stop.cancel();
    pickTyping.cancel();
}

QUrl PurchaseReturnModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/PurchaseReturn/PurchaseReturnView.qml"));
}

// Null when no shared pointer owns the page, where shared_from_this() would throw. touch() tests
// for this before it starts a save.
std::shared_ptr<PurchaseReturnModel> PurchaseReturnModel::self()
{
    return std::static_pointer_cast<PurchaseReturnModel>(weak_from_this().lock());
}

// Throws Cancelled when the shell, its app or its client is gone, so a step ends before it sends
// anything. In save() this lands in the general catch and leaves the state at "error".
std::shared_ptr<API> PurchaseReturnModel::api() const
{
    if (!shell || !shell->app || !shell->app->api)
        throw Cancelled();
    return shell->app->api;
}

// --- start-up and the source -----------------------------------------------------------------------

void PurchaseReturnModel::start()
{
    run([this] { return starting(); });
}

QCoro::Task<> PurchaseReturnModel::starting()
{
    // An empty purchase id counts as none, so the invoice is then taken from the loaded return or
    // from the picker.
    std::optional<QString> from = purchaseId && !purchaseId->isEmpty() ? purchaseId : std::nullopt;
    if (returnId_) {
        loading = true;
        Reset done{loading};
        auto getting = api()->get(QStringLiteral("api/purchase-returns/") + API::seg(*returnId_));
        const J reply = co_await getting;
        setSaved(reply);
        // An invoice named by the caller wins over the one the return records.
        if (!from)
            from = reply["purchaseId"].opt();
        reason_ = reply["reason"].str();
        note_ = reply["note"].str();
        Q_EMIT changed();
    }
    // An approved or cancelled return is shown from saved_ alone, so the returnable lines of its
    // invoice are not asked for.
    if (isReadOnly())
        co_return;
    if (from) {
        auto loadingSource = loadSource(*from);
        co_await loadingSource;
        co_return;
    }
    // With neither an invoice nor a return to start from, the picker opens and searches at once
    // instead of waiting for typing.
    setPicking(true);
    auto searching = searchInvoices();
    co_await searching;
}

QCoro::Task<> PurchaseReturnModel::loadSource(QString purchaseId)
{
    // While this is set, touch() ignores the lines that applySource() fills in. Otherwise merely
    // opening a draft would count as an edit and set off an autosave.
    loading = true;
    Reset done{loading};
    auto getting = api()->get(QStringLiteral("api/purchases/") + API::seg(purchaseId) + QStringLiteral("/returnable"));
    const J reply = co_await getting;
    applySource(reply);
}

// Lays the saved draft over the lines the server says can be returned, matched by purchase line
// id. If the draft holds 2 pieces of a line, the line opens with a quantity of 2 and those two
// pieces ticked. Lines the draft does not hold keep what RLine makes of the reply.
QList<RLine> PurchaseReturnModel::linesOf(const J &returnable) const
{
    QList<RLine> lines;
    const J::Array held = saved_ ? (*saved_)["lines"].arr() : J::Array();
    for (const J &l : returnable["lines"].arr()) {
        RLine line(l);
        for (const J &h : held) {
            if (h["purchaseLineId"].str() != line.id())
                continue;
            const QStringList units = h["unitIds"].strings();
            // A piece the draft holds may no longer be in stock; it stays ticked so it can be unticked.
            for (RPiece &p : line.pieces)
                if (units.contains(p.id))
                    p.selectable = p.checked = true;
            line.qty = h["quantity"].integer();
            break;
        }
        lines.append(line);
    }
    return lines;
}

// saved_ decides both the ticks, through linesOf(), and the state shown, so it must be settled
// before this call: starting() has stored the loaded draft by then, and picked() has cleared the
// old one.
void PurchaseReturnModel::applySource(const J &returnable)
{
    source_ = returnable;
    setLines(linesOf(returnable));
    picking_ = false;
    state_ = saved_ ? QStringLiteral("saved") : QString();
    Q_EMIT changed();
}

// --- the invoice picker ------------------------------------------------------------------------------

void PurchaseReturnModel::setPickQuery(const QString &text)
{
    if (text == pickQuery_)
        return;
    pickQuery_ = text;
    Q_EMIT changed();
    // Unlike the autosave, a pending search holds the page weakly: nobody needs its result once
    // the page is gone.
    std::weak_ptr<PurchaseReturnModel> page = self();
    pickTyping.run(false, [page] { return searchLater(page); });
}

QCoro::Task<> PurchaseReturnModel::searchLater(std::weak_ptr<PurchaseReturnModel> page)
{
    if (const auto m = page.lock()) {
        auto searching = m->searchInvoices();
        co_await searching;
    }
}

QCoro::Task<> PurchaseReturnModel::searchInvoices()
{
    // Keeps the page alive until the reply has been handled, whoever started the search.
    const auto keep = self();
    const std::shared_ptr<Latest> latest = pickLatest;
    // Marks this search as the newest. If "ab" is searched and then "abc", and the answer to "ab"
    // comes last, its token is no longer current and its rows are dropped.
    const qint64 token = latest->next();
    QString path = QStringLiteral("api/purchases/rows?status=received&q=") + API::q(pickQuery_);
    if (supplier)
        path += QStringLiteral("&supplierId=") + API::q(supplier->id());
    try {
        auto getting = api()->get(path);
        const J reply = co_await getting;
        if (!latest->isCurrent(token))
            co_return;
        // The picker shows at most twelve invoices; a narrower search brings up the others.
        pickRows_ = reply["items"].arr().mid(0, 12);
        Q_EMIT changed();
    } catch (const APIError &e) {
        // An error from the server is shown and the rows found earlier stay. Other exceptions,
        // such as Cancelled when the shell is gone, end the search without a word.
        setError(e.message);
    } catch (...) {
    }
}

QVariantList PurchaseReturnModel::pickRowList() const
{
    QVariantList rows;
    for (const J &r : pickRows_)
        rows.append(pickRow(r));
    return rows;
}

// A row still in draft shows the word for a draft where its number would stand.
QVariantMap PurchaseReturnModel::pickRow(const J &row)
{
    return {{"first", row["status"].str() == draft ? QStringLiteral("مسودة") : row["no"].str()},
            {"ref", PWordsRules::rowRef(row)},
            {"supplier", row["supplierName"].str()},
            {"date", Fmt::date(row["date"])},
            {"warehouse", row["warehouse"].str()},
            {"total", Fmt::money(row["total"])}};
}

void PurchaseReturnModel::pickAt(int index)
{
    // A search may have replaced the rows since the index was read, so it is checked against the
    // present list.
    if (index >= 0 && index < pickRows_.size())
        pick(pickRows_[index]);
}

void PurchaseReturnModel::pick(const J &row)
{
    // The row is captured by value, because a search may replace pickRows_ while the request runs.
    run([this, row] { return picked(row); });
}

QCoro::Task<> PurchaseReturnModel::picked(J row)
{
    loading = true;
    Reset done{loading};
    auto getting = api()->get(QStringLiteral("api/purchases/") + API::seg(row.id()) + QStringLiteral("/returnable"));
    const J reply = co_await getting;
    // Only now does the page leave the return it had: a failed load keeps it whole, so its next
    // save still updates it rather than starting a second one for the same invoice.
    autosave.cancel();
    // A save still on its way compares this number when its reply comes. Finding it changed, it
    // leaves the new return's id, state and saved record alone.
    ++epoch_;
    // A save queued behind the one under way belonged to the old choice, so it is dropped.
    again = false;
    returnId_.reset();
    // The next save must create a return of its own. With the old key kept, the server could
    // answer with the return stored under it.
    create_.reset();
    saved_.reset();
    applySource(reply);
}

void PurchaseReturnModel::otherInvoice()
{
    setPicking(true);
    // Clearing the query sets off a search of its own only if there was text in it, so searchNow()
    // follows to cover a query that was already empty. If both run, the token in searchInvoices()
    // lets the later one count.
    setPickQuery(QString());
    searchNow(self());
}

QCoro::Task<> PurchaseReturnModel::searchNow(std::shared_ptr<PurchaseReturnModel> self)
{
    auto searching = self->searchInvoices();
    co_await searching;
}

void PurchaseReturnModel::closePicker()
{
    // Without an invoice behind it the picker stays open, as the page would have nothing to show.
    if (source_)
        setPicking(false);
}

// --- the choice ----------------------------------------------------------------------------------------

void PurchaseReturnModel::edit(const QString &lineId, const std::function<void(RLine &)> &change)
{
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        if (lines_[i].id() != lineId)
            continue;
        // The change is made on a copy and handed to setLines(), which compares it with the
        // present lines. Changed in place, the two would be equal and no signal or autosave would
        // follow. An unknown line id changes nothing.
        QList<RLine> copy = lines_;
        change(copy[i]);
        setLines(std::move(copy));
        return;
    }
}

void PurchaseReturnModel::inc(const QString &lineId)
{
    edit(lineId, [](RLine &l) { l.inc(); });
}

void PurchaseReturnModel::dec(const QString &lineId)
{
    edit(lineId, [](RLine &l) { l.dec(); });
}

void PurchaseReturnModel::toggle(const QString &lineId, const QString &unitId)
{
    edit(lineId, [unitId](RLine &l) { l.toggle(unitId); });
}

// The way in for a new set of lines. An equal list ends here, so a step that leaves the line as it
// was is no edit. The list model follows before changed() goes out, so the rows and totals agree
// when they are read, and touch() comes last because it looks at the new quantities.
void PurchaseReturnModel::setLines(QList<RLine> lines)
{
    if (lines == lines_)
        return;
    lines_ = std::move(lines);
    linesModel_->follow(lines_);
    Q_EMIT changed();
    touch();
}

// The reason is part of request(), like the note, so a change to either is an edit to be saved,
// just like a change of quantity.
void PurchaseReturnModel::setReason(const QString &text)
{
    if (text == reason_)
        return;
    reason_ = text;
    Q_EMIT changed();
    touch();
}

void PurchaseReturnModel::setNote(const QString &text)
{
    if (text == note_)
        return;
    note_ = text;
    Q_EMIT changed();
    touch();
}

void PurchaseReturnModel::touch()
{
    // Values filled in by a load are not edits, and a return that is read-only or finished takes
    // none.
    if (loading || !source_ || isReadOnly() || finished_)
        return;
    // Raised before the empty choice is handled, so a save built before this edit ends as "dirty"
    // rather than "saved", even if the edit took the last piece away.
    ++version;
    if (totalQty() < 1) {
        // An empty choice is never sent; but a saved draft now differs from the server's.
        autosave.cancel();
        if (saved_)
            setState(QStringLiteral("dirty"));
        return;
    }
    setState(QStringLiteral("dirty"));
    // The pending save holds the page on purpose: a return left behind is still saved.
    const auto page = self();
    if (page)
        autosave.run(false, [page] { return autoSaving(page); });
}

QCoro::Task<> PurchaseReturnModel::autoSaving(std::shared_ptr<PurchaseReturnModel> self)
{
    // A quiet save tells a failure through the state line alone and raises no error on the page.
    auto saving = save(self, false, true);
    co_await saving;
}

// --- saving ------------------------------------------------------------------------------------------------

J PurchaseReturnModel::request(bool approve) const
{
    // Lines with no quantity are left out, so quantities of 0, 2 and 1 give two entries. Piece ids
    // go along only for lines tracked by serial number; other lines send an empty list.
    J::Array lines;
    for (const RLine &line : lines_) {
        if (line.qty < 1)
            continue;
        J::Array units;
        if (line.tracksSerial())
            for (const RPiece &p : line.pieces)
                if (p.checked)
                    units.append(J(p.id));
        lines.append(J(J::Object{{"purchaseLineId", J(line.id())}, {"quantity", J(line.qty)}, {"unitIds", J(units)}}));
    }
    // The date is that of the save, not of the first draft: a draft begun on the 3rd and approved
    // on the 5th is sent with the 5th.
    return J(J::Object{
        {"purchaseId", J(source_ ? (*source_)["purchaseId"].str() : QStringLiteral("00000000-0000-0000-0000-000000000000"))},
        {"reason", J(reason_)},
        {"note", J(note_)},
        {"approve", J(approve)},
        {"date", J(Fmt::out(Clock::now(), QStringLiteral("yyyy-MM-dd")))},
        {"lines", J(lines)},
    });
}

QCoro::Task<std::optional<J>> PurchaseReturnModel::save(std::shared_ptr<PurchaseReturnModel> self, bool approve, bool quiet)
{
    if (self->finished_)
        co_return std::nullopt;
    // A draft save does not wait for the lock. It leaves a note in again, and the save under way
    // starts another round when it ends. An approval has to be sent itself, so it waits for its
    // turn.
    if (!approve) {
        if (!self->lock.tryLock()) {
            self->again = true;
            co_return std::nullopt;
        }
    } else {
        try {
            auto waiting = self->lock.lock();
            co_await waiting;
        } catch (...) {
            co_return std::nullopt;
        }
    }
    // Takes charge of the lock obtained above, whichever way it was, and gives it back on every
    // return below.
    SaveLock::Hold hold(self->lock);
    // The lock is given back first, otherwise the save that touch() sets off could find it still
    // taken. The exchange clears the note, so one request leads to one further round.
    const auto again = [&] {
        hold.release();
        // Once approved or cancelled nothing more is saved, so a save asked for meanwhile is dropped.
        if (std::exchange(self->again, false) && !self->finished_)
            self->touch();
    };
    // Checked a second time because an approval may have waited for the lock while another
    // approval or a cancel ended the return.
    if (self->finished_) {
        again();
        co_return std::nullopt;
    }
    self->setState(QStringLiteral("saving"));
    // The version, the epoch and the body are taken together, before the first wait, so the checks
    // after the reply speak of exactly what was sent.
    const qint64 v = self->version;
    const qint64 epoch = self->epoch_;
    const J body = self->request(approve);
    J reply;
    try {
        const std::shared_ptr<API> client = self->api();
        // A return without an id is created first. The update below then runs only if the create
        // answered with a draft from an earlier try; after a fresh create it is skipped.
        if (!self->returnId_) {
            auto posting = self->create_.create(client, QStringLiteral("api/purchase-returns"), body);
            reply = co_await posting;
            // A repeated key answers the return as the lost try stored it: the present choice
            // (or the approval) goes over it, unless that try already approved it.
            if (self->create_.repeated() && reply["status"].str() == draft && epoch == self->epoch_)
                self->returnId_ = reply.id();
            else
                self->returnId_.reset();
        }
        if (self->returnId_) {
            const QString path = QStringLiteral("api/purchase-returns/") + API::seg(*self->returnId_);
            J stored;
            auto changing = Write::change(
                [client, path, body]() { return client->put(path, body); },
                // Only an approval shows in the record; a return cancelled meanwhile, or a draft's
                // lines, prove nothing of this save.
                [client, path, &stored, approve]() -> QCoro::Task<bool> {
                    // What the check reads is kept outside the lambda, as it serves as the reply
                    // when the change brings no answer of its own.
                    auto fetching = client->get(path);
                    stored = co_await fetching;
                    co_return approve && stored["status"].str() == QLatin1String("Approved");
                },
                Write::Noun{QStringLiteral("المردود"), false});
            const std::optional<J> answer = co_await changing;
            reply = answer ? *answer : stored;
            // A reply that fails this test ends in the catch blocks below, so it does not become
            // saved_.
            if (!Write::named(reply))
                throw Write::unexpected();
        }
    } catch (const APIError &e) {
        // The state line belongs to the return now on the page, so a failure of an earlier one
        // leaves it alone.
        if (epoch == self->epoch_) {
            self->saveError_ = e.message;
            self->setState(QStringLiteral("error"));
        }
        if (!quiet)
            self->setError(e.message);
        again();
        co_return std::nullopt;
    } catch (...) {
        if (epoch == self->epoch_)
            self->setState(QStringLiteral("error"));
        again();
        co_return std::nullopt;
    }
    if (epoch != self->epoch_) {
        // Another invoice was picked while this save ran: its reply is the earlier return's.
        again();
        co_return std::nullopt;
    }
    // From here on the return has an id, so the next save updates it instead of creating another.
    self->returnId_ = reply.id();
    self->setSaved(reply);
    // Set before again() runs, so a save queued during an approval is dropped.
    if (reply["status"].str() != draft)
        self->finished_ = true;
    // If version was 4 when the request was built and an edit has made it 5 since, the server
    // holds an older choice and the state is "dirty".
    self->setState(self->version == v ? QStringLiteral("saved") : QStringLiteral("dirty"));
    // Comes after the state is set, because its touch() may turn that state back to "dirty".
    again();
    co_return reply;
}

void PurchaseReturnModel::saveDraft()
{
    // An autosave passes over an empty choice in silence, but here the user asked, so the page
    // says what is missing.
    if (totalQty() == 0) {
        setError(QStringLiteral("اختر ما يُرَدّ قبل الحفظ."));
        return;
    }
    // The pending autosave would send the same choice a second time.
    autosave.cancel();
    setError(std::nullopt);
    savingDraft(self());
}

QCoro::Task<> PurchaseReturnModel::savingDraft(std::shared_ptr<PurchaseReturnModel> self)
{
    auto saving = save(self, false, false);
    const auto reply = co_await saving;
    // There is no reply if the save failed or if another one held the lock. In the second case the
    // choice is saved after that one, without this toast.
    if (reply)
        self->setToast(QStringLiteral("حُفظ المردود ") + (*reply)["no"].str()
                       + QStringLiteral(" مسودة. لا يخرج شيء من المخزن قبل الاعتماد."));
}

void PurchaseReturnModel::approve()
{
    if (isBusy())
        return;
    if (totalQty() == 0) {
        setError(QStringLiteral("اختر ما يُرَدّ: كمية صنف واحد على الأقل."));
        return;
    }
    // Each piece of a line tracked by serial number must be named before it leaves the stock: a
    // quantity of 3 with two pieces ticked is refused, and the message names the item.
    for (const RLine &line : lines_)
        if (line.tracksSerial() && line.checkedCount() != line.qty) {
            setError(QStringLiteral("اختر قطع «") + line.l["itemName"].str() + QStringLiteral("» بأرقامها."));
            return;
        }
    autosave.cancel();
    setError(std::nullopt);
    // The approval holds the page, so leaving it does not cut the request short.
    const auto page = self();
    run([page] { return approving(page); });
}

QCoro::Task<> PurchaseReturnModel::approving(std::shared_ptr<PurchaseReturnModel> self)
{
    auto saving = save(self, true, false);
    const auto reply = co_await saving;
    if (!reply)
        co_return;
    // The pieces are counted from the reply, so the toast tells what the server approved and not
    // what the page shows by now.
    qint64 pieces = 0;
    for (const J &l : (*reply)["lines"].arr())
        pieces += l["quantity"].integer();
    // The amount is one block that a wrapped toast never parts from its currency.
    self->setToast(Bidi::rtl(QStringLiteral("اعتُمد المردود ") + Bidi::ltr((*reply)["no"].str()) + QStringLiteral(": خرجت ")
                             + Bidi::part(PWordsRules::pieces(pieces)) + QStringLiteral(" من المخزن، ونقص المستحق للمورد ")
                             + Bidi::ltr(Fmt::money((*reply)["total"]).replace(u' ', QChar(0x00A0))) + QStringLiteral(".")));
}

void PurchaseReturnModel::cancel()
{
    // A return that was not yet stored has nothing to cancel, and a second click while a cancel
    // runs is ignored.
    if (!returnId_ || cancelling_)
        return;
    run([this] { return cancelWork(); });
}

QCoro::Task<> PurchaseReturnModel::cancelWork()
{
    cancelling_ = true;
    Q_EMIT changed();
    // Clears the flag and also signals it on each way out. Reset clears without a signal, which
    // would leave the view showing a cancel still under way.
    struct Done
    {
        PurchaseReturnModel *m;
        ~Done()
        {
            m->cancelling_ = false;
            Q_EMIT m->changed();
        }
    } done{this};
    autosave.cancel();
    // A save on its way ends first, so nothing reaches the server after the cancel.
    auto waiting = lock.lock();
    co_await waiting;
    SaveLock::Hold hold(lock);
    // Looked at again after the wait: the save that held the lock may have been an approval, and
    // then there is no draft left to cancel.
    if (finished_ || !returnId_)
        co_return;
    auto cancelling = cancelStored();
    co_await cancelling;
    // Set only once the server has taken the cancel. If that fails, the exception leaves before
    // this and the draft can still be edited and saved.
    finished_ = true;
    again = false;
    // Given back before the page is left, since keep() waits for the same lock.
    hold.release();
    goBack();
}

// Cancels a stored draft without leaving the page or reporting a failure. It holds the page itself
// and waits for a running save, as cancelWork() does, but it also requires that the last saved
// record is still a draft.
QCoro::Task<> PurchaseReturnModel::cancelDraftNow()
{
    const auto keep = self();
    autosave.cancel();
    try {
        auto waiting = lock.lock();
        co_await waiting;
    } catch (...) {
        co_return;
    }
    SaveLock::Hold hold(lock);
    if (!returnId_ || !canCancel())
        co_return;
    try {
        auto cancelling = cancelStored();
        co_await cancelling;
        // Nothing is shown; but no later save may reach the cancelled return.
        finished_ = true;
        again = false;
    } catch (...) {
    }
}

// Callers must hold the lock and have checked returnId_, which is read here without a test. A
// failure is thrown on: cancelWork() lets it reach run(), while cancelDraftNow() swallows it.
QCoro::Task<> PurchaseReturnModel::cancelStored()
{
    const std::shared_ptr<API> client = api();
    const QString path = QStringLiteral("api/purchase-returns/") + API::seg(*returnId_);
    auto cancelling = Write::toStatus(client, path, QStringLiteral("/cancel"), QStringLiteral("Cancelled"),
                                      Write::Noun{QStringLiteral("الإلغاء"), false});
    co_await cancelling;
}

// --- leaving -----------------------------------------------------------------------------------------------

bool PurchaseReturnModel::unsavedEdits() const
{
    if (finished_ || totalQty() == 0)
        return false;
    // A save on its way still counts as unsaved, because its outcome is not known yet.
    return state_ == QLatin1String("dirty") || state_ == QLatin1String("error") || state_ == QLatin1String("saving");
}

bool PurchaseReturnModel::askOnLeave() const
{
    // A pending save is made on the way out; one that failed asks first.
    return unsavedEdits() && state_ == QLatin1String("error");
}

// Names the return by the number it was last saved under. Without one it is a new return, and the
// text says so.
QString PurchaseReturnModel::unsavedNote() const
{
    if (!unsavedEdits())
        return {};
    const QString no = saved_ ? (*saved_)["no"].str() : QString();
    if (no.isEmpty())
        return QStringLiteral("لم يُحفظ المردود الجديد.");
    return QStringLiteral("لم تُحفظ آخر تعديلات المردود ") + no + QLatin1Char('.');
}

QCoro::Task<bool> PurchaseReturnModel::keep()
{
    const auto page = self();
    // A save on its way ends first; what changed meanwhile is saved after it.
    if (saving()) {
        try {
            auto waiting = lock.lock();
            co_await waiting;
        } catch (...) {
            co_return false;
        }
        // Takes the lock over only to give it back at the end of this block. The save below tries
        // the lock without waiting, so it would be turned away if the earlier save still held it.
        SaveLock::Hold passed(lock);
    }
    if (!unsavedEdits())
        co_return true;
    autosave.cancel();
    auto saving = save(page, false, true);
    co_await saving;
    // Judged by the state and not by the reply, so an edit made while the save ran also answers
    // false.
    co_return !unsavedEdits();
}

void PurchaseReturnModel::printIt()
{
    if (source_)
        printing(self());
}

QCoro::Task<> PurchaseReturnModel::printing(std::shared_ptr<PurchaseReturnModel> self)
{
    if (!self->shell || !self->source_)
        co_return;
    // Prints the purchase that the return is drawn from, by its purchase id, and not the return
    // itself.
    auto printing = self->shell->print(QStringLiteral("purchase"), (*self->source_)["purchaseId"].str());
    co_await printing;
}

void PurchaseReturnModel::goBack()
{
    if (!shell)
        return;
    // Without a page to go back to, the purchases page opens at its returns tab.
    if (shell->canGoBack())
        shell->back();
    else
        shell->openPurchases(QStringLiteral("returns"));
}

// --- small setters -------------------------------------------------------------------------------------------

void PurchaseReturnModel::setState(const QString &state)
{
    // The states are "dirty", "saving", "saved", "error" and empty for a choice not yet touched.
    // savedText(), savedColor() and unsavedEdits() all read them, so a new state has to be added
    // there as well.
    if (state == state_)
        return;
    state_ = state;
    Q_EMIT changed();
}

void PurchaseReturnModel::setToast(std::optional<QString> text)
{
    toast_ = std::move(text);
    Q_EMIT changed();
}

void PurchaseReturnModel::setPicking(bool on)
{
    if (on == picking_)
        return;
    picking_ = on;
    Q_EMIT changed();
}

void PurchaseReturnModel::setSaved(std::optional<J> saved)
{
    saved_ = std::move(saved);
    Q_EMIT changed();
}

// --- read-only values ----------------------------------------------------------------------------------------

bool PurchaseReturnModel::isReadOnly() const
{
    // A return that was not saved yet is neither read-only nor open to cancelling. Once saved,
    // exactly one of the two holds.
    return saved_ && (*saved_)["status"].str() != draft;
}

bool PurchaseReturnModel::canCancel() const
{
    return saved_ && (*saved_)["status"].str() == draft;
}

QString PurchaseReturnModel::statusText() const
{
    const QString s = saved_ ? (*saved_)["status"].str() : QString();
    if (s == QLatin1String("Approved"))
        return QStringLiteral("معتمد");
    if (s == QLatin1String("Cancelled"))
        return QStringLiteral("ملغى");
    return QStringLiteral("مسودة");
}

QString PurchaseReturnModel::statusKey() const
{
    const QString s = saved_ ? (*saved_)["status"].str() : QString();
    if (s == QLatin1String("Approved") || s == QLatin1String("Cancelled"))
        return s;
    // A draft, a return not yet saved and an unknown status share this key.
    return QStringLiteral("Pending");
}

QString PurchaseReturnModel::titleText() const
{
    if (isReadOnly() && !(*saved_)["no"].str().isEmpty())
        return QStringLiteral("مردود مشتريات ") + (*saved_)["no"].str();
    return QStringLiteral("مردود مشتريات");
}

QString PurchaseReturnModel::sourceTitle() const
{
    if (!source_)
        return {};
    return QStringLiteral("رقم ") + (*source_)["no"].str() + QStringLiteral(" · ") + (*source_)["supplierName"].str();
}

QVariantList PurchaseReturnModel::sourceStats() const
{
    if (!source_)
        return {};
    const J &s = *source_;
    const auto stat = [](const QString &label, const QString &value) { return QVariantMap{{"label", label}, {"value", value}}; };
    return {stat(QStringLiteral("التاريخ"), Fmt::date(s["date"])), stat(QStringLiteral("المخزن"), s["warehouse"].str()),
            stat(QStringLiteral("مبلغ الفاتورة"), Fmt::money(s["total"])), stat(QStringLiteral("النقل"), Fmt::money(s["transportCost"]))};
}

qint64 PurchaseReturnModel::totalQty() const
{
    qint64 n = 0;
    for (const RLine &l : lines_)
        n += l.qty;
    return n;
}

double PurchaseReturnModel::totalValue() const
{
    double v = 0;
    for (const RLine &l : lines_)
        v += l.value();
    return v;
}

QString PurchaseReturnModel::totalAmount() const
{
    // A read-only return shows the server's total, because starting() loads no lines for it to add
    // up.
    return isReadOnly() ? Fmt::amount((*saved_)["total"].num()) : Fmt::amount(totalValue());
}

QString PurchaseReturnModel::piecesText() const
{
    if (!isReadOnly())
        return Fmt::count(double(totalQty()));
    // Counted from the saved record for the same reason.
    qint64 n = 0;
    for (const J &l : (*saved_)["lines"].arr())
        n += l["quantity"].integer();
    return Fmt::count(double(n));
}

QString PurchaseReturnModel::balanceNow() const
{
    return source_ ? Fmt::money((*source_)["supplierBalance"]) : QString();
}

QString PurchaseReturnModel::balanceAfter() const
{
    if (!source_)
        return {};
    // A preview for the choice at hand: a balance of 50,000 less goods worth 12,000 shows 38,000.
    // It is not stopped at zero, so a return worth more than the balance shows a negative figure.
    return Fmt::money((*source_)["supplierBalance"].num() - totalValue());
}

QString PurchaseReturnModel::savedText() const
{
    if (state_ == QLatin1String("saving"))
        return QStringLiteral("جارٍ الحفظ…");
    if (state_ == QLatin1String("saved"))
        return QStringLiteral("حُفظ تلقائياً");
    if (state_ == QLatin1String("dirty"))
        return QStringLiteral("تغييرات لم تُحفظ بعد…");
    // The message comes from a server error; the general text stands in when none was recorded.
    if (state_ == QLatin1String("error"))
        return saveError_.value_or(QStringLiteral("تعذّر الحفظ"));
    return {};
}

QString PurchaseReturnModel::savedColor() const
{
    if (state_ == QLatin1String("saved"))
        return QStringLiteral("#15803D");
    if (state_ == QLatin1String("error"))
        return QStringLiteral("#CF3A2C");
    return QStringLiteral("#7A8498");
}

// A missing part leaves no stray separator: two parts are joined by the dot, a single one stands
// alone, and none gives an empty text.
QString PurchaseReturnModel::joined(const std::optional<QString> &a, const std::optional<QString> &b)
{
    QStringList parts;
    if (a)
        parts.append(*a);
    if (b)
        parts.append(*b);
    return parts.join(QStringLiteral("  ·  "));
}

QString PurchaseReturnModel::doneTitle() const
{
    return saved_ ? joined((*saved_)["supplierName"].opt(), (*saved_)["purchaseNo"].opt()) : QString();
}

QString PurchaseReturnModel::doneSub() const
{
    return saved_ ? joined((*saved_)["reason"].opt(), (*saved_)["note"].opt()) : QString();
}

// Built from the saved record and not from lines_, so it shows the quantities, costs and serial
// numbers the server stored.
QVariantList PurchaseReturnModel::doneRows() const
{
    QVariantList rows;
    if (!saved_)
        return rows;
    for (const J &l : (*saved_)["lines"].arr())
        rows.append(QVariantMap{{"name", l["itemName"].str()}, {"qty", Fmt::count(l["quantity"].num())},
                                {"cost", Fmt::money(l["unitCost"])}, {"serials", l["serials"].strings()}});
    return rows;
}

QString PurchaseReturnModel::valueText(const RLine &line)
{
    // A line with nothing chosen shows a dash instead of a zero amount.
    if (line.qty < 1)
        return QStringLiteral("—");
    return Fmt::money(line.value());
}

QString PurchaseReturnModel::stateLabel(const QString &state)
{
    if (state == QLatin1String("Returned"))
        return QStringLiteral("رُدّت");
    if (state == QLatin1String("Sold"))
        return QStringLiteral("بيعت");
    if (state == QLatin1String("Elsewhere"))
        return QStringLiteral("في مخزن آخر");
    // A piece in any other state needs no explanation and gets an empty label.
    return {};
}

QString PurchaseReturnModel::noneLeftText(const J &line)
{
    // Tells the two reasons for an empty line apart. With 5 bought and 3 returned, the other 2 are
    // no longer in stock; with 5 of 5 returned, everything went back earlier.
    return line["returned"].integer() < line["bought"].integer() ? QStringLiteral("لا قطع في المخزن")
                                                                 : QStringLiteral("رُدّ كله سابقاً");
}
