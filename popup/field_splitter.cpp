#include "popup/field_splitter.h"

#include <algorithm>
#include <string_view>

#include "popup/popup_window.h"
#include "screen/string_records.h"

namespace korvel {

void ParseDelimited(const std::string& text, const std::string& delimiter, std::vector<std::string>& fields,
                    int& count, int trimMode) {
    if (text.empty() || delimiter.size() != 1) {
        count = 0;
        return;
    }
    std::string stripped = text;
    int left = 0;
    StripChars(stripped, delimiter, left);
    count = static_cast<int>(text.size()) - left + 1;

    // Field i is field 1 of what follows field i - 1 and its delimiter, so
    // the number of fields is not bound by FindField's 8-bit field number.
    fields.assign(static_cast<std::size_t>(count) + 1, std::string());
    std::string_view rest = text;
    for (int i = 1; i <= count; ++i) {
        int start = 0;
        int length = 0;
        FindField(rest, delimiter, 1, start, length);
        std::string& field = fields[static_cast<std::size_t>(i)];
        field = rest.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length));
        rest.remove_prefix(std::min(rest.size(), static_cast<std::size_t>(start - 1 + length + 1)));
        if (trimMode != 0) field = TrimText(field, trimMode);
    }
}

}  // namespace korvel
