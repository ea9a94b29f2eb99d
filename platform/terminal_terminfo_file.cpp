#include "platform/terminal_terminfo_file.h"

#include <fcntl.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

namespace korvel {

namespace {

// The two formats: numbers of 16 bits (the legacy one) and of 32.
constexpr int kMagicShortNumbers = 0432;
constexpr int kMagicLongNumbers = 01036;
// The curses library's limits: the largest entry, the longest type name.
constexpr std::size_t kLargestEntry = 65536;
constexpr std::size_t kLongestType = 512;
constexpr std::size_t kFirstBlock = 4096;
// The system's folders, as Debian's curses library searches them.
constexpr std::array<const char*, 3> kSystemFolders = {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"};

// Takes a compiled entry apart from its start; a read past the end fails
// it (and reads nothing).
class EntryReader {
public:
    explicit EntryReader(std::string_view bytes) : bytes_(bytes) {}

    bool failed() const { return failed_; }
    bool atEnd() const { return at_ >= bytes_.size(); }

    std::string_view take(std::size_t count) {
        if (failed_ || bytes_.size() - at_ < count) {
            failed_ = true;
            return {};
        }
        const std::string_view part = bytes_.substr(at_, count);
        at_ += count;
        return part;
    }
    // A signed little-endian number of size bytes (2 or 4).
    int number(std::size_t size) {
        const std::string_view part = take(size);
        if (part.size() != size) return 0;
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < size; ++i) value |= std::uint32_t{static_cast<unsigned char>(part[i])} << (8 * i);
        return size == 2 ? static_cast<std::int16_t>(value) : static_cast<std::int32_t>(value);
    }
    std::vector<int> numbers(int count, std::size_t size) {
        std::vector<int> values;
        values.reserve(static_cast<std::size_t>(std::max(count, 0)));
        for (int i = 0; i < count && !failed_; ++i) values.push_back(number(size));
        return values;
    }
    // Each part after the flags starts on an even byte of the file.
    void alignEven() {
        if (at_ % 2 != 0) take(1);
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
    bool failed_ = false;
};

// The string at offset in a table, up to its NUL; nothing for an offset
// that names none (negative: absent or cancelled) or one outside the table.
std::optional<std::string_view> TableString(std::string_view table, int offset) {
    if (offset < 0 || static_cast<std::size_t>(offset) >= table.size()) return std::nullopt;
    const std::size_t end = table.find('\0', static_cast<std::size_t>(offset));
    if (end == std::string_view::npos) return std::nullopt;
    return table.substr(static_cast<std::size_t>(offset), end - static_cast<std::size_t>(offset));
}

// One part of an entry (the standard capabilities, or the extended ones):
// its flags, numbers and string offsets, and its string table.
struct Part {
    std::vector<bool> flags;
    std::vector<int> numbers;
    std::vector<int> strings;
    std::vector<int> names;  // extended part: the offsets of the names
    std::string_view table;
};

void ReadFlags(EntryReader& reader, int count, Part& part) {
    for (const char value : reader.take(count < 0 ? 0 : static_cast<std::size_t>(count))) part.flags.push_back(value == 1);
}

bool Negative(std::initializer_list<int> counts) {
    return std::any_of(counts.begin(), counts.end(), [](int count) { return count < 0; });
}

std::optional<Part> ReadStandardPart(EntryReader& reader, std::size_t& numberSize) {
    const int magic = reader.number(2);
    numberSize = magic == kMagicLongNumbers ? 4 : 2;
    const int namesSize = reader.number(2), flags = reader.number(2), numbers = reader.number(2);
    const int strings = reader.number(2), tableSize = reader.number(2);
    if (reader.failed() || (magic != kMagicShortNumbers && magic != kMagicLongNumbers) ||
        Negative({namesSize, flags, numbers, strings, tableSize}))
        return std::nullopt;
    Part part;
    reader.take(static_cast<std::size_t>(namesSize));
    ReadFlags(reader, flags, part);
    reader.alignEven();
    part.numbers = reader.numbers(numbers, numberSize);
    part.strings = reader.numbers(strings, 2);
    part.table = reader.take(static_cast<std::size_t>(tableSize));
    if (reader.failed()) return std::nullopt;
    return part;
}

// The extended part: after its counts, the flags, numbers and string
// offsets, then the offsets of every extended capability's name; the
// table holds the strings first and the names after them.
std::optional<Part> ReadExtendedPart(EntryReader& reader, std::size_t numberSize) {
    reader.alignEven();
    const int flags = reader.number(2), numbers = reader.number(2), strings = reader.number(2);
    const int items = reader.number(2), tableSize = reader.number(2);
    if (reader.failed() || Negative({flags, numbers, strings, items, tableSize}) ||
        items != strings + flags + numbers + strings)
        return std::nullopt;
    Part part;
    ReadFlags(reader, flags, part);
    reader.alignEven();
    part.numbers = reader.numbers(numbers, numberSize);
    part.strings = reader.numbers(strings, 2);
    part.names = reader.numbers(items - strings, 2);
    part.table = reader.take(static_cast<std::size_t>(tableSize));
    if (reader.failed()) return std::nullopt;
    return part;
}

// The names of one kind of capability, by their place: a null-ended
// list's (the standard ones), or a part of the extended ones'.
class NameList {
public:
    explicit NameList(const char* const* names) : names_(names) {
        while (names_[count_] != nullptr) ++count_;
    }
    explicit NameList(std::span<const std::string_view> names) : views_(names), count_(names.size()) {}

    std::size_t size() const { return count_; }
    std::string_view operator[](std::size_t i) const { return names_ != nullptr ? names_[i] : views_[i]; }

private:
    const char* const* names_ = nullptr;
    std::span<const std::string_view> views_;
    std::size_t count_ = 0;
};

void Keep(TerminfoEntry& entry, const Part& part, NameList flagNames, NameList numberNames, NameList stringNames,
          std::string_view strings) {
    entry.flags.reserve(entry.flags.size() + part.flags.size());
    entry.numbers.reserve(entry.numbers.size() + part.numbers.size());
    entry.strings.reserve(entry.strings.size() + part.strings.size());
    for (std::size_t i = 0; i < part.flags.size() && i < flagNames.size(); ++i)
        if (part.flags[i] && !flagNames[i].empty()) entry.flags.emplace_back(flagNames[i], true);
    for (std::size_t i = 0; i < part.numbers.size() && i < numberNames.size(); ++i)
        if (part.numbers[i] >= 0 && !numberNames[i].empty()) entry.numbers.emplace_back(numberNames[i], part.numbers[i]);
    for (std::size_t i = 0; i < part.strings.size() && i < stringNames.size(); ++i)
        if (const auto value = TableString(strings, part.strings[i]); value && !stringNames[i].empty())
            entry.strings.emplace_back(stringNames[i], *value);
}

// Sorted by name for the look-ups; a name given twice (no compiler of
// descriptions writes one so) keeps one of its values.
template <class Value>
void SortByName(Capabilities<Value>& capabilities) {
    std::sort(capabilities.begin(), capabilities.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    capabilities.erase(std::unique(capabilities.begin(), capabilities.end(),
                                   [](const auto& a, const auto& b) { return a.first == b.first; }),
                       capabilities.end());
}

template <class Value>
const Value* Find(const Capabilities<Value>& capabilities, std::string_view name) {
    const auto found = std::lower_bound(capabilities.begin(), capabilities.end(), name,
                                        [](const auto& capability, std::string_view key) { return capability.first < key; });
    return found != capabilities.end() && found->first == name ? &found->second : nullptr;
}

// The names of the extended capabilities: the table past the end of the
// last string.
void KeepExtended(TerminfoEntry& entry, const Part& part) {
    std::size_t namesStart = 0;
    for (const int offset : part.strings)
        if (const auto value = TableString(part.table, offset))
            namesStart = std::max(namesStart, static_cast<std::size_t>(offset) + value->size() + 1);
    const std::string_view nameTable = part.table.substr(std::min(namesStart, part.table.size()));
    std::vector<std::string_view> names;
    names.reserve(part.names.size());
    for (const int offset : part.names) names.push_back(TableString(nameTable, offset).value_or(""));
    const std::span<const std::string_view> all(names);
    const std::size_t flags = part.flags.size(), numbers = part.numbers.size();
    Keep(entry, part, NameList(all.subspan(0, flags)), NameList(all.subspan(flags, numbers)),
         NameList(all.subspan(flags + numbers)), part.table);
}

std::optional<std::string> ReadWholeFile(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return std::nullopt;
    // Most entries fit the first block; a larger one grows it.
    std::string bytes(kFirstBlock, '\0');
    std::size_t length = 0;
    for (;;) {
        if (length == bytes.size()) {
            if (length > kLargestEntry) break;
            bytes.resize(std::min(2 * length, kLargestEntry + 1));
        }
        const std::size_t wanted = bytes.size() - length;
        const ssize_t got = read(fd, bytes.data() + length, wanted);
        if (got <= 0) break;
        length += static_cast<std::size_t>(got);
        // A regular file's read comes short only at its end.
        if (static_cast<std::size_t>(got) < wanted) break;
    }
    close(fd);
    if (length == 0 || length > kLargestEntry) return std::nullopt;
    bytes.resize(length);
    return bytes;
}

// The folders in the order they are searched, each once.
std::vector<std::string> SearchedFolders() {
    std::vector<std::string> folders;
    const auto add = [&folders](std::string folder) {
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(std::move(folder));
    };
    // A program with other rights than its user's takes no folder the user names.
    const bool ownRights = getauxval(AT_SECURE) == 0;
    const char* terminfo = ownRights ? std::getenv("TERMINFO") : nullptr;
    if (terminfo != nullptr) add(terminfo);
    const char* home = ownRights ? std::getenv("HOME") : nullptr;
    if (home != nullptr && *home != '\0') add(std::string(home) + "/.terminfo");
    const char* dirs = ownRights ? std::getenv("TERMINFO_DIRS") : nullptr;
    if (dirs != nullptr && *dirs != '\0') {
        std::string_view rest(dirs);
        for (;;) {
            const std::size_t colon = rest.find(':');
            const std::string_view folder = rest.substr(0, colon);
            add(folder.empty() ? std::string(kSystemFolders.front()) : std::string(folder));
            if (colon == std::string_view::npos) break;
            rest.remove_prefix(colon + 1);
        }
    }
    for (const char* folder : kSystemFolders) add(folder);
    return folders;
}

}  // namespace

bool TerminfoEntry::flag(std::string_view name) const { return Find(flags, name) != nullptr; }

int TerminfoEntry::number(std::string_view name) const {
    const int* found = Find(numbers, name);
    return found != nullptr ? *found : -1;
}

std::string TerminfoEntry::string(std::string_view name) const {
    const std::string_view* found = Find(strings, name);
    return found != nullptr ? std::string(*found) : std::string();
}

std::optional<TerminfoEntry> ParseTerminfo(std::string_view bytes, const TerminfoNames& names) {
    EntryReader reader(bytes);
    std::size_t numberSize = 2;
    const std::optional<Part> standard = ReadStandardPart(reader, numberSize);
    if (!standard) return std::nullopt;
    TerminfoEntry entry;
    Keep(entry, *standard, NameList(names.flags), NameList(names.numbers), NameList(names.strings), standard->table);
    // The extended part is optional; one that does not hold together is left out.
    if (!reader.atEnd())
        if (const std::optional<Part> extended = ReadExtendedPart(reader, numberSize)) KeepExtended(entry, *extended);
    SortByName(entry.flags);
    SortByName(entry.numbers);
    SortByName(entry.strings);
    return entry;
}

std::optional<std::string> ReadTerminfoFile(std::string_view type) {
    if (type.empty() || type.size() > kLongestType || type.find('/') != std::string_view::npos) return std::nullopt;
    constexpr std::string_view kHexDigits = "0123456789abcdef";
    const auto first = static_cast<unsigned char>(type.front());
    const std::string hex{kHexDigits[first >> 4], kHexDigits[first & 0xF]};
    // The hexadecimal folders (of file systems that ignore case) are
    // searched after the letters' folders, where this system keeps them.
    const std::vector<std::string> folders = SearchedFolders();
    for (const std::string& subfolder : {std::string(1, type.front()), hex}) {
        for (const std::string& folder : folders) {
            if (std::optional<std::string> bytes = ReadWholeFile(folder + "/" + subfolder + "/" + std::string(type)))
                return bytes;
        }
    }
    return std::nullopt;
}

}  // namespace korvel
