#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>

#include "child_process.h"
#include "errno_codes.h"
#include "row_name.h"
#include "temp_dir.h"

namespace kettwerk::testing {
namespace {

// Messages must read the same on every platform, so each errno lands on the Windows code of the same meaning and
// never on a row of another one merely because the numbers coincide (EIO is 5 on Linux, "Zugriff verweigert" on
// Windows). Each case makes the system fail as a join meets it, in a child of its own (some change limits or the
// user), and the child hands back the errno it got.
struct OsFailure {
    const char* name;
    std::function<int(const TempDir&)> fail;  // -1 with errno set, as the system call returned
    IoCode code;
};

class OsFailureTest : public ::testing::TestWithParam<OsFailure> {};

TEST_P(OsFailureTest, IsTheWindowsCodeOfTheSameFailure) {
    TempDir dir;
    dir.Write("datei", "x");
    const int error = RunInChild([&] {
        signal(SIGPIPE, SIG_IGN);
        signal(SIGXFSZ, SIG_IGN);
        errno = 0;
        return GetParam().fail(dir) == -1 ? errno : 0;
    });
    ASSERT_NE(error, 0) << "the system did not fail";
    EXPECT_EQ(WindowsCodeFromErrno(error), GetParam().code) << "errno " << error;
}

int OpenFor(const std::string& path, int flags) {
    return open(path.c_str(), flags, 0600);
}

int WriteOneByte(int fd) {
    return write(fd, "x", 1) < 0 ? -1 : 0;
}

INSTANTIATE_TEST_SUITE_P(
    MadeByTheSystem, OsFailureTest,
    ::testing::Values(
        OsFailure{"MissingFile", [](const TempDir& d) { return OpenFor(d.Path("fehlt"), O_RDONLY); }, 2},
        OsFailure{"FileOnTheWay", [](const TempDir& d) { return OpenFor(d.Path("datei/teil"), O_RDONLY); }, 3},
        OsFailure{"NameTooLong", [](const TempDir& d) { return OpenFor(d.Path(std::string(300, 'n')), O_RDONLY); }, 3},
        OsFailure{"LinkLoop",
                  [](const TempDir& d) {
                      if (symlink(d.Path("schleife").c_str(), d.Path("schleife").c_str()) != 0) {
                          return 0;
                      }
                      return OpenFor(d.Path("schleife"), O_RDONLY);
                  },
                  3},
        OsFailure{"TooManyOpenFiles",
                  [](const TempDir& d) {
                      const rlimit few{3, 3};
                      setrlimit(RLIMIT_NOFILE, &few);
                      return OpenFor(d.Path("datei"), O_RDONLY);
                  },
                  4},
        OsFailure{"AccessDenied",
                  [](const TempDir& d) {
                      chmod(d.Path("datei").c_str(), 0);
                      return DropRootPrivileges() ? OpenFor(d.Path("datei"), O_RDONLY) : 0;
                  },
                  5},
        OsFailure{"NotPermitted", [](const TempDir&) { return DropRootPrivileges() ? kill(1, 0) : 0; }, 5},
        OsFailure{"FolderOpenedForWriting", [](const TempDir& d) { return OpenFor(d.Path(""), O_WRONLY); }, 5},
        OsFailure{"ClosedDescriptor",
                  [](const TempDir& d) {
                      const int fd = OpenFor(d.Path("datei"), O_WRONLY);
                      close(fd);
                      return WriteOneByte(fd);
                  },
                  6},
        OsFailure{"RunningProgram", [](const TempDir&) { return OpenFor("/proc/self/exe", O_WRONLY); }, 32},
        OsFailure{"PipeWithoutReader",
                  [](const TempDir&) {
                      int ends[2];
                      if (pipe(ends) != 0) {
                          return 0;
                      }
                      close(ends[0]);
                      return WriteOneByte(ends[1]);
                  },
                  109},
        OsFailure{"FullDevice", [](const TempDir&) { return WriteOneByte(OpenFor("/dev/full", O_WRONLY)); }, 112},
        OsFailure{"FileSizeLimit",
                  [](const TempDir& d) {
                      const rlimit none{0, 0};
                      const int fd = OpenFor(d.Path("gross"), O_WRONLY | O_CREAT);
                      setrlimit(RLIMIT_FSIZE, &none);
                      return WriteOneByte(fd);
                  },
                  223},
        OsFailure{"DeviceError",
                  [](const TempDir&) {
                      char byte;
                      const int fd = OpenFor("/proc/self/mem", O_RDONLY);
                      return pread(fd, &byte, 1, 0) < 0 ? -1 : 0;
                  },
                  1117}),
    kettwerk::testing::RowName);

// What the system gives only with a quota, a read-only mount or a network protocol; the last has no Windows code
// of the same meaning and says so.
struct ErrnoCase {
    const char* name;
    int error;
    IoCode code;
};

class ErrnoTest : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(ErrnoTest, IsTheWindowsCodeOfTheSameFailure) {
    EXPECT_EQ(WindowsCodeFromErrno(GetParam().error), GetParam().code);
}

INSTANTIATE_TEST_SUITE_P(NotMadeOnDemand, ErrnoTest,
                         ::testing::Values(ErrnoCase{"QuotaExceeded", EDQUOT, 112},
                                           ErrnoCase{"ReadOnlyFileSystem", EROFS, 5},
                                           ErrnoCase{"NoMeaningOfItsOwn", EPROTO, kUnmappedErrnoBit | EPROTO}),
                         kettwerk::testing::RowName);

// An errno that is not translated keeps its own number beside the mark, so it never reads as the message of a
// table row that only shares its number.
TEST(ErrnoTest, ErrnoOfAnotherMeaningNeverReadsAsATableMessage) {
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
}  // namespace kettwerk::testing
