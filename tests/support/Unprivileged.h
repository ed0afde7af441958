#pragma once

// While it lives, the calling thread's file accesses are checked as an ordinary
// user's, also when the tests run as root (as CI runs them): root passes every
// permission check, so a file made unreadable would otherwise read fine. Only
// this thread changes (Linux keeps the file-system user per thread).
class TUnprivilegedFileAccess {
public:
    TUnprivilegedFileAccess();
    ~TUnprivilegedFileAccess();
    TUnprivilegedFileAccess(const TUnprivilegedFileAccess&) = delete;
    TUnprivilegedFileAccess& operator=(const TUnprivilegedFileAccess&) = delete;

private:
    int FPreviousUser;
};
