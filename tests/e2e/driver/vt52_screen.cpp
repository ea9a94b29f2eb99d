// A VT52's screen from what a program sent it, for the end-to-end tests
// of that terminal type (tmux, which runs the others, understands none of
// its sequences).  Reads the bytes that `script` recorded (its header and
// closing lines skipped) and prints the screen, one line a row, blanks at the end of a
// row left out; a character drawn in the graphics set is printed as the
// VT100 line-drawing letter that the acsc pairs given map to it.  Any
// escape sequence that a VT52 does not know ends it with status 1 and
// says which, so that a test sees at once what the description does not
// name.
//
//   vt52_screen LOG ROWS COLUMNS ACSC
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr char kEsc = '\x1b';
constexpr int kCoordinateOffset = 32;  // ESC Y sends row and column as 32 + the number
constexpr std::string_view kScriptHeader = "Script started";
constexpr std::string_view kScriptTrailer = "\nScript done";

struct Screen {
    int rows;
    int columns;
    std::vector<std::string> cells;  // each a character (UTF-8)
    int row = 0;
    int column = 0;
    bool graphics = false;

    Screen(int rowCount, int columnCount)
        : rows(rowCount), columns(columnCount), cells(static_cast<std::size_t>(rowCount * columnCount), " ") {}
    std::string& at(int r, int c) { return cells[static_cast<std::size_t>(r * columns + c)]; }
    void erase(int fromRow, int fromColumn, int toRow) {
        for (int r = fromRow; r <= toRow; ++r)
            for (int c = r == fromRow ? fromColumn : 0; c < columns; ++c) at(r, c) = " ";
    }
    void put(const std::string& character) {
        at(row, column) = character;
        // No automatic margins: the last column is written over.
        if (column + 1 < columns) ++column;
    }
    void down() {
        if (row + 1 < rows) {
            ++row;
            return;
        }
        cells.erase(cells.begin(), cells.begin() + columns);
        cells.insert(cells.end(), static_cast<std::size_t>(columns), " ");
    }
    void clamp() {
        row = std::max(0, std::min(row, rows - 1));
        column = std::max(0, std::min(column, columns - 1));
    }
};

// The graphics set's byte back to the line-drawing letter it stands for.
char LineDrawingLetter(std::string_view acsc, char byte) {
    for (std::size_t i = 0; i + 1 < acsc.size(); i += 2)
        if (acsc[i + 1] == byte) return acsc[i];
    return byte;
}

[[noreturn]] void Unknown(std::string_view what, std::size_t at) {
    std::fprintf(stderr, "vt52_screen: %.*s at byte %zu\n", static_cast<int>(what.size()), what.data(), at);
    std::exit(1);
}

std::size_t Utf8Length(unsigned char lead) {
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

void Interpret(Screen& screen, std::string_view bytes, std::string_view acsc) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const char byte = bytes[i];
        if (byte == kEsc) {
            if (i + 1 >= bytes.size()) return;  // cut short: the rest is still coming
            const char command = bytes[i + 1];
            std::size_t length = 2;
            switch (command) {
                case 'Y':
                    if (i + 3 >= bytes.size()) return;
                    screen.row = static_cast<unsigned char>(bytes[i + 2]) - kCoordinateOffset;
                    screen.column = static_cast<unsigned char>(bytes[i + 3]) - kCoordinateOffset;
                    screen.clamp();
                    length = 4;
                    break;
                case 'H': screen.row = screen.column = 0; break;
                case 'J': screen.erase(screen.row, screen.column, screen.rows - 1); break;
                case 'K': screen.erase(screen.row, screen.column, screen.row); break;
                case 'A': --screen.row; screen.clamp(); break;
                case 'B': ++screen.row; screen.clamp(); break;
                case 'C': ++screen.column; screen.clamp(); break;
                case 'D': --screen.column; screen.clamp(); break;
                case 'I': --screen.row; screen.clamp(); break;
                case 'F': screen.graphics = true; break;
                case 'G': screen.graphics = false; break;
                case '=': case '>': break;  // keypad modes
                default: Unknown(std::string("no VT52 sequence: ESC ") + command, i);
            }
            i += length;
            continue;
        }
        const unsigned char code = static_cast<unsigned char>(byte);
        if (byte == '\r') screen.column = 0;
        else if (byte == '\n') screen.down();
        else if (byte == '\b') screen.column = std::max(0, screen.column - 1);
        else if (byte == '\t') screen.column = std::min(screen.columns - 1, (screen.column / 8 + 1) * 8);
        else if (byte == '\a' || byte == '\0' || byte == '\x18') {
            // the bell, padding, a cancel
        } else if (code < 0x20 || code == 0x7F) {
            Unknown("a control code " + std::to_string(code), i);
        } else if (code < 0x80) {
            screen.put(std::string(1, screen.graphics ? LineDrawingLetter(acsc, byte) : byte));
        } else {
            const std::size_t length = Utf8Length(code);
            if (i + length > bytes.size()) return;
            screen.put(std::string(bytes.substr(i, length)));
            i += length;
            continue;
        }
        ++i;
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: vt52_screen LOG ROWS COLUMNS ACSC\n");
        return 2;
    }
    std::ifstream log(argv[1], std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    if (bytes.compare(0, kScriptHeader.size(), kScriptHeader) == 0) bytes.erase(0, bytes.find('\n') + 1);
    if (const std::size_t trailer = bytes.rfind(kScriptTrailer); trailer != std::string::npos) bytes.erase(trailer);
    Screen screen(std::stoi(argv[2]), std::stoi(argv[3]));
    Interpret(screen, bytes, argv[4]);
    for (int row = 0; row < screen.rows; ++row) {
        std::string line;
        for (int column = 0; column < screen.columns; ++column) line += screen.at(row, column);
        line.erase(line.find_last_not_of(' ') + 1);
        std::printf("%s\n", line.c_str());
    }
    return 0;
}
