// The real program in a terminal: build/sver, copied beside fixture
// dictionaries into a temporary directory, runs in an 80x25 tmux pane with
// a tmux server of its own; the test types keys and reads the pane. A small
// shell script around the program records its exit status and the terminal
// modes before and after it, then keeps the pane open.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "cen_util.h"
#include "test_util.h"

namespace sver {
namespace {

using test::E;
using test::TempDir;

namespace fs = std::filesystem;

class E2eTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(std::system("tmux -V >/dev/null 2>&1"), 0) << "tmux is needed (tools/setup.sh)";
        fs::create_directory(dir_.file("bin"));
        fs::create_directory(dir_.file("work"));
        fs::copy_file(SVER_BINARY_DIR "/sver", dir_.file("bin/sver"));
        ASSERT_EQ(
            test::write_dicts(dir_.file("bin"), {E("дом", {1}), E("не", {190})}, {E("а", {1})}),
            "");
        ASSERT_EQ(test::write_cen(dir_.file("bin"), {E("кот", {1})}), "");
        test::write_file(dir_.file("tmux.conf"), "set -g status off\nset -g remain-on-exit on\n");
    }
    void TearDown() override { tmux("kill-server"); }

    std::string tmux_command(const std::string& args) const {
        return "env -u TMUX LC_ALL=C.UTF-8 tmux -u -S '" + dir_.file("tmux.sock") + "' -f '" +
               dir_.file("tmux.conf") + "' " + args;
    }
    int tmux(const std::string& args) const {
        return std::system((tmux_command(args) + " >/dev/null 2>&1 </dev/null").c_str());
    }
    std::string tmux_output(const std::string& args) const {
        std::string out;
        if (FILE* p = popen((tmux_command(args) + " 2>/dev/null </dev/null").c_str(), "r")) {
            char buf[4096];
            for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
            pclose(p);
        }
        return out;
    }

    // Starts the program from work/ (the dictionaries are in bin/).
    void start(const std::string& args) {
        test::write_file(dir_.file("run.sh"),
                         "cd '" + dir_.file("work") +
                             "' || exit\n"
                             "stty -g > ../before\n"
                             "sh -c 'echo $$ > ../pid; exec ../bin/sver \"$@\"' sver " +
                             args +
                             "\n"
                             "echo $? > ../status.new\n"
                             "stty -g > ../after\n"
                             "mv ../status.new ../status\n"
                             "exec sleep 600\n");
        ASSERT_EQ(tmux("new-session -d -x 80 -y 25 'sh " + dir_.file("run.sh") + "'"), 0);
    }

    std::vector<std::string> screen() const {
        std::vector<std::string> rows;
        std::string s = tmux_output("capture-pane -p");
        for (std::size_t at = 0; at < s.size();) {
            std::size_t end = s.find('\n', at);
            if (end == std::string::npos) end = s.size();
            rows.push_back(s.substr(at, end - at));
            at = end + 1;
        }
        rows.resize(25);
        return rows;
    }
    std::string row(int r) const { return screen()[static_cast<std::size_t>(r)]; }

    // Polls until `ok` holds, for at most `seconds`.
    bool wait_for(const std::function<bool()>& ok, int seconds = 20) const {
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        while (std::chrono::steady_clock::now() < until) {
            if (ok()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return ok();
    }
    bool row_has(int r, const std::string& text) const {
        return wait_for([&] { return row(r).find(text) != std::string::npos; });
    }
    void send(const std::string& keys) { ASSERT_EQ(tmux("send-keys " + keys), 0); }

    // The exit status once the program has ended, or "" after `seconds`.
    std::string status(int seconds = 20) const {
        wait_for([&] { return fs::exists(dir_.file("status")); }, seconds);
        std::string s = test::read_file(dir_.file("status"));
        return s.substr(0, s.find('\n'));
    }
    void expect_modes_restored() const {
        std::string before = test::read_file(dir_.file("before"));
        EXPECT_FALSE(before.empty());
        EXPECT_EQ(test::read_file(dir_.file("after")), before);
    }

    TempDir dir_;
};

const char* const MENU_HELP = "Выбери при помощи стрелок и нажми Enter";
const char* const END_QUESTION = "Закончить работу с программой ?";

TEST_F(E2eTest, FromAnotherDirectoryShowsTheFrameAndMenuAndEnds) {
    start("notes.txt");
    ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    std::vector<std::string> s = screen();
    EXPECT_EQ(s[0],
              "┌───────────╜  \" Z I D I R U V U V \"  - Russian Spell checker     ╙────────────┐");
    EXPECT_EQ(s[1].rfind("│  Файл: notes.txt   ", 0), 0u) << s[1];
    EXPECT_EQ(s[2],
              "╞══════════════════════════════════D═E═R═O═════════════════════════════════════╡");
    EXPECT_EQ(s[18].rfind("│ МЕНЮ ═══►   Слово Файл Конец   ", 0), 0u) << s[18];
    EXPECT_EQ(s[22].rfind("└──────", 0), 0u) << s[22];

    // Esc, then no: back in the menu with the file field empty.
    send("Escape");
    ASSERT_TRUE(row_has(14, END_QUESTION)) << row(14);
    send("-l 'н'");
    ASSERT_TRUE(row_has(24, MENU_HELP)) << row(24);
    EXPECT_TRUE(wait_for([&] { return row(1).find("notes.txt") == std::string::npos; })) << row(1);

    send("-l 'К'");
    ASSERT_TRUE(row_has(14, END_QUESTION)) << row(14);
    send("-l 'Д'");
    EXPECT_EQ(status(), "0");
    ASSERT_TRUE(row_has(5, "ver. 1.0"));
    s = screen();
    EXPECT_EQ(s[4], "                        \" Z  I  D  I  R  U  V  U  V \"");
    EXPECT_EQ(s[5], "                                   ver. 1.0");
    EXPECT_EQ(s[0].rfind("┌───", 0), 0u);
    EXPECT_EQ(tmux_output("display-message -p '#{cursor_y} #{cursor_x}'"), "7 0\n");
    expect_modes_restored();
}

TEST_F(E2eTest, StemFileMissingIsAFatalReport) {
    fs::remove(dir_.file("bin/sver5.dic"));
    start("");
    EXPECT_EQ(status(40), "1");
    ASSERT_TRUE(row_has(14, "НЕ МОГУ ОТКРЫТЬ СЛОВАРИ")) << row(14);
    EXPECT_EQ(row(13).rfind("│ ВНУТРЕННЯЯ ОШИБКА ПРОГРАММЫ   ", 0), 0u) << row(13);
    // Below the screen, the file that is missing.
    EXPECT_EQ(row(19).rfind(dir_.file("bin/sver5.dic") + ": No such file or directory", 0), 0u)
        << row(19);
    EXPECT_EQ(tmux_output("display-message -p '#{cursor_y} #{cursor_x}'"), "20 0\n");
    expect_modes_restored();
}

// The loader's diagnostics do not cross the screen: they follow it at the end.
TEST_F(E2eTest, LoaderDiagnosticsAppearBelowTheFatalReport) {
    std::string dic = test::read_file(dir_.file("bin/sver5.dic"));
    test::write_file(dir_.file("bin/sver5.dic"), dic.substr(0, 345));
    start("");
    EXPECT_EQ(status(40), "1");
    ASSERT_TRUE(row_has(14, "НЕ МОГУ ОТКРЫТЬ СЛОВАРИ")) << row(14);
    std::vector<std::string> s = screen();
    EXPECT_EQ(s[13].rfind("│ ВНУТРЕННЯЯ ОШИБКА ПРОГРАММЫ   ", 0), 0u) << s[13];
    EXPECT_EQ(s[19].rfind("Alldata: ", 0), 0u) << s[19];
    expect_modes_restored();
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
