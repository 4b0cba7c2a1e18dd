#include "platform/speech/speech_pieces.h"

namespace kr {

std::size_t piece_end(std::string_view words, std::size_t from, std::size_t shortest) {
    constexpr std::string_view clause_marks = ".,?!;:";
    for (std::size_t at = from + shortest; at + 1 < words.size(); ++at) {
        const bool clause_end = clause_marks.find(words[at]) != std::string_view::npos &&
                                (words[at + 1] == ' ' || words[at + 1] == '\n');
        if (clause_end || words[at] == '\n') {
            return at + 1;
        }
    }
    return words.size();
}

} // namespace kr
