// Reading a command line for running contained: what korvel-batch starts,
// with which words, pipes and redirections, and what it refuses.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "caller/contained_line.h"

namespace korvel {
namespace {

namespace fs = std::filesystem;

// The joint belongs to the pipeline on its right, so Described writes it in front of that
// pipeline. The blanks are part of the text because nothing else separates two pipelines.
const char* JointText(Joint joint) {
    switch (joint) {
        case Joint::First: return "";
        case Joint::Then: return " ; ";
        case Joint::And: return " && ";
        case Joint::Or: return " || ";
    }
    // A value outside the cases above shows as "?", so the comparison fails with readable text
    // instead of the function ending without a return value.
    return "?";
}

// The descriptor is written even where the line leaves it out, which makes the defaults visible:
// "<in" is expected as 0<{in} and ">>out" as 1>>{out}.
std::string RedirectionText(const Redirection& r) {
    const std::string fd = std::to_string(r.fd);
    switch (r.kind) {
        case RedirectionKind::Read: return fd + "<{" + r.target.text + "}";
        // ">|" is expected to arrive as this kind too, so "cmd >|clobber" reads 1>{clobber}, just
        // as a plain ">" would.
        case RedirectionKind::Write: return fd + ">{" + r.target.text + "}";
        case RedirectionKind::Append: return fd + ">>{" + r.target.text + "}";
        // A copy takes its source from sourceFd and not from target: ">&2" has fd 1 and sourceFd
        // 2, giving 1>&2.
        case RedirectionKind::Duplicate: return fd + ">&" + std::to_string(r.sourceFd);
    }
    return "?";
}

// A line as text: each command's assignments, words and redirections in
// brackets, each word in braces ("{*.log}*" for a pattern), with the
// pipes and joints between them.
std::string Described(const ContainedLine& line) {
    // A refusal hides whatever pipelines the line may hold. An accepted line without pipelines,
    // such as a lone comment, gives an empty text instead.
    if (!line.refusal.empty()) return "refused: " + line.refusal;
    std::string text;
    for (const LinePipeline& pipeline : line.pipelines) {
        text += JointText(pipeline.joint);
        for (std::size_t c = 0; c < pipeline.commands.size(); ++c) {
            const LineCommand& command = pipeline.commands[c];
            text += c == 0 ? "[" : " | [";
            std::string parts;
            // The blank goes in only once parts holds something. Since parts is new for each
            // command, no text carries over from the command before.
            auto add = [&parts](const std::string& part) { parts += (parts.empty() ? "" : " ") + part; };
            for (const LineWord& w : command.assignments) add("={" + w.text + "}");
            // The star stands outside the braces because it shows the pattern flag and is not part
            // of the word: the program name "[" reads {[}*, while the closing "]" reads {]}.
            for (const LineWord& w : command.words) add("{" + w.text + "}" + (w.pattern ? "*" : ""));
            // Redirections follow all words, wherever the line had them, but keep their order
            // among themselves. That order matters: in "> out.txt 2>&1" descriptor 2 copies 1
            // after 1 already points at the file.
            for (const Redirection& r : command.redirections) add(RedirectionText(r));
            text += parts + "]";
        }
    }
    return text;
}

TEST(ContainedLine, ReadsWhatKorvelBatchStartsItself) {
    struct Case {
        const char* line;
        const char* described;
    };
    // Words are expected with their quoting kept or rewritten. In "a\"b\$c\x" the escaped quote
    // and dollar each move into quotes of their own, while \x keeps its backslash, because inside
    // double quotes a backslash does not escape an x.
    const Case cases[] = {
        {"ls -l", "[{ls} {-l}]"},
        {"  ls\t-l  ", "[{ls} {-l}]"},
        {"journalctl -n 100 | less", "[{journalctl} {-n} {100}] | [{less}]"},
        {"a|b|c", "[{a}] | [{b}] | [{c}]"},
        {"make && echo ok || echo failed", "[{make}] && [{echo} {ok}] || [{echo} {failed}]"},
        {"date; who;", "[{date}] ; [{who}]"},
        {"df -h > out.txt 2>&1", "[{df} {-h} 1>{out.txt} 2>&1]"},
        {"sort <in >>out", "[{sort} 0<{in} 1>>{out}]"},
        {"cmd 2>err >&2", "[{cmd} 2>{err} 1>&2]"},
        {"cmd >|clobber", "[{cmd} 1>{clobber}]"},
        {"echo 12>x", "[{echo} {12} 1>{x}]"},  // only one digit names a descriptor
        {"echo '2'>x", "[{echo} {'2'} 1>{x}]"},
        {"LESSSECURE=1 less /var/log/syslog", "[={LESSSECURE=1} {less} {/var/log/syslog}]"},
        {"ls A=1", "[{ls} {A=1}]"},  // after the program's name it is an argument
        {"find / -maxdepth 0 -exec /bin/sh \\;", "[{find} {/} {-maxdepth} {0} {-exec} {/bin/sh} {';'}]"},
        {"echo \"it's $HOME\" 'a b'", "[{echo} {\"it's $HOME\"} {'a b'}]"},
        {"echo \"a\\\"b\\$c\\x\"", "[{echo} {\"a\"'\"'\"b\"'$'\"c\\x\"}]"},
        {"echo don\\'t", "[{echo} {don\"'\"t}]"},
        {"ls *.log /tmp/[ab]?", "[{ls} {*.log}* {/tmp/[ab]?}*]"},
        {"ls ~/x", "[{ls} {~/x}]"},
        {"find . -name '*.c'", "[{find} {.} {-name} {'*.c'}]"},
        {"ls # a comment | x", "[{ls}]"},
        {"# only a comment", ""},  // runs nothing
        {"  #", ""},
        {"echo a#b", "[{echo} {a#b}]"},
        {"[ -f x ] && cat x", "[{[}* {-f} {x} {]}] && [{cat} {x}]"},
        // What needs a shell.
        {"vi $(ls)", "refused: command substitution"},
        {"vi `ls`", "refused: command substitution"},
        {"echo \"$(id)\"", "refused: command substitution"},
        {"sleep 9 &", "refused: a program in the background (&)"},
        {"a |& b", "refused: a program in the background (&)"},
        {"(cd /tmp; ls)", "refused: a subshell or a group ( )"},
        {"cat <<END", "refused: a here document or a read-write redirection"},
        {"if true; then ls; fi", "refused: the shell's keyword if"},
        {"for f in *; do cat $f; done", "refused: the shell's keyword for"},
        {"! grep x y", "refused: the shell's keyword !"},
        {"cd /tmp && ls", "refused: the shell's own command cd"},
        {"read answer", "refused: the shell's own command read"},
        {"exec sh", "refused: the shell's own command exec"},
        {"ls | exit", "refused: the shell's own command exit"},
        {"X=1", "refused: a variable set for no program"},
        {"> file", "refused: an empty command"},
        {"ls |", "refused: an empty command"},
        {"| ls", "refused: an empty command"},
        {"ls && ", "refused: an empty command"},
        {";", "refused: an empty command"},
        {"ls >", "refused: a redirection without a file"},
        {"ls > > x", "refused: a redirection without a file"},
        {"ls >&x", "refused: a descriptor copy that names no single descriptor"},
        {"ls 2>&10", "refused: a descriptor copy that names no single descriptor"},
        {"echo 'open", "refused: a quote that is not closed"},
        {"echo \"open", "refused: a quote that is not closed"},
        {"echo $1", "refused: an expansion that needs the shell: $1"},
        {"echo ${X:-y}", "refused: an expansion that needs the shell: ${X:-y}"},
        {"ls \"$D\"/*.log", "refused: a file name pattern that also holds quotes or expansions: \"$D\"/*.log"},
    };
    for (const Case& c : cases) EXPECT_EQ(Described(ReadContainedLine(c.line)), c.described) << c.line;
}

// Reads a line and then expands its words, with fixed answers for variables and home directories
// but real files for the patterns.
TEST(ContainedLine, WordsExpandAsTheShellExpandsThem) {
    WordLookups lookups;
    // The return type is spelled out because the two returns differ in type, and a lambda could
    // not deduce a common one.
    lookups.variable = [](const std::string& name) -> std::optional<std::string> {
        if (name == "D") return std::string("my dir");
        return std::nullopt;
    };
    lookups.homeOf = [](const std::string&) -> std::optional<std::string> { return std::string("/home/ann"); };
    // mkdtemp replaces the six X's in place, so the string must be writable, and folder may be
    // taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "contained-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path folder = pattern;
    // b.log is made first, so finding a.log before it in the result points to sorting and not to
    // the order of creation.
    for (const char* name : {"b.log", "a.log", "c.txt"}) std::ofstream(folder / name) << "x";
    // This prefix goes into the line unquoted, so the pattern words rely on a temporary path
    // without blanks or quotes.
    const std::string in = folder.string() + "/";
    const ContainedLine line = ReadContainedLine("x \"$D\"/a ~/f \\* " + in + "*.log " + in + "*.none don\\'t");
    // Stops here on a refusal, since the loop below indexes the first pipeline and its first
    // command without checking that they exist.
    ASSERT_EQ(line.refusal, "");
    std::vector<std::string> values;
    // One word can give several values: the seven words here become eight, as *.log matches two
    // files and *.none, matching nothing, stays as written.
    for (const LineWord& word : line.pipelines[0].commands[0].words)
        for (const std::string& value : ExpandLineWord(word, lookups)) values.push_back(value);
    // "my dir/a" stays one value despite its blank because $D stands in double quotes, and the
    // escaped star stays a plain star. A mismatch does not end the test, so the folder is still
    // removed.
    EXPECT_EQ(values, (std::vector<std::string>{"x", "my dir/a", "/home/ann/f", "*", in + "a.log", in + "b.log",
                                                in + "*.none", "don't"}));
    fs::remove_all(folder);
}

}  // namespace
}  // namespace korvel
