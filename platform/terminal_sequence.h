// What the terminal host's parsers of escape sequences (keys, mouse
// reports) answer about the characters waiting after an ESC.
#pragma once

namespace korvel {

enum class SequenceStatus {
    Complete,  // the first characters are one sequence (its length given)
    Partial,   // they could be the start of a sequence: wait for more
    NotMine,   // they do not start a sequence of this parser's
};

}  // namespace korvel
