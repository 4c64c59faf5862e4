/*
 * Takes the control's actual width only if corner and height match and it is not narrower.
 */
#include <QWidget>

#include "caption_widening.h"

QRect PlaceWithCaptionWidening(const QWidget* control, QRect place) {
    const QRect actual = control->geometry();
    if (actual.topLeft() == place.topLeft() && actual.height() == place.height() && actual.width() >= place.width()) {
        place.setWidth(actual.width());
    }
    return place;
}
