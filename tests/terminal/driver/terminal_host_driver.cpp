// A page of its own on the terminal host, for end-to-end tests of what no
// screen of the menu draws: page row 1 holds the text of the file named
// by the argument (read again at every poll), or the double-line frame
// while that file is missing or empty; rows 2, 24 and 25 are labelled.
// It runs until a signal ends it.
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "platform/pc.h"
#include "platform/terminal_host.h"

namespace {

constexpr std::uint8_t kGrey = 0x07;
constexpr std::uint8_t kDoubleLine = 205;

void PutRow(korvel::Pc& pc, int row, std::string_view text) {
    std::uint8_t* cells = pc.shownPage() + row * korvel::kScreenColumns * 2;
    for (int column = 0; column < korvel::kScreenColumns; ++column) {
        const std::size_t at = static_cast<std::size_t>(column);
        cells[2 * column] = at < text.size() ? static_cast<std::uint8_t>(text[at]) : ' ';
        cells[2 * column + 1] = kGrey;
    }
}

std::string TopRow(const char* path) {
    std::ifstream file(path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text.empty() ? std::string(korvel::kScreenColumns, static_cast<char>(kDoubleLine)) : text;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    korvel::TerminalHost host;
    korvel::Pc pc(host);
    pc.setAdapter(!host.showsColour());
    pc.bios.cursorShape |= korvel::kCursorHiddenBit;
    host.attach(pc);
    for (int row = 1; row < korvel::kScreenRows; ++row) PutRow(pc, row, "");
    PutRow(pc, 1, "SECOND ROW");
    PutRow(pc, korvel::kScreenRows - 2, "ROW 24");
    PutRow(pc, korvel::kScreenRows - 1, "LAST ROW");
    for (;;) {
        PutRow(pc, 0, TopRow(argv[1]));
        pc.keyBuffer.clear();
        host.pump(pc, true);
    }
}
