// The text screen: 80 columns by 25, 28, 43 or 50 rows of cells (a CP437 byte and an attribute),
// the current colours, the cursor, and a damaged range per row for the backend that shows it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/screen/colour.h"

namespace rt {

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

// Cursor shapes by their numbers in the program (shape 3 is the full block).
enum class CursorShape : int { None = 0, Underline = 1, LowerHalf = 2, Block = 3, UpperHalf = 4 };

// The columns [first, last] of a row changed since the last markClean(); empty when first > last.
struct RowDamage {
  int first = 1;
  int last = 0;
  bool empty() const { return first > last; }
};

class Screen {
 public:
  static constexpr int kColumns = 80;

  // A screen of `rows` rows (25, 28, 43 or 50; anything else gives 25), all blank in W/N.
  explicit Screen(int rows = 25);
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  // --- size
  int rows() const { return rows_; }
  int cols() const { return kColumns; }
  int maxRow() const { return rows_ - 1; }
  int maxCol() const { return kColumns - 1; }
  // Switches to 25, 28, 43 or 50 rows: the screen is cleared to blanks in W/N and the cursor goes
  // to 0,0. Returns false (and changes nothing) for any other height.
  bool setRows(int rows);
  static bool validRows(int rows);

  // --- colours
  // Applies a colour text (see ColourSet::apply); the standard slot becomes the current one.
  void setColour(std::string_view text);
  // The colour text in force, in canonical letters; setColour(colourText()) restores it.
  std::string colourText() const { return colours_.text(); }
  const ColourSet& colours() const { return colours_; }
  // Puts back a whole colour set as colours() gave it, every slot; the standard slot becomes the
  // current one, as after setColour().
  void setColours(const ColourSet& colours) {
    colours_ = colours;
    slot_ = ColourSlot::Standard;
  }
  // Chooses the slot later outputs without a colour of their own use; it stays until changed.
  void selectSlot(ColourSlot slot) { slot_ = slot; }
  // The attribute of the selected slot (the standard one unless selectSlot() chose another).
  uint8_t currentAttr() const { return colours_.attr(slot_); }
  uint8_t standardAttr() const { return colours_.attr(ColourSlot::Standard); }
  uint8_t enhancedAttr() const { return colours_.attr(ColourSlot::Enhanced); }
  // The colour-or-monochrome test; the backend tells which it is (default colour).
  bool isColour() const { return colour_; }
  void setColourDisplay(bool colour) { colour_ = colour; }

  // --- output (everything is clipped at the screen's edges; nothing outside is touched)
  // Writes CP437 bytes at row, col in the current attribute; the cursor ends after the text.
  void write(int row, int col, std::string_view text);
  // The same in the given attribute.
  void write(int row, int col, std::string_view text, uint8_t attr);
  // Writes at the cursor position in the current attribute and moves the cursor on.
  void writeAtCursor(std::string_view text);
  // Draws a box on the edges of the rectangle with a frame string: top-left, top, top-right, right,
  // bottom-right, bottom, bottom-left, left; a ninth character fills the inside (with eight the
  // inside is untouched; missing frame characters draw blanks). Rectangles with bottom < top or
  // right < left draw nothing. The cursor goes to top+1, left+1.
  void box(int top, int left, int bottom, int right, std::string_view frame, uint8_t attr);
  // Every cell of the rectangle, edges included, gets the byte in the attribute.
  void fill(int top, int left, int bottom, int right, uint8_t ch, uint8_t attr);
  // Blanks the rectangle in the standard attribute.
  void clear(int top, int left, int bottom, int right);
  // Blanks the whole screen in the standard attribute and puts the cursor at 0,0.
  void clearAll();
  // Scrolls the rectangle up by n rows (down when n < 0); rows that come in are blank in the
  // standard attribute; n = 0 or |n| >= the height blanks the rectangle.
  void scroll(int top, int left, int bottom, int right, int n);
  // Sets the attribute of every cell of the rectangle, keeping the characters (shadows).
  void setAttr(int top, int left, int bottom, int right, uint8_t attr);

  // --- save and restore
  // The rectangle as (byte, attribute) pairs, row by row: 2 * width * height bytes. Cells outside
  // the screen read as blanks in W/N.
  std::string save(int top, int left, int bottom, int right) const;
  // The same into `out`, which it replaces (its room kept: a save made again and again into one
  // string allocates nothing once it is large enough).
  void saveInto(int top, int left, int bottom, int right, std::string& out) const;
  // Puts pairs saved by save() back into a rectangle of any shape, row by row; a shorter string
  // restores as many cells as it holds, a longer one is cut; cells outside the screen are skipped.
  void restore(int top, int left, int bottom, int right, std::string_view pairs);
  std::string saveAll() const { return save(0, 0, maxRow(), maxCol()); }
  void saveAllInto(std::string& out) const { saveInto(0, 0, maxRow(), maxCol(), out); }
  void restoreAll(std::string_view pairs) { restore(0, 0, maxRow(), maxCol(), pairs); }

  // --- cursor (the position may lie off the screen after a write; the backend clamps it)
  void setCursor(int row, int col) { curRow_ = row; curCol_ = col; }
  int cursorRow() const { return curRow_; }
  int cursorCol() const { return curCol_; }
  void setCursorShape(CursorShape shape) { shape_ = shape; }
  CursorShape cursorShape() const { return shape_; }

  // --- readers (tests and backends)
  // The cell at row, col; a blank in W/N outside the screen.
  Cell cell(int row, int col) const;
  // The bytes of a row (80 bytes), or of `len` columns from `col`.
  std::string rowText(int row) const { return text(row, 0, kColumns); }
  std::string text(int row, int col, int len) const;
  // The attributes of a row, one per column.
  std::vector<uint8_t> rowAttrs(int row) const;

  // --- damage, for the backend
  RowDamage damage(int row) const;
  // Forgets all damage (after a backend has shown every changed cell).
  void markClean();
  // Marks every cell as changed (after the terminal was cleared or resized).
  void touchAll();

 private:
  bool inside(int row, int col) const { return row >= 0 && row < rows_ && col >= 0 && col < kColumns; }
  void put(int row, int col, Cell c);  // sets one cell (inside only) and records the damage
  Cell& at(int row, int col) { return cells_[static_cast<size_t>(row) * kColumns + col]; }
  const Cell& at(int row, int col) const { return cells_[static_cast<size_t>(row) * kColumns + col]; }

  int rows_ = 25;
  std::vector<Cell> cells_;         // rows_ * kColumns, row by row
  std::vector<RowDamage> damage_;   // one per row
  ColourSet colours_;
  ColourSlot slot_ = ColourSlot::Standard;
  bool colour_ = true;
  int curRow_ = 0;
  int curCol_ = 0;
  CursorShape shape_ = CursorShape::Underline;
};

}  // namespace rt
