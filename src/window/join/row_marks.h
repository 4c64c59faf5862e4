#pragma once

#include <QObject>
#include <cstddef>

class QListWidget;
class Paced;

// The join's marks in the source list. Painting the list costs far more than joining a small source, so the
// selection changes at once but the list's own reaction (repainting rows, scrolling) is gathered: the list catches
// up with its marks at most thirty times a second, and with the last mark one interval after it at the latest,
// also while a long source follows. Its rows are plain text one line high, drawn directly: the style's item
// machinery lays every row out again for each paint.
class RowMarks : public QObject {
    Q_OBJECT

public:
    RowMarks(QListWidget* list, int rowHeight);

    // Marks the row as the selected one.
    void Mark(std::size_t row);
    // The list may show its marks now; it does so within a paint interval.
    void Repaint();
    // Shows the last mark now (when the join has ended, however it ended).
    void CatchUpNow();

private:
    void CatchUp();

    QListWidget* list_;
    Paced* pace_;
};
