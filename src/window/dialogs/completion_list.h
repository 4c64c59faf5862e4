#pragma once

#include <QListView>

// The name field's completion list, as Qt makes it. Qt completes the name again when the folder's listing changes,
// even after the dialog has closed (the join has just made the target named there): shown then, the list would
// stand alone over the main window and take its next click. It shows only while its dialog does.
class CompletionList : public QListView {
public:
    explicit CompletionList(QWidget* dialog);

    void setVisible(bool visible) override;

private:
    QWidget* dialog_;  // owns the completer, which owns this list
};
