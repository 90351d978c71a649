// The manager, supervisor, extraction and cancellation passwords: how they are kept in their
// files (a salted slow hash, never the password itself) and how a typed text is checked.
#pragma once
#include <string>
#include <string_view>

#include "runtime/fs/fs.h"
#include "runtime/memfile/memfile.h"

namespace shell {

// The four password files, each holding one named value.
enum class PasswordFile { Gerente, Supervisor, Extraccion, Loteria };

struct PasswordFileName {
  const char* file;      // "GERENTE.PAS", "SUPERVIS.PAS", "EXTRAERT.PAS", "LOTERIA.PAS"
  const char* variable;  // "CLAVE_GER", "CLAVE_SUP", "CLAVE_EXT", "PASSWORD"
};
PasswordFileName passwordFileName(PasswordFile which);

// Passwords compare as 10-character upper-case texts: `typed` upper-cased, padded with blanks
// or cut to 10.
std::string passwordText(std::string_view typed);

// One stored password. Blank means "no password". A password an installation left in the old
// form (the 10-character text with every byte b written as 255 − b) is still read and checked.
class StoredPassword {
 public:
  // No password.
  StoredPassword() = default;
  // The value as a password file holds it: blank, a hash, or the old transformed text.
  static StoredPassword fromStored(std::string_view stored);
  // A new password from what the user typed: a fresh salted hash, or no password when blank.
  // Throws std::runtime_error only when the hashing itself fails (out of memory).
  static StoredPassword fromTyped(std::string_view typed);
  // A password file that exists but cannot be read: it is not blank and no text matches it.
  static StoredPassword unreadable();

  // True when no password is set (callers then ask nothing).
  bool isBlank() const { return kind_ == Kind::None; }
  bool isUnreadable() const { return kind_ == Kind::Unreadable; }
  // True when `typed` (compared as passwordText) is the password; with no password only a blank
  // text matches; nothing matches an unreadable one.
  bool matches(std::string_view typed) const;
  // The value a password file holds for it: 10 blanks, the hash, or the old transformed text.
  const std::string& stored() const { return stored_; }

 private:
  enum class Kind { None, Hash, OldForm, Unreadable };
  Kind kind_ = Kind::None;
  std::string stored_ = std::string(10, ' ');
};

struct PasswordLoad {
  StoredPassword password;  // no password when the file is missing; unreadable when damaged
  bool ok = true;           // false when the file exists but is damaged or lacks a text value
  std::string reason;       // why it is not ok
};

// Reads one password file from the data directory.
PasswordLoad loadPassword(const rt::fs::Names& names, PasswordFile which);

// Writes one password file, replacing it whole; refused for an unreadable password.
rt::memfile::Result savePassword(const rt::fs::Names& names, PasswordFile which, const StoredPassword& password);

}  // namespace shell
