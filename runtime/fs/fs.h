// Files as the program names them: 8.3 names found case-insensitively in the data directory,
// drive letters mapped to directories, wildcards, and the few file operations the screens use.
// Every function reports failure through its result; none throws for an ordinary failure.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "runtime/fs/filesystem.h"
#include "runtime/fs/keptlisting.h"
#include "runtime/fs/keptfiles.h"

namespace rt::fs {

// Where a program file name leads.
struct Location {
  std::string dir;   // the directory it lies in (the data directory or a drive's directory)
  std::string name;  // the file name part, as the program wrote it ("LOTERIA.CLR", "*.DBF")
};

// The context for resolving names: the data directory, the drive map, and the file system every
// file named through it is changed through.
class Names {
 public:
  // `dataDir` is the working directory of the program. Drives come from the environment:
  // QUIMBARA_DRIVE_A … QUIMBARA_DRIVE_Z name a directory each. `files` must outlive the names.
  explicit Names(std::string dataDir, FileSystem& files = localDisk());

  const std::string& dataDir() const { return dataDir_; }
  // The file system the files named here are written through.
  FileSystem& files() const { return *files_; }
  // Maps (or unmaps, with "") a drive letter to a directory, overriding the environment.
  void mapDrive(char letter, std::string dir);
  // The directory of a drive letter; nullopt when the drive is not mapped or its directory
  // does not exist (a drive that is not ready).
  std::optional<std::string> driveDir(char letter) const;

  // Splits "A:\AT001VEN.DBF", "A:ENGVEN", "LOTERIA.CLR" into directory and name; nullopt when the
  // drive is not ready. Path separators other than a drive's root are refused (nullopt): the program
  // only names files in the data directory or at a drive's root.
  std::optional<Location> locate(const std::string& programName) const;
  // The full path of an existing file, found case-insensitively; nullopt when absent or not ready.
  std::optional<std::string> find(const std::string& programName) const;
  // The full path of the name exactly as given, whether a file has it or not (find() tries it
  // first): for an open whose own failure tells that the file is not there, find() after it.
  // nullopt when the name is refused or the drive not ready.
  std::optional<std::string> exactPath(const std::string& programName) const;
  // The full path to create a file at: the existing file's path when one matches case-insensitively,
  // else the directory plus the name in upper case. nullopt when the drive is not ready.
  std::optional<std::string> pathFor(const std::string& programName) const;

  // The listing this terminal keeps of the names it lists again and again (KeptListing).
  KeptListing& keptListing() { return kept_; }
  const KeptListing& keptListing() const { return kept_; }
  // The files this terminal keeps open from one step to the next (KeptFiles): what it keeps, not
  // what the names mean, so that a step given the names read-only keeps them too.
  KeptFiles& keptFiles() const { return keptFiles_; }

 private:
  std::string dataDir_;
  FileSystem* files_;
  std::vector<std::pair<char, std::string>> overrides_;
  KeptListing kept_;
  mutable KeptFiles keptFiles_;
};

// `name` with `ext` (".DBF", ".MEM", ".NTX") added when it has no extension at all
// ("LOTERIA.CLR" and "LOTERIA." keep theirs). Case is kept.
std::string withDefaultExtension(const std::string& name, const std::string& ext);

// DOS wildcard match, case-insensitive: "*" any run, "?" exactly one character.
// "*.*" also matches names without a dot.
bool wildcardMatch(const std::string& pattern, const std::string& name);

bool exists(const Names& names, const std::string& programName);
// Erases a file; a missing file is no error. False when the file exists but cannot be erased
// (also when another terminal of this program holds it open).
bool erase(const Names& names, const std::string& programName);
// Renames; refused (false) when the target exists, the source is missing, or the source is open
// in another terminal.
bool rename(const Names& names, const std::string& from, const std::string& to);
// Copies a regular file, replacing the target, a block at a time (never the whole file in memory).
// False on any failure, and for a source longer than `maxBytes`; a failed copy leaves no partial
// target.
bool copy(const Names& names, const std::string& from, const std::string& to,
          uint64_t maxBytes = UINT64_MAX);
// True when both files exist and hold the same bytes (read a block at a time).
bool sameContents(const Names& names, const std::string& a, const std::string& b);
// Creates an empty file and closes it; false when it cannot.
bool touch(const Names& names, const std::string& programName);
// The writability probe of a drive: a new empty file of its own is made in the drive's directory
// (never an existing name, never through a link), closed and erased again. True when the drive is
// ready and all of it succeeded; nothing is left on the drive either way.
bool probeDrive(const Names& names, char letter);
// A whole file; nullopt when it cannot be read.
std::optional<std::string> readAll(const Names& names, const std::string& programName);
// Writes a whole file through a temporary file and a rename; false on failure.
bool writeAll(const Names& names, const std::string& programName, const std::string& bytes);
// The names (as stored on disk) matching a pattern such as "*.DBF", "A:\AT??????.DBF",
// sorted by name; empty when none or the drive is not ready.
std::vector<std::string> list(const Names& names, const std::string& pattern);
// The names (as stored on disk) of one directory matching any of `patterns`, sorted by name, each
// once; the directory is the first pattern's, and a pattern naming another directory matches
// nothing. Only the matching names are sorted: the rest of the directory costs one look each.
std::vector<std::string> list(const Names& names, const std::vector<std::string>& patterns);

}  // namespace rt::fs
