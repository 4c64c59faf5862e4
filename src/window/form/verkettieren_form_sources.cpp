// The sources the window adds, from the open dialog, a drop or a later start: a file added alone brings its part
// run, several are taken as they are; the target is proposed from them; what was left out is told in the error
// box from the event loop; a hand-over is announced to screen readers.

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <exception>
#include <limits>
#include <stdexcept>
#include <utility>

#include "announcement.h"
#include "come_forward.h"
#include "dropped_files.h"
#include "held_input.h"
#include "part_lookup.h"
#include "source_list_box.h"
#include "strip_extension.h"
#include "verkettieren_form.h"

bool TVerkettierenForm::TakeHandedOver(const QByteArray& uriList, const QByteArray& activationToken,
                                       const QByteArray& startupId) {
    if (held_->CloseHeld() || !isVisible()) {
        return false;
    }
    ComeForward(*this, activationToken, startupId);
    const DroppedNames names = NamesOfUriList(uriList);
    if (held_->Waiting()) {
        AddNamesWhenFree(names, true);
        return true;
    }
    // Listed, or held while their parts are looked up, before the later start hears that they were taken; a box
    // about what was left out comes from the event loop, not inside that start's wait. A screen reader hears how
    // many arrived: nothing else tells it, since the focus stays where it was.
    Guarded([this, &names] {
        const int before = ListBox1->count();
        AddDroppedNames(names.files, [this, before, refused = names.refused] {
            AnnounceAdded(ListBox1->count() - before);
            TellLater(refused.isEmpty() ? QString() : RefusedText(refused));
        });
    });
    return true;
}

void TVerkettierenForm::AnnounceAdded(int rows) {
    if (rows > 0) {
        Announce(this, rows == 1 ? QStringLiteral("1 Datei hinzugefügt")
                                 : QStringLiteral("%1 Dateien hinzugefügt").arg(rows));
    }
}

// A drop's or a hand-over's names after its source has been answered: listed now, or, while input given before
// still waits, with the input held, after it.
void TVerkettierenForm::AddNamesWhenFree(const DroppedNames& names, bool announce) {
    const auto add = [this, names, announce] {
        Guarded([this, names, announce] {
            const int before = ListBox1->count();
            AddDroppedNames(names.files, [this, before, announce, refused = names.refused] {
                if (announce) {
                    AnnounceAdded(ListBox1->count() - before);
                }
                TellRefused(refused);
            });
        });
    };
    if (held_->Waiting()) {
        held_->Hold(add);
    } else {
        add();
    }
}

void TVerkettierenForm::AddDroppedNames(const QStringList& names, const std::function<void()>& then) {
    if (names.size() == 1) {
        const QString name = QDir::toNativeSeparators(names.first());
        AppendPartRun(name, [this, name, then] {
            ProposeTarget(name);
            if (then) {
                then();
            }
        });
        return;
    }
    for (const QString& dropped : names) {
        const QString name = QDir::toNativeSeparators(dropped);
        AppendSources({name});
        ProposeTarget(name);
    }
    if (then) {
        then();
    }
}

// One file added alone brings the parts numbered after it, listed once they are known; several added together are
// taken as they are.
void TVerkettierenForm::AppendPartRun(const QString& first, std::function<void()> then) {
    parts_->Start(first, [this, then = std::move(then)](const QStringList& parts, const QString& gap,
                                                        std::exception_ptr failure) {
        // Still busy until this has run: straight through the shell's guard, not held behind itself.
        guard_(
            [&] {
                if (failure) {
                    std::rethrow_exception(failure);
                }
                AppendSources(parts);
                if (then) {
                    then();
                }
            },
            this);
        // What the run left out is told like what a drop left out, once the drop has been answered.
        TellLater(gap);
    });
}

// Shows text in the error box from the event loop, like a failure, behind any input that waits; nothing for an
// empty text.
void TVerkettierenForm::TellLater(const QString& text) {
    if (text.isEmpty()) {
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, text] { Guarded([text] { throw std::runtime_error(text.toStdString()); }); },
        Qt::QueuedConnection);
}

// Nothing of a drop goes unseen: what it named that is no file here is shown like a failure, in the error box.
void TVerkettierenForm::TellRefused(const QStringList& refused) {
    if (!refused.isEmpty()) {
        throw std::runtime_error(RefusedText(refused).toStdString());
    }
}

void TVerkettierenForm::AppendSources(const QStringList& paths) {
    // A list widget counts its rows in an int; past that it cannot take another.
    if (paths.size() > std::numeric_limits<int>::max() - ListBox1->count()) {
        throw std::length_error("Zeile kann nicht eingefügt werden");
    }
    ListBox1->addItems(paths);
}

void TVerkettierenForm::ProposeTarget(const QString& source) {
    LabeledEdit1->setText(QString::fromStdU16String(kettwerk::StripExtension(source.toStdU16String())));
    LabeledEdit1->setToolTip(LabeledEdit1->text());
}
