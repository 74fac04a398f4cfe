/*
 * Drives one employee's case file: it loads the file, tracks the selected look-up and carries out
 * the case actions. Loads and actions run as coroutines through run(), and a file taken in for
 * display goes through apply(), which replaces page_ and keeps or renews the selection. The
 * visible list, selected() and openCase() are derived from page_ on demand, so selectedId_ is
 * merely a key into it. Actions copy their input before they start, because selection, note and
 * period can change while they wait. Marking, keeping and closing read the file again afterwards;
 * opening a case uses its reply as the new file.
 */
#include "WatchEmployeeModel.h"

#include "API.h"
#include "AppModel.h"
#include "ClipPlayer.h"
#include "Clock.h"
#include "Fmt.h"
#include "ShellModel.h"
#include "WatchPeriod.h"
#include "WatchScreen.h"

#include <QDate>

#include <algorithm>
#include <utility>

namespace {

// The noun each write hands to Write::change, with a flag that is true for the two feminine Arabic
// words and false for the masculine one.
const Write::Noun markNoun{QStringLiteral("العلامة"), true};
const Write::Noun clipNoun{QStringLiteral("المقطع"), false};
const Write::Noun caseNoun{QStringLiteral("المتابعة"), true};

// The look-up of a key in a file.
std::optional<J> lookupIn(const J &file, const QString &key)
{
    for (const J &l : file["items"].arr()) {
        if (WatchEmployeeModel::key(l) == key)
            return l;
    }
    return std::nullopt;
}

// The clip of an id in any look-up of a file.
std::optional<J> clipIn(const J &file, const QString &id)
{
    for (const J &l : file["items"].arr()) {
        for (const J &c : l["clips"].arr()) {
            if (c.id() == id)
                return c;
        }
    }
    return std::nullopt;
}

} // namespace

WatchEmployeeModel::WatchEmployeeModel(ShellModel *shell, QString employeeId, std::optional<QString> periodQuery,
                                       QString period)
    : employeeId(std::move(employeeId)),
      shell_(shell),
      period_(std::move(period)),
      periodQuery_(std::move(periodQuery))
{
    // The row model is a copy of listRows(), refreshed on changed(). A method that alters what the
    // list shows therefore has to emit changed(), or the rows stay as they were.
    connect(this, &WatchEmployeeModel::changed, this, [this] {
        QList<QVariantMap> rows;
        for (const QVariant &row : listRows())
            rows.append(row.toMap());
        lookupRows_.setRows(std::move(rows));
    });
    // A "save and next" pressed while the page worked acts once the work is over, on a later
    // turn, so that it starts outside the run that just ended.
    connect(this, &PageModel::isBusyChanged, this, [this] {
        // The state is tested again on the later turn, as new work may have begun in between. In
        // that case the short-circuit leaves nextWaiting_ set and the next idle moment tries
        // again. The exchange clears it before acting, so several presses during one run lead to a
        // single step.
        if (!isBusy() && nextWaiting_)
            QMetaObject::invokeMethod(this, [this] {
                if (!isBusy() && std::exchange(nextWaiting_, false))
                    saveAndNext();
            }, Qt::QueuedConnection);
    });
}

WatchEmployeeModel::~WatchEmployeeModel()
{
    // The players and their observer go with the page; a build still waiting finds no page.
    ++build_;
    // players_ is emptied before the deletions, so nothing reached from them can find a
    // half-deleted player in it. Each player is disconnected first, because a signal sent while it
    // is being deleted would otherwise arrive at a page already in destruction.
    for (const Player &p : std::exchange(players_, {})) {
        p.player->disconnect(this);
        delete p.player;
    }
}

QUrl WatchEmployeeModel::view() const
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Teravo/Pages/Watch/WatchEmployeeView.qml"));
}

std::shared_ptr<API> WatchEmployeeModel::api() const
{
    if (!shell_ || !shell_->app || !shell_->app->api)
        return nullptr;
    return shell_->app->api;
}

std::shared_ptr<WatchEmployeeModel> WatchEmployeeModel::self()
{
    // The cast is unchecked and relies on the object being held by a shared_ptr as this type;
    // without such an owner shared_from_this() throws.
    return std::static_pointer_cast<WatchEmployeeModel>(shared_from_this());
}

void WatchEmployeeModel::start()
{
    // Busy from the first frame; the file arrives later.
    load(false);
}

// --- fields ---

void WatchEmployeeModel::setPeriod(const QString &key)
{
    if (period_ == key)
        return;
    period_ = key;
    // The default week is asked for without a query, the same convention by which the page is
    // opened, so going back to it has to clear the earlier query.
    periodQuery_.reset();
    if (key != QLatin1String("week"))
        periodQuery_ = WatchPeriod::query(key);
    Q_EMIT changed();
    // The selection is not kept, as another period brings other look-ups.
    load(false);
}

void WatchEmployeeModel::setFilter(const QString &key)
{
    if (filter_ == key)
        return;
    filter_ = key;
    Q_EMIT changed();
}

void WatchEmployeeModel::setBefore(int seconds)
{
    if (before_ == seconds)
        return;
    before_ = seconds;
    Q_EMIT changed();
    // The players have a signal of their own, and the seconds before and after the look-up concern
    // them too, so both signals are sent.
    Q_EMIT playersChanged();
}

void WatchEmployeeModel::setAfter(int seconds)
{
    if (after_ == seconds)
        return;
    after_ = seconds;
    Q_EMIT changed();
    Q_EMIT playersChanged();
}

void WatchEmployeeModel::setNote(const QString &text)
{
    if (note_ == text)
        return;
    note_ = text;
    // Typing sends noteChanged() and not changed(), which would rebuild the list rows at each
    // keystroke.
    Q_EMIT noteChanged();
}

void WatchEmployeeModel::setClosing(bool open)
{
    if (closing_ == open)
        return;
    closing_ = open;
    Q_EMIT changed();
}

void WatchEmployeeModel::setCloseNote(const QString &text)
{
    if (closeNote_ == text)
        return;
    closeNote_ = text;
    Q_EMIT noteChanged();
}

void WatchEmployeeModel::setToast(const QString &text)
{
    toast_ = text;
    Q_EMIT changed();
}

// --- loading ---

QString WatchEmployeeModel::plainFilePath() const
{
    return QStringLiteral("api/watch/employee/") + API::seg(employeeId);
}

QString WatchEmployeeModel::filePath() const
{
    // The stored query has no question mark of its own, so it is added here and a file without a
    // period stays a plain path.
    QString path = plainFilePath();
    if (periodQuery_)
        path += u'?' + *periodQuery_;
    return path;
}

void WatchEmployeeModel::load(bool keepSelection)
{
    run([this, keepSelection] { return loading(keepSelection); });
}

QCoro::Task<> WatchEmployeeModel::loading(bool keepSelection)
{
    // A period changed while a load runs overlaps them: only the newest reply is taken in.
    const qint64 token = latest->next();
    auto client = api();
    if (!client)
        throw Cancelled();
    auto getting = latest->newest(token, client->get(filePath()));
    const std::optional<J> reply = co_await getting;
    // An empty reply means that a newer load has taken over, so this one leaves the page
    // untouched.
    if (!reply)
        co_return;
    apply(*reply, keepSelection);
}

QCoro::Task<> WatchEmployeeModel::reload()
{
    // Awaited directly and not passed to run(), since it is called from actions that are already
    // running there.
    co_await loading(true);
}

void WatchEmployeeModel::apply(const J &reply, bool keepSelection)
{
    page_ = reply;
    const J c = reply["case"];
    // A case fixes the seconds around a look-up for its clips, so its values replace those on the
    // page. Without a case the user's choice stays.
    if (c.kind() != J::Kind::Null) {
        before_ = int(c["beforeSeconds"].integer());
        after_ = int(c["afterSeconds"].integer());
    }
    // When the selected look-up is still in the new file, note_ is not touched, so text being
    // typed survives the reload that follows an action. The search covers the whole file, so a
    // look-up hidden by the filter also stays selected.
    if (keepSelection && lookupIn(reply, selectedId_)) {
        Q_EMIT changed();
        refreshPlayers();
        return;
    }
    // For a fresh selection the first allowed look-up in the filtered list is preferred, then the
    // first one shown, then none.
    const J::Array shown = visible();
    std::optional<J> first;
    const auto allowed = std::find_if(shown.begin(), shown.end(), [](const J &l) { return l["allowed"].boolean(); });
    if (allowed != shown.end())
        first = *allowed;
    else if (!shown.isEmpty())
        first = shown.first();
    // Sent before select() so that the new file is announced first; select() then sends its own
    // signals for the selection and note.
    Q_EMIT changed();
    select(first);
}

// --- selection ---

QString WatchEmployeeModel::key(const J &lookup)
{
    // The id as text is what selection, searches and the check after a mark compare.
    return lookup["id"].str();
}

J::Array WatchEmployeeModel::visible() const
{
    const J::Array all = page_ ? (*page_)["items"].arr() : J::Array{};
    if (filter_ == QLatin1String("outside")) {
        J::Array out;
        for (const J &l : all) {
            if (WatchEmployeeView::outside(l))
                out.append(l);
        }
        return out;
    }
    if (filter_ == QLatin1String("todo")) {
        J::Array out;
        for (const J &l : all) {
            // Still to do means allowed and without a verdict. A look-up therefore leaves this
            // list as soon as its mark is read back.
            if (l.kind() == J::Kind::Obj && l["verdict"].str().isEmpty() && l["allowed"].boolean())
                out.append(l);
        }
        return out;
    }
    return all;
}

std::optional<J> WatchEmployeeModel::selected() const
{
    if (!page_ || selectedId_.isEmpty())
        return std::nullopt;
    // Searches the whole file and not the filtered list, so changing the filter does not drop the
    // selection.
    return lookupIn(*page_, selectedId_);
}

std::optional<J> WatchEmployeeModel::openCase() const
{
    if (!page_)
        return std::nullopt;
    const J c = (*page_)["case"];
    // A case that is no longer "Open" counts as none here, which is what stops mark() and close()
    // from acting on it.
    if (c.kind() != J::Kind::Obj || c["status"].str() != QLatin1String("Open"))
        return std::nullopt;
    return c;
}

int WatchEmployeeModel::index() const
{
    // The position counts from 1 for display: the second of three gives 2. Zero means that nothing
    // is selected or that the filter hides the selection.
    const J::Array shown = visible();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (key(shown[i]) == selectedId_ && !selectedId_.isEmpty())
            return int(i + 1);
    }
    return 0;
}

void WatchEmployeeModel::select(const std::optional<J> &lookup)
{
    // Selecting nothing clears the key and the note. Otherwise the note becomes the one saved with
    // the look-up, so unsaved text for the previous look-up is replaced here.
    selectedId_ = lookup ? key(*lookup) : QString();
    note_ = lookup ? (*lookup)["verdictNote"].str() : QString();
    Q_EMIT changed();
    Q_EMIT noteChanged();
    refreshPlayers();
}

void WatchEmployeeModel::selectKey(const QString &k)
{
    if (page_) {
        // A key the file no longer holds is ignored and the present selection stays.
        if (const std::optional<J> l = lookupIn(*page_, k))
            select(l);
    }
}

void WatchEmployeeModel::step(int offset)
{
    const J::Array shown = visible();
    if (shown.isEmpty()) {
        select(std::nullopt);
        return;
    }
    qsizetype at = -1;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        if (key(shown[i]) == selectedId_) {
            at = i;
            break;
        }
    }
    if (at < 0) {
        select(shown.first());
        return;
    }
    const qsizetype next = at + offset;
    // There is no wrapping round: a step past either end leaves the selection and the note as they
    // are.
    if (next < 0 || next >= shown.size())
        return;
    select(shown[next]);
}

void WatchEmployeeModel::back()
{
    if (shell_)
        shell_->back();
}

bool WatchEmployeeModel::hot() const
{
    if (!page_)
        return false;
    // The limit is twice the peers' figure but at least 1. Peers at 3 give a limit of 6; peers at
    // 0.2 would give 0.4, so 1 applies and a handful of look-ups does not stand out. Being exactly
    // at the limit is not hot.
    return (*page_)["perSale"].num() > std::max(2 * (*page_)["peersPerSale"].num(), 1.0);
}

QString WatchEmployeeModel::retentionText() const
{
    const qint64 days = page_ ? (*page_)["dvrRetentionDays"].integer() : 14;
    const QDate today = Fmt::local(Clock::now()).date();
    // With 14 days on 20 May the earliest day is 6 May. A number of days that takes the date out
    // of range gives an invalid date, and today is used in its place.
    QDate earliest = today.addDays(-days);
    if (!earliest.isValid())
        earliest = today;
    return QStringLiteral("جهاز التسجيل يحتفظ ") + QString::number(days) + QStringLiteral(" يوماً — لا يمكن جلب ما قبل ")
        + QString::number(earliest.day()) + u' ' + Fmt::monthNames[std::clamp(earliest.month(), 1, 12) - 1].toString();
}

// --- case actions ---

void WatchEmployeeModel::fetchClips()
{
    if (!page_ || isBusy())
        return;
    // Copied at the press: the coroutine takes the period's dates from this file and must not see
    // a later one. Its parameters are values for the same reason, as references would not outlive
    // the lambda that starts it.
    const J file = *page_;
    const int b = before_;
    const int a = after_;
    run([this, file, b, a] { return opening(file, b, a); });
}

QCoro::Task<> WatchEmployeeModel::opening(J file, int before, int after)
{
    auto client = api();
    if (!client)
        throw Cancelled();
    const QString from = file["from"].str();
    const QString to = file["to"].str();
    // A try whose reply was lost is repeated under its key, so the server opens one case.
    opening_.about(employeeId + u'|' + from + u'|' + to + u'|' + QString::number(before) + u'|' + QString::number(after));
    // The dates come from the loaded file and not from period_, so the case covers the look-ups
    // that were on screen. These fields are the ones in the key above, so a changed value makes it
    // a different request.
    const Body body{{QStringLiteral("employeeId"), employeeId},
                    {QStringLiteral("from"), from},
                    {QStringLiteral("to"), to},
                    {QStringLiteral("beforeSeconds"), before},
                    {QStringLiteral("afterSeconds"), after}};
    auto creating = opening_.create(client, QStringLiteral("api/watch/cases"), body, {}, [](const J &reply) {
        return reply["case"].kind() == J::Kind::Obj && !reply["case"].id().isEmpty();
    });
    const J reply = co_await creating;
    // The reply is the file with its new case; a load started meanwhile is older than it.
    latest->next();
    // Keeps the selection, so opening a case does not move the user off the look-up being viewed.
    apply(reply, true);
    const qint64 wanted = reply["case"]["clipsWanted"].integer();
    if (wanted != 0)
        setToast(QStringLiteral("فُتحت المتابعة: ") + QString::number(wanted)
                 + QStringLiteral(" مقطعاً من كاميرات المحل، يجلبها جهاز المحل تباعاً."));
    else
        setToast(QStringLiteral("فُتحت المتابعة. لا اطلاعات داخل المحل في هذه المدة لجلب مقاطعها."));
}

void WatchEmployeeModel::mark(const QString &verdict)
{
    // Actions are refused while the page works, so two writes from this page do not overlap.
    if (isBusy())
        return;
    const std::optional<J> c = openCase();
    const std::optional<J> lookup = selected();
    if (!c || !lookup)
        return;
    // What is sent is what was current at the press, whatever the selection becomes meanwhile.
    const J heldCase = *c;
    const J heldLookup = *lookup;
    // saveAndNext() steps on right after calling mark(), which replaces note_; without this copy
    // the next look-up's note could be sent.
    const QString heldNote = note_;
    run([this, heldCase, heldLookup, verdict, heldNote] { return marking(heldCase, heldLookup, verdict, heldNote); });
}

QCoro::Task<> WatchEmployeeModel::marking(J openCase, J lookup, QString verdict, QString note)
{
    auto client = api();
    if (!client)
        throw Cancelled();
    const QString path = QStringLiteral("api/watch/cases/") + API::seg(openCase.id()) + QStringLiteral("/marks");
    // The id goes out as a number, although key() compares it as text. An empty note is sent as
    // null.
    const Body body{{QStringLiteral("priceViewId"), lookup["id"].num()},
                    {QStringLiteral("verdict"), verdict},
                    {QStringLiteral("note"), note.isEmpty() ? Body(nullptr) : Body(note)}};
    // Fixed before the write, so the check reads the file the look-up came from even if the period
    // changes meanwhile. In another period's file the look-up could be missing and the mark would
    // seem not to have been made.
    const QString file = filePath();
    const QString k = key(lookup);
    // A mark refused or lost is done when the file read back holds it.
    auto changing = Write::change([client, path, body]() { return client->post(path, body); },
                                  [client, file, k, verdict, note]() -> QCoro::Task<bool> {
                                      auto reading = client->get(file);
                                      const std::optional<J> now = lookupIn(co_await reading, k);
                                      co_return now && (*now)["verdict"].str() == verdict
                                          && (*now)["verdictNote"].str() == note;
                                  },
                                  markNoun);
    co_await changing;
    // Reads the file again before the toast, so the list and selection already show the new
    // verdict when the message appears.
    co_await reload();
    setToast(verdict == QLatin1String("sound") ? QStringLiteral("عُلّم الاطلاع سليماً") : QStringLiteral("عُلّم الاطلاع مشبوهاً"));
}

void WatchEmployeeModel::saveAndNext()
{
    if (isBusy()) {
        nextWaiting_ = true;
        return;
    }
    const std::optional<J> lookup = selected();
    // A note typed for an unjudged look-up counts as a sound verdict. Without an open case or a
    // note, or with a verdict already given, nothing is sent and the call just moves on.
    if (openCase() && !(lookup && !(*lookup)["verdict"].str().isEmpty()) && !note_.isEmpty())
        mark(QStringLiteral("sound"));
    // Moves on without waiting for the mark, which works on its own copies. The reload after it
    // keeps the selection, so it does not pull the user back to the marked look-up.
    step(1);
}

void WatchEmployeeModel::keepClips()
{
    if (isBusy())
        return;
    const std::optional<J> lookup = selected();
    if (!lookup)
        return;
    if ((*lookup)["clips"].arr().isEmpty()) {
        setToast(QStringLiteral("لا مقاطع لهذا الاطلاع بعد"));
        return;
    }
    const J held = *lookup;
    run([this, held] { return keeping(held); });
}

QCoro::Task<> WatchEmployeeModel::keeping(J lookup)
{
    auto client = api();
    if (!client)
        throw Cancelled();
    const J::Array clips = lookup["clips"].arr();
    // One press serves as a switch for the whole look-up. If any clip is not kept, they are all
    // set to kept; only when all are kept already is keeping withdrawn. Kept and not kept together
    // give keep = true for both.
    const bool keep = !std::all_of(clips.begin(), clips.end(), [](const J &c) { return c["keep"].boolean(); });
    const QString file = filePath();
    // The clips are changed one after the other. An exception at one ends the loop, so the clips
    // before it stay changed, those after it are not sent, and the reload and toast are skipped.
    for (const J &clip : clips) {
        const QString path = QStringLiteral("api/videos/") + API::seg(clip.id()) + QStringLiteral("/keep?keep=")
            + (keep ? QStringLiteral("true") : QStringLiteral("false"));
        const QString id = clip.id();
        auto changing = Write::change([client, path]() { return client->post(path); },
                                      [client, file, id, keep]() -> QCoro::Task<bool> {
                                          auto reading = client->get(file);
                                          const std::optional<J> now = clipIn(co_await reading, id);
                                          // Compares with the wanted state, so the same check
                                          // serves for keeping and for withdrawing.
                                          co_return now && (*now)["keep"].boolean() == keep;
                                      },
                                      clipNoun);
        co_await changing;
    }
    co_await reload();
    setToast(keep ? QStringLiteral("حُفظت مقاطع هذا الاطلاع؛ لا تُحذف عند إغلاق المتابعة")
                  : QStringLiteral("أُلغي حفظ مقاطع هذا الاطلاع"));
}

void WatchEmployeeModel::close(const QString &outcome)
{
    if (isBusy())
        return;
    const std::optional<J> c = openCase();
    if (!c)
        return;
    const J held = *c;
    // The note is copied now, since closeNote_ can still be edited while the request is under way.
    const QString note = closeNote_;
    run([this, held, outcome, note] { return closingCase(held, outcome, note); });
}

QCoro::Task<> WatchEmployeeModel::closingCase(J openCase, QString outcome, QString note)
{
    auto client = api();
    if (!client)
        throw Cancelled();
    const QString path = QStringLiteral("api/watch/cases/") + API::seg(openCase.id()) + QStringLiteral("/close");
    const Body body{{QStringLiteral("outcome"), outcome},
                    {QStringLiteral("note"), note.isEmpty() ? Body(nullptr) : Body(note)}};
    const QString file = filePath();
    const QString caseId = openCase.id();
    // A closing refused or lost is done when the file read back holds that case closed with this
    // outcome; closed with another, it was someone else's closing. A file that no longer shows the
    // case cannot tell.
    auto changing = Write::change([client, path, body]() { return client->post(path, body); },
                                  [client, file, caseId, outcome]() -> QCoro::Task<Write::Seen> {
                                      auto reading = client->get(file);
                                      const J now = (co_await reading)["case"];
                                      // The file has room for one case, and after a change of case
                                      // it can show a different one; comparing the id avoids
                                      // judging this closing by another case's status.
                                      if (now.kind() != J::Kind::Obj || now.id() != caseId)
                                          co_return Write::Seen::Unseen;
                                      co_return now["status"].str() != QLatin1String("Open") && now["outcome"].str() == outcome
                                          ? Write::Seen::Held
                                          : Write::Seen::Lacking;
                                  },
                                  caseNoun);
    co_await changing;
    // The form is closed and its note cleared only after the change has gone through, so an
    // exception above leaves the user's text in place for another try.
    closing_ = false;
    closeNote_.clear();
    Q_EMIT noteChanged();
    // Comes before the reload, because closing deletes the clips that were not kept and a player
    // may still be on one of them.
    stopPlayers();
    co_await reload();
    setToast(QStringLiteral("أُغلقت المتابعة (") + WatchEmployeeView::outcomeLabel(outcome)
             + QStringLiteral(") وحُذفت المقاطع غير المحفوظة"));
}
