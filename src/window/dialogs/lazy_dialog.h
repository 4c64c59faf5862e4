#pragma once

#include "dialog_lifetime.h"

// A file dialog that is made the first time it is used and kept from then on, with all it remembers (the folder,
// the view, the last choice), until its window goes. Making Qt's file dialog costs more than the whole rest of
// the window, and most starts never open one: a start with files to join, or a join of dropped files.
template <class Dialog>
class LazyDialog {
public:
    explicit LazyDialog(QWidget* parent) : parent_(parent) {}
    ~LazyDialog() {
        if (dialog_) {
            DiscardWithoutSavingSettings(dialog_);
        }
    }
    LazyDialog(const LazyDialog&) = delete;
    LazyDialog& operator=(const LazyDialog&) = delete;

    Dialog* Get() {
        if (!dialog_) {
            dialog_ = MakeDialog<Dialog>(parent_);
        }
        return dialog_;
    }
    Dialog* operator->() { return Get(); }
    operator Dialog*() { return Get(); }
    bool Made() const { return dialog_ != nullptr; }

private:
    QWidget* parent_;
    Dialog* dialog_ = nullptr;
};
