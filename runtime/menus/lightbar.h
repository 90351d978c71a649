// Light-bar prompts at fixed screen positions: the prompts are added one by one, then the user
// moves a highlight over them and chooses one (the chosen number, or 0 for Esc).
#pragma once
#include <string>
#include <vector>

#include "runtime/keys/keyboard.h"
#include "runtime/screen/screen.h"

namespace rt::menus {

struct Prompt {
  int row = 0;
  int col = 0;
  std::string text;
  std::string message;  // shown on the message row while the prompt is highlighted ("" for none)
};

class LightBar {
 public:
  // Reads keys from `keyboard` and draws on `screen`; both must outlive this object.
  LightBar(Screen& screen, Keyboard& keyboard) : screen_(screen), keyboard_(keyboard) {}
  LightBar(const LightBar&) = delete;
  LightBar& operator=(const LightBar&) = delete;

  // Moving past the last prompt goes to the first and before the first to the last (otherwise
  // the bar stops there).
  void setWrap(bool on) { wrap_ = on; }
  bool wrap() const { return wrap_; }
  // The row where prompt messages show (-1: none), centred on the screen or from column 0.
  void setMessageRow(int row, bool centred = false) { messageRow_ = row; messageCentred_ = centred; }

  // Adds a prompt and shows its text at its place in the standard colour.
  void add(Prompt prompt);
  void add(int row, int col, std::string text, std::string message = "") {
    add(Prompt{row, col, std::move(text), std::move(message)});
  }
  int count() const { return static_cast<int>(prompts_.size()); }

  // Runs the light bar over the prompts added since the last choice, starting on prompt `start`
  // (from 1; out of range starts on the first). Up/Left and Down/Right move, Home and End go to
  // the first and the last, Enter, PgUp and PgDn choose the highlighted prompt, the first letter
  // of a prompt (blanks skipped, either case) chooses it, Esc gives 0. Hot keys run their
  // handlers (`procedure`, `line`, `variable` are handed to them). The chosen prompt stays
  // highlighted; the prompts are then forgotten. Without prompts it returns 0 at once.
  int choose(int start = 1, const std::string& procedure = "", int line = 0, const std::string& variable = "");
  // Chooses prompt `n` (from 1) without reading a key, as choose(n) with Enter would: it shows
  // highlighted with its message. Returns `n`, or 0 with nothing drawn when there is no such
  // prompt; the prompts are forgotten either way.
  int choosePrompt(int n);

 private:
  void draw(int index, bool highlighted);
  void showMessage(int index);
  int byLetter(int key) const;  // prompt index whose first letter is the key, or -1

  Screen& screen_;
  Keyboard& keyboard_;
  std::vector<Prompt> prompts_;
  bool wrap_ = false;
  int messageRow_ = -1;
  bool messageCentred_ = false;
};

}  // namespace rt::menus
