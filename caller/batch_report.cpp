/*
 * Turns the state a batch run ended in into shell assignments, with the MENU text split by
 * MenuArguments and the directory and each argument passed through ShellQuoted before they join
 * the report.
 */
#include "caller/batch_report.h"

#include "caller/batch_line.h"

namespace korvel {

std::string ShellQuoted(std::string_view word) {
    std::string quoted = "'";
    for (char c : word) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    quoted += '\'';
    return quoted;
}

std::vector<std::string> MenuArguments(std::string_view text) {
    std::vector<std::string> arguments;
    std::string word;
    // The text ends at a NUL, as a DOS command tail does: no shell could
    // take a NUL from the report.
    for (char c : text.substr(0, text.find('\0'))) {
        if (!IsBatchBlank(c)) {
            word += c;
            continue;
        }
        // A run of blanks gives no empty argument: "a  b" gives two.
        if (!word.empty()) arguments.push_back(word);
        word.clear();
    }
    if (!word.empty()) arguments.push_back(word);
    return arguments;
}

std::string BatchReport(std::string_view hostDirectory, const std::optional<std::string>& menuLineArguments) {
    std::string report = "korvel_dir=" + ShellQuoted(hostDirectory) + "\n";
    if (!menuLineArguments) return report + "korvel_again=0\n";
    // An empty MENU text still gives "set --", which clears the script's positional parameters.
    report += "korvel_again=1\nset --";
    for (const std::string& argument : MenuArguments(*menuLineArguments)) report += " " + ShellQuoted(argument);
    return report + "\n";
}

}  // namespace korvel
