// SPDX-License-Identifier: MIT
// The personal dictionary of the real program in a terminal: a word added
// during a check and saved at the end lands in the user's own dictionary
// (here in the test's own data directory), is known in a check run from
// another directory, never goes into a file planted in the directory of the
// check, and goes to the file -p names when one is named.
#include "e2e_util.h"
#include "scan/sch_s_pers.h"

namespace sver {
namespace {

using test::E2eTest;
using test::END_QUESTION;
using test::MENU_HELP;
namespace fs = std::filesystem;

const char* const SAVE_QUESTION = "Записать на диск пополненный";

class E2ePersTest : public E2eTest {
  protected:
    // Checks notes.txt of work/ (with `args` before it), adds the first
    // word that is not known, `unknown`, ends the work and saves; a
    // `message` that the save shows is waited for and dismissed.
    void add_and_save(const std::string& args, const std::string& unknown,
                      const std::string& message = "") {
        start(args + "notes.txt");
        ASSERT_TRUE(row_has(14, "НЕ ОПОЗНАНО: " + unknown)) << row(14);
        send("-l 'Д'");  // Добавить
        ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
        send("-l 'К'");
        ASSERT_TRUE(row_has(14, END_QUESTION)) << row(14);
        send("-l 'Д'");
        ASSERT_TRUE(row_has(14, SAVE_QUESTION)) << row(14);
        send("-l 'Д'");
        if (!message.empty()) {
            ASSERT_TRUE(row_has(14, message)) << row(14);
            send("Space");
        }
        EXPECT_EQ(status(5), "0") << [&] {
            std::string all;
            for (const auto& r : screen()) all += r + "\n";
            return all;
        }();
    }
    // Ends the program's pane, so that the next start() has a fresh one.
    void stop() {
        kill_server();
        fs::remove(dir_.file("status"));
        fs::remove(dir_.file("pid"));
    }
};

TEST_F(E2ePersTest, TheUsersOwnDictionaryServesEveryDirectory) {
    const std::string own = sch_s_user_dic();
    ASSERT_EQ(own.rfind(getenv("XDG_DATA_HOME"), 0), 0u) << own;
    test::write_file(dir_.file("work/notes.txt"), test::W("дом котт\r\n"));
    ASSERT_NO_FATAL_FAILURE(add_and_save("", "котт"));
    EXPECT_EQ(test::read_file(own), test::W("котт\r\n"));
    EXPECT_FALSE(fs::exists(dir_.file("work/pers.dic")));
    EXPECT_EQ(test::read_file(dir_.file("bin/pers.dic")), "");  // the shipped one
    stop();

    // Another directory: the word is known there.
    fs::rename(dir_.file("work"), dir_.file("first"));
    fs::create_directory(dir_.file("work"));
    test::write_file(dir_.file("work/notes.txt"), test::W("котт дом\r\n"));
    start("notes.txt");
    ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    EXPECT_EQ(row(14).find("НЕ ОПОЗНАНО"), std::string::npos) << row(14);
    ASSERT_NO_FATAL_FAILURE(end_work());
    EXPECT_EQ(status(), "0");
}

// A "pers.dic" in the directory of the check that is a link to another
// file of the user's is read, but never written: the word goes to the
// user's own dictionary.
TEST_F(E2ePersTest, APlantedLinkIsLeftAsItIs) {
    test::write_file(dir_.file("victim"), "my notes\n");
    fs::create_symlink("../victim", dir_.file("work/pers.dic"));
    test::write_file(dir_.file("work/notes.txt"), test::W("дом котт\r\n"));
    ASSERT_NO_FATAL_FAILURE(add_and_save("", "котт", "новые слова записаны в ваш личный словарь"));
    EXPECT_EQ(test::read_file(dir_.file("victim")), "my notes\n");
    EXPECT_TRUE(fs::is_symlink(dir_.file("work/pers.dic")));
    EXPECT_EQ(test::read_file(sch_s_user_dic()), test::W("котт\r\n"));
    // Where the word went, below the closing screen.
    EXPECT_TRUE(wait_for([&] {
        std::string all;
        for (const auto& r : screen()) all += r;
        return all.find("work/pers.dic: left as it is; the new words are saved in") !=
               std::string::npos;
    }));
}

// -p FILE: the words of that file (UTF-8 here) are known, and the word
// added is saved there.
TEST_F(E2ePersTest, TheFileNamedWithPIsReadAndSaved) {
    test::write_file(dir_.file("my.dic"), "котт\n");
    test::write_file(dir_.file("work/notes.txt"), test::W("котт мышш\r\n"));
    ASSERT_NO_FATAL_FAILURE(add_and_save("-p ../my.dic ", "мышш"));
    EXPECT_EQ(test::read_file(dir_.file("my.dic")), test::W("котт\r\nмышш\r\n"));
    EXPECT_FALSE(fs::exists(sch_s_user_dic()));
    EXPECT_FALSE(fs::exists(dir_.file("work/pers.dic")));
}

}  // namespace
}  // namespace sver
