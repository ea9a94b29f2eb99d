// The terminal key decoder.  Input: a stream of events as the terminal host
// meets them.
//   FF n bytes[n]        the description names bytes (up to 8) as a key
//   FE                   the Esc delay runs out
//   FD a b c             a character of code a b c (beyond one byte)
//   anything else        that character
// Every character makes at most one key, a character with nothing waiting
// is decoded at once, the character that ends a sequence makes the key (or
// the mouse report) the sequence parses as, and what waits is always a
// short sequence still open.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/terminal_keys.h"

namespace {

using korvel::fuzz::Require;

constexpr std::uint8_t kLearnEvent = 0xFF;
constexpr std::uint8_t kSettleEvent = 0xFE;
constexpr std::uint8_t kWideEvent = 0xFD;
constexpr std::size_t kLongestLearnt = 8;
constexpr korvel::KeyPair kLearntKey{0, 59};
constexpr char32_t kEsc = 0x1B;

struct Stream {
    std::string_view bytes;
    std::size_t at = 0;
    bool more() const { return at < bytes.size(); }
    std::uint8_t next() { return more() ? static_cast<std::uint8_t>(bytes[at++]) : 0; }
    // The next count bytes as one number, the first the highest.
    std::uint32_t number(int count) {
        std::uint32_t value = 0;
        for (int i = 0; i < count; ++i) value = value << 8 | next();
        return value;
    }
    std::string_view take(std::size_t n) {
        const std::string_view part = bytes.substr(at, n);
        at += part.size();
        return part;
    }
};

struct Run {
    korvel::KeyDecoder decoder;
    std::vector<korvel::KeyPair> keys;
    std::size_t inputs = 0;  // characters given
};

// What waits must begin with ESC and be a sequence that has not ended.
void CheckPending(const korvel::KeyDecoder& decoder) {
    if (decoder.pending.empty()) return;
    Require(decoder.pending.front() == kEsc, "what waits starts with ESC");
    Require(decoder.pending.size() < korvel::kLongestKeySequence, "what waits is shorter than any key sequence");
    const korvel::SequenceParse parse = korvel::ParseDecoderSequence(decoder, decoder.pending);
    Require(parse.status == korvel::SequenceStatus::Partial, "what waits is an unfinished sequence");
}

bool SameKey(const korvel::KeyPair& a, const korvel::KeyPair& b) {
    return a.ascii == b.ascii && a.scan == b.scan;
}

void Character(Run& run, char32_t c) {
    const bool idle = !korvel::AwaitsMore(run.decoder);
    const std::u32string waiting = run.decoder.pending + c;
    const korvel::SequenceParse parse = korvel::ParseDecoderSequence(run.decoder, waiting);
    const std::size_t before = run.keys.size();
    const std::size_t reportsBefore = run.decoder.mouseReports.size();
    korvel::DecodeCharacter(run.decoder, c, run.keys);
    ++run.inputs;
    const std::size_t made = run.keys.size() - before;
    if (idle && c != kEsc) {
        Require(!korvel::AwaitsMore(run.decoder), "a plain character is decoded at once");
        Require(made <= 1, "a plain character is at most one key");
    }
    // A character that ends the waiting sequence makes that sequence's key.
    if (parse.status == korvel::SequenceStatus::Complete && parse.length == waiting.size()) {
        Require(!korvel::AwaitsMore(run.decoder), "an ended sequence leaves nothing waiting");
        Require(made == (parse.key ? 1u : 0u) && (!parse.key || SameKey(run.keys.back(), *parse.key)),
                "an ended sequence is its one key");
        const std::size_t reports = run.decoder.mouseReports.size() - reportsBefore;
        Require(reports == (parse.mouse ? 1u : 0u) && (!parse.mouse || run.decoder.mouseReports.back() == *parse.mouse),
                "an ended mouse report is its one report, and no key");
        Require(!(parse.mouse && parse.key), "a mouse report is no key");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Stream in{std::string_view(reinterpret_cast<const char*>(data), size)};
    Run run;
    while (in.more()) {
        const std::uint8_t event = in.next();
        if (event == kLearnEvent) {
            // Learnt between keys, as the description is read before any.
            korvel::SettleKeys(run.decoder, run.keys);
            korvel::LearnSequence(run.decoder, in.take(std::min<std::size_t>(in.next(), kLongestLearnt)), kLearntKey);
        } else if (event == kSettleEvent) {
            korvel::SettleKeys(run.decoder, run.keys);
            Require(!korvel::AwaitsMore(run.decoder), "nothing waits once the delay ran out");
        } else if (event == kWideEvent) {
            Character(run, static_cast<char32_t>(in.number(3)));
        } else {
            Character(run, event);
        }
        CheckPending(run.decoder);
        Require(run.keys.size() + run.decoder.pending.size() <= run.inputs, "no key is made from nothing");
    }
    korvel::SettleKeys(run.decoder, run.keys);
    Require(run.keys.size() <= run.inputs, "every character makes at most one key");
    return 0;
}
