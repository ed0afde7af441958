#include "support/Unprivileged.h"

#include <sys/fsuid.h>
#include <unistd.h>

namespace {

constexpr int NobodyUser = 65534;

} // namespace

// Leaving user 0 drops the thread's file-system capabilities (reading past
// permissions among them); going back to 0 restores them.
TUnprivilegedFileAccess::TUnprivilegedFileAccess()
    : FPreviousUser(::geteuid() == 0 ? ::setfsuid(NobodyUser) : -1) {}

TUnprivilegedFileAccess::~TUnprivilegedFileAccess() {
    if (FPreviousUser >= 0)
        ::setfsuid(FPreviousUser);
}
