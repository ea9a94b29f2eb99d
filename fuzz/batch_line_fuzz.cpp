// The companion's batch-line interpreter and its report.  Input: the
// directory the batch file ends in, a newline, then the batch file.  The
// lines are read and classified as the companion does, up to a MENU line;
// the report the calling script evaluates must then read back, as a POSIX
// shell reads it, as exactly that directory and those MENU arguments.
// Each command line is also read for running contained: what is accepted
// names a program in every command of it, sets only descriptors 0 to 9, and
// expands without running anything.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "caller/batch_line.h"
#include "caller/batch_report.h"
#include "caller/batch_text.h"
#include "caller/contained_line.h"
#include "fuzz/fuzz_check.h"

namespace {

using korvel::fuzz::Require;

// A word as the shell reads it, and how much of its start stood unquoted
// (an assignment's NAME= must).
struct Word {
    std::string text;
    std::size_t unquoted = 0;
    bool quotedSoFar = false;
};
using Command = std::vector<Word>;

// Characters that mean nothing special to the shell outside quotes.
bool IsPlain(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("_=/.,:+@%-").find(c) != std::string_view::npos;
}

// Reads shell text made of plain words, single-quoted parts and backslash
// escapes; anything else the shell would treat specially is a finding.
std::vector<Command> ReadShell(std::string_view text) {
    Require(text.find('\0') == std::string_view::npos, "the report holds no NUL, which no shell can read");
    std::vector<Command> commands(1);
    std::optional<Word> word;
    auto endWord = [&] {
        if (word) commands.back().push_back(*word);
        word.reset();
    };
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t' || c == '\n') {
            endWord();
            if (c == '\n' && !commands.back().empty()) commands.emplace_back();
            continue;
        }
        if (!word) word.emplace();
        if (c == '\'') {
            const std::size_t close = text.find('\'', i + 1);
            Require(close != std::string_view::npos, "every quote is closed");
            word->text += text.substr(i + 1, close - i - 1);
            word->quotedSoFar = true;
            i = close;
        } else if (c == '\\') {
            Require(i + 1 < text.size() && text[i + 1] != '\n', "a backslash escapes a character");
            word->text += text[++i];
            word->quotedSoFar = true;
        } else {
            Require(IsPlain(c), "no character the shell would act on stands unquoted");
            word->text += c;
            if (!word->quotedSoFar) word->unquoted = word->text.size();
        }
    }
    endWord();
    Require(commands.back().empty(), "the report ends with a line end");
    commands.pop_back();
    return commands;
}

// The value a command "NAME=value" assigns.
std::string Assigned(const Command& command, std::string_view name) {
    Require(command.size() == 1, "an assignment is one word");
    const Word& word = command.front();
    const std::string prefix = std::string(name) + "=";
    Require(word.unquoted >= prefix.size() && word.text.compare(0, prefix.size(), prefix) == 0,
            "the assignment names its variable unquoted");
    return word.text.substr(prefix.size());
}

void CheckReport(const std::string& directory, const std::optional<std::string>& menuArguments) {
    const std::vector<Command> commands = ReadShell(korvel::BatchReport(directory, menuArguments));
    Require(commands.size() == (menuArguments ? 3u : 2u), "the report has its lines");
    Require(Assigned(commands[0], "korvel_dir") == directory, "the directory reads back");
    Require(Assigned(commands[1], "korvel_again") == (menuArguments ? "1" : "0"), "MENU or not reads back");
    if (!menuArguments) return;
    const Command& set = commands[2];
    Require(set.size() >= 2 && set[0].text == "set" && set[0].unquoted == 3 && set[1].text == "--",
            "the arguments are set with set --");
    const std::vector<std::string> expected = korvel::MenuArguments(*menuArguments);
    Require(set.size() - 2 == expected.size(), "as many arguments read back as the MENU line has");
    for (std::size_t i = 0; i < expected.size(); ++i) {
        Require(set[i + 2].text == expected[i], "each argument reads back");
        Require(!expected[i].empty() && std::none_of(expected[i].begin(), expected[i].end(), korvel::IsBatchBlank),
                "an argument is one word");
    }
}

korvel::WordLookups Unset() {
    korvel::WordLookups lookups;
    lookups.variable = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
    lookups.homeOf = [](const std::string&) -> std::optional<std::string> { return std::nullopt; };
    return lookups;
}

void CheckContainedLine(const std::string& command) {
    const korvel::ContainedLine line = korvel::ReadContainedLine(command);
    if (!line.refusal.empty()) return;
    auto expands = [](const korvel::LineWord& word) {
        return word.pattern || korvel::ExpandShellWord(word.text, Unset()).has_value();
    };
    for (const korvel::LinePipeline& pipeline : line.pipelines) {
        Require(!pipeline.commands.empty(), "a pipeline has a command");
        for (const korvel::LineCommand& c : pipeline.commands) {
            Require(!c.words.empty(), "every command names a program");
            Require(std::all_of(c.words.begin(), c.words.end(), expands), "every word expands");
            Require(std::all_of(c.assignments.begin(), c.assignments.end(), expands), "every assignment expands");
            for (const korvel::Redirection& r : c.redirections) {
                Require(r.fd >= 0 && r.fd <= 9 && r.sourceFd >= 0 && r.sourceFd <= 9, "a descriptor is one digit");
                Require(r.kind == korvel::RedirectionKind::Duplicate || expands(r.target), "a target expands");
            }
        }
    }
}

// The MENU line's arguments, if the companion reaches one.
std::optional<std::string> MenuLineArguments(std::string_view batchFile) {
    for (const std::string& text : korvel::BatchFileLines(batchFile)) {
        const korvel::BatchLine line = korvel::ClassifyBatchLine(text);
        Require(text.find(line.text) != std::string::npos, "the shown line is part of the line");
        if (line.command == korvel::BatchCommand::StartMenu) return line.argument;
        if (line.command == korvel::BatchCommand::ShellCommand) CheckContainedLine(line.argument);
    }
    return std::nullopt;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t newline = std::min(input.find('\n'), input.size());
    // A directory name cannot hold a NUL.
    std::string directory(input.substr(0, newline));
    std::erase(directory, '\0');
    const std::string_view batchFile = input.substr(std::min(newline + 1, input.size()));
    CheckReport(directory, MenuLineArguments(batchFile));
    // The quoting alone, on any text: the whole batch file as MENU's arguments.
    std::string anyText(batchFile);
    std::erase(anyText, '\0');
    CheckReport(directory, anyText);
    return 0;
}
