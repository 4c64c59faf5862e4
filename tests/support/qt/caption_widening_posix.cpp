/*
 * The variant without widening: the control is ignored and the place returned unchanged.
 */
#include "caption_widening.h"

QRect PlaceWithCaptionWidening(const QWidget*, QRect place) {
    return place;
}
