// The reader of compiled terminal descriptions: every capability of real
// descriptions, standard and extended, as the curses library reads it,
// and their parameter code run as the library runs it; the search through
// TERMINFO and the hexadecimal folders; and files that are no description.
#include <gtest/gtest.h>
#include <term.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/terminal_capability_names.h"
#include "platform/terminal_parameters.h"
#include "platform/terminal_terminfo_file.h"

namespace korvel {
namespace {

const TerminfoNames kNames = kStandardCapabilityNames;

// What libtinfo reads for a capability, as the reader gives it.
std::string LibraryString(const char* name) {
    const char* value = tigetstr(name);
    return value == nullptr || value == reinterpret_cast<const char*>(-1) ? std::string() : std::string(value);
}
int LibraryNumber(const char* name) { return std::max(tigetnum(name), -1); }

// The types of every description in the machine's system folders.
std::vector<std::string> SystemTypes() {
    std::vector<std::string> types;
    for (const char* system : {"/lib/terminfo", "/usr/share/terminfo"}) {
        if (!std::filesystem::is_directory(system)) continue;
        for (const auto& folder : std::filesystem::directory_iterator(system)) {
            if (!folder.is_directory()) continue;
            for (const auto& file : std::filesystem::directory_iterator(folder.path()))
                types.push_back(file.path().filename().string());
        }
    }
    // A type in two folders is found in the first: compared once.
    std::sort(types.begin(), types.end());
    types.erase(std::unique(types.begin(), types.end()), types.end());
    return types;
}

TEST(TerminfoFile, ReadsEveryCapabilityAsTheLibraryDoes) {
    int compared = 0;
    for (const std::string& type : SystemTypes()) {
        SCOPED_TRACE(type);
        const std::optional<std::string> bytes = ReadTerminfoFile(type);
        int error = 0;
        if (!bytes) continue;
        if (setupterm(type.c_str(), -1, &error) != 0) {
            // A hard-copy or generic type is refused, its description kept.
            if (cur_term != nullptr) del_curterm(cur_term);
            continue;
        }
        const std::optional<TerminfoEntry> entry = ParseTerminfo(*bytes, kNames);
        ASSERT_TRUE(entry);
        for (const char* const* name = boolnames; *name; ++name)
            EXPECT_EQ(entry->flag(*name), tigetflag(*name) > 0) << *name;
        // The library puts the screen's size into lines and cols where
        // the file has none; the reader gives the file's.
        for (const char* const* name = numnames; *name; ++name) {
            const bool screenSize = std::string(*name) == "lines" || std::string(*name) == "cols";
            if (entry->number(*name) >= 0 || !screenSize) {
                EXPECT_EQ(entry->number(*name), LibraryNumber(*name)) << *name;
            }
        }
        for (const char* const* name = strnames; *name; ++name)
            EXPECT_EQ(entry->string(*name), LibraryString(*name)) << *name;
        // The extended ones the reader found hold what the library holds.
        for (const auto& [name, value] : entry->strings) EXPECT_EQ(value, LibraryString(std::string(name).c_str())) << name;
        for (const auto& [name, value] : entry->numbers) EXPECT_EQ(value, LibraryNumber(std::string(name).c_str())) << name;
        for (const auto& [name, value] : entry->flags) EXPECT_GT(tigetflag(std::string(name).c_str()), 0) << name;
        del_curterm(cur_term);
        ++compared;
    }
    EXPECT_GE(compared, 40);
}

TEST(TerminfoFile, StandardNamesAreTheLibrarysInItsOrder) {
    const auto same = [](const char* const* ours, const char* const* library) {
        for (; *ours != nullptr && *library != nullptr; ++ours, ++library)
            if (std::string(*ours) != *library) return false;
        return *ours == nullptr && *library == nullptr;
    };
    EXPECT_TRUE(same(kNames.flags, boolnames));
    EXPECT_TRUE(same(kNames.numbers, numnames));
    EXPECT_TRUE(same(kNames.strings, strnames));
}

// Whether a string reads a static variable, whose value is what earlier
// runs left: the library's and the runner's histories differ.
bool ReadsStaticVariables(const std::string& code) {
    for (std::size_t i = 0; i + 2 < code.size(); ++i)
        if (code[i] == '%' && code[i + 1] == 'g' && code[i + 2] >= 'A' && code[i + 2] <= 'Z') return true;
    return false;
}

// Every cursor address, colour and attribute string of the machine's
// descriptions, run over a spread of numbers, gives the bytes tiparm gives.
TEST(TerminfoFile, ParameterCodeRunsAsTheLibraryRunsIt) {
    int compared = 0;
    for (const std::string& type : SystemTypes()) {
        const std::optional<std::string> bytes = ReadTerminfoFile(type);
        const std::optional<TerminfoEntry> entry = bytes ? ParseTerminfo(*bytes, kNames) : std::nullopt;
        if (!entry) continue;
        const std::string cup = entry->string("cup");
        if (TakesNumbers(cup, 2) && !ReadsStaticVariables(cup)) {
            for (const auto& [row, column] : {std::pair{0, 0}, {9, 41}, {24, 79}, {99, 199}, {31, 95}}) {
                EXPECT_EQ(RunParameters(cup, {row, column}), tiparm(cup.c_str(), row, column)) << type << " cup";
                ++compared;
            }
        }
        // sgr's nine switches, each set of the four attributes the menu draws.
        const std::string sgr = entry->string("sgr");
        if (TakesNumbers(sgr, 9, ParameterUse::Some) && !ReadsStaticVariables(sgr)) {
            for (int bits = 0; bits < 16; ++bits) {
                const int u = bits & 1, r = (bits >> 1) & 1, b = (bits >> 2) & 1, bold = (bits >> 3) & 1;
                EXPECT_EQ(RunParameters(sgr, {0, u, r, b, 0, bold, 0, 0, 0}),
                          tiparm(sgr.c_str(), 0, u, r, b, 0, bold, 0, 0, 0))
                    << type << " sgr " << bits;
                ++compared;
            }
        }
        for (const char* name : {"setaf", "setab", "setf", "setb", "hpa", "vpa", "cuf"}) {
            const std::string code = entry->string(name);
            if (!TakesNumbers(code, 1) || ReadsStaticVariables(code)) continue;
            for (const int n : {0, 1, 7, 8, 15, 16, 200, 254}) {
                EXPECT_EQ(RunParameters(code, {n}), tiparm(code.c_str(), n)) << type << " " << name << " " << n;
                ++compared;
            }
        }
    }
    EXPECT_GE(compared, 200);
}

// A static variable keeps its value for the next run: what a
// description's sgr sets, its colour string reads back (as d220's do).
TEST(TerminfoFile, StaticVariablesLastFromRunToRun) {
    EXPECT_EQ(RunParameters("%p1%PU%p1%d", {1}), "1");
    EXPECT_EQ(RunParameters("\x1b[3%p1%d%?%gU%t;4%;m", {2}), "\x1b[32;4m");
    EXPECT_EQ(RunParameters("%p1%PU", {0}), "");
    EXPECT_EQ(RunParameters("\x1b[3%p1%d%?%gU%t;4%;m", {2}), "\x1b[32m");
    // The dynamic ones start at 0 in every run.
    EXPECT_EQ(RunParameters("%p1%Pa%ga%d", {5}), "5");
    EXPECT_EQ(RunParameters("%ga%d%p1%d", {5}), "05");
}

// A string that its check would refuse still runs without harm: no
// printf conversion but a number's, no field wider than a terminal's, no
// variable or parameter outside the run's own.
TEST(TerminfoFile, ParameterCodeNotCheckedRunsWithoutHarm) {
    struct Case {
        const char* code;
        std::string bytes;
    };
    const Case cases[] = {
        {"\x1b[%p1%s", "\x1b["},                 // a string where a number goes: nothing printed
        {"%p1%n%p1%d", "7"},                      // printf's %n writes nothing
        {"%p1%99999d", std::string(63, ' ') + "7"},  // the width cut to the widest field
        {"%p1%P!%g!%d", "7"},                     // a variable that is no letter
        {"%p9%d%p0%d", "00"},                     // parameters never given
        {"%d%d%+%-%c", "00\200"},                 // pops of an empty stack
        {"%i%p1%d;%p2%dH", "8;1H"},               // a parameter not given
    };
    for (const Case& c : cases) EXPECT_EQ(RunParameters(c.code, {7}), c.bytes) << c.code;
    EXPECT_EQ(RunParameters("\x1b[%i%p1%d;%p2%dH", {4, 9}), "\x1b[5;10H");
}

TEST(TerminfoFile, FindsTheExtendedCapabilities) {
    const std::optional<std::string> bytes = ReadTerminfoFile("xterm-256color");
    ASSERT_TRUE(bytes);
    const std::optional<TerminfoEntry> entry = ParseTerminfo(*bytes, kNames);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->string("kUP5"), "\x1b[1;5A");  // Ctrl+Up, an extended key
    EXPECT_TRUE(entry->flag("AX"));                 // an extended flag
    EXPECT_EQ(entry->number("colors"), 256);
}

// A folder of descriptions of the test's own, named by TERMINFO.
class TerminfoFolder : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("korvel-terminfo-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        const char* old = std::getenv("TERMINFO");
        if (old != nullptr) saved_ = old;
        setenv("TERMINFO", folder_.c_str(), 1);
    }
    void TearDown() override {
        if (saved_) setenv("TERMINFO", saved_->c_str(), 1);
        else unsetenv("TERMINFO");
        std::filesystem::remove_all(folder_);
    }
    void Put(const std::string& subfolder, const std::string& type, const std::string& bytes) {
        std::filesystem::create_directories(folder_ / subfolder);
        std::ofstream(folder_ / subfolder / type, std::ios::binary) << bytes;
    }

    std::filesystem::path folder_;
    std::optional<std::string> saved_;
};

TEST_F(TerminfoFolder, TerminfoComesFirstInLetterOrHexadecimalFolders) {
    const std::optional<std::string> real = ReadTerminfoFile("vt100");
    ASSERT_TRUE(real);
    Put("k", "korvel-test", *real);
    Put("6b", "korvel-hex", *real);  // 'k' is 0x6b
    EXPECT_EQ(ReadTerminfoFile("korvel-test"), real);
    EXPECT_EQ(ReadTerminfoFile("korvel-hex"), real);
    EXPECT_EQ(ReadTerminfoFile("korvel-none"), std::nullopt);
}

// TERMINFO_DIRS in its order, before the system's folders; an empty
// entry stands for /etc/terminfo.
TEST_F(TerminfoFolder, TerminfoDirsInTheirOrder) {
    const std::optional<std::string> real = ReadTerminfoFile("vt100");
    ASSERT_TRUE(real);
    std::string other = *real;
    other.back() ^= 1;
    Put("first/k", "korvel-dirs", other);
    Put("second/k", "korvel-dirs", *real);
    Put("second/k", "korvel-second", *real);
    unsetenv("TERMINFO");
    const std::string first = folder_ / "first", second = folder_ / "second";
    setenv("TERMINFO_DIRS", (first + "::" + second).c_str(), 1);
    EXPECT_EQ(ReadTerminfoFile("korvel-dirs"), other);
    EXPECT_EQ(ReadTerminfoFile("korvel-second"), real);
    EXPECT_EQ(ReadTerminfoFile("vt100"), real);  // the system's folders still follow
    unsetenv("TERMINFO_DIRS");
}

TEST_F(TerminfoFolder, NoTypeThatLeavesTheFolders) {
    const std::optional<std::string> real = ReadTerminfoFile("vt100");
    ASSERT_TRUE(real);
    Put("k", "x", *real);
    for (const char* type : {"", "k/x", "../k/x", "/etc/passwd"}) EXPECT_EQ(ReadTerminfoFile(type), std::nullopt) << type;
}

TEST(TerminfoFile, BytesThatAreNoDescription) {
    const std::optional<std::string> real = ReadTerminfoFile("vt100");
    ASSERT_TRUE(real);
    std::string badMagic = *real;
    badMagic[0] = 'x';
    const std::string cases[] = {"", "\x1a\x01", badMagic, real->substr(0, 12), real->substr(0, real->size() / 2)};
    for (const std::string& bytes : cases) EXPECT_FALSE(ParseTerminfo(bytes, kNames)) << bytes.size();
    // An extended part cut short is left out; the standard part stays.
    const std::optional<std::string> xterm = ReadTerminfoFile("xterm-256color");
    ASSERT_TRUE(xterm);
    const std::optional<TerminfoEntry> cut = ParseTerminfo(xterm->substr(0, xterm->size() - 40), kNames);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->string("kUP5"), "");
    EXPECT_EQ(cut->number("colors"), 256);
}

}  // namespace
}  // namespace korvel
