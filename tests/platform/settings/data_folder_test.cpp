#include "platform/settings/data_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/support/temp_folder.h"

namespace kr {
namespace {

TEST(data_folder, follows_the_xdg_rules) {
    struct row {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    for (const row& r : {
             row{"/data/user", "/home/anak", "/data/user/kenal-rupiah"},
             row{"relatif/data", "/home/anak", "/home/anak/.local/share/kenal-rupiah"},
             row{"", "/home/anak", "/home/anak/.local/share/kenal-rupiah"},
             row{"", "", "kenal-rupiah"},
         }) {
        EXPECT_EQ(data_folder_for(r.xdg, r.home), std::filesystem::path(r.expected))
            << r.xdg << " " << r.home;
    }
}

TEST(data_folder, default_folder_is_created) {
    const testing::temp_folder scratch;
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old != nullptr ? old : "";
    setenv("XDG_DATA_HOME", (scratch.path() / "a" / "b").c_str(), 1);
    const std::filesystem::path folder = default_data_folder();
    old != nullptr ? setenv("XDG_DATA_HOME", saved.c_str(), 1) : unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(folder, scratch.path() / "a" / "b" / "kenal-rupiah");
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

} // namespace
} // namespace kr
