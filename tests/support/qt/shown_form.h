#pragma once

#include <QWidget>
#include <memory>

#include "kettwerk_application.h"
#include "verkettieren_form.h"

namespace kettwerk::testing {

// The window with the shell's own guard, shown and active, as a user meets it.
inline std::unique_ptr<TVerkettierenForm> ShownForm() {
    auto form = std::make_unique<TVerkettierenForm>(RunGuarded);
    form->show();
    form->activateWindow();
    return form;
}

}  // namespace kettwerk::testing
