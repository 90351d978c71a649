// The files of the data directory a terminal keeps open from one step to the next, to take its
// locks on (the tables of its gates, the draws' table), and what is known of each being the file
// at its name.
#pragma once
#include <cstdint>
#include <string>

#include "runtime/fs/dirstamp.h"
#include "runtime/fs/openfile.h"

namespace store {

// How a kept file is known to be the file at its name when it is given.
enum class AtName {
  Looked,  // its name looked at right before it is given (unless a look under `seen` promises it)
  Later,   // confirmed after it is given, by confirmAtName() with the look the caller makes next
};

// What a kept file is kept for: each use has descriptors of its own (the locks of one open file
// description never wait for each other).
enum class KeptFor { Gates, Draws };

struct KeptFile {
  rt::fs::OpenFile file;
  uint64_t foundUnder = 0;  // the stamp id of a look made before its name was last found to lead to it
  bool lookFirst = false;   // found not at its name: looked at before it is given again
  bool lent = false;        // lent to one holder alone (KeptFor::Draws)
};

// The file at `path` that `owner` (a terminal: its work areas) keeps for `use`, opened (for
// reading and writing) on first use and again when the path now names another file (a table
// rebuilt by compaction is a new file); nullptr when it cannot be opened. `seen`: the stamp of
// the last look at the data directory, made before this call: a file found at its name after a
// look under the same stamp is still at it, and its name is not looked at. `unconfirmed` set
// when it is given without a look at its name (AtName::Later), for confirmAtName(). For
// KeptFor::Draws the file is lent, to the caller alone until giveBack(): nullptr while it is lent.
KeptFile* keptFile(const std::string& path, const void* owner, KeptFor use, const rt::fs::DirStamp* seen,
                   AtName atName, bool& unconfirmed);
// Whether `kept`, given unconfirmed, is the file at `path`, after the look made since that gave
// `stamp`: found there after a look under the same stamp, or its name looked at now. False: it
// is not, and the next keptFile() looks at its name first.
bool confirmAtName(KeptFile& kept, const std::string& path, const rt::fs::DirStamp& stamp);
// A file lent by keptFile() given back, every lock its holder took on it let go.
void giveBack(KeptFile& kept);

}  // namespace store
