// SPDX-License-Identifier: MIT
// The file under check in a real terminal: a paragraph kept on one line,
// checked word by word under its own line number; a file that another
// program changes during the check, and one the user may not write, both
// left as they are with the corrected text kept beside them.
#include "e2e_util.h"

namespace sver {
namespace {

using test::E2eTest;
using test::MENU_HELP;
namespace fs = std::filesystem;

class E2eTextFileTest : public E2eTest {
  protected:
    // As start(), but the program runs as `user` (setpriv, as root) or as
    // the caller (user empty).
    void start_as(const std::string& user, const std::string& args) {
        const std::string run = user.empty() ? "../bin/sver"
                                             : "setpriv --reuid=" + user + " --regid=" + user +
                                                   " --clear-groups " + "../bin/sver";
        test::write_file(dir_.file("run.sh"), "cd '" + dir_.file("work") +
                                                  "' || exit\n"
                                                  "echo $$ > ../pid\n" +
                                                  run + " " + args +
                                                  "\n"
                                                  "echo $? > ../status.new\n"
                                                  "mv ../status.new ../status\n"
                                                  "exec sleep 600\n");
        ASSERT_EQ(tmux("new-session -d -x 80 -y 25 'sh " + dir_.file("run.sh") + "'"), 0);
    }
};

// A line of 260 characters: the word across the window's limit is found
// whole, "Строка:" counts the file's lines, the line editor shows the piece
// that holds the word, and only the mark changes the file.
TEST_F(E2eTextFileTest, ALongLineIsCheckedWordByWord) {
    std::string para;
    for (int k = 0; k < 62; ++k) para += "дом ";
    const std::string before = "дом\n" + para + "ошибкаа домм\nкот котт\n";
    test::write_file(dir_.file("work/long.txt"), before);
    start("long.txt");
    ASSERT_TRUE(row_has(14, "слишком длинная строка")) << row(14);
    send("Space");
    ASSERT_TRUE(row_has(14, "НЕ ОПОЗНАНО: ошибкаа")) << row(14);
    EXPECT_TRUE(row_has(1, "Строка: 2 ")) << row(1);
    send("-l 'И'");  // Исправить: the piece from the cut on
    ASSERT_TRUE(row_has(24, "Исправьте строку")) << row(24);
    EXPECT_EQ(row(14), " ошибкаа домм");
    send("Escape");
    ASSERT_TRUE(row_has(14, "НЕ ОПОЗНАНО: ошибкаа")) << row(14);
    send("-l 'М'");
    ASSERT_TRUE(row_has(14, "НЕ ОПОЗНАНО: домм")) << row(14);
    EXPECT_TRUE(row_has(1, "Строка: 2 ")) << row(1);
    send("-l 'О'");
    ASSERT_TRUE(row_has(14, "НЕ ОПОЗНАНО: котт")) << row(14);
    EXPECT_TRUE(row_has(1, "Строка: 3 ")) << row(1);
    send("-l 'О'");
    ASSERT_TRUE(row_has(14, "Записать исправленный файл ?")) << row(14);
    send("-l 'Д'");
    ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    EXPECT_EQ(test::read_file(dir_.file("work/long.txt")),
              "дом\n" + para + "*ошибкаа домм\nкот котт\n");
    EXPECT_EQ(test::read_file(dir_.file("work/long.bak")), before);
    ASSERT_NO_FATAL_FAILURE(end_work());
    EXPECT_EQ(status(), "0");
}

// Corrections made, then the file is not replaced: changed by another
// program while the error menu waits, or not the user's to write. The user
// is told where the corrected text is; the file stays as it is.
TEST_F(E2eTextFileTest, AFileThatMayNotBeReplacedIsLeftAndTheTextKept) {
    std::string large;
    for (int k = 1; k <= 2000; ++k) large += "дом " + std::to_string(k) + "\n";
    const std::string text = "домм\n" + large;
    struct Case {
        const char* what;
        bool read_only;
        const char* said;
    } cases[] = {
        {"changed by another program", false, "Файл изменен другой программой, не заменен;"},
        {"without the right to write it", true, "Нет прав на запись в файл, он не заменен;"},
    };
    const bool root = ::geteuid() == 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = dir_.file("work/notes.txt");
        test::write_file(name, text);
        fs::remove(dir_.file("work/notes.tmp"));
        fs::remove(dir_.file("status"));
        if (c.read_only) {
            // As root, the check runs as "nobody", the owner of a file of
            // mode 0444 (root may write anything).
            ASSERT_EQ(::chmod(name.c_str(), 0444), 0);
            if (root) {
                ASSERT_EQ(::chown(name.c_str(), 65534, 65534), 0);
                for (const std::string& d : {dir_.path(), dir_.file("bin")})
                    ASSERT_EQ(::chmod(d.c_str(), 0755), 0);
                ASSERT_EQ(::chmod(dir_.file("work").c_str(), 0777), 0);
            }
        }
        start_as(c.read_only && root ? "65534" : "", "notes.txt");
        ASSERT_TRUE(row_has(14, "НЕ ОПОЗНАНО: домм")) << row(14);
        std::string theirs = text;
        if (!c.read_only) {
            // Another program writes its own first line and appends one.
            theirs.replace(0, 4, "ДОМА") += "дом дом\n";
            test::write_file(name, theirs);
        }
        send("-l 'М'");
        ASSERT_TRUE(row_has(14, "Записать исправленный файл ?")) << row(14);
        send("-l 'Д'");
        ASSERT_TRUE(row_has(14, c.said)) << row(14);
        EXPECT_TRUE(row_has(14, "notes.tmp")) << row(14);
        send("Space");
        ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
        EXPECT_TRUE(test::read_file(name) == theirs);
        const std::string kept = "*домм\n";
        EXPECT_EQ(test::read_file(dir_.file("work/notes.tmp")).substr(0, kept.size()), kept);
        EXPECT_FALSE(fs::exists(dir_.file("work/notes.bak")));
        ASSERT_NO_FATAL_FAILURE(end_work());
        EXPECT_EQ(status(), "0");
        kill_server();
        fs::permissions(name, fs::perms::owner_all);
    }
}

}  // namespace
}  // namespace sver
