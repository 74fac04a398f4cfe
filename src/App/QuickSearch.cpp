/*
 * Turns the shell's search text into a short list of customer hits, moves a highlight over them
 * and opens the chosen one. A change of text raises a generation number and starts a detached
 * coroutine that waits, asks the server and keeps the reply only if generation and text still
 * match. Closing the list goes through the same cancel step, so a reply still on its way cannot
 * open it again.
 */
#include "QuickSearch.h"

#include "API.h"
#include "AppModel.h"
#include "Fmt.h"
#include "PageModel.h"
#include "ShellModel.h"
#include "ShownText.h"

#include "CustomerFileModel.h"

#include <QTextBoundaryFinder>
#include <QVariantMap>

#include <qcoro/qcorotimer.h>

#include <chrono>

namespace {

// The text with case and diacritics folded away, and for each folded character the index of
// the character of the original it came from.
QString fold(const QString &text, QList<qsizetype> *origin)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Each character is decomposed on its own, so that all it yields points back at `i`: an
        // "é" at index 2 becomes "e" plus an accent, the accent is skipped, and "e" is stored with
        // origin 2.
        const QString decomposed = QString(text.at(i)).normalized(QString::NormalizationForm_KD);
        for (const QChar c : decomposed) {
            if (c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_Enclosing
                || c.category() == QChar::Mark_SpacingCombining || c == QChar(0x0640))   // tatweel
                continue;
            const QString folded = QString(c).toCaseFolded();
            out += folded;
            // Decomposing and case folding can yield several characters for one, so `origin` gets
            // one entry per character written and stays as long as `out`.
            if (origin) {
                for (qsizetype k = 0; k < folded.size(); ++k)
                    origin->append(i);
            }
        }
    }
    return out;
}

// Characters as the user sees them: a letter with its marks (a vowelled Arabic letter) is one.
int characters(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int n = 0;
    while (finder.toNextBoundary() != -1)
        ++n;
    return n;
}

} // namespace

QuickSearch::QuickSearch(ShellModel *shell) : shell(shell) {}

QString QuickSearch::query() const
{
    return shell ? PageModel::trimBlanks(shell->searchText()) : QString();
}

QString QuickSearch::header() const
{
    // No hits: the list says so itself, and "the best 0 of N" would read as nonsense.
    if (hits_.isEmpty())
        return {};
    return QStringLiteral("أفضل ") + QString::number(hits_.size()) + QStringLiteral(" من ")
         + Fmt::count(total_) + QStringLiteral(" نتيجة");
}

QString QuickSearch::allResultsText() const
{
    return QStringLiteral("كل نتائج «") + query() + QStringLiteral("» في قائمة العملاء");
}

QVariantList QuickSearch::rows() const
{
    QVariantList out;
    for (const J &hit : hits_) {
        const auto marked = mark(hit);
        out.append(QVariantMap{
            {QStringLiteral("id"), hit.id()},
            {QStringLiteral("name"), hit["fullName"].str()},
            {QStringLiteral("markFrom"), marked ? int(marked->first) : -1},
            {QStringLiteral("markLength"), marked ? int(marked->second) : 0},
            {QStringLiteral("sub"), sub(hit)},
            {QStringLiteral("balance"), Fmt::money(hit["balance"])},
            {QStringLiteral("status"), hit["status"].str()},
            {QStringLiteral("statusLabel"), hit["statusLabel"].str()},
        });
    }
    return out;
}

void QuickSearch::cancelPending()
{
    // The number and the token stop different stages: `searching` compares the number after its
    // wait and after the reply, while the token goes to the request itself.
    ++generation_;
    pending_.cancel();
    pending_ = Cancel();
}

void QuickSearch::textChanged()
{
    cancelPending();
    Q_EMIT queryChanged();
    const QString q = query();
    // A single letter with several marks still counts as one and asks for nothing. From two on,
    // the rows of the previous text stay until the new reply lands.
    if (characters(q) < 2) {
        close();
        return;
    }
    pending_ = Cancel::make();
    searching(weak_from_this(), generation_, q, pending_);
}

QCoro::Task<> QuickSearch::searching(std::weak_ptr<QuickSearch> model, quint64 generation, QString q, Cancel cancel)
{
    int delay = 0;
    {
        // The strong pointer lives only in this block, so the wait below does not keep the model
        // alive.
        const auto self = model.lock();
        if (!self)
            co_return;
        delay = self->delayMs;
    }
    auto sleeping = QCoro::sleepFor(std::chrono::milliseconds(delay));
    co_await sleeping;

    std::shared_ptr<API> api;
    {
        const auto self = model.lock();
        if (!self || self->generation_ != generation || !self->shell || !self->shell->app)
            co_return;
        api = self->shell->app->api;
    }
    if (!api)
        co_return;
    J reply;
    try {
        // The typed text is appended after `arg` has run, so a percent sign in it is never read as
        // a placeholder.
        const QString path = QStringLiteral("api/customers?pageSize=%1&q=").arg(pageSize) + API::q(q);
        auto fetching = api->get(path, cancel);
        reply = co_await fetching;
    } catch (...) {
        // A failed search is dropped without a word.
        co_return;
    }
    const auto self = model.lock();
    // Comparing the text as well catches a shell text that changed without a call to
    // `textChanged`.
    if (!self || self->generation_ != generation || self->query() != q)
        co_return;
    self->hits_ = reply["items"].arr().mid(0, pageSize);
    self->total_ = int(reply["total"].integer());
    // The highlight returns to the first row, since the old index could lie past the end of a
    // shorter list.
    self->index_ = 0;
    self->open_ = true;
    Q_EMIT self->changed();
}

void QuickSearch::move(int step)
{
    if (hits_.isEmpty())
        return;
    const int n = int(hits_.size());
    // Wraps at both ends, for negative steps too: with 5 rows, index 0 and step -1, -1 % 5 is -1,
    // and (-1 + 5) % 5 gives 4.
    index_ = ((index_ + step) % n + n) % n;
    Q_EMIT changed();
}

void QuickSearch::hover(int i)
{
    if (i < 0 || i >= hits_.size() || i == index_)
        return;
    index_ = i;
    Q_EMIT changed();
}

void QuickSearch::close()
{
    cancelPending();
    // Taken before the fields are cleared, so that closing an already empty list emits nothing.
    const bool was = open_ || !hits_.isEmpty() || index_ != 0;
    open_ = false;
    hits_.clear();
    index_ = 0;
    if (was)
        Q_EMIT changed();
}

void QuickSearch::openHit(J hit)
{
    close();
    if (!shell)
        return;
    ShellModel *s = shell;
    s->setSearchText(QString());
    s->open<CustomerFileModel>(hit.id(), std::nullopt);
}

void QuickSearch::openSelected()
{
    // An open list without hits, or Return pressed before the reply is in, falls through to the
    // full search.
    if (open_ && index_ >= 0 && index_ < hits_.size()) {
        openHit(hits_.at(index_));
        return;
    }
    if (shell)
        shell->search();
}

void QuickSearch::openAt(int i)
{
    if (i < 0 || i >= hits_.size())
        return;
    openHit(hits_.at(i));
}

void QuickSearch::showAll()
{
    close();
    if (shell)
        shell->search();
}

std::optional<std::pair<qsizetype, qsizetype>> QuickSearch::mark(const J &hit) const
{
    const QString q = query();
    if (q.isEmpty())
        return std::nullopt;
    // Only the letters the row shows: a name of megabytes folded whole held the window for
    // seconds at each search, and a hit past the shown head has nothing to mark.
    const QString full = ShownText::head(hit["fullName"].str());
    QList<qsizetype> origin;
    const QString haystack = fold(full, &origin);
    const QString needle = fold(q, nullptr);
    // A query made only of marks folds to nothing; an empty needle would match at 0 and make the
    // index of its last letter -1.
    if (needle.isEmpty())
        return std::nullopt;
    const qsizetype at = haystack.indexOf(needle);
    if (at < 0)
        return std::nullopt;
    // Back from folded to shown positions: "jose" in "José Ali" matches at 0 to 3, giving start 0
    // and length 4. If the accent is a character of its own, the loop below takes it in and the
    // length is 5.
    const qsizetype from = origin.at(at);
    qsizetype to = origin.at(at + needle.size() - 1) + 1;
    // Marks that follow the last matched letter belong to it.
    while (to < full.size() && full.at(to).isMark())
        ++to;
    return std::pair{from, to - from};
}

QString QuickSearch::sub(const J &hit)
{
    QStringList parts;
    const QString area = hit["areaName"].str();
    const QString employer = hit["employerName"].str();
    const QString place = !area.isEmpty() ? area : employer;
    for (const QString &p : {place, hit["phone"].str(), hit["accountNo"].str()}) {
        if (!p.isEmpty())
            parts.append(p);
    }
    return parts.join(QStringLiteral(" · "));
}
