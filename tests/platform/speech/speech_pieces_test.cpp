#include "platform/speech/speech_pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kr {
namespace {

// The pieces `words` falls into, taken one after another as the voice takes them.
std::vector<std::string> pieces(const std::string& words, std::size_t shortest) {
    std::vector<std::string> out;
    for (std::size_t from = 0; from < words.size();) {
        const std::size_t to = piece_end(words, from, shortest);
        out.push_back(words.substr(from, to - from));
        from = to;
    }
    return out;
}

TEST(piece_end, cuts_after_a_clause_mark_or_a_line_break_once_the_piece_is_long_enough) {
    struct example {
        std::string words;
        std::size_t shortest;
        std::vector<std::string> want;
    };
    const std::vector<example> examples = {
        {"siti membeli dua baju. harga satu baju lima puluh ribu rupiah, berapa yang dibayar?",
         10,
         {"siti membeli dua baju.", " harga satu baju lima puluh ribu rupiah,", " berapa yang dibayar?"}},
        {"ya, tidak. ya, tidak.", 8, {"ya, tidak.", " ya, tidak."}},
        {"satu koma lima,dua", 4, {"satu koma lima,dua"}},
        {"berapa? ", 2, {"berapa?", " "}},
        {"tanpa tanda baca sama sekali", 3, {"tanpa tanda baca sama sekali"}},
        {"a. b. c.", 50, {"a. b. c."}},
        {"judul\nbaris satu.\nbaris dua", 3, {"judul\n", "baris satu.", "\nbaris dua"}},
    };
    for (const example& e : examples) {
        EXPECT_EQ(pieces(e.words, e.shortest), e.want) << e.words;
    }
    EXPECT_EQ(piece_end("", 0, 5), 0u);
}

} // namespace
} // namespace kr
