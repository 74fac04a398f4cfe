#pragma once

// Stand-in until the shop camera agent is built: the two entries the shell calls.

#include <QString>

class ShellModel;

namespace Recorder {

// Called once when the shell is made; returns at once.
inline void start(ShellModel *) {}
// Called after each successful print; returns at once.
inline void afterPrint(ShellModel *, const QString &, const QString &) {}

} // namespace Recorder
