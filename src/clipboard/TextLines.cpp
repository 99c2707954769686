/*
 * Splits text into lines and tab-separated cells. The results are views into the input, so the
 * input must outlive them.
 */
#include "clipboard/TextLines.hpp"

#include "model/UnicodeText.hpp"

namespace penwright::clipboard {

bool isNewline(char32_t c) {
    return (c >= U'\u000A' && c <= U'\u000D') || c == U'\u0085' || c == U'\u2028' || c == U'\u2029';
}

std::vector<std::string_view> splitAtNewlines(std::string_view text, std::size_t maxPieces) {
    std::vector<std::string_view> pieces;
    if (maxPieces == 0) {
        return pieces;
    }
    std::size_t pieceStart = 0;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        // nextCodePoint moves `i` past the code point while `at` keeps where it began, so the
        // newline itself belongs to neither piece.
        if (!isNewline(unicode::nextCodePoint(text, i))) {
            continue;
        }
        pieces.push_back(text.substr(pieceStart, at - pieceStart));
        // Reaching the limit drops the rest of the text: "a\nb\nc" with maxPieces 2 gives "a" and
        // "b".
        if (pieces.size() == maxPieces) {
            return pieces;
        }
        pieceStart = i;
    }
    // Keeps what follows the last newline. That piece is empty after a trailing newline, and empty
    // text gives one empty piece.
    pieces.push_back(text.substr(pieceStart));
    return pieces;
}

std::vector<std::string_view> splitCells(std::string_view line) {
    std::vector<std::string_view> cells;
    std::size_t start = 0;
    for (auto tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t', start)) {
        cells.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    // The text after the last tab, so "a\t" gives "a" and "", and an empty line gives one empty
    // cell.
    cells.push_back(line.substr(start));
    return cells;
}

} // namespace penwright::clipboard
