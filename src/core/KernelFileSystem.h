#pragma once

// True when an open directory belongs to one of the kernel's own file systems
// (proc, sysfs, cgroups, …): they describe the running system, never hold
// user files, and a walk through them reaches devices that block and links
// that lead back to "/".
bool IsKernelFileSystem(int directoryDescriptor);
