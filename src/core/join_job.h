#pragma once

#include <cstddef>
#include <string_view>

#include "file_layer.h"
#include "join_progress.h"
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

// The same, on a file layer of the caller's choice.
void JoinJob(std::u16string_view target, const SourceList& sources, JoinProgress& progress, FileLayer& files);

}  // namespace kettwerk
