// What an optimize or restore run could not do, and the one box that tells
// the user at the end of the run, so that a half-done run is never taken for
// a done one.
#pragma once

#include <string>
#include <vector>

namespace mOptimize {

// One sentence per problem, naming the file or registry value, in the order
// the run met them.
using Problems = std::vector<std::string>;

// What a run did: whether anything was changed, and what went wrong.
struct RunOutcome {
    bool changed = false;
    Problems problems;
};


// The end-of-run text: the heading, an empty line, then one problem per line.
std::string ProblemReportText(const std::string& heading, const Problems& problems);

// Shows ProblemReportText in a box titled pnt::kErrorTitle with an OK
// button and the exclamation icon; nothing when there are no problems.
void ReportProblems(const std::string& heading, const Problems& problems);

} // namespace mOptimize
