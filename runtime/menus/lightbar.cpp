/*
 * Each added prompt is drawn at once in the standard colour. choose runs a key loop: each pass
 * highlights the current prompt, shows its message, puts the cursor on it and waits for a key. A
 * hot key runs its handler and the pass repeats, drawing over whatever the handler left. A move
 * draws the old prompt plain before the next pass highlights the new one. choose and choosePrompt
 * both end by swapping prompts_ with an empty vector, so the next choice covers only prompts added
 * after it.
 */
#include "runtime/menus/lightbar.h"

#include "runtime/keys/keys.h"
#include "runtime/menus/hotkeyrun.h"

namespace rt::menus {

namespace {
unsigned char upperByte(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c; }
}  // namespace

void LightBar::add(Prompt prompt) {
  prompts_.push_back(std::move(prompt));
  draw(count() - 1, false);
}

void LightBar::draw(int index, bool highlighted) {
  const Prompt& p = prompts_[static_cast<size_t>(index)];
  screen_.write(p.row, p.col, p.text, highlighted ? screen_.enhancedAttr() : screen_.standardAttr());
}

void LightBar::showMessage(int index) {
  if (messageRow_ < 0) return;
  const std::string& m = prompts_[static_cast<size_t>(index)].message;
  screen_.clear(messageRow_, 0, messageRow_, screen_.maxCol());
  // For example, on 80 columns a 20-byte message starts at column 30; a message wider than the
  // screen gives a negative column, which the next line sets to 0.
  int col = messageCentred_ ? (screen_.cols() - static_cast<int>(m.size())) / 2 : 0;
  if (col < 0) col = 0;
  screen_.write(messageRow_, col, m, screen_.standardAttr());
}

int LightBar::byLetter(int key) const {
  // Space, control keys and the special keys above 255 never match a letter.
  if (key < 33 || key > 255) return -1;
  const unsigned char want = upperByte(static_cast<unsigned char>(key));
  for (size_t i = 0; i < prompts_.size(); ++i) {
    // Only the first non-blank byte of each prompt is compared; the break stops after it, and the
    // earliest prompt that matches wins.
    for (char c : prompts_[i].text) {
      if (c == ' ') continue;
      if (upperByte(static_cast<unsigned char>(c)) == want) return static_cast<int>(i);
      break;
    }
  }
  return -1;
}

int LightBar::choose(int start, const std::string& procedure, int line, const std::string& variable) {
  std::vector<Prompt> taken;
  if (prompts_.empty()) return 0;
  const int n = count();
  int cur = (start >= 1 && start <= n) ? start - 1 : 0;
  int result = 0;
  for (;;) {
    draw(cur, true);
    showMessage(cur);
    const Prompt& p = prompts_[static_cast<size_t>(cur)];
    screen_.setCursor(p.row, p.col);
    const int k = keyboard_.wait(0);
    if (runHotKey(keyboard_, k, procedure, line, variable)) continue;
    int next = cur;
    bool done = false;
    switch (k) {
      case key::Up:
      case key::Left:
        next = cur > 0 ? cur - 1 : (wrap_ ? n - 1 : cur);
        break;
      case key::Down:
      case key::Right:
        next = cur + 1 < n ? cur + 1 : (wrap_ ? 0 : cur);
        break;
      case key::Home: next = 0; break;
      case key::End: next = n - 1; break;
      case key::Enter:
      case key::PgUp:
      case key::PgDn:
        result = cur + 1;
        done = true;
        break;
      case key::Esc:
        result = 0;
        done = true;
        break;
      default: {
        int found = byLetter(k);
        if (found >= 0) {
          next = found;
          result = found + 1;
          done = true;
        }
        break;
      }
    }
    // A letter that chooses the prompt already under the bar leaves next equal to cur, so the
    // prompt keeps the highlight it already has.
    if (next != cur) {
      draw(cur, false);
      cur = next;
      if (done) draw(cur, true);
    }
    if (done) break;
  }
  // Swapping with the empty local forgets the prompts, and their memory goes with it.
  prompts_.swap(taken);
  return result;
}

int LightBar::choosePrompt(int n) {
  std::vector<Prompt> taken;
  int result = 0;
  if (n >= 1 && n <= count()) {
    draw(n - 1, true);
    showMessage(n - 1);
    const Prompt& p = prompts_[static_cast<size_t>(n - 1)];
    screen_.setCursor(p.row, p.col);
    result = n;
  }
  prompts_.swap(taken);
  return result;
}

}  // namespace rt::menus
