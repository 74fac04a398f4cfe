#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

// What a page holding an unsaved draft offers the shell when the user leaves it.
class LeaveGuard
{
public:
    virtual ~LeaveGuard() = default;

    // True when leaving now needs the user's decision.
    virtual bool askOnLeave() const = 0;
    // Saves the draft for later; true when it is safe (saved, or nothing needed saving).
    virtual QCoro::Task<bool> keep() = 0;
    // Drops the draft (deleting it on the server where one exists); reports nothing.
    virtual QCoro::Task<> discard() = 0;
    // What the user loses when the session ends now: a short sentence naming the draft whose
    // last changes the server lacks, or nothing.
    virtual QString unsavedNote() const { return {}; }
};
