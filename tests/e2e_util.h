// SPDX-License-Identifier: MIT
// The end-to-end fixture: the real program in a tmux pane of its own,
// with the shipped dictionaries in a temporary directory; shared by every
// end-to-end test file.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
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

namespace sver::test {

namespace fs = std::filesystem;

inline const char* const MENU_HELP = "Выбери при помощи стрелок и нажми Enter";
inline const char* const END_QUESTION = "Закончить работу с программой ?";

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
    // Ends the tmux server and waits until it is gone, so that the next
    // start makes a new one instead of reaching the one that is shutting
    // down.
    void kill_server() const {
        const std::string pid = tmux_output("display-message -p '#{pid}'");
        tmux("kill-server");
        const pid_t server = static_cast<pid_t>(std::atol(pid.c_str()));
        if (server > 0) wait_for([&] { return ::kill(server, 0) != 0; }, 10);
    }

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
    void start(const std::string& args, int rows = 25) {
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
        ASSERT_EQ(tmux("new-session -d -x 80 -y " + std::to_string(rows) + " 'sh " +
                       dir_.file("run.sh") + "'"),
                  0);
        rows_ = rows;
    }

    // An interactive bash with job control in a pane of `rows` rows, in
    // work/, with the prompt SHELL_PROMPT, at which the program is started
    // with `args`; its process id is written to pid.
    void start_in_shell(const std::string& args, int rows) {
        test::write_file(dir_.file("go.sh"), "echo $$ > ../pid\nexec ../bin/sver \"$@\"\n");
        ASSERT_EQ(
            tmux("new-session -d -x 80 -y " + std::to_string(rows) + " -c '" + dir_.file("work") +
                 "' 'env PS1=\"sh> \" HISTFILE=/dev/null bash --norc --noprofile -i'"),
            0);
        rows_ = rows;
        ASSERT_TRUE(wait_for([&] { return row(0).rfind(SHELL_PROMPT, 0) == 0; })) << row(0);
        send("-l 'sh ../go.sh " + args + "'");
        send("Enter");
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
        rows.resize(static_cast<std::size_t>(rows_));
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
    // Конец in the main menu, and yes to the question.
    void end_work() {
        send("-l 'К'");
        ASSERT_TRUE(row_has(14, END_QUESTION)) << row(14);
        send("-l 'Д'");
    }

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
        EXPECT_EQ(keypad_wrap(), "0 1");
    }
    // The pane's keypad mode (1: application) and autowrap (1: on).
    std::string keypad_wrap() const {
        std::string s = tmux_output("display-message -p '#{keypad_flag} #{wrap_flag}'");
        return s.substr(0, s.find('\n'));
    }
    std::string cursor() const {
        return tmux_output("display-message -p '#{cursor_y} #{cursor_x}'");
    }
    // The first row that starts with `text`, or -1.
    int row_starting(const std::string& text) const {
        std::vector<std::string> s = screen();
        for (std::size_t r = 0; r < s.size(); ++r)
            if (s[r].rfind(text, 0) == 0) return static_cast<int>(r);
        return -1;
    }
    pid_t program_pid() const {
        wait_for([&] { return !test::read_file(dir_.file("pid")).empty(); });
        return static_cast<pid_t>(std::atol(test::read_file(dir_.file("pid")).c_str()));
    }
    void paste(const std::string& text) {
        ASSERT_EQ(tmux("set-buffer -- '" + text + "'"), 0);
        ASSERT_EQ(tmux("paste-buffer -p"), 0);
    }
    // Lets what was sent reach the program and be answered.
    static void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(500)); }

    static constexpr const char* SHELL_PROMPT = "sh>";  // the pane drops the blank after it
    TempDir dir_;
    int rows_ = 25;
};

}  // namespace sver::test
