// A compiled terminal description (a terminfo entry), found and read as a
// file: the capabilities it holds, by their short names, the extended
// (user-defined) ones too.  Read without the curses library's own lookup,
// which asks the process ids, stats every folder of its search path and
// reads into a 32 KiB buffer on the stack before the first page is shown.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace korvel {

// The capabilities an entry holds, each kind sorted by name.  The names
// and strings are views of the file's bytes and of the names passed to
// ParseTerminfo: they live as long as those.
template <class Value>
using Capabilities = std::vector<std::pair<std::string_view, Value>>;

struct TerminfoEntry {
    Capabilities<bool> flags;                // only those set
    Capabilities<int> numbers;               // only those present
    Capabilities<std::string_view> strings;  // only those present

    bool flag(std::string_view name) const;
    int number(std::string_view name) const;  // -1 when absent
    std::string string(std::string_view name) const;  // empty when absent
};

// The entry in the bytes of a compiled description, or nothing when they
// are none (a bad magic number, sizes beyond the file).  The names of the
// standard capabilities, by their place in the file, come from the
// caller: the terminfo format's own order.
struct TerminfoNames {
    const char* const* flags;
    const char* const* numbers;
    const char* const* strings;
};
std::optional<TerminfoEntry> ParseTerminfo(std::string_view bytes, const TerminfoNames& names);

// The bytes of the description of type, from the first folder that has
// it, searched as the curses library searches them: TERMINFO, ~/.terminfo,
// each of TERMINFO_DIRS (an empty one: /etc/terminfo), then the system's
// folders, each once; in each under the type's first letter, then in each
// under that letter's hexadecimal code.  The environment is not taken in a program
// run with other rights than its user's (set-user-ID).  Nothing for a
// type that holds a slash or is empty, or that no folder has.
std::optional<std::string> ReadTerminfoFile(std::string_view type);

}  // namespace korvel
