// The DOS model on a folder: paths resolved by the POSIX drive, names
// without regard to case, 8.3 searches, drives and directory tests.
#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <fstream>

#include "platform/dos_path.h"
#include "platform/posix_drive.h"
#include "platform/simulation_host.h"
#include "screen/dos_file_system.h"

namespace korvel {
namespace {

namespace fs = std::filesystem;

// mkdtemp writes the unique ending over the X's in place, so it needs a writable buffer and not a
// string literal.
fs::path MakeRoot() {
    std::string pattern = (fs::temp_directory_path() / "korvel-dos-XXXXXX").string();
    return mkdtemp(pattern.data());
}

struct DosModel : ::testing::Test {
    DosModel() {
        fs::create_directories(root / "menu" / "Games");
        fs::create_directories(root / "util");
        for (const char* name : {"menu/main.kav", "menu/GAMES.KAV", "menu/readme.txt", "menu/Long file name.kav",
                                 "menu/.hidden.kav", "menu/toolong12.kav"})
            std::ofstream(root / name) << "x";
    }
    ~DosModel() override { fs::remove_all(root); }

    // Runs a whole search, with err as the loop condition: FindFirst and FindNext set it nonzero
    // once there is no match left. The name buffer needs its 12 characters, because FoundName
    // leaves a shorter one alone; len then cuts off the padding.
    std::vector<std::string> Search(const std::string& pattern, int attr) {
        std::vector<std::string> names;
        int err = 0;
        for (FindFirst(pc, pattern, attr, err); err == 0; FindNext(pc, err)) {
            std::string name(12, ' ');
            int len = 0;
            FoundName(pc, name, len);
            names.push_back(name.substr(0, len));
        }
        return names;
    }

    fs::path root = MakeRoot();
    SimulationHost host{root.string(), LocalTime{}};
    Pc pc{host};
    PosixDrive drive{root.string()};
};

TEST_F(DosModel, ResolvesPathsIgnoringCase) {
    const DosLocation where{'C', "MENU"};
    struct Case {
        std::string_view dos;
        std::string host;
        int error;
    };
    using namespace std::string_view_literals;
    const std::string r = root.string();
    const Case cases[] = {
        {"MAIN.KAV", r + "/menu/main.kav", 0},
        {"C:\\MENU\\games\\", r + "/menu/Games", 0},
        {"c:/Util", r + "/util", 0},
        {"..\\UTIL\\new.txt", r + "/util/new.txt", 0},
        {"\\..\\..\\menu", r + "/menu", 0},
        {"C:", r + "/menu", 0},
        {"D:\\GAMES", "", 71},
        {"a:x", "", 71},
        // A path ends at a NUL, as DOS reads it; a NUL kept in a level would
        // end the host path there, "..<NUL>" going above the root.
        {"MAIN.KAV\0.EXE"sv, r + "/menu/main.kav", 0},
        {"..\0\\..\\..\\etc"sv, r, 0},
        {"\\..\0x"sv, r, 0},
    };
    for (const Case& c : cases) {
        const ResolvedPath resolved = drive.resolve(where, c.dos);
        EXPECT_EQ(resolved.error, c.error) << c.dos;
        if (!c.error) {
            EXPECT_EQ(resolved.hostPath, c.host) << c.dos;
        }
    }
    EXPECT_EQ(DosDirectoryOf("/", "/home/ann"), "home\\ann");
    EXPECT_EQ(DosDirectoryOf(r, r + "/menu/Games"), "menu\\Games");
    EXPECT_EQ(DosDirectoryOf(r, r), "");
}

TEST_F(DosModel, EightThreeNamesAndWildcards) {
    for (const char* good : {"MAIN.KAV", "A", "TEMP.BAT", "12345678.123", "A-B_C.X"})
        EXPECT_TRUE(FitsEightThree(good)) << good;
    for (const char* bad : {"", "123456789", "A.BCDE", "A B.KAV", "A.B.C", "NAME.", "a+b"})
        EXPECT_FALSE(FitsEightThree(bad)) << bad;
    EXPECT_TRUE(WildcardMatches("*.KAV", "main.kav"));
    EXPECT_TRUE(WildcardMatches("*.*", "README"));
    // Without a dot the pattern asks for an empty extension, so * misses README.TXT, while *.*
    // also takes a name that has none.
    EXPECT_FALSE(WildcardMatches("*", "README.TXT"));
    EXPECT_TRUE(WildcardMatches("M?IN.*", "MAIN.KAV"));
    // A question mark also matches the place past the end of a name, here the fifth character of
    // MAIN.
    EXPECT_TRUE(WildcardMatches("MAIN?.KAV", "MAIN.KAV"));
    EXPECT_FALSE(WildcardMatches("*.KA", "MAIN.KAV"));
}

TEST_F(DosModel, SearchFindsOnlyEightThreeNamesAndHiddenOnRequest) {
    pc.dos.currentDirectory = "menu";
    // Names come back in capitals and in alphabetical order, and the two that do not fit 8.3 are
    // left out.
    EXPECT_EQ(Search("*.KAV", 0), (std::vector<std::string>{"GAMES.KAV", "MAIN.KAV"}));
    EXPECT_EQ(Search("*.KAV", dos_attr::kHidden), (std::vector<std::string>{".HIDDEN.KAV", "GAMES.KAV", "MAIN.KAV"}));
    EXPECT_EQ(Search("*.*", dos_attr::kDirectory),
              (std::vector<std::string>{".", "..", "GAMES", "GAMES.KAV", "MAIN.KAV", "README.TXT"}));
    // The root lists no . and .. entries, unlike the subdirectory above.
    EXPECT_EQ(Search("C:\\*.*", dos_attr::kDirectory), (std::vector<std::string>{"MENU", "UTIL"}));
    int err = 0;
    FindFirst(pc, "*.XYZ", 0, err);
    EXPECT_NE(err, 0);
    FindFirst(pc, "\\NOWHERE\\*.*", 0, err);
    EXPECT_EQ(err, 3);
    FindFirst(pc, "D:\\*.*", 0, err);
    EXPECT_EQ(err, 21);
}

TEST_F(DosModel, FoundNameAndAttr) {
    pc.dos.currentDirectory = "menu";
    int err = 0;
    FindFirst(pc, "README.TXT", 0, err);
    ASSERT_EQ(err, 0);
    std::string name(12, ' ');
    int len = -5;
    FoundName(pc, name, len);
    EXPECT_EQ(name, "README.TXT  ");
    EXPECT_EQ(len, 10);
    // One character short of the 12 a name can need: FoundName must then change neither the text
    // nor the length.
    std::string shortName(11, '-');
    int untouched = -5;
    FoundName(pc, shortName, untouched);
    EXPECT_EQ(shortName, std::string(11, '-'));
    EXPECT_EQ(untouched, -5);
    int attr = 0;
    FoundAttr(pc, attr);
    EXPECT_EQ(attr, dos_attr::kArchive);
    FindFirst(pc, "GAMES", dos_attr::kDirectory, err);
    FoundAttr(pc, attr);
    EXPECT_EQ(attr & dos_attr::kDirectory, dos_attr::kDirectory);
    // An empty pattern leaves the record as it was.
    FindFirst(pc, "", 0, err);
    EXPECT_EQ(err, 3);
    FoundAttr(pc, attr);
    EXPECT_EQ(attr & dos_attr::kDirectory, dos_attr::kDirectory);
}

TEST_F(DosModel, DrivesDirectoriesAndTheCurrentDirectory) {
    pc.dos.currentDirectory = "util";
    // 9 is none of the expected results, so a value DriveInfo failed to set would show.
    int removable = 9, remote = 9, status = 9;
    DriveInfo(pc, "C:", removable, remote, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(removable, 0);
    EXPECT_EQ(remote, 0);
    DriveInfo(pc, "D:", removable, remote, status);
    EXPECT_EQ(status, -1);
    int result = 0;
    DirExists(pc, "C:\\MENU", result);
    EXPECT_EQ(result, -1);
    // Testing another directory must not move the program there.
    EXPECT_EQ(pc.dos.currentDirectory, "util");
    // A file, a missing directory, an empty path and a drive that does not exist all count as no
    // directory.
    for (const char* no : {"C:\\MENU\\MAIN.KAV", "C:\\NOPE", "", "D:\\"}) {
        DirExists(pc, no, result);
        EXPECT_EQ(result, 0) << no;
    }
    std::string path(64, ' ');
    int len = -1;
    GetCurrentDir(pc, path, len);
    EXPECT_EQ(path.substr(0, len), "util");
    // With 63 characters instead of 64 the call reports length 0, even though util would fit.
    std::string shortPath(63, ' ');
    GetCurrentDir(pc, shortPath, len);
    EXPECT_EQ(len, 0);
    // A directory deeper than DOS allows makes the text longer; what
    // stands after it keeps its characters.
    const std::string deep = "HOME\\" + std::string(90, 'D');
    // The text is 5 + 90 = 95 characters long. The 64-character buffer grows to hold it, while the
    // 120-character one keeps its size and its last 25 stars.
    pc.dos.currentDirectory = deep;
    std::string wide(64, ' ');
    GetCurrentDir(pc, wide, len);
    EXPECT_EQ(len, static_cast<int>(deep.size()));
    EXPECT_EQ(wide, deep);
    std::string roomy(120, '*');
    GetCurrentDir(pc, roomy, len);
    EXPECT_EQ(roomy, deep + std::string(120 - deep.size(), '*'));
    pc.dos.currentDirectory = "";
    GetCurrentDir(pc, path, len);
    EXPECT_EQ(len, 0);
    std::string drive = " ";
    GetCurrentDrive(pc, drive);
    EXPECT_EQ(drive, "C");
}

// DOS raises exactly a to z, both ends of the range included, and leaves
// every other byte as it is (code page 437's accented letters too).
TEST(DosUpper, RaisesExactlyTheLettersAToZ) {
    for (int code = 0; code < 256; ++code) {
        const char c = static_cast<char>(code);
        const char raised = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        EXPECT_EQ(DosUpper(c), raised) << code;
    }
    EXPECT_EQ(DosUpper(std::string("zoo.kav")), "ZOO.KAV");
    EXPECT_TRUE(SameIgnoringCase("zoo.kav", "ZOO.KAV"));
    EXPECT_TRUE(SameIgnoringCase("abc", "ABC"));
}

// A name written in small letters finds the entry in capitals, whatever
// letters it has: a name with a and z, the ends of the alphabet, too.
TEST_F(DosModel, ASmallLetterNameOpensTheEntryInCapitals) {
    for (const char* name : {"menu/ZOO.KAV", "menu/AZ"}) std::ofstream(root / name) << "x";
    const DosLocation where{'C', "MENU"};
    EXPECT_EQ(drive.resolve(where, "zoo.kav").hostPath, root.string() + "/menu/ZOO.KAV");
    EXPECT_EQ(drive.resolve(where, "az").hostPath, root.string() + "/menu/AZ");
    pc.dos.currentDirectory = "menu";
    EXPECT_EQ(Search("zoo.*", 0), (std::vector<std::string>{"ZOO.KAV"}));
}

// A locale whose capitals are not those of DOS: in Turkish, i is not the
// small letter of I.  The terminal host takes the character type from the
// environment, so names must not follow it.
struct TurkishLocale {
    TurkishLocale() {
        // The name of the locale differs between systems. setlocale returns null for one that is
        // not installed, and the first that works ends the search.
        for (const char* name : {"tr_TR.ISO-8859-9", "tr_TR.UTF-8", "tr_TR.utf8", "tr_TR"})
            if (std::setlocale(LC_CTYPE, name)) {
                active = true;
                break;
            }
    }
    // Puts back C, the locale a program starts in, so that the tests after this one are not
    // affected.
    ~TurkishLocale() { std::setlocale(LC_CTYPE, "C"); }
    bool active = false;
};

TEST_F(DosModel, NamesIgnoreCaseAsDosDoesWhateverTheLocale) {
    const TurkishLocale turkish;
    if (!turkish.active) GTEST_SKIP() << "no Turkish locale (tr_TR); scripts/test.sh generates it when run as root";
    EXPECT_EQ(DosUpper('i'), 'I');
    const ResolvedPath resolved = drive.resolve(DosLocation{'C', "MENU"}, "MAIN.KAV");
    EXPECT_EQ(resolved.hostPath, root.string() + "/menu/main.kav");
    pc.dos.currentDirectory = "menu";
    EXPECT_EQ(Search("*.KAV", 0), (std::vector<std::string>{"GAMES.KAV", "MAIN.KAV"}));
}

}  // namespace
}  // namespace korvel
