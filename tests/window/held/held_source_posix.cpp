#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "held_source.h"

// A FIFO in the test's folder. A reader of the test's own lets the writer open at once; it never reads, and once the
// writer is gone a later open reads the end at once.
struct HeldSource::Ends {
    std::string path;
    int holder = -1;
    int writer = -1;
};

HeldSource::HeldSource(const kettwerk::testing::TempDir& dir, const char* name)
    : ends_(std::make_unique<Ends>(Ends{dir.Path(name)})) {
    if (mkfifo(ends_->path.c_str(), 0644) == 0) {
        ends_->holder = open(ends_->path.c_str(), O_RDONLY | O_NONBLOCK);
        ends_->writer = open(ends_->path.c_str(), O_WRONLY);
    }
    LetGoAtTheDeadline();
}

HeldSource::~HeldSource() {
    Release("");
    if (ends_->holder >= 0) {
        close(ends_->holder);
    }
}

bool HeldSource::Ready() const {
    return ends_->holder >= 0 && ends_->writer >= 0;
}

QString HeldSource::Path() const {
    return QString::fromStdString(ends_->path);
}

void HeldSource::Release(std::string_view bytes) {
    if (ends_->writer >= 0) {
        [[maybe_unused]] const ssize_t put = write(ends_->writer, bytes.data(), bytes.size());
        close(ends_->writer);
        ends_->writer = -1;
    }
}
