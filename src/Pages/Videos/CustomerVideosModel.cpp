/*
 * Holds one customer's clips, the id of the chosen one and the server's storage figures, and turns
 * them into the maps the panel draws. A load fetches the list first and the storage figures after
 * it. Playing, saving, keeping, deleting and retrying each check `sending`, take a `hold` for that
 * action on that clip, talk to the server, and on success finish with a quiet reload. The same
 * `sending_` entries feed the busy and enabled flags in the maps. The model has to be owned by a
 * shared pointer, because its coroutines and holds reach it through one.
 */
#include "CustomerVideosModel.h"

#include "API.h"
#include "APIError.h"
#include "AppModel.h"
#include "Bidi.h"
#include "ClipPlayer.h"
#include "Clock.h"
#include "FilePick.h"
#include "Fmt.h"
#include "ShellModel.h"
#include "Write.h"

#include <QFileInfo>
#include <QSaveFile>

#include <qcoro/qcorotimer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace {

const QString dot = QStringLiteral(" · ");
const Write::Noun clipNoun{QStringLiteral("المقطع"), false};

// A server timestamp in a pattern, "—" when it is missing or unreadable.
QString stamp(const J &value, const QString &pattern)
{
    const std::optional<QDateTime> at = Fmt::isoDate(value.str());
    return at ? Fmt::out(*at, pattern) : QStringLiteral("—");
}

// The exact, case-sensitive status that playback and download require; it also decides which clip
// a first load chooses.
bool isReady(const J &clip)
{
    return clip["status"].str() == QLatin1String("Ready");
}

// The two failed states for which the panel offers a retry. "Deleted" is not among them, so such a
// clip shows its state without the button.
bool canRetry(const J &clip)
{
    const QString status = clip["status"].str();
    return status == QLatin1String("Failed") || status == QLatin1String("Unavailable");
}

// The clip in a list read back, if the list holds it.
std::optional<J> find(const J &list, const QString &id)
{
    // The match is returned as a copy, so callers can pass the temporary result of a request and
    // keep the clip after that list is gone.
    for (const J &clip : list.arr()) {
        if (clip.id() == id)
            return clip;
    }
    return std::nullopt;
}

} // namespace

CustomerVideosModel::CustomerVideosModel(ShellModel *shell, QString customerId)
    : customerId(std::move(customerId)), shell_(shell), player_(nullptr)
{
    // Stays empty when there is no shell or no app. The player gets a weak pointer, so it does not
    // keep the API alive, and being a child of this object it is deleted with it.
    std::weak_ptr<API> client;
    if (shell && shell->app)
        client = shell->app->api;
    player_ = new ClipPlayer(client, this);
    // One strip at a time: a failure takes the place of the confirmation before it.
    connect(this, &PageModel::errorChanged, this, [this] {
        // The signal also fires when an error is cleared, so the toast is dropped only if an error
        // is really there; otherwise a fresh confirmation would vanish with the old error.
        if (hasError() && toast_) {
            toast_.reset();
            Q_EMIT changed();
        }
    });
}

CustomerVideosModel::~CustomerVideosModel() = default;

QObject *CustomerVideosModel::playerObject() const
{
    return player_;
}

// Null when there is no shell or app, in which case the coroutines here return without doing
// anything. They keep the returned pointer in a local so the API outlives their waits.
std::shared_ptr<API> CustomerVideosModel::api() const
{
    if (!shell_ || !shell_->app)
        return nullptr;
    return shell_->app->api;
}

// Throws `std::bad_weak_ptr` if the model is not owned by a shared pointer, so it cannot be used
// from the constructor.
std::shared_ptr<CustomerVideosModel> CustomerVideosModel::self()
{
    return std::static_pointer_cast<CustomerVideosModel>(shared_from_this());
}

// The id is kept rather than the clip, so each call reads the latest list and a reload refreshes
// the chosen clip by itself. An id that has left the list gives nothing, which `loadList` takes as
// the sign to choose again.
std::optional<J> CustomerVideosModel::selected() const
{
    if (!selectedId_)
        return std::nullopt;
    for (const J &clip : clips_) {
        if (clip.id() == *selectedId_)
            return clip;
    }
    return std::nullopt;
}

// With 5 clips of which 2 are tests the line counts 3 sales and 2 tests; without tests it gives no
// figures at all.
QString CustomerVideosModel::listNote() const
{
    const qsizetype tests = std::count_if(clips_.begin(), clips_.end(), [](const J &c) { return c["isTest"].boolean(); });
    if (tests == 0)
        return QStringLiteral("مربوطة بالفواتير");
    return QString::number(clips_.size() - tests) + QStringLiteral(" مقاطع بيع · ") + QString::number(tests)
           + QStringLiteral(" تجريبية");
}

// The key joins action and id, such as "keep:17", so a download under way does not block keeping
// the same clip, nor the same action on another clip.
bool CustomerVideosModel::sending(const QString &action, const QString &clipId) const
{
    return sending_.contains(action + u':' + clipId);
}

// Marks the action as busy until the returned pointer is released, which happens on a normal
// return and on an exception alike. The pointer holds no object: its deleter does the work, and a
// shared pointer built with a deleter runs it even for null. The deleter has a weak reference, so
// a hold that outlasts the model does nothing. Entries are not counted: two holds on one key would
// both end with the first release, hence the `sending` check before each action.
std::shared_ptr<void> CustomerVideosModel::hold(const QString &action, const QString &clipId)
{
    const QString key = action + u':' + clipId;
    sending_.insert(key);
    Q_EMIT changed();
    const std::weak_ptr<PageModel> weak = weak_from_this();
    return std::shared_ptr<void>(nullptr, [weak, key](void *) {
        if (auto page = weak.lock()) {
            auto &model = static_cast<CustomerVideosModel &>(*page);
            model.sending_.remove(key);
            Q_EMIT model.changed();
        }
    });
}

void CustomerVideosModel::setToast(const QString &text)
{
    toast_ = text;
    Q_EMIT changed();
}

QString CustomerVideosModel::clipPath(const J &clip)
{
    return QStringLiteral("api/videos/") + API::seg(clip.id());
}

// --- loading --------------------------------------------------------------------------------

void CustomerVideosModel::load(bool quiet)
{
    // A quiet load swallows its failures, so a background refresh leaves the list on screen as it
    // was; the other kind goes through `run`.
    if (quiet)
        quietLoad(self());
    else
        run([this] { return loadList(false); });
}

// `loaded_` is set only once a list has arrived, so a first load that failed is tried again the
// next time the tab is shown, while a successful one is not repeated.
void CustomerVideosModel::shown()
{
    if (!loaded_)
        load(false);
}

// Pauses without unloading, so the clip is still in the player when the tab comes back.
void CustomerVideosModel::hidden()
{
    player_->pause();
}

// Callers mostly drop the returned task and the coroutine runs on by itself. The shared pointer is
// taken by value so that it lives in the coroutine's frame and keeps the model alive until the
// reply is in. With nobody there to receive an exception, all of them end here.
QCoro::Task<> CustomerVideosModel::quietLoad(std::shared_ptr<CustomerVideosModel> self)
{
    try {
        co_await self->loadList(true);
    } catch (...) {
    }
}

QCoro::Task<> CustomerVideosModel::loadList(bool)
{
    auto client = api();
    if (!client)
        co_return;
    // Loads overlap (the tab's, the one after playback starts, those after actions): only the
    // newest reply is applied, so an older one cannot undo what a newer one showed.
    const qint64 token = latest->next();
    auto listing = latest->newest(token, client->get(QStringLiteral("api/videos/customer/") + API::seg(customerId)));
    const std::optional<J> list = co_await listing;
    // Empty when a newer load has started meanwhile; that one brings the list, and this one must
    // not go on to the storage figures.
    if (!list)
        co_return;
    clips_ = list->arr();
    loaded_ = true;
    // Runs on the first load and when the chosen clip is no longer listed. The first ready clip
    // wins over the order of the list: with Failed, Pulling, Ready the third is chosen, and with
    // none ready the first. A selection that still exists is left alone, so a reload does not
    // interrupt playback.
    if (!selected() && !clips_.isEmpty()) {
        const auto ready = std::find_if(clips_.begin(), clips_.end(), isReady);
        select(ready != clips_.end() ? *ready : clips_.first());
    }
    // The list is shown before the storage request, so a slow or failing storage answer does not
    // hold it back.
    Q_EMIT changed();

    // An `APIError` leaves this empty and the storage card disappears, rather than keeping figures
    // from an earlier load. Other exceptions go on to the caller.
    std::optional<J> storage;
    try {
        auto asking = client->get(QStringLiteral("api/videos/storage"));
        storage = co_await asking;
    } catch (const APIError &) {
    }
    // Asked a second time because a newer load may have started during the storage request, and
    // its figures must not be overwritten by these.
    if (!latest->isCurrent(token))
        co_return;
    storage_ = storage;
    Q_EMIT changed();
}

// --- selection and playback -----------------------------------------------------------------

void CustomerVideosModel::select(const std::optional<J> &clip)
{
    if (!clip)
        return;
    const QString id = clip->id();
    // Choosing the clip that is already chosen leaves the player as it is; only a change of id
    // unloads it. The comparison has to come before `selectedId_` is overwritten.
    if (!selectedId_ || *selectedId_ != id)
        player_->unload();
    selectedId_ = id;
    Q_EMIT changed();
}

// An id that is not in the current list, for example from a card drawn before a reload, changes
// nothing.
void CustomerVideosModel::selectId(const QString &id)
{
    for (const J &clip : clips_) {
        if (clip.id() == id) {
            select(clip);
            return;
        }
    }
}

void CustomerVideosModel::play()
{
    const std::optional<J> clip = selected();
    if (!clip || !isReady(*clip) || sending(QStringLiteral("play"), clip->id()))
        return;
    playing(self(), *clip);
}

// Takes the model and the clip by value, since `play` does not wait for it and both must survive
// the waits below.
QCoro::Task<> CustomerVideosModel::playing(std::shared_ptr<CustomerVideosModel> self, J clip)
{
    auto client = self->api();
    if (!client)
        co_return;
    {
        // Lives only inside this block, so the play action is free again once the player has its
        // source, and not after the delay and reload that follow.
        const auto held = self->hold(QStringLiteral("play"), clip.id());
        auto asking = client->authorized(clipPath(clip) + QStringLiteral("/stream"));
        const API::Authorized stream = co_await asking;
        // A clip chosen meanwhile is not overplayed by the one asked for before.
        if (self->selectedId_ == clip.id())
            self->player_->load(stream.url, stream.headers, clip["startAt"].str(), clip["momentAt"].str(),
                                clip["durationSeconds"].integer());
    }
    // The server logs each view; the reload shows it.
    auto waiting = QCoro::sleepFor(std::chrono::milliseconds(1500));
    // The wait gives the view 1.5 seconds to be recorded. It also runs when another clip was
    // chosen meanwhile and nothing was loaded into the player.
    co_await waiting;
    co_await quietLoad(self);
}

// --- actions --------------------------------------------------------------------------------

QString CustomerVideosModel::downloadName(const J &clip)
{
    // The server's invoice number never becomes a path: separators and control characters go.
    QString invoice = invoiceText(clip);
    // `invoiceText` has already replaced control characters, so only the separators are left to
    // handle here: "A/12" becomes "A-12".
    for (QChar &c : invoice) {
        if (c == u'/' || c == u'\\')
            c = u'-';
    }
    if (invoice.isEmpty())
        invoice = QStringLiteral("sale");
    const std::optional<QDateTime> at = Fmt::isoDate(clip["momentAt"].str());
    const QString time = at ? Fmt::out(*at, QStringLiteral("yyyyMMdd-HHmm")) : QStringLiteral("—");
    // Invoice "A/12" printed on 5 March 2024 at 14:20 gives "clip-A-12-20240305-1420.mp4"; with no
    // invoice and no readable time it is "clip-sale-—.mp4".
    return QStringLiteral("clip-") + invoice + u'-' + time + QStringLiteral(".mp4");
}

// Replaces control and format characters and the line and paragraph separators one for one with
// "-". Format characters include direction overrides such as U+202E, which could otherwise reorder
// the text around the number in a card or a file name. Slashes stay, since they are fine on
// screen; `downloadName` replaces them for file names.
QString CustomerVideosModel::invoiceText(const J &clip)
{
    QString invoice = clip["invoiceNo"].str();
    for (QChar &c : invoice) {
        const QChar::Category kind = c.category();
        if (kind == QChar::Other_Control || kind == QChar::Other_Format || kind == QChar::Separator_Line
            || kind == QChar::Separator_Paragraph)
            c = u'-';
    }
    return invoice;
}

void CustomerVideosModel::download()
{
    const std::optional<J> clip = selected();
    if (!clip || !isReady(*clip) || sending(QStringLiteral("download"), clip->id()))
        return;
    downloading(self(), *clip);
}

QCoro::Task<> CustomerVideosModel::downloading(std::shared_ptr<CustomerVideosModel> self, J clip)
{
    // The save dialog is a replaceable function; where none is set, downloading does nothing.
    if (!FilePicks::saveFile)
        co_return;
    // Taken before the dialog opens and kept until the file is written, so a second click cannot
    // open another dialog for the same clip.
    const auto held = self->hold(QStringLiteral("download"), clip.id());
    auto asking = FilePicks::saveFile(FileSave{QString(), downloadName(clip), {QStringLiteral("MP4 (*.mp4 *.MP4)")}});
    const QUrl where = co_await asking;
    // No address, or one that is not a local file, ends the action without an error or a toast.
    if (where.isEmpty() || !where.isLocalFile())
        co_return;
    const QString file = where.toLocalFile();
    // The lambda only starts `saveClip`, which takes its arguments by value, so the transfer does
    // not depend on the lambda's captures. Waiting for it here is what keeps the hold in place
    // during the transfer.
    auto saving = self->runAsync([self, clip, file] { return self->saveClip(clip, file); });
    co_await saving;
}

QCoro::Task<> CustomerVideosModel::saveClip(J clip, QString file)
{
    auto client = api();
    if (!client)
        co_return;
    // The whole clip is read into memory before the file is opened, so a failed transfer never
    // touches the disk.
    auto fetching = client->getBytes(clipPath(clip) + QStringLiteral("/stream?download=true"));
    const QByteArray bytes = co_await fetching;
    // Written whole or not at all.
    QSaveFile out(file);
    // `QSaveFile` writes to a temporary file and puts it in place only at `commit`, so a file
    // already at that path survives a failed open, a short write or a failed commit. Each of these
    // throws with the file's own error text, and the confirmation below is not reached.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw std::runtime_error(out.errorString().toStdString());
    setToast(Bidi::rtl(QStringLiteral("حُفظ المقطع في «") + Bidi::file(QFileInfo(file).fileName()) + QStringLiteral("»")));
    quietLoad(self());
}

void CustomerVideosModel::toggleKeep()
{
    const std::optional<J> clip = selected();
    if (!clip || sending(QStringLiteral("keep"), clip->id()))
        return;
    // The wanted value is settled at the click and sent as such, not as "toggle", so sending the
    // request twice ends in the same state and `keep` can check for it afterwards.
    const bool on = !(*clip)["keep"].boolean();
    const J taken = *clip;
    run([this, taken, on] { return keep(taken, on); });
}

// `Write::change` gets two callables: the first sends the change, the second reads the customer's
// list anew and tells whether the change is in effect. Deleting and retrying work the same way,
// each with its own test.
QCoro::Task<> CustomerVideosModel::keep(J clip, bool on)
{
    auto client = api();
    if (!client)
        co_return;
    const auto held = hold(QStringLiteral("keep"), clip.id());
    const QString path = clipPath(clip) + QStringLiteral("/keep?keep=") + (on ? QStringLiteral("true") : QStringLiteral("false"));
    const QString list = QStringLiteral("api/videos/customer/") + API::seg(customerId);
    const QString id = clip.id();
    auto changing = Write::change([client, path]() { return client->post(path); },
                                  [client, list, id, on]() -> QCoro::Task<bool> {
                                      auto reading = client->get(list);
                                      const std::optional<J> now = find(co_await reading, id);
                                      // A clip missing from the list counts as not done, even when
                                      // `on` is false, since there is nothing left to confirm the
                                      // change by.
                                      co_return now && (*now)["keep"].boolean() == on;
                                  },
                                  clipNoun);
    co_await changing;
    setToast(on ? QStringLiteral("سيُحتفظ بهذا المقطع ولا يُحذف عند امتلاء المساحة")
                : QStringLiteral("أُلغي الاحتفاظ الدائم بهذا المقطع"));
    // Not waited for, so the hold ends when this coroutine returns and the button does not stay
    // blocked for the length of the reload.
    quietLoad(self());
}

void CustomerVideosModel::deleteTest()
{
    const std::optional<J> clip = selected();
    // Clips of real sales stop here: the panel's `deleteEnabled` looks only at `sending`, so this
    // check is what limits deletion to test clips.
    if (!clip || !(*clip)["isTest"].boolean() || sending(QStringLiteral("delete"), clip->id()))
        return;
    const J taken = *clip;
    run([this, taken] { return remove(taken); });
}

QCoro::Task<> CustomerVideosModel::remove(J clip)
{
    auto client = api();
    if (!client)
        co_return;
    const auto held = hold(QStringLiteral("delete"), clip.id());
    const QString path = clipPath(clip);
    const QString list = QStringLiteral("api/videos/customer/") + API::seg(customerId);
    const QString id = clip.id();
    auto changing = Write::change([client, path]() { return client->del(path); },
                                  [client, list, id]() -> QCoro::Task<bool> {
                                      auto reading = client->get(list);
                                      // Here absence is the proof: the deletion is done when the
                                      // fresh list no longer holds the id.
                                      co_return !find(co_await reading, id).has_value();
                                  },
                                  clipNoun);
    co_await changing;
    // The clip is taken out locally at once, so it disappears even if the reload fails. The player
    // is emptied and the id cleared before `setToast` emits `changed`, so the panel redraws
    // without the clip. With no selection left, the reload then chooses another clip.
    player_->unload();
    selectedId_.reset();
    clips_.erase(std::remove_if(clips_.begin(), clips_.end(), [&](const J &c) { return c.id() == id; }), clips_.end());
    setToast(QStringLiteral("حُذف المقطع التجريبي."));
    quietLoad(self());
}

// Works on the clip it is given, not the selected one, so a card can be retried without being
// chosen.
void CustomerVideosModel::retry(const J &clip)
{
    if (sending(QStringLiteral("retry"), clip.id()))
        return;
    run([this, clip] { return pullAgain(clip); });
}

void CustomerVideosModel::retryId(const QString &id)
{
    // Wraps the current clips in a `J` so that the search made for server replies serves here too;
    // an unknown id is ignored.
    if (const std::optional<J> clip = find(J(clips_), id))
        retry(*clip);
}

QCoro::Task<> CustomerVideosModel::pullAgain(J clip)
{
    auto client = api();
    if (!client)
        co_return;
    const auto held = hold(QStringLiteral("retry"), clip.id());
    const QString path = clipPath(clip) + QStringLiteral("/retry");
    const QString list = QStringLiteral("api/videos/customer/") + API::seg(customerId);
    const QString id = clip.id();
    // A retry lost or refused is done when the clip is queued again (or already pulled).
    auto changing = Write::change([client, path]() { return client->post(path); },
                                  [client, list, id]() -> QCoro::Task<bool> {
                                      auto reading = client->get(list);
                                      const std::optional<J> now = find(co_await reading, id);
                                      // A clip that is gone from the list yields an empty status,
                                      // which matches none of the three and so counts as not done.
                                      const QString status = now ? (*now)["status"].str() : QString();
                                      co_return status == QLatin1String("Waiting") || status == QLatin1String("Pulling")
                                          || status == QLatin1String("Ready");
                                  },
                                  clipNoun);
    co_await changing;
    setToast(QStringLiteral("أُعيد المقطع إلى قائمة الانتظار، ويُسحب من جهاز التسجيل في الدقائق القادمة"));
    quietLoad(self());
}

// Does nothing until `openInvoice` has been set, and nothing for a clip whose invoice id is empty.
void CustomerVideosModel::openInvoiceOf(const QString &invoiceId)
{
    if (openInvoice && !invoiceId.isEmpty())
        openInvoice(invoiceId);
}

// --- wording --------------------------------------------------------------------------------

QString CustomerVideosModel::mb(qint64 bytes)
{
    // Zero or a negative size shows as a dash, which covers clips that have no file size yet.
    if (bytes <= 0)
        return QStringLiteral("—");
    const QChar lrm(0x200E);
    // Below one mebibyte the size is cut down to whole KB but never to 0: 500 bytes give "1 KB"
    // and 1,048,575 give "1023 KB". Above it is rounded to whole MB: 1,572,864 bytes are 1.5 and
    // give "2 MB". The left-to-right marks on both sides keep number and unit in order inside
    // Arabic text.
    if (bytes < 1'048'576)
        return lrm + QString::number(std::max<qint64>(1, bytes / 1024)) + QStringLiteral(" KB") + lrm;
    return lrm + QString::number(qint64(std::round(double(bytes) / 1'048'576.0))) + QStringLiteral(" MB") + lrm;
}

QString CustomerVideosModel::when(const std::optional<QString> &iso)
{
    // No time at all gives an empty text, while a time that cannot be read gives "— —", so the two
    // can be told apart. A readable one gives "05/03 14:20", or the word for today in place of the
    // date.
    if (!iso || iso->isEmpty())
        return {};
    const std::optional<QDateTime> at = Fmt::isoDate(*iso);
    QString day = at ? Fmt::out(*at, QStringLiteral("dd/MM")) : QStringLiteral("—");
    // The whole date: the same day and month of another year is not today.
    if (at && Fmt::out(*at, QStringLiteral("yyyy-MM-dd")) == Fmt::out(Clock::now(), QStringLiteral("yyyy-MM-dd")))
        day = QStringLiteral("اليوم");
    return day + u' ' + (at ? Fmt::out(*at, QStringLiteral("HH:mm")) : QStringLiteral("—"));
}

// The second and third values are names of a colour and an icon, not the things themselves. A
// status that none of the branches knows falls through to the server's own label in the muted
// colour, so a new status still shows something.
CustomerVideosModel::StateLine CustomerVideosModel::stateLine(const J &clip)
{
    const QString status = clip["status"].str();
    if (status == QLatin1String("Ready")) {
        QString text = QStringLiteral("محفوظ على الخادم · ") + mb(clip["sizeBytes"].integer());
        if (clip["keep"].boolean())
            text += QStringLiteral(" · محفوظ دائماً");
        return {text, QStringLiteral("ok"), QStringLiteral("cloud-check")};
    }
    if (status == QLatin1String("Waiting")) {
        const std::optional<QDateTime> end = Fmt::isoDate(clip["endAt"].str());
        const QDateTime now = Clock::now();
        // While the clip's end is still ahead, the line counts down to it; once it has passed, or
        // if it is missing, the clip is waiting for the upload. Milliseconds are cut to whole
        // seconds: 90,500 become 90.
        if (end && *end > now) {
            const qint64 left = now.msecsTo(*end) / 1000;
            return {QStringLiteral("يُسحب من جهاز التسجيل بعد ") + Bidi::ltr(ClipPlayer::minutes(double(left))),
                    QStringLiteral("primary"), QStringLiteral("clock")};
        }
        return {QStringLiteral("بانتظار الرفع من جهاز المحل"), QStringLiteral("part"), QStringLiteral("cloud-upload")};
    }
    if (status == QLatin1String("Pulling"))
        return {QStringLiteral("يُسحب الآن من جهاز التسجيل…"), QStringLiteral("primary"), QStringLiteral("loader")};
    if (status == QLatin1String("Failed")) {
        const QString error = clip["error"].str();
        // The server's error says why; when it is empty the general status label stands in for it.
        return {QStringLiteral("بانتظار الرفع · ") + Bidi::part(error.isEmpty() ? clip["statusLabel"].str() : error),
                QStringLiteral("part"), QStringLiteral("cloud-upload")};
    }
    if (status == QLatin1String("Unavailable"))
        return {QStringLiteral("لم يعد التسجيل موجوداً في الجهاز"), QStringLiteral("late"), QStringLiteral("camera-off")};
    if (status == QLatin1String("Deleted"))
        return {QStringLiteral("حُذف لتوفير المساحة"), QStringLiteral("muted"), QStringLiteral("trash-2")};
    return {clip["statusLabel"].str(), QStringLiteral("muted"), QStringLiteral("info")};
}

// --- what the panel draws -------------------------------------------------------------------

QVariantList CustomerVideosModel::cards() const
{
    QVariantList out;
    out.reserve(clips_.size());
    for (const J &clip : clips_) {
        const bool test = clip["isTest"].boolean();
        const bool ready = isReady(clip);
        const bool retryable = canRetry(clip);
        const StateLine state = stateLine(clip);
        QString title;
        QString meta;
        // Test clips belong to no sale, so they are named by camera and timed by their start; sale
        // clips are named by title and timed by the moment of the sale.
        if (test) {
            title = QStringLiteral("كاميرا ") + Bidi::part(clip["cameraName"].str());
            meta = Bidi::line({when(clip["startAt"].str()), QStringLiteral("من وضع التجربة")});
        } else {
            title = clip["title"].str().isEmpty() ? QStringLiteral("عملية بيع") : clip["title"].str();
            const QString invoice = invoiceText(clip);
            meta = Bidi::line({invoice.isEmpty() ? QString() : Bidi::ltr(invoice), when(clip["momentAt"].str())});
        }
        // The keys are what the panel reads, so renaming one here breaks it there. "play" is also
        // the glyph of clips that can be retried, and "loader" that of all others that are not
        // ready. The duration appears for ready clips alone.
        out.append(QVariantMap{{QStringLiteral("id"), clip.id()},
                               {QStringLiteral("title"), title},
                               {QStringLiteral("meta"), meta},
                               {QStringLiteral("isTest"), test},
                               {QStringLiteral("chosen"), selectedId_ && *selectedId_ == clip.id()},
                               {QStringLiteral("glyph"), ready || retryable ? QStringLiteral("play") : QStringLiteral("loader")},
                               {QStringLiteral("chip"), ready ? ClipPlayer::minutes(double(clip["durationSeconds"].integer())) : QStringLiteral("—")},
                               {QStringLiteral("stateText"), state.text},
                               {QStringLiteral("stateColor"), state.color},
                               {QStringLiteral("stateIcon"), state.icon},
                               {QStringLiteral("retry"), retryable},
                               {QStringLiteral("retryBusy"), sending(QStringLiteral("retry"), clip.id())}});
    }
    return out;
}

// Returns the same text in growing lengths, shortest first, for the panel to pick one that fits.
// "Sara · X" gives "… · X", "S… · X", "Sa… · X" and "Sar… · X", and then the lines with one, two
// and more whole views.
QStringList CustomerVideosModel::seenLines(const QStringList &seen)
{
    if (seen.isEmpty())
        return {QStringLiteral("لم يشاهده أحد بعد")};
    // A line never holds more views than this; the rest are behind the ellipsis.
    const qsizetype most = std::min<qsizetype>(seen.size(), 40);
    QStringList out;
    // Where not even the first view fits, its name gives way before its date: the name cut
    // shorter and shorter (down to the ellipsis alone), the rest of the view ("· شاهد 14/12
    // 10:20") kept whole.
    const QString first = seen.first();
    // Without a separator `indexOf` gives -1 and the loop below does not run, so such a view
    // appears only whole. A name longer than 40 characters yields 40 shortened forms.
    const qsizetype cut = std::min<qsizetype>(first.indexOf(QStringLiteral(" · ")), 40);
    for (qsizetype k = 0; k < cut; ++k)
        out << Bidi::line({first.left(k) + QStringLiteral("…") + first.mid(first.indexOf(QStringLiteral(" · ")))});
    for (qsizetype n = 1; n <= most; ++n) {
        QStringList parts = seen.mid(0, n);
        // The ellipsis shows that views are left out: of 3 views the third line has none, while of
        // 50 views the last line holds 40 and still ends with it.
        if (n < seen.size())
            parts << QStringLiteral("…");
        out << Bidi::line(parts);
    }
    return out;
}

QVariantMap CustomerVideosModel::detail() const
{
    const std::optional<J> picked = selected();
    // An empty map tells the panel that nothing is chosen, as with an empty list or right after a
    // deletion.
    if (!picked)
        return {};
    const J &clip = *picked;
    const QString id = clip.id();
    const bool test = clip["isTest"].boolean();
    const bool ready = isReady(clip);
    const QString hms = QStringLiteral("HH:mm:ss");
    const QString window = Bidi::rtl(QStringLiteral("من ") + Bidi::ltr(stamp(clip["startAt"], hms)) + QStringLiteral(" إلى ")
                                     + Bidi::ltr(stamp(clip["endAt"], hms)));
    const QString invoice = invoiceText(clip);
    // The shop's name stands in where the clip has no place of its own.
    const QString place = clip["placeName"].str().isEmpty() ? clip["shopName"].str() : clip["placeName"].str();
    QString title;
    QString meta;
    if (test) {
        title = QStringLiteral("مقطع تجريبي · كاميرا ") + Bidi::part(clip["cameraName"].str());
        meta = Bidi::line({QStringLiteral("من وضع التجربة"), place, Bidi::ltr(stamp(clip["startAt"], QStringLiteral("dd/MM/yyyy"))),
                           window,
                           invoice.isEmpty() ? QStringLiteral("لا يرتبط بعملية بيع") : QStringLiteral("فاتورة ") + Bidi::ltr(invoice)});
    } else {
        title = clip["title"].str().isEmpty() ? QStringLiteral("عملية بيع") : QStringLiteral("بيع ") + Bidi::part(clip["title"].str());
        meta = Bidi::line({invoice.isEmpty() ? QString() : QStringLiteral("فاتورة ") + Bidi::ltr(invoice),
                           Bidi::ltr(stamp(clip["momentAt"], QStringLiteral("dd/MM/yyyy"))), window});
    }
    const StateLine state = stateLine(clip);
    const bool kept = clip["keep"].boolean();
    QString size = clip["quality"].str() + dot + mb(clip["sizeBytes"].integer());
    if (clip["audio"].boolean())
        size += QStringLiteral(" · بالصوت");
    const QString user = clip["userName"].str();
    const QVariantList tiles{
        QVariantMap{{QStringLiteral("label"), test ? QStringLiteral("طلبه") : QStringLiteral("الموظف الذي طبع")},
                    {QStringLiteral("value"), user.isEmpty() ? QStringLiteral("—") : user}},
        QVariantMap{{QStringLiteral("label"), test ? QStringLiteral("المكان") : QStringLiteral("المحل")},
                    {QStringLiteral("value"), test ? place : clip["shopName"].str()}},
        QVariantMap{{QStringLiteral("label"), QStringLiteral("الكاميرا")},
                    {QStringLiteral("value"), Bidi::part(clip["cameraName"].str()) + QStringLiteral(" (أساسية)")}},
        QVariantMap{{QStringLiteral("label"), QStringLiteral("الحجم والجودة")}, {QStringLiteral("value"), Bidi::rtl(size)},
                    {QStringLiteral("figure"), true}}};
    const QStringList seen = clip["seen"].strings();
    // The count is worded only from 1 up; before the first attempt the text is empty.
    const qint64 attempts = clip["attempts"].integer();
    // Keeping and downloading need a ready clip and no request of their own under way, while
    // deleting and retrying depend on the latter alone. The channel is padded to two digits, so 3
    // becomes "CAM 03".
    return QVariantMap{
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("meta"), meta},
        {QStringLiteral("isTest"), test},
        {QStringLiteral("ready"), ready},
        {QStringLiteral("invoiceId"), clip["invoiceId"].str()},
        {QStringLiteral("keepShown"), !test},
        {QStringLiteral("keepTitle"), kept ? QStringLiteral("محفوظ دائماً") : QStringLiteral("احتفاظ دائم")},
        {QStringLiteral("keepIcon"), kept ? QStringLiteral("bookmark-check") : QStringLiteral("bookmark")},
        {QStringLiteral("keepEnabled"), ready && !sending(QStringLiteral("keep"), id)},
        {QStringLiteral("downloadEnabled"), ready && !sending(QStringLiteral("download"), id)},
        {QStringLiteral("deleteEnabled"), !sending(QStringLiteral("delete"), id)},
        {QStringLiteral("statusLabel"), clip["statusLabel"].str()},
        {QStringLiteral("stateText"), state.text},
        {QStringLiteral("stateColor"), state.color},
        {QStringLiteral("stateIcon"), state.icon},
        {QStringLiteral("attempts"), attempts >= 1 ? QStringLiteral("المحاولات: ") + QString::number(attempts) : QString()},
        {QStringLiteral("retry"), canRetry(clip)},
        {QStringLiteral("retryEnabled"), !sending(QStringLiteral("retry"), id)},
        {QStringLiteral("momentTime"), Bidi::ltr(stamp(clip["momentAt"], QStringLiteral("yyyy-MM-dd HH:mm:ss")))},
        {QStringLiteral("camera"), Bidi::ltr(QStringLiteral("CAM %1").arg(clip["channel"].integer(), 2, 10, QLatin1Char('0'))) + dot
                                       + Bidi::part(clip["cameraName"].str())},
        // The badge's two parts: the channel stays whole, the name gives way to the clock.
        {QStringLiteral("cameraTag"), Bidi::rtl(Bidi::ltr(QStringLiteral("CAM %1").arg(clip["channel"].integer(), 2, 10, QLatin1Char('0')))
                                                + QStringLiteral(" ·"))},
        {QStringLiteral("cameraName"), Bidi::part(clip["cameraName"].str())},
        {QStringLiteral("audio"), clip["audio"].boolean()},
        {QStringLiteral("momentLabel"), QStringLiteral("لحظة الطباعة ") + Bidi::ltr(stamp(clip["momentAt"], hms))},
        {QStringLiteral("startText"), Bidi::ltr(stamp(clip["startAt"], hms))},
        {QStringLiteral("endText"), Bidi::ltr(stamp(clip["endAt"], hms))},
        {QStringLiteral("tiles"), tiles},
        {QStringLiteral("seen"), seen.isEmpty() ? QStringLiteral("لم يشاهده أحد بعد") : Bidi::line(seen)},
        {QStringLiteral("seenLines"), seenLines(seen)},
    };
}

QVariantMap CustomerVideosModel::storageCard() const
{
    if (!storage_)
        return {};
    const J &s = *storage_;
    double used = s["usedBytes"].num();
    // Figures that are not finite, negative or too large become 0, because `used` is converted to
    // `qint64` below and converting a double outside its range is undefined.
    if (!std::isfinite(used) || used < 0 || used > 9e18)
        used = 0;
    double quota = s["quotaBytes"].num();
    if (!std::isfinite(quota) || quota > 9e18)
        quota = 1;
    // The quota is the divisor of the fill, so zero and negative values are raised to 1 as well.
    // With a quota of 0 and any real usage the bar simply shows full, since the fill is capped at
    // 100.
    quota = std::max(quota, 1.0);
    const double gib = 1'073'741'824.0;
    // From one gibibyte up the total is in GB, below that `mb` words it: 536,870,912 bytes give
    // "512 MB".
    const QString total = quota >= gib ? QChar(0x200E) + Fmt::one(quota / gib) + QStringLiteral(" GB") + QChar(0x200E)
                                       : mb(qint64(quota));
    QString sentence = mb(qint64(used)) + QStringLiteral(" من ") + total;
    if (s["testClips"].integer() >= 1)
        sentence += QStringLiteral("، منها ") + mb(s["testBytes"].integer()) + QStringLiteral(" مقاطع تجريبية");
    // Days are capped at 999, so a nearly idle shop does not produce an absurdly long figure; the
    // number of sales is shown as it comes.
    sentence += QStringLiteral(" · يتسع لنحو ") + QString::number(s["capacitySales"].integer()) + QStringLiteral(" عملية بيع ≈ ")
                + QString::number(std::min<qint64>(s["capacityDays"].integer(), 999))
                + QStringLiteral(" أيام. عند الامتلاء يُحذف الأقدم، والتجريبية أولاً.");
    // It opens with a figure: the line still reads right to left.
    return QVariantMap{{QStringLiteral("sentence"), Bidi::rtl(sentence)},
                       {QStringLiteral("fill"), std::min(used / quota * 100.0, 100.0)}};
}
