// The delimited field splitter: a text cut into its fields at a delimiter
// character.
#pragma once

#include <string>
#include <vector>

namespace korvel {

// Splits text at a one-character delimiter.  Afterwards fields holds
// elements 0 to count: element 0 empty, elements 1 to count the fields in
// order (k delimiters give k + 1 fields, empty ones included), each trimmed
// with TrimInPlace in trimMode unless it is 0.  An empty text or a
// delimiter that is not exactly one character gives count 0 and leaves
// fields as it was.
void ParseDelimited(const std::string& text, const std::string& delimiter, std::vector<std::string>& fields,
                    int& count, int trimMode);

}  // namespace korvel
