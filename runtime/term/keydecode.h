// Turning what a terminal sends into the program's key codes: escape sequences (xterm, tmux, the
// Linux console), Alt as an Esc prefix, and typed characters as CP437 bytes. Pure functions.
#pragma once
#include <string_view>

namespace rt::term {

// The key of one escape sequence given without its leading Esc: "[A" is Up, "OP" is F1,
// "[1;5P" is Ctrl-F1, "[5~" is PgUp, "[[A" is F1 on the Linux console; a single letter or digit
// is Alt with it ("g" is Alt-G). Returns 0 for a sequence it does not know.
int decodeEscape(std::string_view afterEsc);

// The length of the escape sequence at the start of `afterEsc` (bytes after the Esc): a CSI
// ("[" … final byte 0x40-0x7E), an SS3 ("O" and one byte), the console's "[[" and one byte, or
// one byte for Alt. Returns 0 when the bytes end before the sequence does.
int escapeLength(std::string_view afterEsc);

// The key of one byte sequence as read from a terminal in raw mode: a lone Esc is Esc; Esc and
// a sequence is decoded; DEL (127) and Ctrl-H are Backspace; CR and LF are Enter; a UTF-8
// character is its CP437 byte (0 when the code page has none). `used` receives the bytes taken
// (0 when `bytes` holds no complete key).
int decodeBytes(std::string_view bytes, int& used);

// The key of a Unicode character typed (ncurses wide input): ASCII and CP437 glyphs as their
// byte, DEL as Backspace, LF as Enter; 0 when the code page has no such character.
int keyFromChar(char32_t ch);

}  // namespace rt::term
