/*
 * Splits a label on spaces and trims punctuation and symbols off each word's ends. Dashes inside a
 * word become single spaces, and the kept words are joined with one space each.
 */
#include "fields/LabelWords.hpp"

#include "fields/CharacterClasses.hpp"
#include "model/UnicodeText.hpp"

namespace penwright {
namespace {

// Written around words rather than as part of them: colons, asterisks, brackets, ellipses.
bool isEdgeMark(char32_t c) {
    return unicode::hasCategory(c, U_GC_P_MASK | U_GC_S_MASK);
}

bool isDash(char32_t c) {
    return unicode::hasCategory(c, U_GC_PD_MASK);
}

void appendWord(std::string& out, std::u32string_view word) {
    std::size_t begin = 0;
    std::size_t end = word.size();
    // Example: "(e-mail):" loses "(" at the front and ":" and ")" at the back, and its inner dash
    // then becomes a space, giving "e mail".
    while (begin < end && isEdgeMark(word[begin])) {
        ++begin;
    }
    while (end > begin && isEdgeMark(word[end - 1])) {
        --end;
    }
    if (begin == end) {
        return;
    }
    if (!out.empty()) {
        out.push_back(' ');
    }
    for (std::size_t i = begin; i < end; ++i) {
        if (!isDash(word[i])) {
            unicode::appendCodePoint(out, word[i]);
        } else if (out.back() != ' ') {
            out.push_back(' '); // a run of dashes is one separator
        }
    }
}

} // namespace

std::string labelWords(std::string_view text) {
    std::string out;
    std::u32string word;
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = unicode::nextCodePoint(text, i);
        // Only U+0020 splits words; tabs and other spaces stay inside a word.
        if (c == U' ') {
            appendWord(out, word);
            word.clear();
        } else {
            word.push_back(c);
        }
    }
    // The last word has no space after it to flush it, so it is appended here.
    appendWord(out, word);
    return out;
}

} // namespace penwright
