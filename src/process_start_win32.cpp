#include "process_start.h"

// Windows reports failed writes as errors and limits no file size or handle count per process.
void PrepareProcess() {}
