#include "platform/device/documents_folder.h"

#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kr {
namespace {

// HOME and XDG_CONFIG_HOME pointed into a folder of the test's own while it runs.
class documents_folder_test : public ::testing::Test {
  protected:
    void SetUp() override {
        for (const char* name : {"HOME", "XDG_CONFIG_HOME"}) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("HOME", home().c_str(), 1);
        unsetenv("XDG_CONFIG_HOME");
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
    }
    std::filesystem::path home() const { return folder_.path(); }
    void user_dirs(const std::filesystem::path& config, const std::string& line) const {
        std::filesystem::create_directories(config);
        std::ofstream(config / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n" << line << "\n";
    }

    testing::temp_folder folder_;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST_F(documents_folder_test, the_named_folder_when_it_exists_else_home) {
    EXPECT_EQ(documents_folder(), home()) << "no user-dirs.dirs";
    user_dirs(home() / ".config", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumen\"");
    EXPECT_EQ(documents_folder(), home()) << "a named folder that is not there";
    std::filesystem::create_directories(home() / "Dokumen");
    EXPECT_EQ(documents_folder(), home() / "Dokumen");

    const std::filesystem::path other = home() / "lain";
    std::filesystem::create_directories(other / "Berkas");
    setenv("XDG_CONFIG_HOME", (other / "setelan").c_str(), 1);
    user_dirs(other / "setelan", "XDG_DOCUMENTS_DIR=\"" + (other / "Berkas").string() + "\"");
    EXPECT_EQ(documents_folder(), other / "Berkas") << "an absolute path, in $XDG_CONFIG_HOME";
    user_dirs(other / "setelan", "XDG_DOCUMENTS_DIR=\"Berkas\"");
    EXPECT_EQ(documents_folder(), home()) << "a relative path is no folder";

    unsetenv("HOME");
    EXPECT_EQ(documents_folder(), std::filesystem::path()) << "no home";
}

TEST_F(documents_folder_test, a_new_file_never_takes_the_name_of_one_that_is_there) {
    std::ofstream(home() / "uang-mainan.pdf") << "lama";
    const std::filesystem::path second = new_file_in(home(), "uang-mainan", "pdf");
    EXPECT_EQ(second, home() / "uang-mainan-2.pdf");
    EXPECT_TRUE(std::filesystem::exists(second));
    EXPECT_EQ(new_file_in(home(), "uang-mainan", "pdf"), home() / "uang-mainan-3.pdf");
    std::ifstream first(home() / "uang-mainan.pdf");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(first), std::istreambuf_iterator<char>()), "lama");
    EXPECT_EQ(new_file_in(home() / "tidak-ada", "uang-mainan", "pdf"), std::filesystem::path());
}

} // namespace
} // namespace kr
