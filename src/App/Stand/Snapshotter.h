#pragma once

// Stand-in until the screenshot tour is built: the entry the program calls once the window shows.

class AppModel;

namespace Snapshotter {

inline void startIfRequested(AppModel *) {}

} // namespace Snapshotter
