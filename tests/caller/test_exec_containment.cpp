// What a contained selection allows: a command word's program as execvp
// finds it, and the loader a program names, which must be allowed with it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "caller/exec_containment.h"

namespace korvel {
namespace {

namespace fs = std::filesystem;

class ExecContainment : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "containment-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = fs::canonical(pattern);
        for (const char* folder : {"a", "b", "b/prog.d"}) fs::create_directory(root_ / folder);
        Program("a/plain", 0644);  // not executable
        Program("b/plain", 0755);
        Program("b/both", 0755);
        Program("a/both", 0755);
    }
    void TearDown() override { fs::remove_all(root_); }

    void Program(const char* name, mode_t mode) {
        std::ofstream(root_ / name) << "#!/bin/sh\n";
        chmod((root_ / name).c_str(), mode);
    }
    std::string In(const char* name) const { return (root_ / name).string(); }

    fs::path root_;
};

TEST_F(ExecContainment, FindsTheProgramAsExecvpWould) {
    const std::string path = In("a") + ":" + In("b");
    EXPECT_EQ(FindProgram("both", path), In("a") + "/both");   // the first folder that has it
    EXPECT_EQ(FindProgram("plain", path), In("b") + "/plain");  // one that is not executable is passed over
    EXPECT_EQ(FindProgram("prog.d", path), std::nullopt);      // so is a folder
    EXPECT_EQ(FindProgram("none", path), std::nullopt);
    EXPECT_EQ(FindProgram("", path), std::nullopt);
    EXPECT_EQ(FindProgram(In("b/plain"), ""), In("b/plain"));   // a name with "/" as it stands
    EXPECT_EQ(FindProgram(In("a/plain"), path), std::nullopt);
    // An empty entry is the current folder.
    const fs::path before = fs::current_path();
    fs::current_path(root_ / "b");
    EXPECT_EQ(FindProgram("plain", In("a") + ":"), "./plain");
    fs::current_path(before);
}

TEST_F(ExecContainment, ADynamicProgramNamesItsLoader) {
    const std::optional<std::string> loader = ElfInterpreter("/bin/sh");
    ASSERT_TRUE(loader.has_value());
    EXPECT_EQ(loader->front(), '/');
    EXPECT_TRUE(fs::exists(*loader)) << *loader;
    EXPECT_EQ(ElfInterpreter(*loader), std::nullopt);  // the loader itself needs none
    EXPECT_EQ(ElfInterpreter(In("b/plain")), std::nullopt);  // a script is no ELF program
    EXPECT_EQ(ElfInterpreter(In("b")), std::nullopt);
    EXPECT_EQ(ElfInterpreter(In("none")), std::nullopt);
}

}  // namespace
}  // namespace korvel
