#include "app/classroom_outbox.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kr {
namespace {

// Which score addresses count as a classroom server, whose answers the game also sends.
TEST(classroom_outbox, a_classroom_server_is_a_score_address_that_is_no_firebase_database) {
    const std::vector<std::pair<std::string, bool>> cases = {
        {"http://192.168.1.20:8080/", true},
        {"http://guru-laptop.local:8080/", true},
        {"https://skor.sekolah.sch.id/", true},
        {"http://[fe80::1]:8080/", true},
        {"https://kenal-rupiah-default-rtdb.firebaseio.com/", false},
        {"https://kelas-default-rtdb.asia-southeast1.firebasedatabase.app/", false},
        {"https://firebaseio.com.example.org/", true},
        {"", false},
        {"ftp://192.168.1.20/", false},
        {"http:///", false},
    };
    for (const auto& [address, classroom] : cases) {
        EXPECT_EQ(classroom_outbox::is_classroom_server(address), classroom) << address;
    }
}

} // namespace
} // namespace kr
