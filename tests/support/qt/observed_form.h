#pragma once

#include <QEvent>
#include <QListWidget>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "kettwerk_application.h"
#include "verkettieren_form.h"

namespace kettwerk::testing {

// Records each progress call and what the list shows after the window has handled it.
class ObservedForm : public TVerkettierenForm {
public:
    using TVerkettierenForm::TVerkettierenForm;
    void MarkSource(std::size_t index) override {
        TVerkettierenForm::MarkSource(index);
        const auto selected = ListBox1->selectedItems();
        calls << QStringLiteral("mark %1 selected %2")
                     .arg(index)
                     .arg(selected.size() == 1 ? ListBox1->row(selected[0]) : -1);
        paintsAtLastMark = viewportPaints;
    }
    // Every caption reaches the window, in order; the window sets it as its title at most once a paint interval.
    void ShowProgress(std::u16string_view text) override {
        TVerkettierenForm::ShowProgress(text);
        calls << QStringLiteral("caption ") + QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    }
    void RepaintNow() override {
        TVerkettierenForm::RepaintNow();
        calls << QStringLiteral("repaint");
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == ListBox1->viewport() && event->type() == QEvent::Paint) {
            ++viewportPaints;
            if (onPaint) {
                onPaint();
            }
        }
        return TVerkettierenForm::eventFilter(watched, event);
    }

    QStringList calls;
    int viewportPaints = 0;
    int paintsAtLastMark = 0;
    std::function<void()> onPaint;  // runs as each paint of the list begins
};

inline std::unique_ptr<ObservedForm> ShownObservedForm() {
    auto form = std::make_unique<ObservedForm>(RunGuarded);
    form->ListBox1->viewport()->installEventFilter(form.get());
    form->show();
    form->activateWindow();
    return form;
}

inline void AddRows(TVerkettierenForm& form, const QStringList& rows) {
    form.ListBox1->addItems(rows);
}

}  // namespace kettwerk::testing
