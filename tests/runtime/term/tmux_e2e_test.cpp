// End to end: the window demo runs through the ncurses backend in a tmux pane of 80x25; the pane
// is read back with its colours (capture-pane -p -e) and the frame, title, shadow, glyphs and
// colours are checked, then keys typed into the pane come back decoded.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "runtime/screen/colour.h"
#include "runtime/screen/cp437.h"

extern char** environ;

namespace rt::term {
namespace {

// Runs a program with its arguments (no shell) and returns what it wrote on standard output.
// The output goes through a file, not a pipe: the tmux server it may start keeps the descriptor.
std::string run(const std::vector<std::string>& args, int* status = nullptr) {
  char path[] = "/tmp/qb-tmux-out-XXXXXX";
  int fd = mkstemp(path);
  if (fd < 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fd, STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int st = 0;
  if (rc == 0) waitpid(pid, &st, 0);
  if (status) *status = rc == 0 && WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  std::string out;
  lseek(fd, 0, SEEK_SET);
  char buf[4096];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
  close(fd);
  unlink(path);
  return out;
}

bool haveTmux() {
  int status = -1;
  run({"tmux", "-V"}, &status);
  return status == 0;
}

// One cell of the pane as tmux shows it: the character and the ANSI colour numbers (-1 default).
struct PaneCell {
  char32_t ch = U' ';
  int fg = -1;
  int bg = -1;
};
using Pane = std::vector<std::vector<PaneCell>>;

// Reads capture-pane -p -e output: text with SGR colour sequences.
Pane parsePane(const std::string& s) {
  Pane pane(1);
  int fg = -1, bg = -1;
  bool bold = false, blink = false;  // an 8-colour terminal shows bright colours by these
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == 0x1b && i + 1 < s.size() && s[i + 1] == '[') {
      size_t end = s.find_first_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", i + 2);
      if (end == std::string::npos) break;
      if (s[end] == 'm') {
        std::vector<int> p;
        std::string params = s.substr(i + 2, end - i - 2);
        size_t a = 0;
        while (a <= params.size()) {
          size_t b = params.find(';', a);
          std::string one = params.substr(a, b == std::string::npos ? std::string::npos : b - a);
          p.push_back(one.empty() ? 0 : std::atoi(one.c_str()));
          if (b == std::string::npos) break;
          a = b + 1;
        }
        for (size_t k = 0; k < p.size(); ++k) {
          int v = p[k];
          if (v == 0) {
            fg = bg = -1;
            bold = blink = false;
          } else if (v == 1) bold = true;
          else if (v == 5) blink = true;
          else if (v == 22) bold = false;
          else if (v == 25) blink = false;
          else if (v >= 30 && v <= 37) fg = v - 30;
          else if (v >= 90 && v <= 97) fg = v - 90 + 8;
          else if (v == 39) fg = -1;
          else if (v >= 40 && v <= 47) bg = v - 40;
          else if (v >= 100 && v <= 107) bg = v - 100 + 8;
          else if (v == 49) bg = -1;
          else if ((v == 38 || v == 48) && k + 2 < p.size() && p[k + 1] == 5) {
            (v == 38 ? fg : bg) = p[k + 2];
            k += 2;
          }
        }
      }
      i = end + 1;
      continue;
    }
    if (c == '\n') {
      pane.emplace_back();
      ++i;
      continue;
    }
    int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : 3;
    char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
    for (int k = 1; k <= extra && i + k < s.size(); ++k) cp = (cp << 6) | (s[i + k] & 0x3F);
    i += extra + 1;
    pane.back().push_back({cp, bold && fg >= 0 && fg < 8 ? fg + 8 : fg, blink && bg >= 0 && bg < 8 ? bg + 8 : bg});
  }
  return pane;
}

// The ANSI colour number of a PC colour (blue 1 and red 4 trade places).
int ansi(int pc) {
  static const int map[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  return map[pc & 7] + (pc & 8);
}

// The demo in a tmux pane of a size, under a terminal type ("tmux-256color": 16 colours of their
// own; "screen": 8 colours and 64 pairs, bright colours by bold and blink).
class TmuxDemo : public ::testing::Test {
 protected:
  void start(const std::string& terminal, int cols, int rows) {
    if (!haveTmux()) GTEST_SKIP() << "tmux is not installed (scripts/deps.sh installs it)";
    dir_ = std::filesystem::temp_directory_path() / ("qb-tmux-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    conf_ = (dir_ / "tmux.conf").string();
    std::ofstream(conf_) << "set -g status off\nset -g remain-on-exit on\n"
                            "set -g default-terminal " << terminal << "\nset -g escape-time 0\n";
    // A server of its own for each test: the previous test's server may still be going away.
    static int started = 0;
    socket_ = "qb-term-test-" + std::to_string(getpid()) + "-" + std::to_string(++started);
    int status = -1;
    run({"tmux", "-L", socket_, "-f", conf_, "new-session", "-d", "-x", std::to_string(cols), "-y",
         std::to_string(rows), "-s", "qb",
         "-e", "LANG=C.UTF-8", "-e", "LC_ALL=C.UTF-8", QB_WINDOW_DEMO, exitFile()},
        &status);
    ASSERT_EQ(status, 0) << "tmux new-session failed";
    started_ = true;
  }
  void TearDown() override {
    if (started_) run({"tmux", "-L", socket_, "kill-server"});
    if (!dir_.empty()) std::filesystem::remove_all(dir_);
  }
  std::string exitFile() const { return (dir_ / "exit").string(); }
  std::string tmux(std::vector<std::string> args) {
    args.insert(args.begin(), {"tmux", "-L", socket_});
    return run(args);
  }
  std::string capture(bool colours) {
    if (colours) return tmux({"capture-pane", "-p", "-e", "-t", "qb"});
    return tmux({"capture-pane", "-p", "-t", "qb"});
  }
  // Polls the pane (up to 10 s of real time) until its text holds `what`.
  bool waitFor(const std::string& what) {
    for (int i = 0; i < 200; ++i) {
      if (capture(false).find(what) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

  std::filesystem::path dir_;
  std::string conf_;
  std::string socket_;
  bool started_ = false;
};

class TmuxWindow : public TmuxDemo, public ::testing::WithParamInterface<const char*> {};

TEST_P(TmuxWindow, FramedTitledShadowedWindowAndKeys) {
  const std::string terminal = GetParam();
  start(terminal, 80, 25);
  if (IsSkipped()) return;
  ASSERT_TRUE(waitFor("E r r o r")) << capture(false);
  Pane pane = parsePane(capture(true));
  ASSERT_GE(pane.size(), 25u);
  for (int r = 0; r < 25; ++r) ASSERT_EQ(pane[r].size(), 80u) << "row " << r;
  auto at = [&](int r, int c) { return pane[r][c]; };
  auto expectCell = [&](int r, int c, const char* glyph, const char* colour) {
    std::string g = utf8ToCp437(glyph);
    uint8_t attr = parsePair(colour);
    PaneCell cell = at(r, c);
    EXPECT_EQ(cell.ch, cp437ToUnicode(static_cast<uint8_t>(g[0]))) << r << "," << c << " " << glyph;
    EXPECT_EQ(cell.fg, ansi(attr & 15)) << r << "," << c << " " << glyph;
    EXPECT_EQ(cell.bg, ansi(attr >> 4)) << r << "," << c << " " << glyph;
  };
  // The title bar: "░" from column 20 to 60 in W+/BG, the title at 36-44.
  expectCell(10, 20, "░", "W+/BG");
  expectCell(10, 60, "░", "W+/BG");
  const char* title = "E r r o r";
  for (int i = 0; i < 9; ++i) expectCell(10, 36 + i, std::string(1, title[i]).c_str(), "W+/BG");
  // The frame from row 11 to 15.
  expectCell(11, 20, "╔", "W+/B");
  expectCell(11, 40, "═", "W+/B");
  expectCell(11, 60, "╗", "W+/B");
  expectCell(13, 20, "║", "W+/B");
  expectCell(13, 60, "║", "W+/B");
  expectCell(15, 20, "╚", "W+/B");
  expectCell(15, 60, "╝", "W+/B");
  expectCell(13, 22, "V", "W/B");
  // The "Esc" mark on the bottom line.
  expectCell(15, 54, "┤", "W+/B");
  expectCell(15, 55, "E", "GR+/B");
  expectCell(15, 57, "c", "GR+/B");
  expectCell(15, 58, "├", "W+/B");
  // The shadow: columns 61-62 of rows 11-15 and row 16 from column 22 to 62, in attribute 8,
  // the desktop's "░" kept under it; the desktop around in BG/B.
  for (int r = 11; r <= 15; ++r) {
    expectCell(r, 61, "░", "N+/N");
    expectCell(r, 62, "░", "N+/N");
    expectCell(r, 63, "░", "BG/B");
  }
  for (int c = 22; c <= 62; ++c) expectCell(16, c, "░", "N+/N");
  expectCell(16, 21, "░", "BG/B");
  expectCell(10, 61, "░", "BG/B");
  // Special glyphs in a bright background colour: bullet, arrows, Ñ, º, block, NUL as blank.
  const char* glyphs[] = {"•", "↑", "↓", "→", "←", "Ñ", "º", "█", " "};
  for (int i = 0; i < 9; ++i) expectCell(2, 2 + i, glyphs[i], "BR+*/GR");

  // Keys typed into the pane, decoded by the backend.
  struct KeyCase { const char* tmuxKey; const char* shown; };
  const KeyCase keys[] = {{"F2", "Tecla: -1 "}, {"M-g", "Tecla: 290 "}, {"Up", "Tecla: 5 "},
                          {"C-F1", "Tecla: -20 "}, {"PPage", "Tecla: 18 "}, {"Enter", "Tecla: 13 "},
                          {"F10", "Tecla: -9 "}, {"BSpace", "Tecla: 8 "}, {"C-c", "Tecla: 3 "}};
  for (const auto& k : keys) {
    tmux({"send-keys", "-t", "qb", k.tmuxKey});
    EXPECT_TRUE(waitFor(k.shown)) << k.tmuxKey;
  }
  // The key line is in W/N: white on black of its own, not the terminal's default colours
  // (which stand for it where pairs are short).
  if (terminal == "tmux-256color") {
    pane = parsePane(capture(true));
    expectCell(22, 0, "T", "W/N");
  }
  // Esc answers at once and ends the demo with exit code 0 (Ctrl-C above did not end it).
  tmux({"send-keys", "-t", "qb", "Escape"});
  std::string code;
  for (int i = 0; i < 200 && code.empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::ifstream(exitFile()) >> code;
  }
  EXPECT_EQ(code, "0");
}

INSTANTIATE_TEST_SUITE_P(Terminals, TmuxWindow, ::testing::Values("tmux-256color", "screen"),
                         [](const auto& info) { return std::string(info.param == std::string("screen") ? "Screen8" : "Tmux256"); });

TEST_F(TmuxDemo, TooSmallGetsAMessageUntilResized) {
  start("tmux-256color", 60, 20);
  if (IsSkipped()) return;
  ASSERT_TRUE(waitFor("La pantalla necesita 80 columnas x 25 filas")) << capture(false);
  EXPECT_EQ(capture(false).find("E r r o r"), std::string::npos);
  tmux({"resize-window", "-t", "qb", "-x", "80", "-y", "25"});
  ASSERT_TRUE(waitFor("E r r o r")) << capture(false);
  EXPECT_EQ(capture(false).find("La pantalla"), std::string::npos);
  Pane pane = parsePane(capture(true));
  ASSERT_GE(pane.size(), 16u);
  EXPECT_EQ(pane[11][20].ch, U'╔');
  EXPECT_EQ(pane[16][62].fg, 8);
}

}  // namespace
}  // namespace rt::term
