#pragma once

#include <cstddef>
#include <string_view>

#include "file_layer.h"
#include "join_progress.h"
#include "join_stop.h"
#include "source_list.h"

namespace kettwerk {

// Every read asks for one block; the one buffer of this size is all the memory a join needs, however large the
// sources are.
inline constexpr std::size_t kBlockSize = 1'048'576;

// Writes the bytes of every source, in list order and with nothing between them, into target, which is created,
// or emptied if it exists, before the first source is opened.
//
// Throws JoinError at the first file operation that fails, after closing whatever the job had opened; what was
// written stays written. A target that is also one of the sources is refused before it is emptied. Throws
// std::bad_alloc, before any file is touched, when the transfer buffer cannot be had.
void JoinJob(std::u16string_view target, const SourceList& sources, JoinProgress& progress);

// The same, on a file layer of the caller's choice, and, when `stop` is given, stopped when it is asked: then the
// files are closed, a target that is a regular file this join created or emptied is removed if its name still
// names it (never standard output, a pipe or a device, never a file that took its name meanwhile), and
// JoinStopped is thrown, whatever failure the stop's broken-off call caused. The join's thread must be
// registered with `stop` (JoinStop::OnThisThread) for a waiting call to be broken off.
void JoinJob(std::u16string_view target, const SourceList& sources, JoinProgress& progress, FileLayer& files,
             const JoinStop* stop = nullptr);

}  // namespace kettwerk
