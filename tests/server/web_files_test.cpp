// The web game's files as the score server answers them: a browser or the service worker that asks
// whether its copy is still the file's gets 304 and no body, and a new build is sent again.
#include "server/web_files.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace kr {
namespace {

void put_file(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

std::string field(const http_answer& answer, const std::string& name) {
    for (const auto& [n, v] : answer.fields) {
        if (n == name) {
            return v;
        }
    }
    return "";
}

class web_files : public ::testing::Test {
  protected:
    void SetUp() override {
        put_file(dir.path() / "index.html", "<p>Kenal Rupiah</p>");
        put_file(dir.path() / "index.html.gz", "packed");
    }

    http_answer get(std::string_view if_none_match, std::string_view accept_encoding = "") {
        http_head head;
        head.method = "GET";
        head.target = "/";
        head.if_none_match = if_none_match;
        head.accept_encoding = accept_encoding;
        std::optional<http_answer> answer = answer_web_file(dir.path(), head);
        EXPECT_TRUE(answer.has_value());
        return answer.value_or(http_answer{});
    }

    testing::temp_folder dir;
};

TEST_F(web_files, a_request_that_names_the_files_etag_gets_304_and_no_body) {
    const http_answer first = get("");
    ASSERT_EQ(first.status, 200);
    EXPECT_EQ(first.body, "<p>Kenal Rupiah</p>");
    const std::string etag = field(first, "ETag");
    ASSERT_FALSE(etag.empty());
    for (const std::string& asked : {etag, "W/" + etag, "\"other\", " + etag, std::string("*")}) {
        const http_answer again = get(asked);
        EXPECT_EQ(again.status, 304) << asked;
        EXPECT_EQ(again.body, "") << asked;
        EXPECT_EQ(field(again, "ETag"), etag) << asked;
        EXPECT_EQ(field(again, "Content-Type"), "text/html; charset=utf-8") << asked;
    }
    const std::string longer = etag.substr(0, etag.size() - 1) + "0\"";
    for (const std::string& asked : {std::string("\"other\""), longer}) {
        const http_answer sent = get(asked);
        EXPECT_EQ(sent.status, 200) << asked;
        EXPECT_EQ(sent.body, "<p>Kenal Rupiah</p>") << asked;
    }
}

TEST_F(web_files, the_packed_file_has_an_etag_of_its_own) {
    const http_answer plain = get("");
    const http_answer packed = get("", "gzip");
    EXPECT_EQ(packed.body, "packed");
    EXPECT_EQ(field(packed, "Content-Encoding"), "gzip");
    EXPECT_NE(field(packed, "ETag"), field(plain, "ETag"));
    EXPECT_EQ(get(field(plain, "ETag"), "gzip").status, 200);
}

TEST_F(web_files, a_new_build_of_a_file_is_sent_again) {
    const std::string old_etag = field(get(""), "ETag");
    put_file(dir.path() / "index.html", "<p>Kenal Rupiah, baru</p>");
    const http_answer sent = get(old_etag);
    EXPECT_EQ(sent.status, 200);
    EXPECT_EQ(sent.body, "<p>Kenal Rupiah, baru</p>");
    EXPECT_NE(field(sent, "ETag"), old_etag);
}

} // namespace
} // namespace kr
