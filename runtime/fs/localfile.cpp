// Telling local filesystems from network shares by the filesystem's type; the opens that map
// nothing.
#include "runtime/fs/localfile.h"

#include <sys/vfs.h>

namespace rt::fs {
namespace {
thread_local int plainDepth = 0;  // the PlainReads alive on this thread
}  // namespace

PlainReads::PlainReads() { ++plainDepth; }
PlainReads::~PlainReads() { --plainDepth; }
bool plainReads() { return plainDepth > 0; }

bool onLocalFilesystem(int fd) {
  struct statfs st;
  if (::fstatfs(fd, &st) != 0) return false;
  switch (static_cast<unsigned long>(st.f_type)) {
    case 0x6969UL:      // NFS
    case 0x517BUL:      // SMB
    case 0xFF534D42UL:  // CIFS
    case 0xFE534D42UL:  // SMB2
    case 0x65735546UL:  // FUSE (sshfs and the like)
    case 0x73757245UL:  // CODA
    case 0x47504653UL:  // GPFS
    case 0x00C36400UL:  // CEPH
    case 0x6B414653UL:  // AFS
    case 0x5346414FUL:  // AFS
      return false;
    default:
      return true;
  }
}

}  // namespace rt::fs
