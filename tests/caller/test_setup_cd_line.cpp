// The CD lines Quick Setup writes, read back by the companion: whatever a
// folder's name holds, CD goes to exactly that folder and nothing of the
// name reaches the shell.
#include <gtest/gtest.h>

#include "caller/batch_line.h"
#include "caller/shell_word.h"
#include "menu/menu_file.h"
#include "popup/quick_setup.h"

namespace korvel {
namespace {

// Every variable and every user is known, so that an expansion the
// quoting let through shows in the result.
WordLookups EverythingKnown() {
    WordLookups lookups;
    lookups.variable = [](const std::string& name) -> std::optional<std::string> { return "<" + name + ">"; };
    lookups.homeOf = [](const std::string& user) -> std::optional<std::string> { return "/home/" + user; };
    return lookups;
}

// The path the companion's CD goes to for a CD line, or nothing when the
// line is not CD's (it would go to the shell) or cannot be expanded.
std::optional<std::string> PathCdGoesTo(const std::string& line) {
    const BatchLine read = ClassifyBatchLine(line);
    if (read.command != BatchCommand::ChangeDirectory) return std::nullopt;
    return ExpandShellWord(read.argument, EverythingKnown());
}

// The command lines of an appended selection line: its fields after the
// description.
std::vector<std::string> CommandsOf(const std::string& line) {
    LoadedMenu menu;
    EXPECT_EQ(AddMenuLine(menu, "^Title^1^"), LineResult::Accepted);
    EXPECT_EQ(AddMenuLine(menu, line), LineResult::Accepted);
    std::vector<std::string> commands;
    for (int field = kFirstCommandField; field <= kLastCommandField; ++field)
        if (!menu.entries[1].displayFields[field].empty()) commands.emplace_back(menu.entries[1].displayFields[field]);
    return commands;
}

struct Case {
    std::string folder;   // a level's name as it stands on disk
    std::string written;  // how the CD back to WORK\folder is written
};

const Case kFolders[] = {
    {"plain", "CD\\WORK\\plain"},
    {"two  words", "CD\\WORK\\two  words"},  // blanks inside stay, as DOS's CD takes them
    {"w;touch INJ;x", "CD\\'WORK\\w;touch INJ;x'"},
    {"w$(touch INJ)x", "CD\\'WORK\\w$(touch INJ)x'"},
    {"w`touch INJ`x", "CD\\'WORK\\w`touch INJ`x'"},
    {"$HOME", "CD\\'WORK\\$HOME'"},
    {"${HOME}", "CD\\'WORK\\${HOME}'"},
    {"a&&b", "CD\\'WORK\\a&&b'"},
    {"a||b", "CD\\'WORK\\a||b'"},
    {"x|y", "CD\\'WORK\\x|y'"},
    {"in<out>", "CD\\'WORK\\in<out>'"},
    {"bg&", "CD\\'WORK\\bg&'"},
    {"Ann's games", "CD\\\"WORK\\Ann's games\""},
    {"it's $5", "CD\\'WORK\\it'\"'\"'s $5'"},
    {"'", "CD\\\"WORK\\'\""},
    {"say \"hi\"", "CD\\'WORK\\say \"hi\"'"},
    {"\"'", "CD\\'WORK\\\"'\"'\""},
    {"trailing ", "CD\\'WORK\\trailing '"},
    {"tab\there", "CD\\'WORK\\tab\there'"},
    {"~ann", "CD\\WORK\\~ann"},  // not at the word's start: no home folder
    {"50%", "CD\\WORK\\50%"},
    {"caf\xC3\xA9", "CD\\WORK\\caf\xC3\xA9"},
    {"=x,y", "CD\\WORK\\=x,y"},
};

TEST(SetupCdLine, EveryFolderNameIsWrittenSoCdGoesExactlyThere) {
    const SetupAnswers answers{"C:\\TOOLS", "Tool", "tool", "MAIN.KAV"};
    for (const Case& c : kFolders) {
        const std::string directory = "WORK\\" + c.folder;
        ASSERT_TRUE(FolderFitsLine(directory)) << c.folder;
        const std::vector<std::string> commands = CommandsOf(SelectionLine(answers, "C:", directory));
        ASSERT_EQ(commands.size(), 7u) << c.folder;
        EXPECT_EQ(commands[5], c.written) << c.folder;
        EXPECT_EQ(PathCdGoesTo(commands[5]), "\\" + directory) << c.folder << " written as " << commands[5];
        EXPECT_EQ(commands[6], "MENU MAIN.KAV") << c.folder;
    }
}

// The program's folder, typed, is written the same way: Quick Setup makes
// it under the name typed, and CD goes to that one.
TEST(SetupCdLine, TypedProgramFolderIsWrittenSoCdGoesExactlyThere) {
    for (const char* typed : {"C:\\lotus", "C:\\$HOME\\x", "C:\\a;b", "C:\\it's", "C:\\w`id`", "C:\\"}) {
        const SetupAnswers answers{NormaliseTargetPath(typed), "Tool", "tool", "MAIN.KAV"};
        const std::vector<std::string> commands = CommandsOf(SelectionLine(answers, "C:", "MENU"));
        ASSERT_EQ(commands.size(), 7u) << typed;
        EXPECT_EQ(commands[2].back(), ' ') << typed;  // the one blank after the path, as always
        EXPECT_EQ(PathCdGoesTo(commands[2]), std::string(typed).substr(2)) << typed << " written as " << commands[2];
    }
}

TEST(SetupCdLine, PathsCdTakesAsTheyStandStayUnquoted) {
    for (const char* path : {"", "MENU", "home\\ann\\two  words", "a-b_c.d", "~", "50%", "caf\xC3\xA9", "x=y,z"})
        EXPECT_EQ(ChangeDirectoryPath(path), path) << path;
}

TEST(SetupCdLine, LineEndsCtrlZAndCaretsCannotBeWritten) {
    for (const char* folder : {"a\nb", "a\rb", "a\x1A" "b", "a^b", "\n"}) EXPECT_FALSE(FolderFitsLine(folder)) << folder;
    for (const char* folder : {"a~b", "a\tb", "a\x1B" "b", "a;b", "", "a'\"$`b"}) EXPECT_TRUE(FolderFitsLine(folder)) << folder;
}

}  // namespace
}  // namespace korvel
