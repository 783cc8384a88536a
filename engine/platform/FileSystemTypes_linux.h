// The file systems the Linux bodies of this room tell apart, by the type
// statfs(2) gives, in one place and one form.
#pragma once

#include <linux/magic.h>
#include <sys/statfs.h>

namespace modBinary {

using FileSystemType = decltype(statfs::f_type);

#ifndef EXFAT_SUPER_MAGIC
#define EXFAT_SUPER_MAGIC 0x2011BAB0  // as Linux 5.7 and later name it
#endif

// Those that fold letter case always, and those that do where a folder says so.
inline constexpr FileSystemType Fat = MSDOS_SUPER_MAGIC;
inline constexpr FileSystemType Exfat = EXFAT_SUPER_MAGIC;
inline constexpr FileSystemType Ext4 = EXT4_SUPER_MAGIC;
inline constexpr FileSystemType F2fs = F2FS_SUPER_MAGIC;
inline constexpr FileSystemType Tmpfs = TMPFS_MAGIC;
inline constexpr FileSystemType Btrfs = BTRFS_SUPER_MAGIC;
inline constexpr FileSystemType Xfs = XFS_SUPER_MAGIC;
// Those that show one mode for every file: NTFS by the kernel's two drivers, and
// FUSE, on which the sticks' file systems are mounted (sshfs keeps modes, and
// is judged as they are all the same).
inline constexpr FileSystemType NtfsOld = 0x5346544e;
inline constexpr FileSystemType Ntfs3 = 0x7366746e;
inline constexpr FileSystemType Fuse = 0x65735546;
// configfs, which <linux/magic.h> leaves out.
inline constexpr FileSystemType ConfigFs = 0x62656570;

// Those whose files' sizes say nothing of what reading them gives.
inline constexpr FileSystemType PseudoFileSystemTypes[] = {
    PROC_SUPER_MAGIC, SYSFS_MAGIC,        DEBUGFS_MAGIC,       TRACEFS_MAGIC,
    SECURITYFS_MAGIC, CGROUP_SUPER_MAGIC, CGROUP2_SUPER_MAGIC, ConfigFs,
    BPF_FS_MAGIC,     EFIVARFS_MAGIC,     PSTOREFS_MAGIC,
};

}  // namespace modBinary
