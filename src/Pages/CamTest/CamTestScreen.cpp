/*
 * Answers what QML reads by asking the attached CamTestModel, and hands QML's actions on to it.
 * setPage ties the model's signals to the screen's own. When cameras, times or results change, a
 * follow method first compares the row keys with the cached ones and then announces the row
 * contents. Operations that call a model method leave it to the model's signals to bring the
 * outcome back, while setters that write a model field directly emit the change themselves. The
 * model may be absent, so its users test for null first.
 */
#include "CamTestScreen.h"

#include "Bidi.h"
#include "CamTestModel.h"
#include "Fmt.h"
#include "Rtsp.h"
#include "Theme/Theme.h"

#include <QUuid>

#include <algorithm>

namespace {

// Value first, label second: dayOptions depends on this order when it looks for a day at index 0.
QVariantList pair(const QString &value, const QString &label)
{
    return {value, label};
}

} // namespace

CamTestScreen::CamTestScreen(QObject *parent) : QObject(parent) {}

QObject *CamTestScreen::page() const
{
    return m_.data();
}

// An object that is not a CamTestModel casts to null and so counts as no page. Setting the same
// page again returns early, so its signals are not connected twice.
void CamTestScreen::setPage(QObject *page)
{
    auto *m = qobject_cast<CamTestModel *>(page);
    if (m == m_)
        return;
    // Drops all connections from the old model to this screen, the lambdas included, because they
    // were connected with this as their context. Without it an old page that is still alive would
    // go on raising signals here, and returning to it later would double them.
    if (m_)
        disconnect(m_, nullptr, this, nullptr);
    m_ = m;
    if (m_) {
        // The summary has a signal of its own, so a form change has to raise it as well, or QML
        // would keep the old sentence.
        connect(m_, &CamTestModel::formChanged, this, [this] {
            Q_EMIT formChanged();
            Q_EMIT summaryChanged();
        });
        connect(m_, &CamTestModel::camerasChanged, this, [this] {
            followCams();
            Q_EMIT summaryChanged();
        });
        connect(m_, &CamTestModel::timesChanged, this, [this] {
            followTimes();
            Q_EMIT summaryChanged();
        });
        connect(m_, &CamTestModel::customerChanged, this, &CamTestScreen::customerChanged);
        connect(m_, &CamTestModel::stateChanged, this, &CamTestScreen::stateChanged);
        // The error property notifies through stateChanged, so an error raised by the page has to
        // end there too.
        connect(m_, &PageModel::errorChanged, this, &CamTestScreen::stateChanged);
        connect(m_, &CamTestModel::resultsChanged, this, [this] {
            followResults();
            Q_EMIT stateChanged(); // retry follows `running`, the footer the storage
        });
    }
    // These run for a null page as well: no model means no rows, so the cached keys are emptied
    // and QML can drop the old rows. With channels 1 and 2 cached, [1, 2] becomes [] and
    // camKeysChanged goes out.
    followCams();
    followTimes();
    followResults();
    // Attaching a model makes it emit nothing, so whatever QML read from the previous one has to
    // be announced here. Rows and results were already covered by the three follow calls.
    Q_EMIT pageChanged();
    Q_EMIT formChanged();
    Q_EMIT summaryChanged();
    Q_EMIT customerChanged();
    Q_EMIT stateChanged();
}

// ---- fixed choices ----

QVariantList CamTestScreen::placeKinds()
{
    return {pair(QStringLiteral("shop"), QStringLiteral("محل")), pair(QStringLiteral("warehouse"), QStringLiteral("مخزن")),
            pair(QStringLiteral("office"), QStringLiteral("المقر الرئيسي"))};
}

QVariantList CamTestScreen::brands()
{
    return {pair(QStringLiteral("hikvision"), QStringLiteral("Hikvision")), pair(QStringLiteral("dahua"), QStringLiteral("Dahua")),
            pair(QStringLiteral("rtsp"), QStringLiteral("RTSP عام"))};
}

// Each pair is wrapped in a QVariant before it is appended. Appending a bare QVariantList would
// join its elements to the outer list, giving [60, label] in place of [[60, label]].
QVariantList CamTestScreen::offsets()
{
    QVariantList out;
    for (const auto &[minutes, label] : Rtsp::offsets())
        out.append(QVariant(QVariantList{int(minutes), label}));
    return out;
}

QStringList CamTestScreen::stepNames()
{
    return {QStringLiteral("الاتصال"), QStringLiteral("التسجيل"), QStringLiteral("السحب"), QStringLiteral("الرفع"),
            QStringLiteral("الحفظ")};
}

// A state other than ok, now or bad, the empty string included, gets the idle pair, so the caller
// always receives two colours.
QVariantList CamTestScreen::stepColors(const QString &state)
{
    if (state == QLatin1String("ok"))
        return {Palette::ok(), Palette::okBg()};
    if (state == QLatin1String("now"))
        return {Palette::primary(), Palette::blue100()};
    if (state == QLatin1String("bad"))
        return {Palette::late(), Palette::lateBg()};
    return {Palette::idle(), Palette::line2()};
}

// ---- step 1 and 2 ----

QString CamTestScreen::placeKind() const
{
    return m_ ? m_->placeKind() : QString();
}

QString CamTestScreen::placeId() const
{
    return m_ ? m_->placeId() : QString();
}

QVariantList CamTestScreen::placeOptions() const
{
    QVariantList out;
    if (m_) {
        for (const CamTestModel::Place &p : m_->places())
            out.append(QVariant(pair(p.id, p.name)));
    }
    return out;
}

bool CamTestScreen::canUseSaved() const
{
    return m_ && m_->canUseSaved();
}

// The model's choice alone is not enough: it counts only while the current place has a saved
// recorder to use, so a choice left set for a place without one reads as false.
bool CamTestScreen::savedChosen() const
{
    return m_ && m_->savedRecorder() && m_->canUseSaved();
}

QString CamTestScreen::savedText() const
{
    return m_ ? Bidi::words(m_->savedText()) : QString();
}

QString CamTestScreen::brand() const { return m_ ? m_->brand : QString(); }
QString CamTestScreen::host() const { return m_ ? m_->host : QString(); }
QString CamTestScreen::port() const { return m_ ? m_->port : QString(); }
QString CamTestScreen::user() const { return m_ ? m_->user : QString(); }
QString CamTestScreen::password() const { return m_ ? m_->password : QString(); }
int CamTestScreen::offset() const { return m_ ? int(m_->offset) : 0; }
QString CamTestScreen::otherChannel() const { return m_ ? m_->otherChannel : QString(); }

// Works out the channel numbers afresh and announces them only if they differ from the last list.
// Switching camera 2 off leaves [1, 2] equal, so only camsChanged is emitted and the chips stay in
// place.
void CamTestScreen::followCams()
{
    QVariantList keys;
    if (m_) {
        for (const CamTestModel::Cam &c : m_->cameras())
            keys.append(c.channel);
    }
    // The comparison includes order, so the same channels in another order also count as a change.
    // The cache is updated before the signal because camKeys() returns the cache to whoever reads
    // it in response.
    if (keys != camKeys_) {
        camKeys_ = keys;
        Q_EMIT camKeysChanged();
    }
    Q_EMIT camsChanged();
}

// Keyed by the channel as decimal text, since QVariantMap takes only string keys: channel 3 is
// found under "3" and labelled "CH 3". JavaScript turns a numeric index into the same text, so a
// number from camKeys finds its entry.
QVariantMap CamTestScreen::cams() const
{
    QVariantMap out;
    if (m_) {
        for (const CamTestModel::Cam &c : m_->cameras())
            out.insert(QString::number(c.channel), QVariantMap{{QStringLiteral("name"), c.name},
                                                               {QStringLiteral("channel"), QStringLiteral("CH ") + QString::number(c.channel)},
                                                               {QStringLiteral("on"), c.on}});
    }
    return out;
}

// ---- step 3 ----

void CamTestScreen::followTimes()
{
    // The keys are row ids as UUID text without braces, the same form as the keys of times().
    // removeTime, setFrom, setTo and setDay parse that text back into a QUuid.
    QStringList keys;
    if (m_) {
        for (const CamTestModel::TimeRow &r : m_->times())
            keys.append(r.id.toString(QUuid::WithoutBraces));
    }
    if (keys != timeKeys_) {
        timeKeys_ = keys;
        Q_EMIT timeKeysChanged();
    }
    Q_EMIT timesChanged();
}

// Gives the raw text of both ends, so a half-typed time stays in its field as typed. The parsed
// ends serve only to work out the late flag.
QVariantMap CamTestScreen::times() const
{
    QVariantMap out;
    if (!m_)
        return out;
    for (const CamTestModel::TimeRow &r : m_->times()) {
        const auto from = CamTestModel::parse(r.from);
        const auto to = CamTestModel::parse(r.to);
        // A row is late unless both ends parse and the start lies strictly before the end.
        // Unreadable text, two equal ends and an end before the start therefore all set the flag.
        out.insert(r.id.toString(QUuid::WithoutBraces),
                   QVariantMap{{QStringLiteral("day"), r.day.toString(Qt::ISODate)},
                               {QStringLiteral("from"), r.from},
                               {QStringLiteral("to"), r.to},
                               {QStringLiteral("length"), Bidi::words(CamTestModel::duration(r))},
                               {QStringLiteral("late"), !(from && to && *from < *to)}});
    }
    return out;
}

// The value of each option is the day's ISO text, the same text times() gives as "day", so a row's
// choice can be matched to an option by comparing strings.
QVariantList CamTestScreen::dayOptions() const
{
    QVariantList out;
    for (const auto &[day, label] : CamTestModel::days())
        out.append(QVariant(pair(day.toString(Qt::ISODate), Bidi::words(label))));
    // A row may keep a day that has since left the fortnight (a page left open past midnight).
    if (m_) {
        for (const CamTestModel::TimeRow &r : m_->times()) {
            const QString key = r.day.toString(Qt::ISODate);
            // The search covers days added earlier in this loop too, so two rows that share an old
            // day add it once. Without this entry the row's day would match no option.
            if (std::none_of(out.begin(), out.end(), [&](const QVariant &v) { return v.toList().value(0) == key; }))
                out.append(QVariant(pair(key, Bidi::ltr(Rtsp::local(r.day, QStringLiteral("dd/MM"), 0)))));
        }
    }
    return out;
}

QString CamTestScreen::summary() const
{
    return m_ ? Bidi::words(m_->summary()) : QString();
}

// ---- step 4 ----

QString CamTestScreen::customerQuery() const
{
    return m_ ? m_->customerQuery() : QString();
}

// One entry per hit, in the model's order. pickCustomer relies on that, as it takes a position in
// this list and uses it on the model's own list.
QVariantList CamTestScreen::customerResults() const
{
    QVariantList out;
    if (!m_)
        return out;
    for (const J &c : m_->customerResults())
        out.append(QVariantMap{{QStringLiteral("id"), c.id()},
                               {QStringLiteral("name"), c["fullName"].str()},
                               {QStringLiteral("accountNo"), Bidi::ltr(c["accountNo"].str())}});
    return out;
}

bool CamTestScreen::hasCustomer() const
{
    return m_ && m_->customer();
}

// The hasCustomer test has to come first, since the customer is dereferenced without a further
// check.
QString CamTestScreen::customerName() const
{
    return hasCustomer() ? (*m_->customer())["fullName"].str() : QString();
}

QString CamTestScreen::customerInitials() const
{
    return hasCustomer() ? Fmt::initials(customerName()) : QString();
}

QString CamTestScreen::customerLine() const
{
    if (!hasCustomer())
        return {};
    const QString account = (*m_->customer())["accountNo"].str();
    return Bidi::rtl((account.isEmpty() ? QString() : Bidi::ltr(account))
                     + QStringLiteral(" · تظهر في تبويب «الفيديوهات» بعلامة «تجريبي»"));
}

QVariantList CamTestScreen::invoiceOptions() const
{
    QVariantList out;
    if (m_) {
        for (const auto &[id, label] : m_->invoices())
            out.append(QVariant(pair(id, Bidi::words(label))));
    }
    return out;
}

QString CamTestScreen::invoiceId() const
{
    return m_ ? m_->invoiceId : QString();
}

// ---- page state ----

bool CamTestScreen::running() const { return m_ && m_->running(); }
bool CamTestScreen::simulating() const { return m_ && m_->simulating(); }
bool CamTestScreen::deletingAll() const { return m_ && m_->deletingAll(); }
bool CamTestScreen::confirmDelete() const { return m_ && m_->confirmDelete(); }
// No error and an error with empty text look the same to QML: both arrive as an empty string.
QString CamTestScreen::error() const { return m_ ? m_->error().value_or(QString()) : QString(); }
QString CamTestScreen::toast() const { return m_ ? m_->toast().value_or(QString()) : QString(); }

// ---- results ----

void CamTestScreen::followResults()
{
    QStringList keys;
    if (m_) {
        for (const J &r : m_->results())
            keys.append(r.id());
    }
    // Progress on a clip leaves the ids as they were, so the key signal stays silent and only
    // resultsChanged goes out.
    if (keys != resultKeys_) {
        resultKeys_ = keys;
        Q_EMIT resultKeysChanged();
    }
    Q_EMIT resultsChanged();
}

// Finds a result by id, or gives null when there is no page or no match. A non-null answer
// therefore also proves that m_ is set, which is why open, retry and remove use m_ without testing
// it. They pass the record on at once and do not keep the pointer.
const J *CamTestScreen::record(const QString &id) const
{
    if (!m_)
        return nullptr;
    for (const J &r : m_->results()) {
        if (r.id() == id)
            return &r;
    }
    return nullptr;
}

// Builds one map per result from two sources: the stored record gives the status, and the model's
// live entries tell whether work on it is going on now. Live work takes precedence over the stored
// status in the tile and in the buttons.
QVariantMap CamTestScreen::results() const
{
    QVariantMap out;
    if (!m_)
        return out;
    for (const J &r : m_->results()) {
        const CamTestModel::Live state = m_->rowState(r);
        const QString status = r["status"].str();
        const bool ready = status == QLatin1String("Ready");
        const bool failed = status == QLatin1String("Failed") || status == QLatin1String("Unavailable");
        // A clip being worked on may still carry an old status. A Failed record that is in live()
        // shows the spinner and can be neither retried nor deleted until it leaves live().
        const bool active = m_->live().contains(r.id());
        // The first match wins: active, then ready, then failed. Any other status falls through to
        // the clock.
        const QString tile = active ? QStringLiteral("spinner")
                             : ready ? QStringLiteral("play")
                             : failed ? QStringLiteral("video-off")
                                      : QStringLiteral("clock");
        QVariantList steps;
        for (const QString &s : state.steps)
            steps.append(s);
        out.insert(r.id(), QVariantMap{
            {QStringLiteral("title"), Bidi::words(m_->title(r))},
            {QStringLiteral("meta"), Bidi::words(state.meta)},
            {QStringLiteral("tile"), tile},
            {QStringLiteral("length"), ready ? CamTestModel::clipDuration(r) : QString()},
            {QStringLiteral("active"), active},
            {QStringLiteral("progress"), state.progress * 100},
            {QStringLiteral("steps"), steps},
            {QStringLiteral("message"), Bidi::words(state.message.value_or(QString()))},
            {QStringLiteral("canOpen"), ready && !r["customerAccountId"].str().isEmpty() && !active},
            {QStringLiteral("canRetry"), failed && !active},
            {QStringLiteral("canDelete"), !active},
            {QStringLiteral("busy"), m_->busyRow(r)},
        });
    }
    return out;
}

QString CamTestScreen::resultsBadge() const
{
    return m_ ? Bidi::words(m_->resultsBadge()) : QString();
}

QString CamTestScreen::loadedText() const
{
    return m_ ? Bidi::rtl(QStringLiteral("اليوم ") + Bidi::ltr(Rtsp::local(m_->loadedAt(), QStringLiteral("HH:mm"), 0)))
              : QString();
}

// Stays false until the storage figures are known, and also when they count 0 test clips; from 1
// upwards it is true.
bool CamTestScreen::showFooter() const
{
    return m_ && m_->storage() && (*m_->storage())["testClips"].integer() >= 1;
}

QString CamTestScreen::savedTests() const
{
    return m_ ? Bidi::words(m_->savedTests()) : QString();
}

// ---- operations ----

void CamTestScreen::setPlaceKind(const QString &kind)
{
    if (m_)
        m_->setPlaceKind(kind);
}

void CamTestScreen::setPlaceId(const QString &id)
{
    if (m_)
        m_->setPlaceId(id);
}

void CamTestScreen::chooseSaved(bool saved)
{
    // The saved recorder's card takes no click while the place has none to use.
    if (m_ && (!saved || m_->canUseSaved()))
        m_->setSavedRecorder(saved);
}

// Makes a setter that writes the model's field directly, so formChanged has to be emitted here.
// The equality test ends the echo when QML writes back a value it has just read; without it each
// write would signal again. With no page the value is dropped.
#define CAMTEST_SETTER(name, member, type)                                                                             \
    void CamTestScreen::name(type v)                                                                                   \
    {                                                                                                                  \
        if (!m_ || m_->member == v)                                                                                    \
            return;                                                                                                    \
        m_->member = v;                                                                                                \
        Q_EMIT formChanged();                                                                                          \
    }

CAMTEST_SETTER(setBrand, brand, const QString &)
CAMTEST_SETTER(setHost, host, const QString &)
CAMTEST_SETTER(setPort, port, const QString &)
CAMTEST_SETTER(setUser, user, const QString &)
CAMTEST_SETTER(setPassword, password, const QString &)
CAMTEST_SETTER(setOtherChannel, otherChannel, const QString &)
#undef CAMTEST_SETTER

void CamTestScreen::setOffset(int minutes)
{
    if (!m_ || m_->offset == minutes)
        return;
    m_->offset = minutes;
    Q_EMIT formChanged();
}

void CamTestScreen::toggleCam(qint64 channel)
{
    if (m_)
        m_->toggleCam(channel);
}

void CamTestScreen::addChannel()
{
    if (m_)
        m_->addChannel();
}

// The same model call as lastTwoMinutes, with 600 in place of 120.
void CamTestScreen::addTime()
{
    if (m_)
        m_->addTime(600);
}

void CamTestScreen::lastTwoMinutes()
{
    if (m_)
        m_->addTime(120);
}

void CamTestScreen::removeTime(const QString &id)
{
    if (m_)
        m_->removeTime(QUuid::fromString(id));
}

// Text equal to what the model holds is not sent on, so a field refreshed from times() does not
// cause another change. Text is passed as typed, valid or not; times() judges it later.
void CamTestScreen::setFrom(const QString &id, const QString &text)
{
    if (m_ && m_->timeText(QUuid::fromString(id), CamTestModel::Field::From) != text)
        m_->setTimeText(QUuid::fromString(id), CamTestModel::Field::From, text);
}

void CamTestScreen::setTo(const QString &id, const QString &text)
{
    if (m_ && m_->timeText(QUuid::fromString(id), CamTestModel::Field::To) != text)
        m_->setTimeText(QUuid::fromString(id), CamTestModel::Field::To, text);
}

void CamTestScreen::setDay(const QString &id, const QString &day)
{
    if (!m_)
        return;
    // Reads back the ISO text that dayOptions gave as the option's value. Text that does not parse
    // gives an invalid date, and the row then keeps its day.
    const QDateTime at = QDateTime::fromString(day, Qt::ISODate);
    // toTimeZone keeps the instant and changes only the zone it is told in: 23:00 UTC becomes
    // 00:00 of the next day in a zone one hour ahead.
    if (at.isValid())
        m_->setDay(QUuid::fromString(id), at.toTimeZone(Rtsp::recorderZone()));
}

void CamTestScreen::setCustomerQuery(const QString &text)
{
    if (m_)
        m_->setCustomerQuery(text);
}

// The index comes from QML and the hits may have changed since it was drawn, so it is checked
// against the current list. A negative or too large index is ignored.
void CamTestScreen::pickCustomer(int index)
{
    if (m_ && index >= 0 && index < m_->customerResults().size())
        m_->pickCustomer(m_->customerResults().at(index));
}

void CamTestScreen::clearCustomer()
{
    if (m_)
        m_->clearCustomer();
}

// invoiceId is a field written directly, so the signal is raised here. It is customerChanged
// because the invoice properties notify through that one.
void CamTestScreen::setInvoiceId(const QString &id)
{
    if (!m_ || m_->invoiceId == id)
        return;
    m_->invoiceId = id;
    Q_EMIT customerChanged();
}

void CamTestScreen::start()
{
    if (m_)
        m_->startRun();
}

void CamTestScreen::simulate()
{
    if (m_)
        m_->simulate();
}

void CamTestScreen::back()
{
    if (m_)
        m_->leave();
}

void CamTestScreen::deleteAll()
{
    if (m_)
        m_->deleteAll();
}

void CamTestScreen::cancelDelete()
{
    if (m_)
        m_->setConfirmDelete(false);
}

void CamTestScreen::open(const QString &id)
{
    if (const J *r = record(id))
        m_->openCustomer(*r);
}

void CamTestScreen::retry(const QString &id)
{
    // The record is tested first, because only a found record guarantees that m_ can be asked.
    // While a run is going on the request is dropped.
    if (const J *r = record(id); r && !m_->running())
        m_->retry(*r);
}

void CamTestScreen::remove(const QString &id)
{
    if (const J *r = record(id))
        m_->deleteClip(*r);
}
