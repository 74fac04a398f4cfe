/*
 * Works out the pager's figures and texts from the page, size and total passed in, keeping no
 * state. `pages` is the base: `current` clamps to it, and the range text and jumps start from
 * `current`. A negative total means unknown and is handled apart from the arithmetic.
 */
#include "PagerRules.h"

#include "Figures.h"
#include "Fmt.h"

#include <cmath>
#include <limits>

int PagerRules::pages(int size, int total)
{
    if (size < 1 || total < 0)
        return 0;
    // Rounds up in 64 bits, as total + size can pass an int: 45 rows by 10 give 54 / 10 = 5.
    return int((qint64(total) + size - 1) / size);
}

int PagerRules::current(int page, int size, int total)
{
    const int n = pages(size, total);
    // An unknown total sets no last page, so only the lower bound holds.
    if (total < 0)
        return std::max(page, 1);
    if (size < 1 || n < 1)
        return 1;
    return std::clamp(page, 1, n);
}

bool PagerRules::shown(int size, int total)
{
    // A total the server wrote past any count is unknown: the pager stays, reading "—".
    return size >= 1 && (total < 0 || pages(size, total) > 1);
}

QString PagerRules::range(int page, int size, int total)
{
    if (total < 0)
        return u"—"_qs;
    // Page 5 by 10 of 45 rows: first is 41, last is 45 rather than 50.
    const qint64 cur = current(page, size, total);
    const qint64 first = (cur - 1) * size + 1;
    const qint64 last = std::min<qint64>(total, cur * size);
    return Fmt::count(double(first)) + u" – "_qs + Fmt::count(double(last)) + u" من "_qs + Fmt::count(double(total));
}

QString PagerRules::of(int size, int total)
{
    if (total < 0)
        return u"من —"_qs;
    return u"من "_qs + Fmt::count(double(std::max(pages(size, total), 1)));
}

int PagerRules::total(double written)
{
    if (!Fmt::isFigure(written) || written < 0)
        return -1;
    // Capped before the cast: converting a double beyond int's range is undefined.
    return int(std::min<double>(written, std::numeric_limits<int>::max()));
}

int PagerRules::served(qint64 written, int asked, int size)
{
    if (written < 2)
        return 1;
    // The bound also makes the cast fit, since `pages` returns an int.
    return written <= pages(size, std::numeric_limits<int>::max()) ? int(written) : asked;
}

PagerRules::Jump PagerRules::jump(const QString &typed, int page, int size, int total)
{
    const int cur = current(page, size, total);
    const std::optional<double> x = Fmt::number(typed);
    if (!x || !std::isfinite(*x) || total < 0)
        return {QString::number(cur), std::nullopt};
    // std::round takes halves away from zero: 2.5 is page 3.
    const double n = std::clamp(std::round(*x), -1e9, 1e9);
    const int n_pages = pages(size, total);
    // Of 5 pages, a typed 9 becomes 5; `go` stays empty if 5 is already shown.
    const int target = (size < 1 || n_pages < 1) ? 1 : std::clamp(int(n), 1, n_pages);
    Jump j{QString::number(target), std::nullopt};
    if (target != cur)
        j.go = target;
    return j;
}

QVariantMap PagerRules::jumpFor(const QString &typed, int page, int size, int total)
{
    const Jump j = jump(typed, page, size, total);
    // 0 can stand for no jump because targets start at 1.
    return {{u"box"_qs, j.box}, {u"go"_qs, j.go.value_or(0)}};
}
