/*
 * Converts the shown UTF-16 text so that it fits the record's lines.
 */
#include "recording_progress.h"

#include "utf.h"

namespace kettwerk::testing {

void RecordingProgress::ShowProgress(std::u16string_view text) {
    calls.push_back("show " + Utf8ForDisplay(text));
}

}  // namespace kettwerk::testing
