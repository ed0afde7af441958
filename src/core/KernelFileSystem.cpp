/*
 * Tells whether an open directory lies on a kernel file system by reading its file system type
 * with fstatfs and looking it up in a fixed list of twelve kernel magic numbers.
 */
#include "core/KernelFileSystem.h"

#include <algorithm>
#include <array>
#include <linux/magic.h>
#include <sys/vfs.h>

bool IsKernelFileSystem(int directoryDescriptor) {
    static constexpr std::array<unsigned long, 12> KernelTypes = {
        PROC_SUPER_MAGIC,    SYSFS_MAGIC,    DEVPTS_SUPER_MAGIC, CGROUP_SUPER_MAGIC,
        CGROUP2_SUPER_MAGIC, DEBUGFS_MAGIC,  TRACEFS_MAGIC,      SECURITYFS_MAGIC,
        BPF_FS_MAGIC,        PSTOREFS_MAGIC, BINFMTFS_MAGIC,     NSFS_MAGIC};
    struct statfs status = {};
    // When fstatfs fails, the directory counts as an ordinary one rather than a kernel file
    // system.
    if (fstatfs(directoryDescriptor, &status) != 0)
        return false;
    return std::find(KernelTypes.begin(), KernelTypes.end(), static_cast<unsigned long>(status.f_type)) !=
           KernelTypes.end();
}
