// The companion's report as `menu` reads it (see batch_report.h for how it
// is written): the folder the lines ended in, and whether a MENU line came
// and with which arguments.  It is read as the words of its shell text,
// never run, so no folder name or argument can become a command.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvel {

struct BatchOutcome {
    std::string directory;
    bool again = false;  // a MENU line was reached
    std::vector<std::string> menuArguments;
};

// nullopt for a report that is not in the companion's form.
std::optional<BatchOutcome> ReadBatchReport(std::string_view report);

}  // namespace korvel
