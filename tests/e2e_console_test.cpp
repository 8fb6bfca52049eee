// SPDX-License-Identifier: MIT
// The real program in a terminal, for what only a terminal shows of the
// console and the keyboard: Alt combinations, the signals that end the
// program, a paste that holds its own closing mark, the letters of a typed
// file name, and the sign of the keyboard layout on the help row.
#include <sys/socket.h>
#include <sys/un.h>

#include <cstring>

#include "e2e_util.h"

namespace sver {
namespace {

using test::E2eTest;
using test::MENU_HELP;
namespace fs = std::filesystem;

// A sanitizer's build reports a crash itself, with its own exit status.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool SANITIZED = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool SANITIZED = true;
#else
constexpr bool SANITIZED = false;
#endif
#else
constexpr bool SANITIZED = false;
#endif

const char* const NOT_KNOWN = "НЕ ОПОЗНАНО: Домаа";
const char* const STOP_QUESTION = "Прекратить проверку файла ?";
const char* const ERROR_MENU = "│ МЕНЮ ═══►   Метка Исправить";

class E2eConsoleTest : public E2eTest {
  protected:
    // The program on a file with one unknown word, at the error menu.
    void start_at_error_menu(const std::string& name = "notes.txt") {
        test::write_file(dir_.file("work/" + name), test::W("Домаа дом\r\n"));
        start(name);
        ASSERT_TRUE(row_has(14, NOT_KNOWN)) << row(14);
        ASSERT_TRUE(row_has(18, ERROR_MENU)) << row(18);
    }
    // A new pane for the next case of a table.
    void restart_pane() {
        tmux("kill-server");
        // A server still on its way out would refuse the next session.
        ASSERT_TRUE(wait_for([&] { return !server_listening(); }, 5));
        fs::remove(dir_.file("status"));
        fs::remove(dir_.file("pid"));
    }
    // The modes as before the program, once it has ended of `sig`.
    void expect_modes_restored_after(int sig) {
        EXPECT_FALSE(status().empty()) << "signal " << sig;
        expect_modes_restored();
    }
    bool server_listening() const {
        const std::string path = dir_.file("tmux.sock");
        sockaddr_un addr{};
        if (path.size() >= sizeof addr.sun_path) return false;
        addr.sun_family = AF_UNIX;
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        if (fd < 0) return false;
        bool up = connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
        close(fd);
        return up;
    }
    bool row24_ends_with(const std::string& tail) const {
        return wait_for([&] { return row(24).ends_with(tail); });
    }
};

// Every signal whose default action ends the process gives the terminal
// back first (wrap on, the keypad numeric, the modes as before), and the
// program ends of that signal.
TEST_F(E2eConsoleTest, EverySignalThatEndsTheProgramRestoresTheTerminal) {
    for (int sig : {SIGUSR1, SIGALRM, SIGPIPE, SIGUSR2, SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
                    SIGXCPU, SIGRTMIN}) {
        SCOPED_TRACE(sig);
        ASSERT_NO_FATAL_FAILURE(restart_pane());
        start("");
        ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
        EXPECT_EQ(keypad_wrap(), "1 0");
        pid_t pid = program_pid();
        ASSERT_GT(pid, 0);
        ASSERT_EQ(kill(pid, sig), 0);
        expect_modes_restored_after(sig);
        if (SANITIZED && (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE || sig == SIGILL))
            continue;  // the sanitizer reports the crash below the screen, and exits
        EXPECT_EQ(status(), std::to_string(128 + sig));
        std::vector<std::string> s = screen();  // the last screen stays, the shell below it
        EXPECT_NE(std::find_if(s.begin(), s.end(),
                               [](const std::string& r) { return r.rfind("│ МЕНЮ ═══►", 0) == 0; }),
                  s.end());
    }
}

// Alt with a letter is one key, and one without a meaning: at the error
// menu it does not ask to stop the check, and at that question it neither
// cancels it nor reaches the menu. A lone Esc still answers at once.
TEST_F(E2eConsoleTest, AltWithALetterIsOneKeyThatDoesNothing) {
    start_at_error_menu();
    send("M-x");
    settle();
    EXPECT_EQ(row(14).find(STOP_QUESTION), std::string::npos) << row(14);
    EXPECT_NE(row(14).find(NOT_KNOWN), std::string::npos) << row(14);
    send("Escape");
    ASSERT_TRUE(row_has(14, STOP_QUESTION)) << row(14);
    send("M-v");
    settle();
    EXPECT_NE(row(14).find(STOP_QUESTION), std::string::npos) << row(14);
    send("-l 'н'");  // no: back to the word
    ASSERT_TRUE(row_has(14, NOT_KNOWN)) << row(14);
    EXPECT_TRUE(row_has(18, ERROR_MENU)) << row(18);
}

// A paste that holds the closing mark ends neither the paste nor the
// program: what follows the mark is still pasted text, which the main menu
// drops.
TEST_F(E2eConsoleTest, APasteHoldingTheClosingMarkStaysAPaste) {
    start("");
    ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    paste("harmless\x1b[201~КД");
    settle();
    EXPECT_NE(row(24).find(MENU_HELP), std::string::npos) << row(24);
    EXPECT_EQ(row(14).find(test::END_QUESTION), std::string::npos) << row(14);
    EXPECT_FALSE(fs::exists(dir_.file("status")));
    ASSERT_NO_FATAL_FAILURE(end_work());
    EXPECT_EQ(status(), "0");
}

// A file name typed with the system's Russian layout keeps its letters.
TEST_F(E2eConsoleTest, ACyrillicFileNameIsTypedAsItIs) {
    test::write_file(dir_.file("work/ёлка.txt"), test::W("Домаа дом\r\n"));
    start("");
    ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    send("Up");  // Файл
    ASSERT_TRUE(row_has(14, "ИМЯ ФАЙЛА ДЛЯ ПРОВЕРКИ >")) << row(14);
    send("-l 'ёлка.txt'");
    ASSERT_TRUE(row_has(14, "ИМЯ ФАЙЛА ДЛЯ ПРОВЕРКИ > ёлка.txt")) << row(14);
    send("Enter");
    ASSERT_TRUE(row_has(14, NOT_KNOWN)) << row(14);
    EXPECT_TRUE(row_has(1, "Файл: ёлка.txt")) << row(1);
}

// A path longer than the field is typed whole: the field scrolls, and the
// file it names is the one checked.
TEST_F(E2eConsoleTest, ALongFileNameIsTypedWhole) {
    const std::string sub = "a-directory-with-a-rather-long-name/and-another-one-below-it";
    fs::create_directories(dir_.file("work/" + sub));
    const std::string path = sub + "/notes-with-a-long-name.txt";
    ASSERT_GT(path.size(), 80u);
    test::write_file(dir_.file("work/" + path), test::W("Домаа дом\r\n"));
    start("");
    ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    send("Up");  // Файл
    ASSERT_TRUE(row_has(14, "ИМЯ ФАЙЛА ДЛЯ ПРОВЕРКИ >")) << row(14);
    send("-l '" + path + "'");
    ASSERT_TRUE(row_has(14, "long-name.txt")) << row(14);
    send("Enter");
    ASSERT_TRUE(row_has(14, NOT_KNOWN)) << row(14);
}

// The line editor and the word prompt show the layout at the right end of
// the help row, and F9 and F10 change it at once; Latin typed in the Latin
// layout stays Latin.
TEST_F(E2eConsoleTest, TheHelpRowShowsTheLayout) {
    start_at_error_menu();
    send("-l 'И'");  // Исправить: the line editor, in the Russian layout
    ASSERT_TRUE(row24_ends_with("Esc - отмена) РУС")) << row(24);
    send("F10");
    ASSERT_TRUE(row24_ends_with("Esc - отмена) LAT")) << row(24);
    send("Home");
    send("-l 'Debian '");
    ASSERT_TRUE(row_has(14, "Debian Домаа дом")) << row(14);
    send("F9");
    ASSERT_TRUE(row24_ends_with(" РУС")) << row(24);
    send("Escape");  // back to the error menu, whose help row has no sign
    ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    EXPECT_EQ(row(24).find("РУС"), std::string::npos) << row(24);

    send("-l 'С'");  // Слово: the word prompt, in the Russian layout
    ASSERT_TRUE(row_has(14, "СЛОВО:")) << row(14);
    ASSERT_TRUE(row24_ends_with("предыдущее меню)  РУС")) << row(24);
    send("F10");
    ASSERT_TRUE(row24_ends_with("предыдущее меню)  LAT")) << row(24);
}

}  // namespace
}  // namespace sver
