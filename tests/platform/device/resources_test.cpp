#include "platform/device/resources.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

namespace kr {
namespace {

namespace fs = std::filesystem;

void make_data(const fs::path& folder) {
    fs::create_directories(folder / "assets");
    fs::create_directories(folder / "scenes");
}

// Sets KENAL_RUPIAH_DATA for one scope and restores what was there.
class data_variable {
  public:
    explicit data_variable(const std::optional<std::string>& value) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        set(value);
    }
    ~data_variable() { set(old_); }
    data_variable(const data_variable&) = delete;
    data_variable& operator=(const data_variable&) = delete;

  private:
    static void set(const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    static constexpr const char* name = "KENAL_RUPIAH_DATA";
    std::optional<std::string> old_;
};

TEST(resources, data_is_found_beside_the_program_in_its_installed_folder_or_where_the_variable_says) {
    testing::temp_folder tmp;
    const fs::path root = fs::canonical(tmp.path());
    const fs::path build = root / "build";
    const fs::path prefix = root / "usr";
    const fs::path packaged = root / "packaged";
    const fs::path empty = root / "empty";
    make_data(build);
    make_data(prefix / "share" / "kenal-rupiah");
    make_data(packaged);
    fs::create_directories(prefix / "bin");
    fs::create_directories(empty);

    struct case_ {
        const char* what;
        fs::path executable;
        std::optional<std::string> variable;
        fs::path expected;
    };
    const case_ cases[] = {
        {"build tree", build / "kenal-rupiah", std::nullopt, build},
        {"installed", prefix / "bin" / "kenal-rupiah", std::nullopt, prefix / "share" / "kenal-rupiah"},
        {"variable first", build / "kenal-rupiah", packaged.string(), packaged},
        {"empty variable", prefix / "bin" / "kenal-rupiah", "", prefix / "share" / "kenal-rupiah"},
        {"variable without data", build / "kenal-rupiah", empty.string(), build},
    };
    for (const case_& c : cases) {
        const data_variable variable(c.variable);
        EXPECT_EQ(resources::find_root(c.executable), c.expected) << c.what;
    }
}

TEST(resources, the_running_program_is_found_whatever_argv0_says) {
    const fs::path self = fs::canonical("/proc/self/exe");
    for (const char* argv0 :
         {"kenal-rupiah", "./elsewhere/kenal-rupiah", "", static_cast<const char*>(nullptr)}) {
        const fs::path found = resources::running_executable(argv0);
        EXPECT_TRUE(found.is_absolute()) << found;
        EXPECT_EQ(fs::canonical(found), self);
    }
}

} // namespace
} // namespace kr
