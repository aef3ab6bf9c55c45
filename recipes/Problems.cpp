/*
 * Turns the problems a run collected into a single message, built separately from the box that
 * shows it.
 */
#include "recipes/Problems.h"

#include "forms/Dialogs.h"
#include "services/Program.h"

namespace mOptimize {

std::string ProblemReportText(const std::string& heading, const Problems& problems)
{
    std::string text = heading + "\r\n";
    // The break precedes each problem, so the first follows an empty line and none trails the
    // last.
    for (const std::string& p : problems) text += "\r\n" + p;
    return text;
}

void ReportProblems(const std::string& heading, const Problems& problems)
{
    if (problems.empty()) return;
    forms::MsgBox(ProblemReportText(heading, problems), forms::vbOKOnly | forms::vbExclamation, pnt::kErrorTitle);
}

} // namespace mOptimize
