#pragma once

// Driving Qt's file dialogs as a user does, and reading the list they fill.

#include <QAbstractItemView>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "shown_form.h"
#include "temp_dir.h"
#include "verkettieren_form.h"
#include "window_watch.h"

namespace kettwerk::testing {

// The list's rows as shown.
inline QStringList Rows(const TVerkettierenForm& form) {
    QStringList rows;
    for (int i = 0; i < form.ListBox1->count(); ++i) {
        rows << form.ListBox1->item(i)->text();
    }
    return rows;
}

// Runs body as soon as a file dialog is open on top of the window.
using DialogOpens = WhenWindowOpens<QFileDialog>;

// The name field, focused as when the user types into it (the dialog rewrites the field from the view's selection
// while the field has no focus).
inline QLineEdit* NameEdit(QFileDialog* dialog) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(dialog)) {
        qWarning("the file dialog did not become active");
    }
    edit->setFocus();
    return edit;
}

inline QAbstractItemView* FileView(QFileDialog* dialog) {
    return dialog->findChild<QAbstractItemView*>(QStringLiteral("listView"));
}

// Waits until the dialog's view lists `count` entries of its folder.
inline bool ListsEntries(QFileDialog* dialog, int count) {
    QAbstractItemView* view = FileView(dialog);
    return QTest::qWaitFor([&] { return view->model()->rowCount(view->rootIndex()) == count; }, 30'000);
}

inline QPushButton* AcceptButton(QFileDialog* dialog) {
    auto* box = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    return box->button(dialog->acceptMode() == QFileDialog::AcceptOpen ? QDialogButtonBox::Open
                                                                       : QDialogButtonBox::Save);
}

// A path as the window shows it: with "\\" on Windows.
inline QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}
inline QStringList Native(const QStringList& paths) {
    QStringList native;
    for (const QString& path : paths) {
        native << Native(path);
    }
    return native;
}

// A choice made in the open dialog's view of a folder: one file clicked, or all selected with Ctrl+A.
struct ViewChoice {
    const TempDir* dir;
    int entries;   // what the folder holds
    QString only;  // the one file clicked; all selected when empty
    QStringList rows;
};

// Makes the choice in a new window's dialog and opens it: the list then holds what the view had selected, in the
// view's order, and that is the choice's rows, in any order.
inline void ChooseInTheView(const ViewChoice& c) {
    auto form = ShownForm();
    form->OpenDialog1->setDirectory(QString::fromStdString(c.dir->Path("")));
    bool listed = false;
    QStringList shown;  // the view's order when Open was clicked
    const DialogOpens selectsInTheView([&](QFileDialog* dialog) {
        listed = ListsEntries(dialog, c.entries);
        QAbstractItemView* view = FileView(dialog);
        view->setFocus();
        if (c.only.isEmpty()) {
            QTest::keyClick(view, Qt::Key_A, Qt::ControlModifier);
        } else {
            const QModelIndexList match = view->model()->match(view->model()->index(0, 0, view->rootIndex()),
                                                               Qt::DisplayRole, c.only, 1, Qt::MatchExactly);
            if (!match.isEmpty()) {
                view->scrollTo(match.first());
                QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(match.first()).center());
            }
        }
        for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
            const QModelIndex index = view->model()->index(row, 0, view->rootIndex());
            if (view->selectionModel()->isSelected(index)) {
                shown << Native(index.data(QFileSystemModel::FilePathRole).toString());
            }
        }
        QTest::mouseClick(AcceptButton(dialog), Qt::LeftButton);
    });
    form->Button1->click();
    QVERIFY(selectsInTheView.Fired());
    QVERIFY(listed);
    QCOMPARE(Rows(*form), shown);
    QStringList sorted = Rows(*form), wanted = c.rows;
    sorted.sort();
    wanted.sort();
    QCOMPARE(sorted, wanted);
}

// A new window's dialogs, each opened on a folder and cancelled, then the window closed: whatever Qt's dialog reads
// and writes of the user's settings as it is made, used and destroyed has happened.
inline void UseBothDialogsAndClose() {
    auto form = ShownForm();
    TempDir dir;
    form->OpenDialog1->setDirectory(QString::fromStdString(dir.Path("")));
    const WhenWindowOpens<QFileDialog> cancelsOpen([](QFileDialog* dialog) { dialog->reject(); });
    form->Button1->click();
    const WhenWindowOpens<QFileDialog> cancelsSave([](QFileDialog* dialog) { dialog->reject(); });
    form->Button2->click();
    QVERIFY(cancelsOpen.Fired() && cancelsSave.Fired());
}

}  // namespace kettwerk::testing
