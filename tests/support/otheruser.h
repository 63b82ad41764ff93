#pragma once
// The test process acting as another user of the machine (its effective
// user and group) while the object lives, for what only a user without the
// administrator's rights meets: a folder that user may not write or search.
// Only a process run by the administrator can; ok() says whether it did.
#include <gtest/gtest.h>

#include <sys/types.h>
#include <unistd.h>

namespace testsupport {

class AsOtherUser {
public:
    static constexpr uid_t kUser = 65534;
    AsOtherUser() : ok_(::geteuid() == 0 && ::setegid(kUser) == 0 && ::seteuid(kUser) == 0) {}
    ~AsOtherUser()
    {
        if (ok_) {
            EXPECT_EQ(::seteuid(0), 0);
            EXPECT_EQ(::setegid(0), 0);
        }
    }
    AsOtherUser(const AsOtherUser&) = delete;
    AsOtherUser& operator=(const AsOtherUser&) = delete;
    bool ok() const { return ok_; }

private:
    bool ok_;
};

} // namespace testsupport
