#pragma once

class SampleServer;

namespace SampleWatch {
// Closes every open follow-up case, so that a case can be opened for anyone.
void closeOpenCases(SampleServer &s);
} // namespace SampleWatch
