#include "core/kunci_setelan.h"

#include <gtest/gtest.h>

namespace kr {
namespace {

TEST(kunci_setelan, history_keys_are_nama_and_the_plain_index) {
    EXPECT_EQ(kunci_setelan::nama(0), "nama0");
    EXPECT_EQ(kunci_setelan::nama(9), "nama9");
    EXPECT_EQ(kunci_setelan::nama(10), "nama10");
    EXPECT_EQ(kunci_setelan::nama(123), "nama123");
}

} // namespace
} // namespace kr
