// SPDX-License-Identifier: MIT
// The real program in a terminal: build/sver, copied beside fixture
// dictionaries into a temporary directory, runs in an 80x25 tmux pane (taller
// where the rows below the screen matter) with a tmux server of its own; the
// test types keys and reads the pane. A small shell script around the
// program records its exit status and the terminal modes before and after
// it, then keeps the pane open; where job control or the shell's prompt
// matters, an interactive bash runs the program instead.
#include "e2e_util.h"

namespace sver {
namespace {

using test::E2eTest;
using test::END_QUESTION;
using test::MENU_HELP;
using test::TempDir;
namespace fs = std::filesystem;

TEST_F(E2eTest, FromAnotherDirectoryShowsTheFrameAndMenuAndEnds) {
    start("");
    ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    std::vector<std::string> s = screen();
    EXPECT_EQ(s[0],
              "┌───────────╜  \" С Л О В О С В Е Р \"  - Russian Spell checker     ╙────────────┐");
    EXPECT_EQ(s[1].rfind("│  Файл:        ", 0), 0u) << s[1];
    EXPECT_EQ(s[2],
              "╞══════════════════════════════════s═v═e═r═════════════════════════════════════╡");
    EXPECT_EQ(s[18].rfind("│ МЕНЮ ═══►   Слово Файл Конец   ", 0), 0u) << s[18];
    EXPECT_EQ(s[22].rfind("└──────", 0), 0u) << s[22];

    // Esc, then no: back in the menu.
    send("Escape");
    ASSERT_TRUE(row_has(14, END_QUESTION)) << row(14);
    send("-l 'н'");
    ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);

    ASSERT_NO_FATAL_FAILURE(end_work());
    EXPECT_EQ(status(), "0");
    ASSERT_TRUE(row_has(5, "ver. 1.0"));
    s = screen();
    EXPECT_EQ(s[4], "                        \" С  Л  О  В  О  С  В  Е  Р \"");
    EXPECT_EQ(s[5], "                                   ver. 1.0");
    EXPECT_EQ(s[0].rfind("┌───", 0), 0u);
    EXPECT_EQ(tmux_output("display-message -p '#{cursor_y} #{cursor_x}'"), "7 0\n");
    expect_modes_restored();
}

// A whole check from the command line: a suggestion taken, a word marked,
// the corrected file written with the old one kept as ".bak".
TEST_F(E2eTest, ACheckFromTheCommandLineWritesTheCorrectedFile) {
    test::write_file(dir_.file("work/notes.txt"), test::W("Домаа и ошибкаа\r\n"));
    start("notes.txt");
    ASSERT_TRUE(row_has(14, "НЕ ОПОЗНАНО: Домаа")) << row(14);
    EXPECT_TRUE(row_has(4, "Домаа и ошибкаа")) << row(4);
    EXPECT_TRUE(row_has(1, "Файл: notes.txt")) << row(1);
    send("Up");  // Подсказка
    ASSERT_TRUE(row_has(24, "Выберите при помощи стрелок или ESC для отказа")) << row(24);
    ASSERT_TRUE(row_has(18, "Дома")) << row(18);
    send("Enter");
    ASSERT_TRUE(row_has(14, "НЕ ОПОЗНАНО: ошибкаа")) << row(14);
    EXPECT_TRUE(row_has(4, "Дома и ошибкаа")) << row(4);
    send("-l 'М'");  // Метка
    ASSERT_TRUE(row_has(14, "Записать исправленный файл ?")) << row(14);
    send("-l 'Д'");
    ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    EXPECT_EQ(test::read_file(dir_.file("work/notes.txt")), test::W("Дома и *ошибкаа\r\n"));
    EXPECT_EQ(test::read_file(dir_.file("work/notes.bak")), test::W("Домаа и ошибкаа\r\n"));
    ASSERT_NO_FATAL_FAILURE(end_work());
    EXPECT_EQ(status(), "0");
    expect_modes_restored();
}

// Two slips in one word are beyond the classic list: the wider search's
// words follow it when sver.cfg asks for them, and --classic keeps the
// classic list alone.
TEST_F(E2eTest, TheWiderSearchAsSverCfgAsksAndTheClassicListOnRequest) {
    test::write_file(dir_.file("work/sver.cfg"), "suggest = wider\n");
    test::write_file(dir_.file("work/notes.txt"), test::W("Дамаа\r\n"));
    start("--classic notes.txt");
    ASSERT_TRUE(row_has(14, "НЕ ОПОЗНАНО: Дамаа")) << row(14);
    send("Up");
    ASSERT_TRUE(row_has(20, "ПОИСК ОКОНЧЕН")) << row(20);
    EXPECT_EQ(row(18).find("Дома"), std::string::npos) << row(18);
    kill_server();

    start("notes.txt");
    ASSERT_TRUE(row_has(14, "НЕ ОПОЗНАНО: Дамаа")) << row(14);
    send("Up");
    ASSERT_TRUE(row_has(20, "ПОИСК ОКОНЧЕН")) << row(20);
    ASSERT_TRUE(row_has(18, "Дома")) << row(18);
    send("Enter");
    ASSERT_TRUE(row_has(14, "Записать исправленный файл ?")) << row(14);
    send("-l 'Д'");
    ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    EXPECT_EQ(test::read_file(dir_.file("work/notes.txt")), test::W("Дома\r\n"));
    ASSERT_NO_FATAL_FAILURE(end_work());
    EXPECT_EQ(status(), "0");
}

// A UTF-8 file, as most Russian text on Linux is: its quotes and dashes on
// the screen as '■', the encoding named in the frame, and the file written
// back in UTF-8 with only the mark added.
TEST_F(E2eTest, AUtf8FileIsCheckedAndWrittenInUtf8) {
    const std::string before = "«Дом» — ошибкаа…\nдома\n";
    test::write_file(dir_.file("work/notes.txt"), before);
    start("notes.txt");
    ASSERT_TRUE(row_has(14, "НЕ ОПОЗНАНО: ошибкаа")) << row(14);
    EXPECT_EQ(row(4), "■Дом■ ■ ошибкаа■");
    EXPECT_TRUE(row_has(1, "Файл: notes.txt [UTF-8] ")) << row(1);
    send("-l 'М'");  // Метка
    ASSERT_TRUE(row_has(14, "Записать исправленный файл ?")) << row(14);
    send("-l 'Д'");
    ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    EXPECT_EQ(test::read_file(dir_.file("work/notes.txt")), "«Дом» — *ошибкаа…\nдома\n");
    EXPECT_EQ(test::read_file(dir_.file("work/notes.bak")), before);
    ASSERT_NO_FATAL_FAILURE(end_work());
    EXPECT_EQ(status(), "0");
}

// The encoding forced from the command line, its name given as the next
// argument, and "--" before a file whose name begins with '-'.
TEST_F(E2eTest, AnEncodingForcedOnTheCommandLine) {
    const std::string before = test::iconv_conv("Домаа\r\n", "UTF-8", "CP1251");
    test::write_file(dir_.file("work/-notes.txt"), before);
    start("--encoding CP1251 -- -notes.txt");
    ASSERT_TRUE(row_has(14, "НЕ ОПОЗНАНО: Домаа")) << row(14);
    EXPECT_TRUE(row_has(1, "Файл: -notes.txt [CP1251] ")) << row(1);
    send("-l 'М'");
    ASSERT_TRUE(row_has(14, "Записать исправленный файл ?")) << row(14);
    send("-l 'Д'");
    ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    EXPECT_EQ(test::read_file(dir_.file("work/-notes.txt")),
              test::iconv_conv("*Домаа\r\n", "UTF-8", "CP1251"));
    ASSERT_NO_FATAL_FAILURE(end_work());
    EXPECT_EQ(status(), "0");
}

// A command line the program does not understand ends it with status 2 and
// a message in Russian and English, before the screen starts.
TEST_F(E2eTest, AnUnknownOptionOrEncodingIsRefused) {
    struct Case {
        const char* args;
        const char* said;
    } cases[] = {
        {"--bogus", "sver: unknown option --bogus\n"},
        {"-e x.txt", "sver: unknown option -e\n"},
        {"--encoding=latin1 x.txt", "sver: unknown encoding \"latin1\""},
        {"x.txt --encoding", "sver: option --encoding needs a name"},
        {"a.txt b.txt", "sver: the interactive check takes one file, not also b.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args);
        std::string out;
        FILE* p =
            popen(("cd '" + dir_.file("work") + "' && ../bin/sver " + c.args + " 2>&1 </dev/null")
                      .c_str(),
                  "r");
        ASSERT_NE(p, nullptr);
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        const int st = pclose(p);
        ASSERT_TRUE(WIFEXITED(st));
        EXPECT_EQ(WEXITSTATUS(st), 2);
        EXPECT_NE(out.find(c.said), std::string::npos) << out;
        EXPECT_NE(
            out.find("sver: неверная командная строка, см. sver --help\nsver: see sver --help\n"),
            std::string::npos)
            << out;
        EXPECT_EQ(out.find("\x1b"), std::string::npos) << out;  // no screen was drawn
    }
}

// Файл, an empty name, and the file picked in the chooser.
TEST_F(E2eTest, AFileChosenFromTheListIsChecked) {
    test::write_file(dir_.file("work/a.txt"), test::W("дома\r\n"));
    fs::create_directory(dir_.file("work/sub"));
    start("");
    ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    send("Enter");  // Файл
    ASSERT_TRUE(row_has(14, "ИМЯ ФАЙЛА ДЛЯ ПРОВЕРКИ >")) << row(14);
    send("Enter");  // an empty name: the list
    ASSERT_TRUE(row_has(5, "a.txt")) << row(5);
    EXPECT_TRUE(row_has(5, "sub/")) << row(5);
    send("Enter");
    ASSERT_TRUE(row_has(14, "П Р О В Е Р К А   О К О Н Ч И Л А С Ь")) << row(14);
    ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    EXPECT_FALSE(fs::exists(dir_.file("work/a.bak")));
    send("Escape");
    ASSERT_TRUE(row_has(14, END_QUESTION)) << row(14);
    send("-l 'Д'");
    EXPECT_EQ(status(), "0");
}

TEST_F(E2eTest, StemFileMissingIsAFatalReport) {
    fs::remove(dir_.file("bin/sver5.dic"));
    start("", 30);
    EXPECT_EQ(status(40), "1");
    ASSERT_TRUE(row_has(14, "НЕ МОГУ ОТКРЫТЬ СЛОВАРИ")) << row(14);
    EXPECT_EQ(row(13).rfind("│ ВНУТРЕННЯЯ ОШИБКА ПРОГРАММЫ   ", 0), 0u) << row(13);
    // Below the screen, the file that is missing.
    EXPECT_EQ(row(25).rfind(dir_.file("bin/sver5.dic") + ": No such file or directory", 0), 0u)
        << row(25);
    EXPECT_EQ(cursor(), "26 0\n");
    expect_modes_restored();
}

// After a fatal report the shell goes on below the screen, not inside the
// frame.
TEST_F(E2eTest, TheShellPromptFollowsAFatalReportBelowTheScreen) {
    fs::remove(dir_.file("bin/sver5.dic"));
    start_in_shell("", 30);
    // The line naming the missing file, then the shell.
    ASSERT_TRUE(wait_for([&] { return row(26).rfind(SHELL_PROMPT, 0) == 0; }, 40)) << row(26);
    std::vector<std::string> s = screen();
    EXPECT_EQ(s[13].rfind("│ ВНУТРЕННЯЯ ОШИБКА ПРОГРАММЫ   ", 0), 0u) << s[13];
    EXPECT_EQ(s[22].rfind("└───", 0), 0u) << s[22];
    EXPECT_NE(s[25].find("sver5.dic: No such file or directory"), std::string::npos) << s[25];
    EXPECT_EQ(row_starting(SHELL_PROMPT), 26);
    EXPECT_EQ(keypad_wrap(), "0 1");
}

// The loader's diagnostics do not cross the screen: they follow it at the end.
TEST_F(E2eTest, LoaderDiagnosticsAppearBelowTheFatalReport) {
    std::string dic = test::read_file(dir_.file("bin/sver5.dic"));
    test::write_file(dir_.file("bin/sver5.dic"), dic.substr(0, 345));
    start("", 40);  // room below the screen for every line
    EXPECT_EQ(status(40), "1");
    ASSERT_TRUE(row_has(14, "НЕ МОГУ ОТКРЫТЬ СЛОВАРИ")) << row(14);
    std::vector<std::string> s = screen();
    EXPECT_EQ(s[13].rfind("│ ВНУТРЕННЯЯ ОШИБКА ПРОГРАММЫ   ", 0), 0u) << s[13];
    EXPECT_EQ(s[25].rfind("Alldata: ", 0), 0u) << s[25];
    expect_modes_restored();
}

// The numeric pad works as the cursor and editing keys: the program puts it
// in application mode, whose keys tmux sends as SS3 sequences.
TEST_F(E2eTest, TheNumericPadWorksTheMenu) {
    start("");
    ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    EXPECT_EQ(keypad_wrap(), "1 0");
    send("KP8");  // Up: Файл at once
    ASSERT_TRUE(row_has(14, "ИМЯ ФАЙЛА ДЛЯ ПРОВЕРКИ >")) << row(14);
    send("Escape");  // back to the menu
    ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    send("KP1 KPEnter");  // End: Конец, then Enter
    ASSERT_TRUE(row_has(14, END_QUESTION)) << row(14);
    send("KP. KP0 KP+ KP* KP/ KP-");
    settle();
    EXPECT_NE(row(24).find("'Д' (ДА)"), std::string::npos) << row(24);
    send("-l 'Д'");
    EXPECT_EQ(status(), "0");
    expect_modes_restored();
}

// Ctrl+Z and an outside SIGTSTP give the terminal back to the shell with
// the cursor below the screen; fg redraws the screen and the keys work.
TEST_F(E2eTest, SuspendAndResume) {
    start_in_shell("", 30);
    ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    pid_t pid = program_pid();
    ASSERT_GT(pid, 0);
    for (const char* how : {"Ctrl+Z", "SIGTSTP"}) {
        SCOPED_TRACE(how);
        if (how[0] == 'C')
            send("C-z");
        else
            ASSERT_EQ(kill(pid, SIGTSTP), 0);
        ASSERT_TRUE(wait_for([&] { return row_starting(SHELL_PROMPT) > 24; })) << row(26);
        std::vector<std::string> s = screen();
        EXPECT_NE(std::find_if(
                      s.begin() + 25, s.end(),
                      [](const std::string& r) { return r.find("Stopped") != std::string::npos; }),
                  s.end());
        EXPECT_EQ(s[24].rfind("Выбери", 0), 0u) << s[24];
        EXPECT_EQ(keypad_wrap(), "0 1");
        send("-l fg");
        send("Enter");
        ASSERT_TRUE(wait_for([&] { return row_starting(SHELL_PROMPT) < 0; })) << row(26);
        ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
        s = screen();
        EXPECT_EQ(s[0].rfind("┌───", 0), 0u) << s[0];
        EXPECT_EQ(s[18].rfind("│ МЕНЮ ═══►", 0), 0u) << s[18];
        for (std::size_t r = 25; r < s.size(); ++r) EXPECT_EQ(s[r], "") << r;
        EXPECT_EQ(keypad_wrap(), "1 0");
        send("Escape");
        ASSERT_TRUE(row_has(14, END_QUESTION)) << row(14);
        send("-l 'н'");
        ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    }
    ASSERT_NO_FATAL_FAILURE(end_work());
    ASSERT_TRUE(wait_for([&] { return row(7).rfind(SHELL_PROMPT, 0) == 0; })) << row(7);
    for (const std::string& r : screen()) EXPECT_EQ(r.find("^["), std::string::npos) << r;
}

// Pasted text is not typing: pasting the answer neither works the menu nor
// answers the question.
TEST_F(E2eTest, APasteNeitherWorksTheMenuNorAnswersAQuestion) {
    start("");
    ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    paste("конец");
    settle();
    EXPECT_NE(row(24).find(MENU_HELP), std::string::npos) << row(24);
    EXPECT_EQ(row(14).find(END_QUESTION), std::string::npos) << row(14);
    send("Escape");
    ASSERT_TRUE(row_has(14, END_QUESTION)) << row(14);
    paste("д");
    settle();
    EXPECT_NE(row(24).find("'Д' (ДА)"), std::string::npos) << row(24);
    send("-l 'д'");
    EXPECT_EQ(status(), "0");
}

TEST_F(E2eTest, ASignalRestoresTheTerminal) {
    start("");
    ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    pid_t pid = static_cast<pid_t>(std::atol(test::read_file(dir_.file("pid")).c_str()));
    ASSERT_GT(pid, 0);
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    EXPECT_EQ(status(), std::to_string(128 + SIGTERM));
    expect_modes_restored();
    // The screen stays; the shell goes on below it.
    std::vector<std::string> s = screen();
    std::string bottom = "└";
    for (int k = 0; k < 78; ++k) bottom += "─";
    EXPECT_NE(std::find(s.begin(), s.end(), bottom + "┘"), s.end());
    EXPECT_NE(std::find_if(s.begin(), s.end(),
                           [](const std::string& r) { return r.rfind("│ МЕНЮ ═══►", 0) == 0; }),
              s.end());
}

}  // namespace
}  // namespace sver
