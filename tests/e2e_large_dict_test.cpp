// SPDX-License-Identifier: MIT
// The real program in a terminal with a damaged large dictionary beside the
// shipped ones: it starts without it and every list of suggestions opens,
// the wider search's included, so that the corrections are written.
#include "e2e_util.h"

namespace sver {
namespace {

using test::E2eTest;
namespace fs = std::filesystem;

class E2eLargeDictTest : public E2eTest {
  protected:
    void SetUp() override {
        E2eTest::SetUp();
        for (const char* f : {"sver5.dic", "sver5.eee", "sver5.frq", "main3.tbl"})
            fs::copy_file(std::string(SVER_BINARY_DIR "/") + f, dir_.file("bin/") + f,
                          fs::copy_options::overwrite_existing);
    }
};

// One count byte one less in cluster 17 of the shipped "main3.dic".
TEST_F(E2eLargeDictTest, ADamagedLargeDictionaryIsPassedOverAndTheWiderSearchRuns) {
    std::string dic = test::read_file(SVER_BINARY_DIR "/main3.dic");
    ASSERT_EQ(dic[36552], 3);
    dic[36552] = 2;
    test::write_file(dir_.file("bin/main3.dic"), dic);
    test::write_file(dir_.file("work/notes.txt"), test::W("Сабака\r\n"));
    start("--wider notes.txt", 30);
    ASSERT_TRUE(row_has(14, "'Большой' словарь не найден")) << row(14);
    send("Enter");
    ASSERT_TRUE(row_has(14, "НЕ ОПОЗНАНО: Сабака")) << row(14);
    send("Up");  // Подсказка: the classic list, then the wider search's words
    ASSERT_TRUE(row_has(20, "ПОИСК ОКОНЧЕН")) << row(20);
    ASSERT_TRUE(row_has(18, "Собака")) << row(18);
    send("Enter");
    ASSERT_TRUE(row_has(14, "Записать исправленный файл ?")) << row(14);
    send("-l 'Д'");
    ASSERT_TRUE(row_has(24, test::MENU_HELP)) << row(24);
    EXPECT_EQ(test::read_file(dir_.file("work/notes.txt")), test::W("Собака\r\n"));
    EXPECT_FALSE(fs::exists(dir_.file("work/notes.tmp")));
    ASSERT_NO_FATAL_FAILURE(end_work());
    EXPECT_EQ(status(), "0");
    // Under the closing screen, the file and its fault (over two rows).
    EXPECT_EQ(row(7) + row(8),
              dir_.file("bin/main3.dic") + ": cluster 17: a count byte beyond the previous word")
        << row(7);
    expect_modes_restored();
}

}  // namespace
}  // namespace sver
