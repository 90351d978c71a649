// Trying every disk image a power cut may leave: each cut point and policy made into a directory,
// restarted in a child process, then read by the independent readers; the failing images told by
// the cut and policy that made them. For a closer look: QB_POWERCUT_ALL=1 tells every failing
// image, QB_POWERCUT_KEEP=DIR keeps the restarted images there.
#pragma once
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <iostream>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/support/testdisk.h"
#include "tests/support/child.h"
#include "tests/support/crashimage.h"
#include "tests/support/xbasecheck.h"

namespace crashimage {

// One disk image tried: how it was made and what was wrong after its restart.
struct Image {
  std::string made;
  Policy policy;
  std::vector<std::string> problems;
};

// The cuts to try: every one when there are few, else the first, the last, every cut right after a
// sync and a seeded sample of the rest, `most` in all.
inline std::vector<size_t> cutsToTry(const std::vector<Op>& ops, size_t most) {
  std::set<size_t> cuts{0, ops.size()};
  for (size_t i = 0; i < ops.size(); ++i)
    if (ops[i].kind == qbtest::ChangeKind::Sync) cuts.insert(i + 1);
  std::vector<size_t> rest;
  for (size_t k = 0; k <= ops.size(); ++k)
    if (!cuts.count(k)) rest.push_back(k);
  std::mt19937 pick(16);
  std::shuffle(rest.begin(), rest.end(), pick);
  for (size_t k : rest) {
    if (cuts.size() >= most) break;
    cuts.insert(k);
  }
  return {cuts.begin(), cuts.end()};
}

// How many cuts to try at most: `plain`, a third of it in a sanitized build (each restart is a
// forked child, much dearer there).
inline size_t cutBudget(size_t plain) {
#if defined(__SANITIZE_ADDRESS__)
  return plain / 3;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  return plain / 3;
#else
  return plain;
#endif
#else
  return plain;
#endif
}

// The start-up on an image directory, run in a child: exit 0 when it ended well, 4 when its journal
// is still there, 5 when it failed (what it said written to the file given second).
using Restart = std::function<int(const std::string& imageDir, const std::string& saidFile)>;

// Every image of `cutsToTry(ops, cutBudget(most))` under each policy, identical ones once, written to
// `scratch`/images/NNNNN and restarted.
inline std::vector<Image> tryImages(const Files& before, const std::vector<Op>& ops, const std::string& scratch,
                                    const Restart& restart, size_t most = 90) {
  std::vector<Image> tried;
  std::set<std::size_t> seen;
  for (size_t cut : cutsToTry(ops, cutBudget(most))) {
    const Disk disk = replay(before, ops, cut);
    const uint32_t seed = static_cast<uint32_t>(cut) * 7919u;
    for (const Choice& c : {Choice{Policy::Nothing}, Choice{Policy::Everything}, Choice{Policy::SomePages, seed + 1},
                            Choice{Policy::SomePages, seed + 2}, Choice{Policy::Torn, seed + 3},
                            Choice{Policy::LaterPages}, Choice{Policy::Nothing, 0, true},
                            Choice{Policy::SomePages, seed + 4, true}}) {
      const Files files = materialize(disk, c);
      std::string all;
      for (const auto& [name, bytes] : files) all += name + '\0' + bytes + '\0';
      if (!seen.insert(std::hash<std::string>{}(all)).second) continue;
      Image image{"cut after change " + std::to_string(cut) + " of " + std::to_string(ops.size()) +
                      (cut ? " (" + describe(ops[cut - 1]) + ")" : std::string(" (none)")) + ", " + describe(c),
                  c.policy, {}};
      char id[16];
      std::snprintf(id, sizeof id, "/%05zu", tried.size());
      const std::string dir = scratch + "/images" + id, said = scratch + id + ".said";
      writeFiles(dir, files);
      qbtest::Child restarted([&] {
        // A restart after a power cut runs in another boot, one that began after every file of the
        // image was last changed.
        qbtest::disk().bootBegan = std::time(nullptr) + 1;
        qbtest::disk().boot = "boot-after-the-cut";
        return restart(dir, said);
      });
      if (!restarted.started()) return tried;
      const qbtest::Ending end = restarted.wait();
      if (!end.exited) {
        image.problems.push_back("the restart crashed");
      } else if (end.code == 4) {
        image.problems.push_back("the journal is still there after the restart");
      } else if (end.code != 0) {
        std::ifstream in(said);
        image.problems.push_back("the restart failed: " + std::string(std::istreambuf_iterator<char>(in), {}));
      }
      tried.push_back(std::move(image));
    }
  }
  return tried;
}

// The readers over `scratch`/images: `tablesCheck` by /usr/bin/python3 (one problem a line, each
// starting with its image's number) and the index check by /usr/bin/perl; their problems added
// to the images. False when the readers are missing.
inline bool readImages(std::vector<Image>& tried, const std::string& scratch, const char* tablesCheck) {
  if (!qbtest::haveProgram("/usr/bin/python3") || !qbtest::haveProgram("/usr/bin/perl")) return false;
  const std::string images = scratch + "/images";
  for (const std::string& out : {qbtest::runCheckScript("/usr/bin/python3", scratch, tablesCheck, images),
                                 qbtest::runCheckScript("/usr/bin/perl", scratch, qbtest::kIndexCheck, images)}) {
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
      if (line == "OK" || line.rfind("OK ", 0) == 0) continue;
      const size_t slash = line.find("/images/");
      const size_t at = slash == std::string::npos ? 0 : slash + 8;
      const size_t id = static_cast<size_t>(std::atoi(line.c_str() + at));
      if (std::isdigit(static_cast<unsigned char>(line[at])) && id < tried.size())
        tried[id].problems.push_back(line.substr(line.find(' ', at) + 1));
      else
        ADD_FAILURE() << "a reader said: " << line;
    }
  }
  return true;
}

// The failing images counted by policy, the first two of each told in full; "" when none failed.
inline std::string failures(const std::vector<Image>& tried) {
  std::map<Policy, int> byPolicy;
  std::string told;
  for (const Image& im : tried) {
    if (im.problems.empty()) continue;
    if (++byPolicy[im.policy] > 2 && !std::getenv("QB_POWERCUT_ALL")) continue;
    told += im.made + ":\n";
    for (size_t k = 0; k < im.problems.size() && k < 4; ++k) told += "    " + im.problems[k] + "\n";
  }
  if (told.empty()) return "";
  std::string head = "failing images by policy:";
  for (const auto& [policy, n] : byPolicy) head += " " + name(policy) + " " + std::to_string(n) + ";";
  return head + "\n" + told;
}

// QB_POWERCUT_KEEP=DIR: the restarted images copied there, with IMAGES telling how each was made.
inline void keepImages(const std::vector<Image>& tried, const std::string& scratch) {
  const char* keep = std::getenv("QB_POWERCUT_KEEP");
  if (!keep) return;
  std::filesystem::copy(scratch + "/images", keep, std::filesystem::copy_options::recursive);
  std::ofstream list(std::string(keep) + "/IMAGES");
  for (size_t k = 0; k < tried.size(); ++k) list << k << " " << tried[k].made << "\n";
}

// The whole run of a power-cut test: the images of `tryImages` (at most `most` cuts) restarted, read
// by the readers with `tablesCheck`, each failure told; QB_POWERCUT_KEEP honoured.
inline void expectEveryImageSound(const Files& before, const std::vector<Op>& ops, const std::string& scratch,
                                  const Restart& restart, const char* tablesCheck, size_t most = 90) {
  std::vector<Image> tried = tryImages(before, ops, scratch, restart, most);
  EXPECT_GT(tried.size(), cutBudget(most) / 2);
  if (!readImages(tried, scratch, tablesCheck))
    std::cout << "/usr/bin/python3 or /usr/bin/perl missing: only the restarts were checked\n";
  EXPECT_EQ(failures(tried), "") << tried.size() << " images tried";
  keepImages(tried, scratch);
}

}  // namespace crashimage
