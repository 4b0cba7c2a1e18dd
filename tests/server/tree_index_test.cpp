// The child indexes of the score tree in its SQLite file, and the names POST makes.
#include "server/push_id.h"
#include "server/tree_store.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <set>
#include <string>

namespace kr {
namespace {

const rest_query top_two = [] {
    rest_query q;
    q.order_by = rest_query::order::child;
    q.order_child = {"userScore"};
    q.limit_last = 2;
    return q;
}();

std::unique_ptr<tree_store> open_store(const std::string& db, std::vector<index_rule> indexes) {
    tree_store::settings config;
    config.path = db;
    config.indexes = std::move(indexes);
    std::string error;
    std::unique_ptr<tree_store> store = tree_store::open(config, error);
    EXPECT_TRUE(store) << error;
    return store;
}

void put(tree_store& store, const tree_path& path, std::string text) {
    json_read_result read = read_json(std::move(text));
    ASSERT_TRUE(read.ok());
    ASSERT_EQ(store.write(path, read.document().root()).result, store_answer::outcome::ok);
}

TEST(tree_index, a_query_by_an_indexed_child_searches_the_index_and_never_scans_a_table) {
    kr::testing::temp_folder folder;
    const std::string db = (folder.path() / "skor.db").string();
    open_store(db, {{{"skor_kuis"}, {"userScore"}}});
    sqlite3* handle = nullptr;
    ASSERT_EQ(sqlite3_open(db.c_str(), &handle), SQLITE_OK);
    sqlite3_stmt* plan = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(handle, (std::string("EXPLAIN QUERY PLAN ") + child_index_last_sql).c_str(),
                                 -1, &plan, nullptr),
              SQLITE_OK);
    std::string steps;
    while (sqlite3_step(plan) == SQLITE_ROW) {
        steps += reinterpret_cast<const char*>(sqlite3_column_text(plan, 3));
        steps += "\n";
    }
    sqlite3_finalize(plan);
    sqlite3_close(handle);
    EXPECT_NE(
        steps.find("SEARCH child_index USING PRIMARY KEY (location=? AND child=? AND value>? AND value<?)"),
        std::string::npos)
        << steps;
    EXPECT_EQ(steps.find("SCAN"), std::string::npos) << steps;
    EXPECT_EQ(steps.find("TEMP B-TREE"), std::string::npos) << steps;
}

TEST(tree_index, indexes_follow_every_write_and_the_rules_given_at_each_opening) {
    kr::testing::temp_folder folder;
    const std::string db = (folder.path() / "skor.db").string();
    {
        // Written before any index was asked for.
        std::unique_ptr<tree_store> store = open_store(db, {});
        put(*store, {"skor_kuis"},
            R"({"Budi":{"userScore":120},"Ani":{"userScore":90},"Cici":{"userScore":150}})");
        EXPECT_EQ(store->read({"skor_kuis"}, top_two).result, store_answer::outcome::refused);
    }
    {
        // The index is built when the rules ask for it, then kept by writes at, above and below it.
        std::unique_ptr<tree_store> store = open_store(db, {{{"skor_kuis"}, {"userScore"}}});
        EXPECT_EQ(store->read({"skor_kuis"}, top_two).body,
                  R"({"Budi":{"userScore":120},"Cici":{"userScore":150}})");
        put(*store, {"skor_kuis", "Ani", "userScore"}, "200");
        put(*store, {"skor_kuis", "Cici"}, "null");
        EXPECT_EQ(store->read({"skor_kuis"}, top_two).body,
                  R"({"Budi":{"userScore":120},"Ani":{"userScore":200}})");
        put(*store, {}, R"({"skor_kuis":{"Dodo":{"userScore":1},"Eka":{"userScore":2},"Fajar":{}}})");
        EXPECT_EQ(store->read({"skor_kuis"}, top_two).body,
                  R"({"Dodo":{"userScore":1},"Eka":{"userScore":2}})");
    }
    {
        // Rules without it drop it; asked again, it is built from what stands.
        open_store(db, {});
        std::unique_ptr<tree_store> store = open_store(db, {{{"skor_kuis"}, {"userScore"}}});
        EXPECT_EQ(store->read({"skor_kuis"}, top_two).body,
                  R"({"Dodo":{"userScore":1},"Eka":{"userScore":2}})");
    }
}

TEST(push_id, names_made_in_one_millisecond_are_unique_and_in_order_even_across_a_carry) {
    push_id_source ids;
    std::string previous = ids.next(1000);
    std::set<std::string> seen{previous};
    for (int i = 0; i < 5000; ++i) {
        std::string id = ids.next(1000);
        ASSERT_EQ(id.size(), 20u);
        ASSERT_LT(previous, id);
        ASSERT_TRUE(seen.insert(id).second);
        previous = id;
    }
    // A clock that steps back does not make a name that sorts before the last.
    std::string stepped_back = ids.next(999);
    EXPECT_LT(previous, stepped_back);
    std::string later = ids.next(2000);
    EXPECT_LT(stepped_back.substr(0, 8), later.substr(0, 8));
}

} // namespace
} // namespace kr
