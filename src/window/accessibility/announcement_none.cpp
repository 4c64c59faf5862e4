#include "announcement.h"

void Announce(QWidget* /*window*/, const QString& /*text*/) {}
