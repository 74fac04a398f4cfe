/*
 * Looks a choice up by the first element of its pair and steps from it by index, using only the
 * list passed in.
 */
#include "KeyedChoice.h"

#include <algorithm>

QString KeyedChoice::stepped(const QVariantList &items, const QString &selection, int by)
{
    const auto key = [&](qsizetype i) {
        const QVariantList pair = items.at(i).toList();
        return pair.isEmpty() ? QString() : pair.first().toString();
    };
    // With no match this stays -1, so a step of 1 lands on index 0.
    qsizetype at = -1;
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (key(i) == selection)
            at = i;
    }
    // Must precede the clamp, whose upper bound would otherwise be -1, below its lower one.
    if (items.isEmpty())
        return {};
    const qsizetype next = std::clamp<qsizetype>(at + by, 0, items.size() - 1);
    return next == at ? QString() : key(next);
}

bool KeyedChoice::holds(const QVariantList &items, const QString &selection)
{
    for (const QVariant &item : items) {
        const QVariantList pair = item.toList();
        if (!pair.isEmpty() && pair.first().toString() == selection)
            return true;
    }
    return false;
}
