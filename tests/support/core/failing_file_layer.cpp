/*
 * Wraps each file that the system's layer opens, so that one chosen call reports the fault's code
 * instead of doing its work. The layer and its files share one State through a shared_ptr: it
 * holds the call counters and the number of open files, and it stays valid for a file that
 * outlives the layer. Opening and identity queries go straight to the system and are not counted.
 */
#include "failing_file_layer.h"

namespace kettwerk::testing {

struct FailingFileLayer::State {
    Fault fault;
    // Indexed by the value of FileOperation, so a sixth operation needs a longer array.
    int calls[5] = {};
    int openFiles = 0;

    // Counts the call and tells whether it is the one to fail.
    bool Fails(FileOperation operation) {
        // Equality makes the fault strike once: with nth 3 the third call fails and the fourth
        // reaches the real file again.
        const int nth = ++calls[static_cast<int>(operation)];
        return operation == fault.operation && nth == fault.nth;
    }
};

namespace {

class FailingFile final : public File {
public:
    FailingFile(std::unique_ptr<File> real, std::shared_ptr<FailingFileLayer::State> state)
        : real_(std::move(real)), state_(std::move(state)) {
        ++state_->openFiles;
    }
    ~FailingFile() override { Release(); }

    Transfer Read(std::span<std::byte> into) override {
        return state_->Fails(FileOperation::kRead) ? Transfer{state_->fault.code, 0} : real_->Read(into);
    }
    Transfer Write(std::span<const std::byte> from) override {
        return state_->Fails(FileOperation::kWrite) ? Transfer{state_->fault.code, 0} : real_->Write(from);
    }
    IoCode Flush() override { return state_->Fails(FileOperation::kFlush) ? state_->fault.code : real_->Flush(); }
    IoCode Close() override {
        const bool fails = state_->Fails(FileOperation::kClose);
        const IoCode code = real_->Close();
        Release();
        return fails ? state_->fault.code : code;
    }
    IoCode Empty() override { return state_->Fails(FileOperation::kEmpty) ? state_->fault.code : real_->Empty(); }
    std::optional<FileIdentity> Identity() const override { return real_->Identity(); }
    bool EmptyWhenOpened() const override { return real_->EmptyWhenOpened(); }

private:
    // Runs from Close and again from the destructor; the flag keeps a closed file from being
    // subtracted twice.
    void Release() {
        if (!released_) {
            released_ = true;
            --state_->openFiles;
        }
    }

    std::unique_ptr<File> real_;
    std::shared_ptr<FailingFileLayer::State> state_;
    bool released_ = false;
};

}  // namespace

FailingFileLayer::FailingFileLayer(Fault fault) : state_(std::make_shared<State>(State{fault})) {}

OpenResult FailingFileLayer::Wrap(OpenResult opened) {
    // A failed open has no file to wrap and must not raise the count of open files.
    if (opened.file) {
        opened.file = std::make_unique<FailingFile>(std::move(opened.file), state_);
    }
    return opened;
}

OpenResult FailingFileLayer::OpenTarget(std::u16string_view path) {
    return Wrap(SystemFileLayer().OpenTarget(path));
}

OpenResult FailingFileLayer::OpenSource(std::u16string_view path) {
    return Wrap(SystemFileLayer().OpenSource(path));
}

std::optional<FileIdentity> FailingFileLayer::IdentityOf(std::u16string_view path) {
    return SystemFileLayer().IdentityOf(path);
}

int FailingFileLayer::OpenFiles() const {
    return state_->openFiles;
}

}  // namespace kettwerk::testing
