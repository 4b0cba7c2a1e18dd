#include "platform/progress/answer_csv.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace kr {
namespace {

bool same(const answer_entry& a, const answer_entry& b) {
    return a.id == b.id && a.player == b.player && a.game == b.game && a.kind == b.kind &&
           a.subjects == b.subjects && a.given == b.given && a.right == b.right &&
           a.wrong_answer == b.wrong_answer && a.level == b.level && a.millis == b.millis && a.time == b.time;
}

// Texts with separators, quotes, line breaks, formula starts and any script survive the file and come back
// field by field.
TEST(answer_csv, a_log_written_to_a_file_reads_back_exactly) {
    std::vector<answer_entry> log;
    const std::vector<std::string> names{"Tanpa nama",
                                         "Budi, \"si kecil\"",
                                         "Baris\r\nbaru",
                                         "Ñoño 😀",
                                         "",
                                         "=1+1",
                                         "+SUM(A1)",
                                         "-2",
                                         "@x",
                                         "\tTab",
                                         "'kutip",
                                         "Budi=2"};
    for (std::size_t i = 0; i < names.size(); ++i) {
        answer_entry e;
        e.id = static_cast<std::int64_t>(i) + 1;
        e.player = names[i];
        e.game = "tukar_uang";
        e.kind = "tukar:2000:5000";
        e.subjects = {2000, 5000};
        e.given = i % 2 == 0 ? std::vector<std::int64_t>{} : std::vector<std::int64_t>{20000};
        e.right = i % 2 == 0;
        e.wrong_answer = e.right ? "" : "Rp25.000,-";
        e.level = static_cast<std::int32_t>(i);
        e.millis = 1000 * static_cast<std::int64_t>(i);
        e.time = 1'798'000'000 + static_cast<std::int64_t>(i);
        log.push_back(e);
    }
    const testing::temp_folder folder;
    const std::filesystem::path file = folder.path() / "kemajuan.csv";
    ASSERT_TRUE(write_answer_csv(log, file));
    std::ifstream in(file, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_TRUE(text.starts_with(
        "id,time_utc,time,player,game,kind,subjects,given,right,wrong_answer,level,millis\r\n"));
    EXPECT_NE(text.find("\"Budi, \"\"si kecil\"\"\""), std::string::npos);
    // No name starts a cell that a spreadsheet would run.
    for (const char* cell :
         {",'=1+1,", ",'+SUM(A1),", ",'-2,", ",'@x,", ",'\tTab,", ",''kutip,", ",Budi=2,"}) {
        EXPECT_NE(text.find(cell), std::string::npos) << cell;
    }
    const auto back = answers_from_csv(text);
    ASSERT_TRUE(back.has_value());
    ASSERT_EQ(back->size(), log.size());
    for (std::size_t i = 0; i < log.size(); ++i) {
        EXPECT_TRUE(same((*back)[i], log[i])) << "row " << i;
    }
}

TEST(answer_csv, a_text_that_is_not_such_a_file_reads_as_nothing) {
    const std::string head =
        "id,time_utc,time,player,game,kind,subjects,given,right,wrong_answer,level,millis\r\n";
    for (const std::string& text :
         {std::string(), std::string("a,b\r\n"), head + "1,x,5,Siti,kuis,k,2000,,1,,1\r\n",
          head + "1,x,5,Siti,kuis,k,2000,,2,,1,0\r\n", head + "1,x,5,\"Siti,kuis,k,2000,,1,,1,0\r\n",
          head + "1,x,five,Siti,kuis,k,2000,,1,,1,0\r\n"}) {
        EXPECT_FALSE(answers_from_csv(text).has_value()) << text;
    }
    EXPECT_EQ(answers_from_csv(head)->size(), 0u);
}

} // namespace
} // namespace kr
