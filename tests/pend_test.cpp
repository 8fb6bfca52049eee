// SPDX-License-Identifier: MIT
// The record of pending files: what is recorded is removed by
// pend_unlink_all, what was dropped is kept, and the record is bounded.
#include "base/pend.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_util.h"

namespace sver {
namespace {

using test::TempDir;
using test::write_file;

TEST(PendTest, RecordedFilesGoDroppedOnesStay) {
    namespace fs = std::filesystem;
    TempDir d;
    write_file(d.file("a.tmp"), "x");
    write_file(d.file("b.new"), "y");
    ASSERT_TRUE(pend_add(d.file("a.tmp").c_str()));
    ASSERT_TRUE(pend_add(d.file("b.new").c_str()));
    pend_drop(d.file("b.new").c_str());
    pend_drop(d.file("never.recorded").c_str());
    EXPECT_EQ(pend_count(), 1);
    pend_unlink_all();
    EXPECT_FALSE(fs::exists(d.file("a.tmp")));
    EXPECT_TRUE(fs::exists(d.file("b.new")));
    EXPECT_EQ(pend_count(), 0);
}

TEST(PendTest, TheRecordIsBounded) {
    TempDir d;
    for (int k = 0; k < PEND_SLOTS; ++k)
        EXPECT_TRUE(pend_add(d.file("f" + std::to_string(k)).c_str()));
    EXPECT_FALSE(pend_add(d.file("one.more").c_str()));
    EXPECT_FALSE(pend_add(""));
    EXPECT_FALSE(pend_add(std::string(PEND_NAME_SIZE, 'n').c_str()));
    pend_unlink_all();
    EXPECT_EQ(pend_count(), 0);
}

}  // namespace
}  // namespace sver
