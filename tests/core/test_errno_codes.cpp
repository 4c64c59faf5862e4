#include <gtest/gtest.h>

#include <cerrno>

#include "errno_codes.h"

namespace kettwerk {
namespace {

struct ErrnoCase {
    int error;
    IoCode code;
};

class ErrnoMappingTest : public ::testing::TestWithParam<ErrnoCase> {};

// Messages must read the same on every platform, so each errno lands on the Windows code of the same meaning and
// never on a row of another one merely because the numbers coincide (EIO is 5 on Linux).
TEST_P(ErrnoMappingTest, KeepsTheMeaning) {
    EXPECT_EQ(WindowsCodeFromErrno(GetParam().error), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(Table, ErrnoMappingTest,
                         ::testing::Values(ErrnoCase{ENOENT, 2}, ErrnoCase{ENOTDIR, 3}, ErrnoCase{ENAMETOOLONG, 3},
                                           ErrnoCase{ELOOP, 3}, ErrnoCase{EMFILE, 4}, ErrnoCase{ENFILE, 4},
                                           ErrnoCase{EACCES, 5}, ErrnoCase{EPERM, 5}, ErrnoCase{EISDIR, 5},
                                           ErrnoCase{EROFS, 5}, ErrnoCase{EBADF, 6}, ErrnoCase{ENOSPC, 112},
                                           ErrnoCase{EDQUOT, 112}, ErrnoCase{EIO, 1117}, ErrnoCase{EFBIG, 223},
                                           ErrnoCase{EPIPE, 109}, ErrnoCase{ETXTBSY, 32},
                                           ErrnoCase{EPROTO, kUnmappedErrnoBit | EPROTO}));

TEST(ErrnoMappingTest, UnmappedErrnoNeverHitsATableRow) {
    for (int error = 1; error < 134; ++error) {
        const auto code = WindowsCodeFromErrno(error);
        const bool tableRow =
            code == 2 || code == 3 || code == 4 || code == 5 || code == 100 || code == 101 || code == 106;
        if (tableRow) {
            EXPECT_TRUE(error == ENOENT || error == ENOTDIR || error == ENAMETOOLONG || error == ELOOP ||
                        error == EMFILE || error == ENFILE || error == EACCES || error == EPERM || error == EISDIR ||
                        error == EROFS)
                << "errno " << error << " reads as code " << code;
        }
    }
}

}  // namespace
}  // namespace kettwerk
