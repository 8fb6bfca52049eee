// SPDX-License-Identifier: MIT
// The shipped dictionaries of the build tree, loaded by INIT_SCH as the
// program loads them, for tests that judge real words; the test runs in a
// directory of its own, so that no "pers.dic" of the caller's is found.
#pragma once

#include <gtest/gtest.h>

#include "dict/cen.h"
#include "dict/sch_data.h"
#include "dict/sch_w.h"
#include "test_util.h"

namespace sver::test {

class ShippedDicts : public ::testing::Test {
  protected:
    void SetUp() override {
        set_resdir(SVER_BINARY_DIR);
        ASSERT_EQ(INIT_SCH(), 0);
        ASSERT_EQ(CEN_ACTIVE, 1);
    }
    void TearDown() override {
        DIC_MODE = 7;
        CLOSE_SCH();
        sch_w_release();
    }
    TempDir cwd_;
    ScopedChdir cd_{cwd_.path()};
};

}  // namespace sver::test
