/*
 * Keeps each of the four passwords as one named value in its own file and checks typed text
 * against it. StoredPassword sorts a stored value by its form: a blank value, or one that flips
 * back to blanks, means no password; a value starting "$argon2" is a libsodium hash string;
 * anything else is the old byte-flipped text. New passwords are always stored as a fresh
 * crypto_pwhash_str hash. loadPassword and savePassword go through memfile restore and save, using
 * passwordFileName for the file and the variable name.
 */
#include "shell/passwords.h"

#include <sodium.h>

#include <stdexcept>

#include "dictionary/agencyfiles.h"

#include "runtime/memfile/variables.h"
#include "runtime/value/text.h"

namespace shell {
namespace {

// Every password compares at this width, which matches the default stored value of 10 blanks.
constexpr size_t kLength = 10;
// The start of the strings crypto_pwhash_str produces, which marks a stored value as a hash.
constexpr std::string_view kHashPrefix = "$argon2";

bool isBlankText(std::string_view s) { return s.find_first_not_of(' ') == std::string_view::npos; }

// The transform of the old password files, byte b as 255 − b; it is its own inverse.
std::string flipped(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(255 - static_cast<unsigned char>(c));
  return out;
}

void needSodium() {
  // sodium_init returns 1 once it is already initialised, so calling this before every hash or
  // verify is harmless; only a negative result is a failure.
  if (sodium_init() < 0) throw std::runtime_error("no se puede iniciar el cifrado");
}

}  // namespace

PasswordFileName passwordFileName(PasswordFile which) {
  switch (which) {
    case PasswordFile::Gerente: return {dictionary::kManagerPasswordFile, "CLAVE_GER"};
    case PasswordFile::Supervisor: return {dictionary::kSupervisorPasswordFile, "CLAVE_SUP"};
    case PasswordFile::Extraccion: return {dictionary::kExtractionPasswordFile, "CLAVE_EXT"};
    // Loteria leaves the switch and gets the cancellation file, as does any value outside the
    // enum.
    case PasswordFile::Loteria: break;
  }
  return {dictionary::kCancellationPasswordFile, "PASSWORD"};
}

std::string passwordText(std::string_view typed) { return rt::padRight(rt::upper(typed), kLength); }

StoredPassword StoredPassword::fromStored(std::string_view stored) {
  StoredPassword p;
  if (isBlankText(stored)) return p;
  if (stored.substr(0, kHashPrefix.size()) == kHashPrefix) {
    p.kind_ = Kind::Hash;
  } else if (isBlankText(flipped(stored))) {
    return p;  // an old file holding "no password"
  } else {
    p.kind_ = Kind::OldForm;
  }
  p.stored_ = std::string(stored);
  return p;
}

StoredPassword StoredPassword::fromTyped(std::string_view typed) {
  const std::string text = passwordText(typed);
  StoredPassword p;
  // A blank typed text becomes no password rather than a hash of ten blanks.
  if (isBlankText(text)) return p;
  needSodium();
  char hash[crypto_pwhash_STRBYTES];
  // The output string holds the algorithm, its limits and the salt, so crypto_pwhash_str_verify
  // needs nothing else.
  if (crypto_pwhash_str(hash, text.data(), text.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                        crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0) {
    throw std::runtime_error("fall\xa2 el cifrado de la clave");
  }
  p.kind_ = Kind::Hash;
  p.stored_ = hash;
  return p;
}

StoredPassword StoredPassword::unreadable() {
  StoredPassword p;
  p.kind_ = Kind::Unreadable;
  // An empty stored text, unlike the default 10 blanks, marks this kind; savePassword refuses to
  // write it.
  p.stored_.clear();
  return p;
}

bool StoredPassword::matches(std::string_view typed) const {
  const std::string text = passwordText(typed);
  switch (kind_) {
    case Kind::None: return isBlankText(text);
    // The old text is flipped back and padded to 10, then compared with the upper-cased, padded
    // typed text.
    case Kind::OldForm: return rt::padRight(flipped(stored_), kLength) == text;
    case Kind::Hash:
      // A valid hash string must fit crypto_pwhash_STRBYTES including its terminating NUL. A
      // longer one is rejected without calling verify.
      if (stored_.size() >= crypto_pwhash_STRBYTES) return false;
      needSodium();
      return crypto_pwhash_str_verify(stored_.c_str(), text.data(), text.size()) == 0;
    case Kind::Unreadable: break;
  }
  return false;
}

PasswordLoad loadPassword(const rt::fs::Names& names, PasswordFile which) {
  const PasswordFileName name = passwordFileName(which);
  PasswordLoad load;
  // A missing file gives the default load: no password, with ok left true.
  if (!rt::fs::exists(names, name.file)) return load;
  rt::Variables vars;
  rt::memfile::Result read = rt::memfile::restore(names, name.file, vars);
  if (!read.ok) {
    load = {StoredPassword::unreadable(), false, read.reason};
  } else if (!vars.get(name.variable).isText()) {
    load = {StoredPassword::unreadable(), false, std::string(name.file) + ": sin texto en " + name.variable};
  } else {
    load.password = StoredPassword::fromStored(vars.get(name.variable).asText());
  }
  return load;
}

rt::memfile::Result savePassword(const rt::fs::Names& names, PasswordFile which, const StoredPassword& password) {
  const PasswordFileName name = passwordFileName(which);
  // Refusing here keeps a damaged file from being replaced by an empty value.
  if (password.isUnreadable()) return {false, std::string(name.file) + ": unreadable password not written"};
  rt::Variables vars;
  vars.set(name.variable, rt::Value::text(password.stored()));
  return rt::memfile::save(names, name.file, vars);
}

}  // namespace shell
