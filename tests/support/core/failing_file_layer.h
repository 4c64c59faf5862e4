#pragma once

#include <memory>

#include "file_layer.h"

namespace kettwerk::testing {

// The operations a FailingFileLayer can make fail.
enum class FileOperation { kRead, kWrite, kFlush, kClose, kEmpty };

// The n-th call (from 1, counted over every file of the layer) of one operation fails with code.
struct Fault {
    FileOperation operation;
    int nth;
    IoCode code;
};

// The system's files, with one fault injected: for the failures the system cannot produce on demand, such as a
// close, an emptying or a flush that fails. Everything else is the real file's; the kernel's copy paths are not taken,
// so that every read and write is counted. A failing close still closes the real file.
class FailingFileLayer final : public FileLayer {
public:
    explicit FailingFileLayer(Fault fault);

    OpenResult OpenTarget(std::u16string_view path) override;
    OpenResult OpenSource(std::u16string_view path) override;
    std::optional<FileIdentity> IdentityOf(std::u16string_view path) override;
    IoCode Remove(std::u16string_view path) override { return SystemFileLayer().Remove(path); }

    // Files opened through the layer that are still open.
    int OpenFiles() const;

    struct State;

private:
    OpenResult Wrap(OpenResult opened);

    std::shared_ptr<State> state_;
};

}  // namespace kettwerk::testing
