#pragma once

#include <unistd.h>

// Root may write into any folder, so a read-only folder is no fault to it. While
// this lives, a process started as root acts as the ordinary user "nobody" (real
// and effective IDs); the saved IDs bring root back afterwards. A process that
// is no root stays as it is.
class TOrdinaryUser {
public:
    static constexpr uid_t Nobody = 65534;

    TOrdinaryUser() {
        if (geteuid() != 0)
            return;
        FGroupSwitched = setresgid(Nobody, Nobody, 0) == 0;
        FUserSwitched = FGroupSwitched && setresuid(Nobody, Nobody, 0) == 0;
    }
    ~TOrdinaryUser() {
        if (FUserSwitched && setresuid(0, 0, 0) != 0)
            return;
        if (FGroupSwitched && setresgid(0, 0, 0) != 0)
            return;
    }
    TOrdinaryUser(const TOrdinaryUser&) = delete;
    TOrdinaryUser& operator=(const TOrdinaryUser&) = delete;

    // False when the switch failed: the test cannot make its fault.
    bool Ordinary() const { return geteuid() != 0; }

private:
    bool FGroupSwitched = false;
    bool FUserSwitched = false;
};
