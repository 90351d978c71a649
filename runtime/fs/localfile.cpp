// Telling local filesystems from network shares by the filesystem's type.
#include "runtime/fs/localfile.h"

#include <sys/vfs.h>

namespace rt::fs {
bool onLocalFilesystem(int fd) {
  struct statfs st;
  return ::fstatfs(fd, &st) == 0 && coherentFilesystemType(static_cast<unsigned long>(st.f_type));
}

bool coherentFilesystemType(unsigned long type) {
  switch (type) {
    case 0xEF53UL:      // ext2, ext3, ext4
    case 0x58465342UL:  // XFS
    case 0x9123683EUL:  // Btrfs
    case 0x01021994UL:  // tmpfs
      return true;
    default:
      return false;  // NFS, SMB/CIFS, FUSE and whatever else: not known to be coherent
  }
}

}  // namespace rt::fs
